# Real-host tests: their own executable with JUCE's VST3 and LV2 hosting compiled in. None of the
# system's code is in it; it loads the bundles this build made, as a host does. Its JUCE must
# not carry the plug-in's configuration, and it hosts: it compiles juce_audio_processors and
# juce_gui_basics itself (the modules whose code reads those macros, cmake/JuceLibraries.cmake),
# and takes the other modules' objects from v19_juce_shared.
# v19_add_host_tests(<name> <source folder> <runner>): the tests (*.cpp) of the folder, each run
# through `runner` (a script that gives the process a fresh HOME, and a display where needed).
function(v19_add_host_tests name folder runner)
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
    juce_add_console_app(${name})
    target_sources(${name} PRIVATE ${sources} "${CMAKE_SOURCE_DIR}/tests/test_main.cpp"
        $<TARGET_OBJECTS:v19_juce_shared>)
    v19_juce_module_closure(modules juce_audio_processors)
    set(own_modules ${modules})
    list(REMOVE_ITEM own_modules ${V19_JUCE_SHARED_MODULES})
    v19_compile_juce_modules(${name} MODULES ${own_modules} USING ${modules})
    target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
    target_compile_definitions(${name} PRIVATE
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LV2=1
        ${V19_JUCE_OPTIONS}
        V19_VST3_BINARY="$<TARGET_FILE:V19Zelna_VST3>"
        V19_LV2_BINARY="$<TARGET_FILE:V19Zelna_LV2>"
        V19_LV2_URI="${V19_LV2_URI}"
        V19_BUILD_DIR="${CMAKE_BINARY_DIR}"
        V19_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} PRIVATE
        GTest::gtest
        ${CMAKE_DL_LIBS})
    # The tests load what the plug-in targets build (the LV2 bundle's turtle files included).
    add_dependencies(${name} V19Zelna_VST3 V19Zelna_LV2)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${runner}")
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 120
        NO_PRETTY_VALUES  # every case table names its cases; the values themselves are not names
        # One at a time: each opens real windows on an X server of its own, and under the load of
        # the whole suite a window can be slower to map than the tests wait for.
        PROPERTIES TIMEOUT 120 LABELS host RUN_SERIAL TRUE)
endfunction()

# Some open the editor in real windows: every test process runs on an Xvfb of its own.
v19_add_host_tests(v19_host_tests tests/host "${CMAKE_SOURCE_DIR}/tests/host/with_display.sh")

# The Standalone under Xvfb: the window's size, its aspect ratio and the width kept across a
# restart.
add_test(NAME StandaloneWindowSize
    COMMAND "${CMAKE_SOURCE_DIR}/tests/standalone/window_size_test.sh" "$<TARGET_FILE:V19Zelna_Standalone>")
# Alone, as the other window tests: under the whole suite's load its window can be slow to close.
set_tests_properties(StandaloneWindowSize PROPERTIES TIMEOUT 180 LABELS "host;xvfb" RUN_SERIAL TRUE)

# The editor's state timer adopts a restored window width (within 2000 ms of opening) once the
# state-change synchronisation is in; until then that one test is skipped. Turn it ON with it.
set(V19_EDITOR_ADOPTS_RESTORED_WIDTH ON)
if(V19_EDITOR_ADOPTS_RESTORED_WIDTH)
    set_source_files_properties("${CMAKE_SOURCE_DIR}/tests/host/EditorWindows_host_test.cpp"
        PROPERTIES COMPILE_DEFINITIONS V19_EDITOR_ADOPTS_RESTORED_WIDTH=1)
endif()
# The editor as users open it: the Standalone started as the run command starts it, and the
# LV2 in jalv on JACK's dummy driver, each under its own Xvfb with a fresh HOME. They write
# their screenshots into snapshots/ of the build folder.
set(V19_ARTEFACTS "${CMAKE_BINARY_DIR}/V19Zelna_artefacts/$<CONFIG>")
add_test(NAME host.StandaloneWindowShowsTheEditor
    COMMAND bash "${CMAKE_SOURCE_DIR}/tests/host/standalone_screenshot.sh"
        "${CMAKE_BINARY_DIR}" "$<TARGET_FILE:V19Zelna_Standalone>")
add_test(NAME host.JalvShowsTheLv2Editor
    COMMAND bash "${CMAKE_SOURCE_DIR}/tests/host/jalv_screenshot.sh"
        "${CMAKE_BINARY_DIR}" "${V19_ARTEFACTS}/LV2" "${V19_LV2_URI}")
set_tests_properties(host.StandaloneWindowShowsTheEditor host.JalvShowsTheLv2Editor PROPERTIES
    LABELS host TIMEOUT 90 SKIP_RETURN_CODE 77)
# jalv is not built with the sanitizers, and a sanitized plug-in cannot load into it.
if(V19_ADDRESS_SANITIZER)
    set_tests_properties(host.JalvShowsTheLv2Editor PROPERTIES ENVIRONMENT V19_SANITIZED_PLUGIN=1)
endif()
add_dependencies(v19_host_tests V19Zelna_Standalone)
# What `tools/test.sh --quick host` and `--quick xvfb` build.
v19_label_builds(host v19_host_tests V19Zelna_Standalone V19Zelna_LV2 V19Zelna_VST3)
v19_label_builds(xvfb v19_editor_tests V19Zelna_Standalone)
