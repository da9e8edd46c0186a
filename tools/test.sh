#!/usr/bin/env bash
# Builds everything and runs every test: first the normal build, then once more in a
# build with -fsanitize=address,undefined, then the Key Link stress test and the processor's
# lifecycle stress test under ThreadSanitizer (each its own small build of what it needs).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

# One compile job per core, but no more than one per 2 GB of memory: the sanitizer build's
# largest JUCE units need that much each.
jobs=$(nproc)
memory_jobs=$(( $(awk '/MemTotal/ {print int($2 / 2097152)}' /proc/meminfo) ))
[ "$memory_jobs" -ge 1 ] && [ "$memory_jobs" -lt "$jobs" ] && jobs=$memory_jobs

configure_and_test () {
    local folder=$1; shift
    cmake -S . -B "$folder" -G Ninja "$@"
    cmake --build "$folder" --parallel "$jobs"
    ctest --test-dir "$folder" --output-on-failure --parallel "$jobs" --no-tests=error
}

echo "== normal build =="
configure_and_test build -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== address and undefined-behaviour sanitizer build =="
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    configure_and_test build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DV19_SANITIZE=ON -DV19_BUILD_BENCHMARKS=OFF

echo "== thread sanitizer: Key Link stress test =="
cmake -S tests/tsan -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-tsan --parallel "$jobs"
# Kernels with high mmap randomisation break this sanitizer's fixed memory layout; run the
# tests without address randomisation where that is allowed.
tsan_prefix=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
    tsan_prefix=(setarch "$(uname -m)" -R)
fi
TSAN_OPTIONS=halt_on_error=1 "${tsan_prefix[@]}" build-tsan/v19_tsan_stress

echo "== thread sanitizer: processor lifecycle stress test =="
cmake -S tests/tsan/processor -B build-tsan-processor -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-tsan-processor --parallel "$jobs"
TSAN_OPTIONS=halt_on_error=1 "${tsan_prefix[@]}" build-tsan-processor/v19_tsan_processor
