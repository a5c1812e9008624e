#!/usr/bin/env bash
# The main job on a fresh Debian 12 machine, as root: install, build the plug-in, and show what a
# host sees of it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh build -DLUMIVALE_BUILD_TESTS=OFF
plugin="$root/build/plugin/TarvolkLumivale.so"
echo "Plug-in built: $plugin"
"$root/build/tools/lumivale" params --plugin "$plugin"
