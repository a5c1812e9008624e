#!/usr/bin/env bash
# Builds the Windows plug-in (scripts/windows.sh build) and packs what a user installs:
#   dist/TarvolkLumivale-<version>-win64.zip  holding TarvolkLumivale.dll and INSTALL.txt
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LUMIVALE_WIN64_BUILD:-$root/build-win64}

bash "$root/scripts/windows.sh" build

# The release version as CMake read it from project() in CMakeLists.txt, the one place it is written.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ -n $version ]] || { echo "no project version in $build/CMakeCache.txt" >&2; exit 1; }
name=TarvolkLumivale-$version-win64

stage=$build/package/$name
rm -rf "$stage"
mkdir -p "$stage"
# Debug information stays in the build; users get the lean DLL, with the same tables, checked again.
x86_64-w64-mingw32-strip --strip-debug -o "$stage/TarvolkLumivale.dll" "$build/plugin/TarvolkLumivale.dll"
bash "$root/tests/check_dll_tables.sh" x86_64-w64-mingw32-objdump "$stage/TarvolkLumivale.dll"

# Windows line endings, so that Notepad shows it as written.
sed 's/$/\r/' >"$stage/INSTALL.txt" <<EOF
Tarvolk Lumivale $version for Windows (64-bit)
==============================================

A soft alpha mask video effect for FFGL 2.x hosts (FreeFrame GL).

Installing
1. Close your host application.
2. Copy TarvolkLumivale.dll into a folder where the host looks for FFGL plug-ins.
   Most hosts let you choose that folder in their preferences; others scan a fixed
   folder that their manual names. Only a 64-bit host can load this plug-in.
3. Start the host again. The effect appears as "Tarvolk Lumivale" among the effects.

The DLL needs nothing else: no runtime libraries, no installer, no settings.
It needs a graphics driver with OpenGL 4.1.

Transparency: premultiplied output
The effect's output is premultiplied alpha (each colour already scaled by its
alpha). A host that composites effect output as straight alpha scales the colour
a second time, so soft edges (feather, glow) show a dark fringe: for example red
falling to 47 at an edge where the background is 51 and the picture 166. Opaque
and fully transparent areas look right either way. If your host has a setting for
an effect's or a layer's alpha (premultiplied / straight), choose premultiplied.

Removing
Close the host and delete TarvolkLumivale.dll from the plug-in folder.
EOF

mkdir -p "$root/dist"
zip_file=$root/dist/$name.zip
rm -f "$zip_file"
(cd "$stage" && zip -q -X "$zip_file" TarvolkLumivale.dll INSTALL.txt)
echo "Package: $zip_file"
zip -sf "$zip_file"
