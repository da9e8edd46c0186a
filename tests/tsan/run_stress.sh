#!/usr/bin/env bash
# Runs one ThreadSanitizer stress test: the first report fails it. Kernels with high mmap
# randomisation break this sanitizer's fixed memory layout, so the test runs without address
# randomisation where that is allowed.
set -euo pipefail
export TSAN_OPTIONS="halt_on_error=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
if setarch "$(uname -m)" -R true 2>/dev/null; then
    exec setarch "$(uname -m)" -R "$@"
fi
exec "$@"
