#!/usr/bin/env bash
# The Windows plug-in, cross-built here with mingw-w64 and tested under wine (run as root):
#   windows.sh build   packages, GLEW/zlib/libpng/stb/GoogleTest for Windows, the DLL and the test .exes
#   windows.sh test    build, then every test of the Windows build under wine on an Xvfb display:
#                      the DLL's export and import tables and the same tests as on Linux (default)
# Everything lands in build-win64 (LUMIVALE_WIN64_BUILD overrides): third-party sources come from
# Debian's source packages at build time and are never committed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-test}
build=${LUMIVALE_WIN64_BUILD:-$root/build-win64}
deps=$build/deps
prefix=$deps/prefix
toolchain=$root/cmake/mingw-w64-x86_64.cmake
triple=x86_64-w64-mingw32
jobs=2

install_packages() {
    bash "$root/scripts/install-deps.sh" dpkg-dev g++-mingw-w64-x86-64-posix googletest wine wine64 xvfb x11-utils zip
}

# enable_deb_src: deb-src entries for `apt-get source`.
source "$root/scripts/deb-src.sh"

# Unpacks a Debian source package into $deps/src once. "/bookworm": the release suite always carries
# the source of what it ships (the security mirror does not serve every source).
fetch_source() {
    local package=$1 dir=$2
    mkdir -p "$deps/src"
    [[ -d $deps/src/$dir ]] && return
    (cd "$deps/src" && apt-get source -qq "$package/bookworm" 2>&1 >/dev/null |
        grep -v 'unsandboxed as root' || true)
    [[ -d $deps/src/$dir ]] || { echo "apt-get source $package gave no $dir" >&2; exit 1; }
}

# Compiles the named C files (no extension) of $src into the static library $prefix/lib/$lib.
c_static_library() {
    local lib=$1 src=$2
    shift 2
    local objects=$deps/build/${lib%.a} name
    mkdir -p "$objects" "$prefix/lib"
    printf '%s\n' "$@" | xargs -P"$jobs" -I{} \
        "$triple-gcc-posix" -O2 -I"$src" -I"$prefix/include" -c "$src/{}.c" -o "$objects/{}.o"
    rm -f "$prefix/lib/$lib"
    for name in "$@"; do "$triple-ar" q "$prefix/lib/$lib" "$objects/$name.o"; done
    "$triple-ranlib" "$prefix/lib/$lib"
}

build_zlib() {
    [[ -f $prefix/lib/libz.a ]] && return
    fetch_source zlib zlib-1.2.13.dfsg
    local src=$deps/src/zlib-1.2.13.dfsg
    c_static_library libz.a "$src" adler32 compress crc32 deflate gzclose gzlib gzread gzwrite \
        infback inffast inflate inftrees trees uncompr zutil
    install -D -m644 -t "$prefix/include" "$src/zlib.h" "$src/zconf.h"
}

build_libpng() {
    [[ -f $prefix/lib/libpng16.a ]] && return
    fetch_source libpng1.6 libpng1.6-1.6.39
    local src=$deps/src/libpng1.6-1.6.39
    cp "$src/scripts/pnglibconf.h.prebuilt" "$src/pnglibconf.h"
    c_static_library libpng16.a "$src" png pngerror pngget pngmem pngpread pngread pngrio \
        pngrtran pngrutil pngset pngtrans pngwio pngwrite pngwtran pngwutil
    install -D -m644 -t "$prefix/include" "$src/png.h" "$src/pngconf.h" "$src/pnglibconf.h"
}

# stb_image and stb_image_write are header-only C, the same text for every target: Debian's libstb-dev
# (installed for the Linux build) is copied into the prefix, where the cross-build's header search
# (only the mingw sysroot and the prefix) finds it.
install_stb() {
    [[ -f $prefix/include/stb/stb_image.h && -f $prefix/include/stb/stb_image_write.h ]] && return
    install -D -m644 -t "$prefix/include/stb" /usr/include/stb/stb_image.h /usr/include/stb/stb_image_write.h
}

# GLEW's own CMake build: static glew32 with GLEW_STATIC and GLEW_NO_GLU, installed with its CMake
# package, which find_package(GLEW) uses exactly as on a native Windows machine.
build_glew() {
    [[ -f $prefix/lib/cmake/glew/glew-config.cmake ]] && return
    fetch_source glew glew-2.2.0
    cmake -S "$deps/src/glew-2.2.0/build/cmake" -B "$deps/build/glew" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
        -DBUILD_UTILS=OFF >/dev/null
    cmake --build "$deps/build/glew" --target glew_s -j"$jobs" >/dev/null
    cmake --install "$deps/build/glew" >/dev/null
}

# Debian ships GoogleTest as source (/usr/src/googletest): build it for Windows too.
build_gtest() {
    [[ -f $prefix/lib/cmake/GTest/GTestConfig.cmake ]] && return
    cmake -S /usr/src/googletest -B "$deps/build/googletest" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF >/dev/null
    cmake --build "$deps/build/googletest" -j"$jobs" >/dev/null
    cmake --install "$deps/build/googletest" >/dev/null
}

# The DLL built here is the one users get: no owner checks, a leak must not abort the host.
build_project() {
    cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DLUMIVALE_WIN64_DEPS="$prefix" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIVALE_BUILD_TOOLS=OFF -DLUMIVALE_BUILD_BENCH=OFF \
        -DLUMIVALE_OWNER_CHECKS=OFF >/dev/null
    cmake --build "$build" -j"$jobs"
}

# Wine needs an X display even for a hidden window. Xvfb picks a free display number itself and
# writes it to fd 3.
xvfb_pid=
start_display() {
    local number_file=$build/xvfb-display
    rm -f "$number_file"
    Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$number_file" 2>"$build/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        if [[ -s $number_file ]] && xdpyinfo -display ":$(cat "$number_file")" >/dev/null 2>&1; then
            export DISPLAY=":$(cat "$number_file")"
            return
        fi
        sleep 0.1
    done
    echo "Xvfb did not come up:" >&2
    cat "$build/xvfb.log" >&2
    exit 1
}

stop_wine_and_display() {
    if [[ -n ${WINEPREFIX:-} ]]; then wineserver -k 2>/dev/null || true; fi
    if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}

run_tests() {
    export WINEPREFIX=$build/wineprefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    trap stop_wine_and_display EXIT
    local start=$SECONDS
    start_display
    wineboot -i >/dev/null 2>&1
    wineserver -w
    echo "== wine prefix ready in $((SECONDS - start)) s (display $DISPLAY)"
    # One wineserver for the whole run: started per test it costs about 2 s each time. Its first
    # program also starts wine's background services, which inherit that program's output and keep
    # it open while the server lives: start them here, on /dev/null, or CTest waits for them forever.
    wineserver -p
    wine cmd.exe /c exit </dev/null >/dev/null 2>&1
    start=$SECONDS
    local status=0
    (cd "$build" && ctest --output-on-failure --timeout 300 -j1) | tee "$build/wine-ctest.log" || status=$?
    # A GL test skips (exit 77) only when it gets no context; with our own display that means wine's
    # OpenGL is broken, which must not pass as green.
    if grep -q '\*\*\*Skipped' "$build/wine-ctest.log"; then
        echo "GL tests were skipped under wine: no OpenGL 4.1 context through WGL" >&2
        status=1
    fi
    echo "== Windows tests under wine took $((SECONDS - start)) s"
    return $status
}

case $mode in
build | test)
    echo "== Windows DLL: mingw-w64 cross build, table checks and the same tests under wine"
    started=$SECONDS
    install_packages
    enable_deb_src
    build_zlib
    build_libpng
    install_stb
    build_glew
    build_gtest
    echo "== third-party libraries for Windows ready after $((SECONDS - started)) s"
    build_project
    echo "== Windows build done after $((SECONDS - started)) s: $build/plugin/TarvolkLumivale.dll"
    if [[ $mode == test ]]; then run_tests; fi
    ;;
*)
    echo "usage: $0 [build|test]" >&2
    exit 2
    ;;
esac
