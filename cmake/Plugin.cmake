# The plug-in. Its shared-code target `V19Zelna` is the one static library that holds all
# system code; the VST3, LV2 and Standalone wrappers, the tools, the tests and the
# benchmarks all link it, so no source is compiled twice.
set(V19_LV2_URI "https://quenmar.audio/plugins/v19-zelna")

juce_add_plugin(V19Zelna
    PRODUCT_NAME "V19 Zelna"
    COMPANY_NAME "Quenmar"
    COMPANY_WEBSITE "https://quenmar.audio"
    BUNDLE_ID "com.Quenmar.V19Zelna"
    PLUGIN_MANUFACTURER_CODE Quen
    PLUGIN_CODE Dadi
    VERSION 1.4.5
    FORMATS VST3 LV2 Standalone
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    COPY_PLUGIN_AFTER_BUILD FALSE
    LV2URI "${V19_LV2_URI}"
    # JUCE 7.0.5 knows the AAX categories without their "AAX_" prefix; prefixed names are
    # dropped and the category macro comes out malformed.
    AAX_CATEGORY ePlugInCategory_Dynamics ePlugInCategory_SoundField
    VST3_CATEGORIES Fx Dynamics
    # The AAX wrapper registers this as a package name beside the product name.
    DESCRIPTION "V19 Zelna")

set(V19_SOURCE_FOLDERS processor engine presets editor browser platform tools/render)
set(V19_SOURCES "")
foreach(folder IN LISTS V19_SOURCE_FOLDERS)
    file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
    list(APPEND V19_SOURCES ${folder_sources})
endforeach()
target_sources(V19Zelna PRIVATE ${V19_SOURCES})

file(GLOB V19_FONT_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/resources/*.ttf")
if(V19_FONT_FILES)
    juce_add_binary_data(V19Resources NAMESPACE V19Binary SOURCES ${V19_FONT_FILES})
    set_target_properties(V19Resources PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_link_libraries(V19Zelna PRIVATE V19Resources)
endif()

target_include_directories(V19Zelna PUBLIC "${CMAKE_SOURCE_DIR}")

# The JUCE options every JUCE build of ours shares (the host tests compile JUCE with them too).
set(V19_JUCE_OPTIONS
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_CURL=0
    JUCE_WEB_BROWSER=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_REPORT_APP_USAGE=0)

target_compile_definitions(V19Zelna
    PUBLIC
        JucePlugin_LV2URI="${V19_LV2_URI}"
        ${V19_JUCE_OPTIONS}
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1)

target_link_libraries(V19Zelna
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_gui_extra
        juce::juce_dsp
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

set_target_properties(V19Zelna PROPERTIES POSITION_INDEPENDENT_CODE ON)

# What the tools, tests and benchmarks link: the static library plus the module headers and the
# same JUCE configuration macros, without compiling any module source again.
add_library(V19Core INTERFACE)
target_link_libraries(V19Core INTERFACE V19Zelna)
target_include_directories(V19Core INTERFACE $<TARGET_PROPERTY:V19Zelna,INCLUDE_DIRECTORIES>)
target_compile_definitions(V19Core INTERFACE $<TARGET_PROPERTY:V19Zelna,COMPILE_DEFINITIONS>)
