# The layers of the system code: one static library each, linking only the layers below it.
# Every target that compiles our code (layers, the plug-in, tools, tests, benchmarks) sees the
# source tree through its own include view in the build folder: links to the folders (or
# single headers) it may include and to the JUCE modules it names, with what those modules
# depend on. Any other include, say an engine file reaching for a processor header or for
# juce_audio_processors, fails to compile. JUCE's module code is compiled once, in v19_juce;
# the others get only its headers (through their view) and its configuration macros.

get_target_property(V19_JUCE_MODULE_ROOT juce::juce_core INTERFACE_JUCE_MODULE_PATH)

# `out`: the modules given and every module they depend on.
function(v19_juce_module_closure out)
    set(result "")
    set(pending ${ARGN})
    while(pending)
        list(POP_FRONT pending module)
        if(module IN_LIST result)
            continue()
        endif()
        if(NOT TARGET juce::${module})
            message(FATAL_ERROR "Unknown JUCE module: ${module}")
        endif()
        list(APPEND result ${module})
        get_target_property(dependencies juce::${module} INTERFACE_LINK_LIBRARIES)
        foreach(dependency IN LISTS dependencies)
            if(dependency MATCHES "^(juce::)?(juce_[a-z0-9_]+)$")
                get_target_property(path juce::${CMAKE_MATCH_2} INTERFACE_JUCE_MODULE_PATH)
                if(path)
                    list(APPEND pending ${CMAKE_MATCH_2})
                endif()
            endif()
        endforeach()
    endwhile()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# Gives `target` its include view and links it to the layers below it (and to JUCE's code):
#   FOLDERS       folders of the source tree it may include from, relative to the root
#   HEADERS       single headers it may include (a layer that owns part of a folder)
#   LAYERS        the layers it links; it may include whatever they may
#   JUCE_MODULES  the JUCE modules it may include, beyond those of its layers
function(v19_use_layers target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "FOLDERS;HEADERS;LAYERS;JUCE_MODULES")
    set_target_properties(${target} PROPERTIES
        V19_FOLDERS "${ARG_FOLDERS}"
        V19_HEADERS "${ARG_HEADERS}"
        V19_LAYERS "${ARG_LAYERS}"
        V19_JUCE_MODULES "${ARG_JUCE_MODULES}")
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        target_link_libraries(${target} PRIVATE ${ARG_LAYERS} v19_juce)
    else()
        target_link_libraries(${target} PUBLIC ${ARG_LAYERS} v19_juce)
    endif()
    # The view is made once every layer is known (they are defined in any order).
    cmake_language(EVAL CODE
        "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL _v19_make_view [[${target}]])")
endfunction()

# A layer: a static library of the sources listed (relative to the calling folder).
#   v19_add_layer(<name> [FOLDERS ...] [HEADERS ...] [LAYERS ...] [JUCE_MODULES ...] SOURCES ...)
function(v19_add_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "FOLDERS;HEADERS;LAYERS;JUCE_MODULES;SOURCES")
    add_library(${name} STATIC ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        VISIBILITY_INLINES_HIDDEN ON
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
    v19_use_layers(${name}
        FOLDERS ${ARG_FOLDERS}
        HEADERS ${ARG_HEADERS}
        LAYERS ${ARG_LAYERS}
        JUCE_MODULES ${ARG_JUCE_MODULES})
endfunction()

# What `target` may include: its own folders, headers and modules and those of its layers.
function(_v19_gather target out_folders out_headers out_modules)
    set(f ${${out_folders}})
    set(h ${${out_headers}})
    set(m ${${out_modules}})
    foreach(property_and_list IN ITEMS "V19_FOLDERS;f" "V19_HEADERS;h" "V19_JUCE_MODULES;m")
        list(GET property_and_list 0 property)
        list(GET property_and_list 1 list_name)
        get_target_property(values ${target} ${property})
        if(values)
            list(APPEND ${list_name} ${values})
        endif()
    endforeach()
    get_target_property(layers ${target} V19_LAYERS)
    if(layers)
        foreach(layer IN LISTS layers)
            _v19_gather(${layer} f h m)
        endforeach()
    endif()
    set(${out_folders} ${f} PARENT_SCOPE)
    set(${out_headers} ${h} PARENT_SCOPE)
    set(${out_modules} ${m} PARENT_SCOPE)
endfunction()

function(_v19_is_under path out_folders out)
    set(${out} FALSE PARENT_SCOPE)
    foreach(folder IN LISTS ${out_folders})
        string(FIND "${path}/" "${folder}/" position)
        if(position EQUAL 0)
            set(${out} TRUE PARENT_SCOPE)
        endif()
    endforeach()
endfunction()

function(_v19_link_into view relative source)
    get_filename_component(parent "${view}/${relative}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${source}" "${view}/${relative}" SYMBOLIC)
endfunction()

function(_v19_make_view target)
    set(view_folders "")
    set(view_headers "")
    set(view_modules "")
    _v19_gather(${target} view_folders view_headers view_modules)
    v19_juce_module_closure(modules ${view_modules})
    set(folders ${view_folders})
    set(headers ${view_headers})
    list(REMOVE_DUPLICATES folders)
    list(REMOVE_DUPLICATES headers)
    list(SORT folders)

    set(view "${CMAKE_BINARY_DIR}/include_views/${target}")
    file(REMOVE_RECURSE "${view}")   # removes the links, never what they point at
    file(MAKE_DIRECTORY "${view}")
    # Folders first, so that a header inside a linked folder is not linked again.
    set(linked "")
    foreach(item IN LISTS folders headers)
        _v19_is_under("${item}" linked covered)
        if(NOT covered)
            if(NOT EXISTS "${CMAKE_SOURCE_DIR}/${item}")
                message(FATAL_ERROR "${target} may include ${item}, which does not exist")
            endif()
            _v19_link_into("${view}" "${item}" "${CMAKE_SOURCE_DIR}/${item}")
            list(APPEND linked "${item}")
        endif()
    endforeach()
    foreach(module IN LISTS modules)
        _v19_link_into("${view}" "${module}" "${V19_JUCE_MODULE_ROOT}/${module}")
    endforeach()

    target_include_directories(${target} PRIVATE "${view}")
    # The VST3 SDK's interface headers, which juce_audio_processors' extension headers include.
    if(juce_audio_processors IN_LIST modules)
        target_include_directories(${target} PRIVATE
            $<TARGET_PROPERTY:juce_vst3_headers,INTERFACE_INCLUDE_DIRECTORIES>)
    endif()
    set_target_properties(${target} PROPERTIES V19_VIEW_MODULES "${modules}")

    # The JUCE headers of the view, parsed once per target into a precompiled header: they are
    # most of each of our compiles. The plug-in's own target is left out (its Standalone entry
    # sets JUCE options before its includes).
    if(NOT target STREQUAL "V19Zelna")
        set(module_headers "")
        foreach(module IN LISTS modules)
            list(APPEND module_headers "<${module}/${module}.h>")
        endforeach()
        target_precompile_headers(${target} PRIVATE ${module_headers})
    endif()
endfunction()

# JUCE's module code, compiled once with the configuration every compile of ours shares:
# the JUCE options, the plug-in's own macros (V19_PLUGIN_DEFINITIONS, read from the plug-in
# target) and each module's availability macro.
function(v19_add_juce_library modules)
    add_library(v19_juce STATIC)
    # The image libraries juce_graphics takes from the system (juce_add_plugin links them too).
    target_link_libraries(v19_juce
        PRIVATE ${modules} juce::pkgconfig_JUCE_IMG_LINUX_DEPS
        PUBLIC
            juce::juce_recommended_config_flags
            juce::juce_recommended_warning_flags)
    target_compile_definitions(v19_juce PUBLIC ${V19_PLUGIN_DEFINITIONS} ${V19_JUCE_DEFINITIONS})
    list(TRANSFORM modules REPLACE "^juce::" "")
    v19_juce_module_closure(all_modules ${modules})
    foreach(module IN LISTS all_modules)
        get_target_property(module_definitions juce::${module} INTERFACE_COMPILE_DEFINITIONS)
        if(module_definitions)
            target_compile_definitions(v19_juce INTERFACE ${module_definitions})
        endif()
    endforeach()
    set_target_properties(v19_juce PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        VISIBILITY_INLINES_HIDDEN ON
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
endfunction()
