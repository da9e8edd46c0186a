# Unit tests: one GoogleTest executable per test folder, linking only the layer it tests and
# those below (its include view allows those layers' headers and the test folders below).
# Every test runs in its own process with a fresh HOME (tests/run_isolated.sh), so no test
# ever reads or writes the developer's own files. `v19_tests` builds them all.
find_package(GTest REQUIRED)
include(GoogleTest)
find_package(PkgConfig REQUIRED)
pkg_check_modules(EBUR128 IMPORTED_TARGET libebur128)

# The main (JUCE's message manager and GUI support for the whole run) and the shared helpers.
add_library(v19_test_support OBJECT
    tests/test_main.cpp
    tests/support/AllocationCounter.cpp
    tests/support/RunProcess.cpp)
v19_use_layers(v19_test_support FOLDERS tests/support JUCE_MODULES juce_gui_basics)
target_link_libraries(v19_test_support PUBLIC GTest::gtest GTest::gmock)
target_compile_definitions(v19_test_support PUBLIC
    V19_BUILD_DIR="${CMAKE_BINARY_DIR}"
    V19_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

add_custom_target(v19_tests)

# v19_add_tests(<name> LAYER <layer> OWN <test folders> [FOLDERS <test folders>] [JUCE_MODULES ...]
#               [PREFIX <prefix>]):
# the tests (*.cpp) of the OWN folders, built as <name> against LAYER; the headers of the
# FOLDERS (the test folders of lower layers) may be included too. PREFIX goes before each
# test's name (for a second program built from the same tests).
function(v19_add_tests name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "LAYER;PREFIX" "OWN;FOLDERS;JUCE_MODULES")
    set(sources "")
    foreach(folder IN LISTS ARG_OWN)
        file(GLOB folder_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
        list(APPEND sources ${folder_sources})
    endforeach()
    add_executable(${name} ${sources})
    v19_use_layers(${name}
        FOLDERS tests/support ${ARG_OWN} ${ARG_FOLDERS}
        LAYERS ${ARG_LAYER}
        JUCE_MODULES ${ARG_JUCE_MODULES})
    target_link_libraries(${name} PRIVATE v19_test_support)
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
    if(EBUR128_FOUND)
        target_link_libraries(${name} PRIVATE PkgConfig::EBUR128)
        target_compile_definitions(${name} PRIVATE V19_HAVE_EBUR128=1)
    endif()
    set_target_properties(${name} PROPERTIES
        CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/tests/run_isolated.sh")
    gtest_discover_tests(${name}
        TEST_PREFIX "${ARG_PREFIX}"
        DISCOVERY_TIMEOUT 120
        NO_PRETTY_VALUES  # every case table names its cases; the values themselves are not names
        PROPERTIES TIMEOUT 600)
    add_dependencies(v19_tests ${name})
endfunction()

v19_add_tests(v19_platform_tests LAYER v19_platform OWN tests/platform)
v19_add_tests(v19_presets_tests LAYER v19_presets OWN tests/presets FOLDERS tests/platform)
v19_add_tests(v19_engine_tests LAYER v19_engine OWN tests/engine)
# The engine's tests once more with the 8-wide kernels compiled for AVX2, where the processor
# has no AVX-512F (engine/SimdVector.h): every path's arithmetic is tested on every machine.
v19_add_tests(v19_engine_wide_tests LAYER v19_engine_wide_emulated OWN tests/engine PREFIX "emulated8.")
v19_add_tests(v19_processor_tests LAYER v19_processor OWN tests/processor
    FOLDERS tests/engine tests/presets tests/platform)
v19_add_tests(v19_editor_tests LAYER v19_editor OWN tests/editor tests/browser
    FOLDERS tests/processor tests/engine tests/presets tests/platform)
# The editor's tests that need real keyboard focus or the real mouse skip without a display;
# here they run once more on an X server of their own.
add_test(NAME editor.KeyboardFocusUnderXvfb
    COMMAND "${CMAKE_SOURCE_DIR}/tests/host/with_display.sh" "$<TARGET_FILE:v19_editor_tests>"
        "--gtest_filter=MenuFocus.*:BrowserKeys.*:*/BrowserHints.*")
# Alone: with the whole suite running beside it, a new window can take longer than the tests
# wait for it to get the keyboard.
set_tests_properties(editor.KeyboardFocusUnderXvfb PROPERTIES LABELS xvfb TIMEOUT 120 RUN_SERIAL TRUE)
# The plug-in as hosts create it, and the bundle the build made.
v19_add_tests(v19_plugin_tests LAYER V19Zelna OWN tests/plugin tests/build
    FOLDERS tests/editor tests/browser tests/processor tests/engine tests/presets tests/platform)
add_dependencies(v19_plugin_tests V19Zelna_LV2)
# The command-line tools, run as processes.
v19_add_tests(v19_tools_tests LAYER v19_processor OWN tests/tools
    FOLDERS tests/processor tests/engine tests/presets tests/platform JUCE_MODULES juce_audio_formats)
if(TARGET v19-render)
    add_dependencies(v19_tools_tests v19-render)
endif()

# Tests that load the built bundles in real hosts.
include(cmake/HostTests.cmake)
