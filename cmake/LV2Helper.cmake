# JUCE's LV2 post-build step loads the plug-in and builds its editor to write the bundle's
# turtle files. We provide the helper target ourselves (JUCE then reuses it): it is JUCE's
# dump program run inside a temporary HOME with no display, so building never touches the
# builder's own preset bank or settings.
set(_v19_dump_source "/usr/share/juce/modules/juce_audio_plugin_client/LV2/juce_LV2TurtleDumpProgram.cpp")
add_executable(juce_lv2_helper tools/lv2_helper_sandbox.cpp "${_v19_dump_source}")
add_executable(juce::juce_lv2_helper ALIAS juce_lv2_helper)
set_source_files_properties("${_v19_dump_source}" PROPERTIES COMPILE_DEFINITIONS "main=juceLv2DumpMain")
target_compile_features(juce_lv2_helper PRIVATE cxx_std_17)
set_target_properties(juce_lv2_helper PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
find_package(Threads REQUIRED)
target_link_libraries(juce_lv2_helper PRIVATE ${CMAKE_DL_LIBS} Threads::Threads)
