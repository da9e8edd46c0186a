#!/usr/bin/env bash
# Builds everything and runs every test: first the normal build, then once more in a
# build with -fsanitize=address,undefined, then the Key Link stress test under
# ThreadSanitizer (its own small build of the engine sources it needs).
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
tsan_run=(build-tsan/v19_tsan_stress)
# Kernels with high mmap randomisation break this sanitizer's fixed memory layout; run the
# test without address randomisation where that is allowed.
if setarch "$(uname -m)" -R true 2>/dev/null; then
    tsan_run=(setarch "$(uname -m)" -R "${tsan_run[@]}")
fi
TSAN_OPTIONS=halt_on_error=1 "${tsan_run[@]}"
