#!/usr/bin/env bash
# The main job on a fresh Debian 12 machine, as root: install, build the plug-in and the lumivale
# tool, and render a showcase picture through the real plug-in.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh build -DLUMIVALE_BUILD_TESTS=OFF
plugin="$root/build/plugin/TarvolkLumivale.so"
echo "Plug-in built: $plugin"
# A showcase through the real plug-in: several parameters at once on the tool's own test card.
showcase="$root/build/showcase.png"
"$root/build/tools/lumivale" render --plugin "$plugin" -o "$showcase" --size 960x540 --background checker \
    --set Shape=Radial --set Radius=0.42 --set Aspect=140 --set Rotation=-12 --set Feather=0.35 \
    --set "Noise Amount=0.3" --set "Glow Size=0.35" --set "Glow Color=0.58" --set "Glow Color_Sat=0.9"
echo "Showcase picture: $showcase (open it with any image viewer)"
echo "To try every parameter live in a window: $root/build/tools/lumivale preview"
