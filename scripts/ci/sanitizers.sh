#!/usr/bin/env bash
# The same tests under AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan-gl-driver.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# llvmpipe draws on a pool of render threads. At exit LeakSanitizer stops the world with a ptrace
# tracer while those threads are still being torn down; on a loaded machine the tracer then catches
# SIGSEGV ("Tracer caught signal 11 ... LeakSanitizer has encountered a fatal error") and the test
# fails although nothing leaked. With LP_NUM_THREADS=0 llvmpipe draws on the calling thread and
# starts no threads, so the leak check at exit is deterministic; the pictures are the same.
export LP_NUM_THREADS=0
bash "$root/scripts/ci/build-and-test.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLUMIVALE_SANITIZE=ON -DLUMIVALE_BUILD_BENCH=OFF
