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
