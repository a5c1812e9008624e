#!/usr/bin/env bash
# check_gl_hooks.sh <plug-in .so> <lumivale_frame_bench>
# Every GL entry point the plug-in imports must be one the counting hooks see: a GLEW pointer
# (__glewXxx) or an OpenGL 1.1 function (glXxx). An import outside the list would make the GL call
# counts of the benchmark and the frame-overhead test silently short.
set -euo pipefail
plugin=$1
bench=$2
imports=$(nm -D --undefined-only "$plugin" | awk '{print $NF}' | sed 's/@.*//' |
    grep -E '^(__glew[A-Z]|gl[A-Z])' | sort -u)
hooked=$("$bench" --list-gl-hooks | sort -u)
missing=$(comm -23 <(echo "$imports") <(echo "$hooked"))
if [[ -n "$missing" ]]; then
    echo "GL imports of $plugin that no counting hook sees:"
    echo "$missing"
    exit 1
fi
echo "all $(echo "$imports" | wc -l) GL imports of the plug-in are counted"
