#!/usr/bin/env bash
# The whole test suite on a fresh Debian 12 machine, as root: every CI stage, in this order.
#   deps         scripts/install-deps.sh, the Debian packages
#   release      the Release build users make, warnings as errors, every CTest test (GLSL lint,
#                clang-format and the layering check are CTest tests too), in build/
#   sanitizers   the same tests under AddressSanitizer + UndefinedBehaviorSanitizer, in build-asan/
#   fuzz         scripts/fuzz.sh, the plugMain fuzzers for a bounded time
#   windows      scripts/windows.sh test, the Windows DLL's tests under wine
# Name stages to run only those, e.g. `bash scripts/test.sh release` (packages installed already).
# For a quicker loop while developing: configure, build and ctest by hand (README, "Building by hand").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# One CI build: configure (its output shown) with warnings as errors and the GL owners' leak check on
# (off in a plain build, which may go to users), build, run every CTest test. A
# skipped test fails the stage: on the CI machine every tool is installed and llvmpipe gives every GL
# test its context, so a skip means something broke.
#   build_and_test <build-dir> [cmake arguments...]
# ctest_arguments: further arguments for ctest, which a stage may set.
ctest_arguments=()
build_and_test() {
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -DLUMIVALE_WERROR=ON -DLUMIVALE_OWNER_CHECKS=ON "$@"
    cmake --build "$dir" -j"$(nproc)"
    local log=$dir/ci-ctest.log
    local status=0
    (cd "$dir" && ctest --output-on-failure -j1 "${ctest_arguments[@]}") | tee "$log" || status=$?
    if grep -q '\*\*\*Skipped' "$log"; then
        echo "CI: tests were skipped in $dir (see above); on the CI machine none may be" >&2
        status=1
    fi
    return $status
}

stage_deps() {
    bash scripts/install-deps.sh
}

stage_release() {
    echo "== Release build and test (GLSL lint, clang-format, layering included)"
    build_and_test "$root/build" -DCMAKE_BUILD_TYPE=Release
}

# A subshell: the sanitizers' settings stay with this stage.
stage_sanitizers() (
    echo "== build and test with AddressSanitizer + UndefinedBehaviorSanitizer"
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export LSAN_OPTIONS=suppressions=$root/scripts/lsan-gl-driver.supp:print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    # llvmpipe draws on a pool of render threads. At exit LeakSanitizer stops the world with a ptrace
    # tracer while those threads are still being torn down; on a loaded machine the tracer then catches
    # SIGSEGV ("Tracer caught signal 11 ... LeakSanitizer has encountered a fatal error") and the test
    # fails although nothing leaked. With LP_NUM_THREADS=0 llvmpipe draws on the calling thread and
    # starts no threads, so the leak check at exit is deterministic; the pictures are the same.
    export LP_NUM_THREADS=0
    # The browser tests (the ISF filter in Chromium) run in the Release stage only: under the
    # sanitizers they would drive the tool as the tool's own tests here already do, at twice the time.
    ctest_arguments=(-LE browser)
    build_and_test "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIVALE_SANITIZE=ON \
        -DLUMIVALE_BUILD_BENCH=OFF
)

stage_fuzz() {
    echo "== plugMain fuzzers: regressions, corpus, then a bounded run (long mode: bash scripts/fuzz.sh 3600)"
    bash scripts/fuzz.sh "${LUMIVALE_FUZZ_SECONDS:-60}"
}

stage_windows() {
    bash scripts/windows.sh test
}

stages=("$@")
((${#stages[@]})) || stages=(deps release sanitizers fuzz windows)
for stage in "${stages[@]}"; do
    case $stage in
    deps | release | sanitizers | fuzz | windows) "stage_$stage" ;;
    *)
        echo "test.sh: no stage '$stage' (deps, release, sanitizers, fuzz, windows)" >&2
        exit 2
        ;;
    esac
done
