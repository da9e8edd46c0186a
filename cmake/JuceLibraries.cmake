# JUCE's module code, compiled once per build in three pieces. Our targets get only the
# headers (through their include views) and the configuration macros.
#
# JUCE 7.0.5's compiled code reads the plug-in's macros (JucePlugin_*) in a few modules only:
# juce_gui_basics (the accessibility handler's application name, the resizable window's
# behaviour in a Standalone), juce_audio_devices (the JACK client's name) and
# juce_audio_processors (the wrapper type; it also holds the hosting formats, which the host
# tests switch on). The modules below them compile to the same code for any program, so the
# host tests, which must not carry the plug-in's configuration, take the same objects:
#   v19_juce_shared  objects of the modules that read neither the plug-in's macros nor the
#                    hosting ones (V19_JUCE_SHARED_MODULES), with the JUCE options alone
#   v19_juce         juce_audio_processors and what it needs, with the plug-in's configuration
#                    (the other modules from v19_juce_shared's objects): what every layer links
#   v19_juce_extra   the modules beyond those (V19_JUCE_EXTRA_MODULES: audio devices, formats,
#                    utilities, DSP), linked by a target whose view names one of them
# The macros that decide what the shared modules compile to (the JUCE options, and which
# modules are there: juce_gui_basics and juce_gui_extra, which every user of them has) are the
# same in every program that links them.

set(V19_JUCE_SHARED_MODULES
    juce_core
    juce_events
    juce_data_structures
    juce_graphics
    juce_gui_extra
    juce_audio_basics)

# What JUCE's own targets for `modules` (exactly these, not the modules they depend on) give a
# target that links them: their source files (`out_sources`), their macros (`out_definitions`:
# each module's availability macro, and juce_core's build-type macros) and the system
# libraries and header folders they use (`out_libraries`).
function(v19_juce_module_parts modules out_sources out_definitions out_libraries)
    set(sources "")
    set(definitions "")
    set(libraries "")
    foreach(module IN LISTS modules)
        get_target_property(module_sources juce::${module} INTERFACE_SOURCES)
        list(APPEND sources ${module_sources})
        get_target_property(module_definitions juce::${module} INTERFACE_COMPILE_DEFINITIONS)
        if(module_definitions)
            list(APPEND definitions ${module_definitions})
        endif()
        get_target_property(module_libraries juce::${module} INTERFACE_LINK_LIBRARIES)
        foreach(library IN LISTS module_libraries)
            if(library MATCHES "^(juce::)?(juce_[a-z0-9_]+)$")
                set(name ${CMAKE_MATCH_2})
                if(TARGET juce::${name})
                    get_target_property(path juce::${name} INTERFACE_JUCE_MODULE_PATH)
                    if(path)
                        continue()   # a module: its parts are its own
                    endif()
                endif()
            endif()
            list(APPEND libraries ${library})
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES libraries)
    set(${out_sources} ${sources} PARENT_SCOPE)
    set(${out_definitions} ${definitions} PARENT_SCOPE)
    set(${out_libraries} ${libraries} PARENT_SCOPE)
endfunction()

# Compiles JUCE's code of `modules` into `target`, as part of it: the sources, their macros and
# libraries, JUCE's module folder as system headers and JUCE's recommended flags. USING: the
# modules whose macros the compile sees (every module of the program it goes into).
function(v19_compile_juce_modules target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "MODULES;USING")
    v19_juce_module_parts("${ARG_MODULES}" sources ignored ignored)
    v19_juce_module_parts("${ARG_USING}" ignored definitions libraries)
    target_sources(${target} PRIVATE ${sources})
    target_compile_definitions(${target} PRIVATE ${definitions})
    target_include_directories(${target} SYSTEM PRIVATE "${V19_JUCE_MODULE_ROOT}")
    if(juce_audio_processors IN_LIST ARG_USING)
        target_include_directories(${target} SYSTEM PRIVATE
            $<TARGET_PROPERTY:juce_vst3_headers,INTERFACE_INCLUDE_DIRECTORIES>)
    endif()
    target_link_libraries(${target} PRIVATE
        ${libraries}
        # the image libraries juce_graphics takes from the system (juce_add_plugin links them too)
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)
endfunction()

# `modules`: every JUCE module the product uses. V19_PLUGIN_DEFINITIONS and
# V19_JUCE_DEFINITIONS are the plug-in's configuration, V19_JUCE_OPTIONS the JUCE options
# every program of ours shares.
function(v19_add_juce_libraries modules)
    list(TRANSFORM modules REPLACE "^juce::" "")
    v19_juce_module_closure(all_modules ${modules})
    v19_juce_module_closure(base_modules juce_audio_processors)
    set(configured_modules ${base_modules})
    list(REMOVE_ITEM configured_modules ${V19_JUCE_SHARED_MODULES})
    set(extra_modules ${all_modules})
    list(REMOVE_ITEM extra_modules ${base_modules})
    set(V19_JUCE_EXTRA_MODULES ${extra_modules} PARENT_SCOPE)

    add_library(v19_juce_shared OBJECT)
    v19_compile_juce_modules(v19_juce_shared MODULES ${V19_JUCE_SHARED_MODULES} USING ${base_modules})
    target_compile_definitions(v19_juce_shared PRIVATE ${V19_JUCE_OPTIONS})
    _v19_library_properties(v19_juce_shared)

    add_library(v19_juce STATIC $<TARGET_OBJECTS:v19_juce_shared>)
    v19_compile_juce_modules(v19_juce MODULES ${configured_modules} USING ${base_modules})
    v19_juce_module_parts("${base_modules}" ignored base_definitions ignored)
    target_compile_definitions(v19_juce PUBLIC ${V19_PLUGIN_DEFINITIONS} ${V19_JUCE_DEFINITIONS} ${base_definitions})
    target_link_libraries(v19_juce PUBLIC juce::juce_recommended_config_flags juce::juce_recommended_warning_flags)
    _v19_library_properties(v19_juce)

    add_library(v19_juce_extra STATIC)
    v19_compile_juce_modules(v19_juce_extra MODULES ${extra_modules} USING ${all_modules})
    v19_juce_module_parts("${extra_modules}" ignored extra_definitions ignored)
    target_compile_definitions(v19_juce_extra PUBLIC ${extra_definitions})
    target_link_libraries(v19_juce_extra PUBLIC v19_juce)
    _v19_library_properties(v19_juce_extra)
endfunction()
