# Benchmarks (Google Benchmark): throughput as audio seconds processed per second.
find_package(benchmark QUIET)
file(GLOB V19_BENCH_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/bench/*.cpp")
if(benchmark_FOUND AND V19_BENCH_SOURCES)
    # main() comes from BENCHMARK_MAIN in bench/AudioPath_bench.cpp.
    add_executable(v19_bench ${V19_BENCH_SOURCES})
    v19_use_layers(v19_bench FOLDERS bench tests/support LAYERS v19_processor)
    target_link_libraries(v19_bench PRIVATE benchmark::benchmark)
endif()
