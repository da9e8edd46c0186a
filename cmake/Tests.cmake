# Unit tests: one GoogleTest executable, every test in its own process with a fresh HOME
# (tests/run_isolated.sh), so no test ever reads or writes the developer's own files.
find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB_RECURSE V19_TEST_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/*.cpp")
list(FILTER V19_TEST_SOURCES EXCLUDE REGEX "/tests/(fuzz|tsan|host)/")
add_executable(v19_tests ${V19_TEST_SOURCES})
target_link_libraries(v19_tests PRIVATE V19Core GTest::gtest GTest::gmock)
target_compile_definitions(v19_tests PRIVATE
    V19_BUILD_DIR="${CMAKE_BINARY_DIR}"
    V19_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

find_package(PkgConfig REQUIRED)
pkg_check_modules(EBUR128 IMPORTED_TARGET libebur128)
if(EBUR128_FOUND)
    target_link_libraries(v19_tests PRIVATE PkgConfig::EBUR128)
    target_compile_definitions(v19_tests PRIVATE V19_HAVE_EBUR128=1)
endif()

set_target_properties(v19_tests PROPERTIES
    CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/tests/run_isolated.sh")

gtest_discover_tests(v19_tests
    DISCOVERY_TIMEOUT 120
    NO_PRETTY_VALUES  # every case table names its cases; the values themselves are not names
    PROPERTIES TIMEOUT 600)

# Tests run the command-line tools as processes.
if(TARGET v19-render)
    add_dependencies(v19_tests v19-render)
endif()

# Tests that load the built bundles in real hosts.
include(cmake/HostTests.cmake)
