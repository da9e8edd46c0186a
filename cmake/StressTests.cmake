# The ThreadSanitizer build (V19_SANITIZE=thread): the stress tests of tests/tsan/ and nothing
# else. Every other target is left out of `all`, so the build compiles only what the stress
# tests link: the processor's layers and below, and v19_juce.
find_package(GTest REQUIRED)
enable_testing()
add_subdirectory(tests/tsan)

# Call once after every target is defined.
function(v19_build_only)
    v19_all_targets(targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT target IN_LIST ARGN AND NOT type STREQUAL "INTERFACE_LIBRARY")
            set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
        endif()
    endforeach()
endfunction()
