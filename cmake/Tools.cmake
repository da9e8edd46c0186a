# Command-line tools that run the real processor.
file(GLOB V19_TOOL_MAINS CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tools/*_main.cpp")
foreach(tool_main IN LISTS V19_TOOL_MAINS)
    get_filename_component(tool_name "${tool_main}" NAME_WE)
    string(REPLACE "_main" "" tool_name "${tool_name}")
    string(REPLACE "_" "-" tool_name "${tool_name}")
    add_executable(${tool_name} "${tool_main}")
    target_link_libraries(${tool_name} PRIVATE V19Core)
endforeach()
