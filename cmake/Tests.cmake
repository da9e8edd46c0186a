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
#               [PREFIX <prefix>] [VARIANT_SOURCES <tests>]):
# the tests (*.cpp) of the OWN folders, built as <name> against LAYER; the headers of the
# FOLDERS (the test folders of lower layers) may be included too. PREFIX goes before each
# test's name. The tests carry the label of the first OWN folder (tests/engine: engine), which
# `tools/test.sh --quick <label>` runs after building v19_tests_<label>. VARIANT_SOURCES (paths from the root) are tests that a second program
# (v19_add_test_variant) compiles again; the others are then compiled once, into the objects
# <name>_once, which both programs take.
function(v19_add_tests name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "LAYER;PREFIX" "OWN;FOLDERS;JUCE_MODULES;VARIANT_SOURCES")
    list(GET ARG_OWN 0 label)
    get_filename_component(label "${label}" NAME)
    set(sources "")
    foreach(folder IN LISTS ARG_OWN)
        file(GLOB folder_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
        list(APPEND sources ${folder_sources})
    endforeach()
    set(uses FOLDERS tests/support ${ARG_OWN} ${ARG_FOLDERS} LAYERS ${ARG_LAYER} JUCE_MODULES ${ARG_JUCE_MODULES})
    if(NOT ARG_VARIANT_SOURCES)
        add_executable(${name} ${sources})
        v19_use_layers(${name} ${uses})
        target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
        _v19_test_program(${name} "${ARG_PREFIX}" ${label})
        return()
    endif()
    list(TRANSFORM ARG_VARIANT_SOURCES PREPEND "${CMAKE_SOURCE_DIR}/")
    list(REMOVE_ITEM sources ${ARG_VARIANT_SOURCES})
    add_library(${name}_once OBJECT ${sources})
    v19_use_layers(${name}_once ${uses})
    target_precompile_headers(${name}_once PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
    _v19_test_settings(${name}_once)
    add_executable(${name} ${ARG_VARIANT_SOURCES} $<TARGET_OBJECTS:${name}_once>)
    v19_use_layers(${name} ${uses})
    set_target_properties(${name} PROPERTIES
        V19_VIEW_OF ${name}_once
        V19_VARIANT_SOURCES "${ARG_VARIANT_SOURCES}"
        V19_LABEL ${label})
    _v19_test_program(${name} "${ARG_PREFIX}" ${label})
endfunction()

# v19_add_test_variant(<name> OF <tests> LAYER <layer variant> PREFIX <prefix>): the tests of
# <tests> once more against a variant of its layer (v19_add_layer_variant). Only its variant
# sources are compiled again; the other tests are the objects it was built from.
function(v19_add_test_variant name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "OF;LAYER;PREFIX" "")
    get_target_property(sources ${ARG_OF} V19_VARIANT_SOURCES)
    add_executable(${name} ${sources} $<TARGET_OBJECTS:${ARG_OF}_once>)
    set(uses LAYERS ${ARG_LAYER})
    foreach(kind IN ITEMS FOLDERS HEADERS JUCE_MODULES)
        get_target_property(values ${ARG_OF} V19_${kind})
        list(APPEND uses ${kind} ${values})
    endforeach()
    v19_use_layers(${name} ${uses})
    set_target_properties(${name} PROPERTIES V19_VIEW_OF ${ARG_OF}_once)
    get_target_property(label ${ARG_OF} V19_LABEL)
    _v19_test_program(${name} "${ARG_PREFIX}" ${label})
    get_target_property(once_sources ${ARG_OF}_once SOURCES)
    get_target_property(definitions ${ARG_LAYER} INTERFACE_COMPILE_DEFINITIONS)
    v19_check_compiled_once("${once_sources}" "${CMAKE_SOURCE_DIR}" "${definitions}" ${ARG_OF})
endfunction()

# What every compile of tests takes: the shared helpers and main, and libebur128 where it is.
function(_v19_test_settings target)
    target_link_libraries(${target} PRIVATE v19_test_support)
    if(EBUR128_FOUND)
        target_link_libraries(${target} PRIVATE PkgConfig::EBUR128)
        target_compile_definitions(${target} PRIVATE V19_HAVE_EBUR128=1)
    endif()
endfunction()

# A test program: each test in a process of its own with a fresh HOME, found by CTest and
# labelled `label`; v19_tests and v19_tests_<label> build it.
function(_v19_test_program name prefix label)
    _v19_test_settings(${name})
    set_target_properties(${name} PROPERTIES
        CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/tests/run_isolated.sh")
    gtest_discover_tests(${name}
        TEST_PREFIX "${prefix}"
        DISCOVERY_TIMEOUT 120
        NO_PRETTY_VALUES  # every case table names its cases; the values themselves are not names
        PROPERTIES TIMEOUT 600 LABELS ${label})
    add_dependencies(v19_tests ${name})
    v19_label_builds(${label} ${name})
endfunction()

# v19_label_builds(<label> <targets>): `v19_tests_<label>` builds the targets (what the tests
# labelled <label> run).
function(v19_label_builds label)
    if(NOT TARGET v19_tests_${label})
        add_custom_target(v19_tests_${label})
    endif()
    add_dependencies(v19_tests_${label} ${ARGN})
endfunction()

v19_add_tests(v19_platform_tests LAYER v19_platform OWN tests/platform)
v19_add_tests(v19_presets_tests LAYER v19_presets OWN tests/presets FOLDERS tests/platform)
# The engine's tests run twice: once more against the engine with its 8-wide kernels compiled
# for AVX2, where the processor has no AVX-512F (engine/SimdVector.h), so every path's
# arithmetic is tested on every machine. Only the tests whose own code depends on the vector
# width (they include engine/SimdVector.h) are compiled twice; the second program takes the
# other tests' objects as they are.
v19_add_tests(v19_engine_tests LAYER v19_engine OWN tests/engine
    VARIANT_SOURCES
        tests/engine/SkyGainEstimate_test.cpp
        tests/engine/VectorDecibels_test.cpp)
v19_add_test_variant(v19_engine_wide_tests OF v19_engine_tests LAYER v19_engine_wide_emulated PREFIX "emulated8.")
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
set_tests_properties(editor.KeyboardFocusUnderXvfb PROPERTIES LABELS "editor;xvfb" TIMEOUT 120 RUN_SERIAL TRUE)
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
