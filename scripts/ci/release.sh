#!/usr/bin/env bash
# The build users make (Release, as README says) with all its tests, benchmarks' smoke run included.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bash "$root/scripts/ci/build-and-test.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release
