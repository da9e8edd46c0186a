# Release flags: -O2, never fast-math: the non-finite scrubbing in the engine relies on IEEE rules.
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
add_compile_options(-fno-fast-math -fno-finite-math-only)

if(V19_SANITIZE)
    # Lighter optimisation and line tables only: the sanitizer build compiles JUCE again and
    # should not dominate CI time; stack traces still name files and lines.
    set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
    set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
