#!/usr/bin/env bash
# The whole test suite on a fresh Debian 12 machine, as root, in stages (each also runs on its own):
#   scripts/install-deps.sh    the Debian packages
#   scripts/ci/release.sh      the Release build users make, warnings as errors, every CTest test
#                              (GLSL lint, clang-format and the layering check are CTest tests too)
#   scripts/ci/sanitizers.sh   the same tests under AddressSanitizer + UndefinedBehaviorSanitizer
#   scripts/fuzz.sh            the plugMain fuzzers for a bounded time
#   scripts/windows.sh test    the Windows DLL's tests under wine
# For a quicker loop while developing: configure, build and ctest by hand (README, "Building by hand").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

echo "== Release build and test (GLSL lint, clang-format, layering included)"
bash scripts/ci/release.sh

echo "== build and test with AddressSanitizer + UndefinedBehaviorSanitizer"
bash scripts/ci/sanitizers.sh

echo "== plugMain fuzzers: regressions, corpus, then a bounded run (long mode: bash scripts/fuzz.sh 3600)"
bash scripts/fuzz.sh "${LUMIVALE_FUZZ_SECONDS:-60}"
bash scripts/windows.sh test
