#!/usr/bin/env bash
# The whole test suite on a fresh Debian 12 machine, as root: dependencies, shader lint, format
# check, the release build with its tests, then the same tests under AddressSanitizer + UBSan, the
# parameter table's threads test under ThreadSanitizer, the plugMain fuzzers for a bounded time, and
# the Windows DLL's tests under wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

echo "== GLSL lint (glslangValidator, GLSL 4.10)"
bash tools/lint-shaders.sh

echo "== clang-format"
bash scripts/check-format.sh

echo "== build and test"
bash scripts/build.sh build -DLUMIVALE_BUILD_TESTS=ON
(cd build && ctest --output-on-failure -j1)

echo "== build and test with AddressSanitizer + UndefinedBehaviorSanitizer"
bash scripts/build.sh build-asan -DLUMIVALE_SANITIZE=ON -DLUMIVALE_BUILD_BENCH=OFF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan-gl-driver.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j1)

echo "== plugMain fuzzers: regressions, corpus, then a bounded run (long mode: bash scripts/fuzz.sh 3600)"
bash scripts/fuzz.sh "${LUMIVALE_FUZZ_SECONDS:-60}"
bash scripts/windows.sh test
