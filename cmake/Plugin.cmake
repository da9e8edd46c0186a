# The plug-in: JUCE's shared-code target `V19Zelna` is the top layer (the entry point that
# pairs the processor with its editor); the VST3, LV2 and Standalone wrappers link it. Below it
# are the layers of system code (cmake/Layers.cmake), each folder listing its own sources in
# its CMakeLists.txt, and the JUCE libraries (cmake/JuceLibraries.cmake), which compile JUCE's
# modules once for all of them.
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


# The plug-in's own macros (names, codes, formats), which every compile shares.
get_target_property(V19_PLUGIN_DEFINITIONS V19Zelna COMPILE_DEFINITIONS)

# The JUCE options every JUCE build of ours shares (the host tests' JUCE has them too).
set(V19_JUCE_OPTIONS
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_CURL=0
    JUCE_WEB_BROWSER=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_REPORT_APP_USAGE=0)
set(V19_JUCE_DEFINITIONS
    JucePlugin_LV2URI="${V19_LV2_URI}"
    ${V19_JUCE_OPTIONS}
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1)

# Every JUCE module the product uses, compiled once (v19_juce, v19_juce_extra).
set(V19_JUCE_MODULES
    juce::juce_audio_utils
    juce::juce_audio_processors
    juce::juce_audio_formats
    juce::juce_gui_extra
    juce::juce_dsp)
v19_add_juce_libraries("${V19_JUCE_MODULES}")

# The layers, lowest first (each folder's CMakeLists.txt lists its sources).
add_subdirectory(platform)
add_subdirectory(processor)   # the shared model and the processor
add_subdirectory(engine)
add_subdirectory(presets)
add_subdirectory(editor)      # editor/, editor/widgets/ and browser/: one layer
add_subdirectory(browser)

file(GLOB V19_FONT_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/resources/*.ttf")
if(V19_FONT_FILES)
    juce_add_binary_data(V19Resources NAMESPACE V19Binary SOURCES ${V19_FONT_FILES})
    set_target_properties(V19Resources PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_link_libraries(v19_editor PUBLIC V19Resources)
endif()

# The top layer. It may use all of JUCE; the wrappers compile with its include folders.
target_sources(V19Zelna PRIVATE plugin/PluginEntry.cpp)
list(TRANSFORM V19_JUCE_MODULES REPLACE "^juce::" "" OUTPUT_VARIABLE V19_JUCE_MODULE_NAMES)
v19_use_layers(V19Zelna FOLDERS plugin LAYERS v19_editor JUCE_MODULES ${V19_JUCE_MODULE_NAMES})
target_include_directories(V19Zelna SYSTEM PRIVATE $<TARGET_PROPERTY:v19_juce,INCLUDE_DIRECTORIES>)
set_target_properties(V19Zelna PROPERTIES POSITION_INDEPENDENT_CODE ON)

# The Standalone runs JUCE's application with one check before its window: a display.
target_compile_definitions(V19Zelna_Standalone PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)
target_sources(V19Zelna_Standalone PRIVATE "${CMAKE_SOURCE_DIR}/plugin/StandaloneApp.cpp")
