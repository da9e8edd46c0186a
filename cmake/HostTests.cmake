# Real-host tests: their own executable with JUCE's VST3 and LV2 hosting compiled in. None of the
# system's code is in it; it loads the bundles this build made, as a host does.
file(GLOB V19_HOST_TEST_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/host/*.cpp")

juce_add_console_app(v19_host_tests)
target_sources(v19_host_tests PRIVATE ${V19_HOST_TEST_SOURCES} "${CMAKE_SOURCE_DIR}/tests/test_main.cpp")
target_include_directories(v19_host_tests PRIVATE "${CMAKE_SOURCE_DIR}")

target_compile_definitions(v19_host_tests PRIVATE
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LV2=1
    ${V19_JUCE_OPTIONS}
    V19_VST3_BINARY="$<TARGET_FILE:V19Zelna_VST3>"
    V19_LV2_BINARY="$<TARGET_FILE:V19Zelna_LV2>"
    V19_LV2_URI="${V19_LV2_URI}")

target_link_libraries(v19_host_tests PRIVATE
    juce::juce_audio_processors
    juce::juce_recommended_config_flags
    juce::juce_recommended_warning_flags
    GTest::gtest
    ${CMAKE_DL_LIBS})

# The tests load what the plug-in targets build (the LV2 bundle's turtle files included).
add_dependencies(v19_host_tests V19Zelna_VST3 V19Zelna_LV2)

set_target_properties(v19_host_tests PROPERTIES
    CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/tests/run_isolated.sh")

gtest_discover_tests(v19_host_tests
    DISCOVERY_TIMEOUT 120
    NO_PRETTY_VALUES  # every case table names its cases; the values themselves are not names
    PROPERTIES TIMEOUT 120 LABELS host)

# The Standalone under Xvfb: the window's size, its aspect ratio and the width kept across a
# restart. Built with the host tests.
add_dependencies(v19_host_tests V19Zelna_Standalone)
add_test(NAME StandaloneWindowSize
    COMMAND "${CMAKE_SOURCE_DIR}/tests/standalone/window_size_test.sh" "$<TARGET_FILE:V19Zelna_Standalone>")
set_tests_properties(StandaloneWindowSize PROPERTIES TIMEOUT 120 LABELS "host;xvfb")
