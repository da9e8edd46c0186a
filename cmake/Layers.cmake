# The layers of the system code: one static library each, linking only the layers below it.
# Every target that compiles our code (layers, the plug-in, tools, tests, benchmarks) sees the
# source tree through its own include view in the build folder: links to the folders (or
# single headers) it may include and to the JUCE modules it names, with what those modules
# depend on. Any other include, say an engine file reaching for a processor header or for
# juce_audio_processors, fails to compile. JUCE's module code is compiled once, in the JUCE
# libraries (cmake/JuceLibraries.cmake); the others get only its headers (through their view,
# as system headers) and its configuration macros.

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
#   v19_add_layer(<name> [FOLDERS ...] [HEADERS ...] [LAYERS ...] [JUCE_MODULES ...] SOURCES ...
#                 [VARIANT_SOURCES ...])
# VARIANT_SOURCES are sources that a variant of the layer (v19_add_layer_variant) compiles
# again with macros of its own. The layer's other sources are then compiled once, into the
# objects <name>_once, which the layer and each variant take as they are.
function(v19_add_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "FOLDERS;HEADERS;LAYERS;JUCE_MODULES;SOURCES;VARIANT_SOURCES")
    set(uses FOLDERS ${ARG_FOLDERS} HEADERS ${ARG_HEADERS} LAYERS ${ARG_LAYERS} JUCE_MODULES ${ARG_JUCE_MODULES})
    if(NOT ARG_VARIANT_SOURCES)
        add_library(${name} STATIC ${ARG_SOURCES})
        _v19_library_properties(${name})
        v19_use_layers(${name} ${uses})
        return()
    endif()
    add_library(${name}_once OBJECT ${ARG_SOURCES})
    _v19_library_properties(${name}_once)
    v19_use_layers(${name}_once ${uses})
    list(TRANSFORM ARG_VARIANT_SOURCES PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
    add_library(${name} STATIC ${ARG_VARIANT_SOURCES} $<TARGET_OBJECTS:${name}_once>)
    _v19_library_properties(${name})
    v19_use_layers(${name} ${uses})
    # One view and one precompiled header for the three: they compile the same folders.
    set_target_properties(${name} PROPERTIES
        V19_VIEW_OF ${name}_once
        V19_VARIANT_SOURCES "${ARG_VARIANT_SOURCES}")
endfunction()

# A variant of `layer` (made with VARIANT_SOURCES): the layer's variant sources compiled again
# with DEFINITIONS (which its users get too), beside the layer's objects that were compiled once.
#   v19_add_layer_variant(<name> OF <layer> DEFINITIONS ...)
function(v19_add_layer_variant name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "OF" "DEFINITIONS")
    get_target_property(sources ${ARG_OF} V19_VARIANT_SOURCES)
    if(NOT sources)
        message(FATAL_ERROR "${ARG_OF} has no VARIANT_SOURCES for ${name}")
    endif()
    add_library(${name} STATIC ${sources} $<TARGET_OBJECTS:${ARG_OF}_once>)
    _v19_library_properties(${name})
    set(uses "")
    foreach(kind IN ITEMS FOLDERS HEADERS LAYERS JUCE_MODULES)
        get_target_property(values ${ARG_OF} V19_${kind})
        list(APPEND uses ${kind} ${values})
    endforeach()
    v19_use_layers(${name} ${uses})
    set_target_properties(${name} PROPERTIES V19_VIEW_OF ${ARG_OF}_once)
    target_compile_definitions(${name} PUBLIC ${ARG_DEFINITIONS})
    get_target_property(once_sources ${ARG_OF}_once SOURCES)
    get_target_property(folder ${ARG_OF}_once SOURCE_DIR)
    v19_check_compiled_once("${once_sources}" "${folder}" "${ARG_DEFINITIONS}" "${ARG_OF}")
endfunction()

# Fails the configuration if one of `sources` (relative to `folder`), compiled once, depends on
# one of the macros of `definitions`: names it, or includes (directly or through headers of the
# source tree) a file that does. Such a source belongs under the VARIANT_SOURCES of `owner`.
function(v19_check_compiled_once sources folder definitions owner)
    set(macros "")
    foreach(definition IN LISTS definitions)
        string(REGEX REPLACE "=.*" "" macro "${definition}")
        list(APPEND macros "${macro}")
    endforeach()
    list(JOIN macros "|" macro_pattern)
    foreach(source IN LISTS sources)
        get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${folder}")
        set(pending "${source}")
        set(seen "")
        while(pending)
            list(POP_FRONT pending file)
            if(file IN_LIST seen)
                continue()
            endif()
            list(APPEND seen "${file}")
            file(STRINGS "${file}" lines REGEX "(${macro_pattern})|^[ \t]*#[ \t]*include[ \t]*\"")
            foreach(line IN LISTS lines)
                if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
                    if(EXISTS "${CMAKE_SOURCE_DIR}/${CMAKE_MATCH_1}")
                        list(APPEND pending "${CMAKE_SOURCE_DIR}/${CMAKE_MATCH_1}")
                    endif()
                elseif(line MATCHES "(${macro_pattern})")
                    file(RELATIVE_PATH shown "${CMAKE_SOURCE_DIR}" "${source}")
                    file(RELATIVE_PATH through "${CMAKE_SOURCE_DIR}" "${file}")
                    message(FATAL_ERROR "${shown} depends on ${CMAKE_MATCH_1} (in ${through}), "
                        "which its variants define otherwise: list it under VARIANT_SOURCES of ${owner}")
                endif()
            endforeach()
        endwhile()
    endforeach()
endfunction()

# Code that goes into the plug-in's shared library: position-independent, symbols hidden.
function(_v19_library_properties target)
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        VISIBILITY_INLINES_HIDDEN ON
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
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
    set_target_properties(${target} PROPERTIES V19_VIEW_MODULES "${modules}")

    # The modules beyond juce_audio_processors and what it needs are in a library of their own.
    foreach(module IN LISTS modules)
        if(module IN_LIST V19_JUCE_EXTRA_MODULES)
            get_target_property(type ${target} TYPE)
            if(type STREQUAL "EXECUTABLE")
                target_link_libraries(${target} PRIVATE v19_juce_extra)
            else()
                target_link_libraries(${target} PUBLIC v19_juce_extra)
            endif()
            break()
        endif()
    endforeach()

    # Two folders: the source tree's part, and JUCE's modules, which come in as system headers
    # (a warning inside a JUCE header is JUCE's, never one of ours that -Werror would fail).
    # A target compiled from another's folders uses that one's view and precompiled header.
    get_target_property(view_of ${target} V19_VIEW_OF)
    if(NOT view_of)
        set(view_of ${target})
    endif()
    set(view "${CMAKE_BINARY_DIR}/include_views/${view_of}")
    set(juce_view "${CMAKE_BINARY_DIR}/include_views/${view_of}.juce")
    target_include_directories(${target} PRIVATE "${view}")
    target_include_directories(${target} SYSTEM PRIVATE "${juce_view}")
    # The VST3 SDK's interface headers, which juce_audio_processors' extension headers include.
    if(juce_audio_processors IN_LIST modules)
        target_include_directories(${target} SYSTEM PRIVATE
            $<TARGET_PROPERTY:juce_vst3_headers,INTERFACE_INCLUDE_DIRECTORIES>)
    endif()
    if(NOT view_of STREQUAL target)
        target_precompile_headers(${target} REUSE_FROM ${view_of})
        return()
    endif()

    foreach(folder IN ITEMS "${view}" "${juce_view}")
        file(REMOVE_RECURSE "${folder}")   # removes the links, never what they point at
        file(MAKE_DIRECTORY "${folder}")
    endforeach()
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
        _v19_link_into("${juce_view}" "${module}" "${V19_JUCE_MODULE_ROOT}/${module}")
    endforeach()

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
