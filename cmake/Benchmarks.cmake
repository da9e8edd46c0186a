# Benchmarks (Google Benchmark): throughput as audio seconds processed per second.
find_package(benchmark QUIET)
file(GLOB V19_BENCH_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/bench/*.cpp")
if(benchmark_FOUND AND V19_BENCH_SOURCES)
    # main() comes from BENCHMARK_MAIN in bench/AudioPath_bench.cpp.
    add_executable(v19_bench ${V19_BENCH_SOURCES})
    v19_use_layers(v19_bench FOLDERS bench tests/support LAYERS v19_processor)
    target_link_libraries(v19_bench PRIVATE benchmark::benchmark)
endif()

# The editor's costs: its own executable (JUCE's GUI support for the run, in bench/editor's
# main) on the plug-in's top layer, so it measures the editor that createEditor returns.
file(GLOB V19_EDITOR_BENCH_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/bench/editor/*.cpp")
if(benchmark_FOUND AND V19_EDITOR_BENCH_SOURCES)
    add_executable(v19_editor_bench ${V19_EDITOR_BENCH_SOURCES})
    v19_use_layers(v19_editor_bench FOLDERS bench/editor LAYERS V19Zelna)
    target_link_libraries(v19_editor_bench PRIVATE benchmark::benchmark)
endif()

# Ours beside installed peers, hosted as LV2 binaries (bench/peers): one executable with our
# processor and JUCE's LV2 hosting. JUCE's modules stay compiled once, in v19_juce, without
# hosting; the hosting code (JUCE's LV2 format and the LV2 libraries under it) is compiled here,
# once, with hosting declared for those files alone. It never gates the tests.
file(GLOB V19_PEER_BENCH_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/bench/peers/*.cpp")
if(V19_PEER_BENCH_SOURCES)
    set(lv2_format "${CMAKE_BINARY_DIR}/bench_peers/JuceLv2Format.cpp")
    file(CONFIGURE OUTPUT "${lv2_format}" CONTENT [[
// Generated: JUCE's LV2 hosting code, compiled as its module compiles it (with the X11 helpers
// and the flag cache it uses).
#define JUCE_CORE_INCLUDE_OBJC_HELPERS 1
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#define JUCE_GUI_BASICS_INCLUDE_SCOPED_THREAD_DPI_AWARENESS_SETTER 1
#define JUCE_GRAPHICS_INCLUDE_COREGRAPHICS_HELPERS 1
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_audio_processors/utilities/juce_FlagCache.h>
#include <juce_audio_processors/format_types/juce_LV2PluginFormat.cpp>
]])
    set(lv2_libraries "${V19_JUCE_MODULE_ROOT}/juce_audio_processors/juce_audio_processors_lv2_libs.cpp")
    add_executable(v19_peer_bench ${V19_PEER_BENCH_SOURCES} "${lv2_format}" "${lv2_libraries}")
    v19_use_layers(v19_peer_bench FOLDERS bench/peers LAYERS v19_processor)
    set_source_files_properties("${CMAKE_SOURCE_DIR}/bench/peers/Lv2Peer.cpp" "${lv2_format}" "${lv2_libraries}"
        PROPERTIES COMPILE_DEFINITIONS JUCE_PLUGINHOST_LV2=1
        # hosting changes what JUCE's headers declare: not the target's precompiled ones
        SKIP_PRECOMPILE_HEADERS ON)
    set(lv2_sdk "${V19_JUCE_MODULE_ROOT}/juce_audio_processors/format_types/LV2_SDK")
    target_include_directories(v19_peer_bench PRIVATE
        "${lv2_sdk}" "${lv2_sdk}/lv2" "${lv2_sdk}/serd" "${lv2_sdk}/sord" "${lv2_sdk}/sord/src"
        "${lv2_sdk}/sratom" "${lv2_sdk}/lilv" "${lv2_sdk}/lilv/src")
    target_link_libraries(v19_peer_bench PRIVATE ${CMAKE_DL_LIBS})
endif()
