#!/usr/bin/env bash
# Checks that every C++ file is formatted as .clang-format says (tools/check-format.sh), then
# builds everything and runs every test: first the normal build, then once more in a build
# with -fsanitize=address,undefined, then the Key Link and the processor's life-cycle stress
# tests in a ThreadSanitizer build of what they need (tests/tsan/).
#
#   bash tools/test.sh                  everything, as CI runs it
#   bash tools/test.sh --quick LABEL    the normal build's tests of one layer or label only
#                                       (platform, presets, engine, processor, editor, plugin,
#                                       tools, host): builds just their programs and runs them
# V19_JOBS, when set, is the number of compile and test jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=""
if [ "${1:-}" = "--quick" ]; then
    quick=${2:?"usage: tools/test.sh --quick LABEL"}
fi

bash tools/install-deps.sh

# One compile job per core, but no more than one per 2 GB of memory: the sanitizer build's
# largest JUCE units need that much each.
jobs=$(nproc)
memory_jobs=$(( $(awk '/MemTotal/ {print int($2 / 2097152)}' /proc/meminfo) ))
[ "$memory_jobs" -ge 1 ] && [ "$memory_jobs" -lt "$jobs" ] && jobs=$memory_jobs
jobs=${V19_JOBS:-$jobs}
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs CTEST_PARALLEL_LEVEL=$jobs

if [ -n "$quick" ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
    cmake --build build --parallel "$jobs" --target "v19_tests_$quick"
    exec ctest --test-dir build --output-on-failure --parallel "$jobs" --no-tests=error -L "^$quick\$"
fi

configure_and_test () {
    local folder=$1; shift
    cmake -S . -B "$folder" -G Ninja "$@"
    cmake --build "$folder" --parallel "$jobs"
    ctest --test-dir "$folder" --output-on-failure --parallel "$jobs" --no-tests=error
}

echo "== format =="
bash tools/check-format.sh

echo "== normal build =="
configure_and_test build -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== address and undefined-behaviour sanitizer build =="
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    configure_and_test build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DV19_SANITIZE=ON -DV19_BUILD_BENCHMARKS=OFF

echo "== thread sanitizer: Key Link and processor life-cycle stress tests =="
# A folder configured when tests/tsan/ was a CMake project of its own is made afresh.
if [ -f build-tsan/CMakeCache.txt ] && ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$PWD" build-tsan/CMakeCache.txt; then
    rm -rf build-tsan
fi
configure_and_test build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DV19_SANITIZE=thread
