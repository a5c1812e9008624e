#!/usr/bin/env bash
# One CI build: configure with warnings as errors, build, run every CTest test (the GLSL lint, the
# format and layering checks among them). A skipped test fails the stage: on the CI machine every
# tool is installed and llvmpipe gives every GL test its context, so a skip means something broke.
#   build-and-test.sh <build-dir> [extra cmake arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=$1
shift
# Later -D arguments win, so a caller's build type overrides build.sh's Release.
bash "$root/scripts/build.sh" "$dir" -DLUMIVALE_WERROR=ON "$@"
log=$dir/ci-ctest.log
status=0
(cd "$dir" && ctest --output-on-failure -j1) | tee "$log" || status=$?
if grep -q '\*\*\*Skipped' "$log"; then
    echo "CI: tests were skipped in $dir (see above); on the CI machine none may be" >&2
    status=1
fi
exit $status
