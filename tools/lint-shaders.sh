#!/usr/bin/env bash
# Checks the five GLSL sources against the GLSL 4.10 core grammar with glslangValidator. Mesa's
# llvmpipe accepts newer features even in a 4.1 context, so this is what keeps hosts with a strict
# 4.1 driver working. Usage: tools/lint-shaders.sh [shader directory]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
shader_dir="${1:-${root}/shaders}"
files=(screen_quad.vert mask.frag profile_x.frag profile_y.frag bounds.frag)

if ! command -v glslangValidator >/dev/null 2>&1; then
    echo "lint-shaders: glslangValidator not found (install the glslang-tools package)" >&2
    exit 2
fi

failed=0
for name in "${files[@]}"; do
    path="${shader_dir}/${name}"
    if [[ ! -f "${path}" ]]; then
        echo "lint-shaders: FAIL ${name}: file missing in ${shader_dir}" >&2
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
echo "lint-shaders: all ${#files[@]} shaders pass"
