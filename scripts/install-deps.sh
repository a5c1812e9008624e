#!/usr/bin/env bash
# Installs what building and testing need on a fresh Debian 12 machine (run as root). Further
# package names given as arguments are installed along with them (the Windows build adds its own).
set -euo pipefail

packages=(
    cmake g++ make pkg-config binutils
    libegl-dev libopengl-dev libgl1-mesa-dri libglew-dev
    libgtest-dev libbenchmark-dev
    libpng-dev libstb-dev
    libcli11-dev
    libglfw3-dev libimgui-dev xvfb
    glslang-tools clang-format
    clang libclang-rt-14-dev
    valgrind
    chromium
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    export DEBIAN_FRONTEND=noninteractive
    apt-get -o DPkg::Lock::Timeout=600 update -qq
    apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
fi

# The web side (web/) runs the filter in Chromium through puppeteer-core and a renderer from npm, and
# checks its JavaScript with prettier,
# pinned by web/package-lock.json. Node.js comes with the machine; Debian's is the fallback.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get -o DPkg::Lock::Timeout=600 update -qq
    apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends nodejs npm
fi
root=$(cd "$(dirname "$0")/.." && pwd)
if ! (cd "$root/web" && npm ls >/dev/null 2>&1); then
    (cd "$root/web" && npm ci --no-audit --no-fund)
fi
