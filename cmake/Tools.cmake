# Command-line tools: tools/CMakeLists.txt lists them and their sources.
add_subdirectory(tools)
