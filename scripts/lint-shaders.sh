#!/usr/bin/env bash
# Checks GLSL sources against the GLSL 4.10 core grammar with glslangValidator. Mesa's llvmpipe
# accepts newer features even in a 4.1 context, so this is what keeps hosts with a strict 4.1 driver
# working. Run by CTest as glsl_lint with the shaders the build embeds (shaders/CMakeLists.txt is the
# one list). Usage: scripts/lint-shaders.sh shader-file...
# Exit 77 (a skip for CTest) when glslangValidator is missing; CI installs it and counts skips as
# failures.
set -euo pipefail

if (($# == 0)); then
    echo "usage: $0 shader-file..." >&2
    exit 2
fi
if ! command -v glslangValidator >/dev/null 2>&1; then
    echo "lint-shaders: glslangValidator not found (install the glslang-tools package)" >&2
    exit 77
fi

failed=0
for path in "$@"; do
    name=$(basename "${path}")
    if [[ ! -f "${path}" ]]; then
        echo "lint-shaders: FAIL ${name}: file missing: ${path}" >&2
        failed=1
        continue
    fi
    # The version must come from the source itself: the plug-in hands the text to the GL unchanged.
    first_line="$(head -n 1 "${path}" | tr -d '\r')"
    if [[ "${first_line}" != "#version 410 core" ]]; then
        echo "lint-shaders: FAIL ${name}: first line is '${first_line}', expected '#version 410 core'" >&2
        failed=1
        continue
    fi
    # The embed step wraps each source in a raw string ending in )glsl"; the text must not contain it.
    if grep -qF ')glsl"' "${path}"; then
        echo "lint-shaders: FAIL ${name}: contains the raw-string delimiter )glsl\"" >&2
        failed=1
        continue
    fi
    # Desktop GLSL (no -e/-V); the stage follows from the .vert/.frag extension and the version
    # from the #version line, so any construct newer than 4.10 is rejected.
    if output="$(glslangValidator "${path}" 2>&1)"; then
        echo "lint-shaders: ok   ${name}"
    else
        echo "lint-shaders: FAIL ${name}: rejected as GLSL 4.10 core" >&2
        echo "${output}" >&2
        failed=1
    fi
done

if [[ "${failed}" -ne 0 ]]; then
    echo "lint-shaders: some shaders were rejected" >&2
    exit 1
fi
echo "lint-shaders: all $# shaders pass"
