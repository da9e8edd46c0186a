# Release flags: -O2, never fast-math: the non-finite scrubbing in the engine relies on IEEE rules.
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
# No implicit fused multiply-add: the kernels fuse exactly where they say so (simd::mulAdd),
# so each path's rounding is chosen in the source, not by the compiler.
add_compile_options(-fno-fast-math -fno-finite-math-only -ffp-contract=off)

# V19_SANITIZE: OFF, ON (address and undefined behaviour) or "thread" (ThreadSanitizer: only
# the stress tests, tests/tsan/, are built).
if(V19_SANITIZE STREQUAL "thread")
    set(V19_THREAD_SANITIZER ON)
elseif(V19_SANITIZE)
    set(V19_ADDRESS_SANITIZER ON)
endif()
if(V19_ADDRESS_SANITIZER OR V19_THREAD_SANITIZER)
    # Lighter optimisation and line tables only: a sanitizer build compiles JUCE again and
    # should not dominate CI time; stack traces still name files and lines.
    set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
    set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
endif()
if(V19_ADDRESS_SANITIZER)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(V19_THREAD_SANITIZER)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
    # The plain kernels only: the run-time dispatched ones come with ifunc resolvers, which run
    # before this sanitizer's run time has started (engine/SimdVector.h).
    add_compile_definitions(V19_PLAIN_KERNELS=1)
endif()

# `out`: every target defined in the source tree's folders.
function(v19_all_targets out)
    set(result "")
    set(folders "${CMAKE_SOURCE_DIR}")
    while(folders)
        list(POP_FRONT folders folder)
        get_property(subfolders DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
        list(APPEND folders ${subfolders})
        get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
        list(APPEND result ${targets})
    endwhile()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# New warnings fail the build for our own sources only. JUCE's module sources compile inside our
# targets and keep their warnings as warnings, so -Werror goes on each of our source files, not
# on the targets. Call once after every target is defined.
function(v19_fail_on_warnings_in_own_sources)
    v19_all_targets(targets)
    foreach(target IN LISTS targets)
        get_target_property(sources ${target} SOURCES)
        get_target_property(target_folder ${target} SOURCE_DIR)
        foreach(source IN LISTS sources)
            if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(c|cc|cpp)$")
                continue()
            endif()
            get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${target_folder}")
            string(FIND "${path}" "${CMAKE_SOURCE_DIR}/" in_tree)
            string(FIND "${path}" "${CMAKE_BINARY_DIR}/" in_build)
            if(in_tree EQUAL 0 AND NOT in_build EQUAL 0)
                set_property(SOURCE "${path}" TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -Werror)
            endif()
        endforeach()
    endforeach()
endfunction()
