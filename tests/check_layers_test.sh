#!/usr/bin/env bash
# The layering check on a small made-up tree: it passes the allowed includes and names each
# forbidden one (render/ upward into plugin/, host/ into render/, tests/ into bench/).
set -euo pipefail
check=$(cd "$(dirname "$0")/.." && pwd)/scripts/check-layers.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{ffgl,params,render,plugin,host,bench,tests}
touch "$tree"/ffgl/FFGLProtocol.h "$tree"/ffgl/FFGLShader.h "$tree"/params/ParamTable.h "$tree"/bench/BenchScene.h
printf '#include "ffgl/FFGLShader.h"\n#include "params/ParamTable.h"\n#include <vector>\n' >"$tree"/render/Renderer.h
printf '#include "Renderer.h"\n' >"$tree"/render/Renderer.cpp
printf '#include "render/Renderer.h"\n#include "ffgl/FFGLShader.h"\n' >"$tree"/plugin/Effect.h
printf '#include "ffgl/FFGLProtocol.h"\n' >"$tree"/host/Host.h
printf '#include "Host.h"\n#include "render/Renderer.h"\n' >"$tree"/tests/a_test.cpp

bash "$check" "$tree" || { echo "a tree that keeps to its layers was refused" >&2; exit 1; }

printf '#include "plugin/Effect.h"\n' >>"$tree"/render/Renderer.cpp
printf '#include "render/Renderer.h"\n' >>"$tree"/host/Host.h
printf '#include "BenchScene.h"\n' >>"$tree"/tests/a_test.cpp
if output=$(bash "$check" "$tree" 2>&1); then
    echo "forbidden includes passed" >&2
    exit 1
fi
echo "$output"
for expected in "render/Renderer.cpp:2: includes plugin/Effect.h" "host/Host.h:2: includes render/Renderer.h" \
    "tests/a_test.cpp:3: includes bench/BenchScene.h"; do
    grep -qF "$expected" <<<"$output" || { echo "not reported: $expected" >&2; exit 1; }
done
