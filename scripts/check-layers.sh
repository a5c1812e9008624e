#!/usr/bin/env bash
# Fails when a source file includes a header from a layer its folder may not use. The layers (see
# README.md, "Layers"), bottom to top:
#   ffgl/, params/    nothing of ours
#   shaders/          nothing of ours (the GLSL sources and their embedded text)
#   render/           ffgl/, params/, shaders/
#   isf/              params/, shaders/ (it generates the ISF filter from them)
#   plugin/           ffgl/, params/, render/
#   host/             only ffgl/FFGLProtocol.h (it loads the plug-in by path, never links it) and
#                     the GL owners (ffgl/FFGLObjects.h, ffgl/FFGLScreenQuad.h: one vocabulary for
#                     every GL object in the tree)
#   counting/         nothing of ours (the counting hooks of the benchmark and the counting tests)
#   tools/, bench/    host/, ffgl/FFGLProtocol.h and the GL owners; bench/ also counting/ and
#                     shaders/ (the GPU-cost program compiles the shipped shader texts)
#   fuzz/             ffgl/, host/ (it links the effect's code and drives plugMain)
#   tests/            host/, counting/, tools/, and for the tests of pure functions and of the GL
#                     programs ffgl/, params/, render/, shaders/, isf/ and plugin/AnimationPhase.h;
#                     the effect class (plugin/TarvolkLumivale.h) where plugMain cannot reach;
#                     never bench/
# A quoted include without a folder is looked up beside the including file, then in the folders
# whose headers are exported by name (host/, counting/, shaders/, tests/support/, tools/,
# tools/preview/, bench/).
# Usage: check-layers.sh [repository root]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

layers=(ffgl params shaders render isf plugin host counting tools bench fuzz tests)
bare_lookup=(host counting shaders tests/support tools tools/preview bench)

# The owners of GL names, which every layer that makes GL objects uses.
gl_owners="ffgl/FFGLObjects.h ffgl/FFGLScreenQuad.h"

# allowed <folder of the including file>: the layers (or single headers) it may include.
allowed() {
    case $1 in
    ffgl) echo "ffgl" ;;
    params) echo "params" ;;
    shaders) echo "shaders" ;;
    counting) echo "counting" ;;
    render) echo "render ffgl params shaders" ;;
    isf) echo "isf params shaders" ;;
    plugin) echo "plugin ffgl params render" ;;
    host) echo "host ffgl/FFGLProtocol.h $gl_owners" ;;
    tools) echo "tools host ffgl/FFGLProtocol.h $gl_owners" ;;
    bench) echo "bench host counting shaders ffgl/FFGLProtocol.h $gl_owners" ;;
    fuzz) echo "fuzz host ffgl" ;;
    tests) echo "tests host counting tools ffgl params render shaders isf plugin/AnimationPhase.h plugin/TarvolkLumivale.h" ;;
    esac
}

# The layer a header belongs to: its top folder.
layer_of() {
    echo "${1%%/*}"
}

violations=0
checked=0
report() {
    echo "check-layers: $1" >&2
    violations=$((violations + 1))
}

while IFS= read -r -d '' file; do
    folder=${file%%/*}
    read -r -a may <<<"$(allowed "$folder")"
    checked=$((checked + 1))
    while IFS= read -r line; do
        number=${line%%:*}
        [[ $line =~ include[[:space:]]*([\"<])([^\">]+) ]] || continue
        header=${BASH_REMATCH[2]}
        quoted=0
        [[ ${BASH_REMATCH[1]} == '"' ]] && quoted=1
        target=
        first=${header%%/*}
        if [[ $header == */* && " ${layers[*]} " == *" $first "* ]]; then
            target=$header
        elif ((quoted)); then
            beside=${file%/*}/$header
            if [[ -f $beside || -f $beside.in ]]; then # .in: generated from that template
                target=${beside#./}
            else
                for dir in "${bare_lookup[@]}"; do
                    if [[ -f $dir/$header ]]; then
                        target=$dir/$header
                        break
                    fi
                done
                if [[ -z $target ]]; then
                    report "$file:$number: \"$header\" is none of our headers"
                    continue
                fi
            fi
        else
            continue # a system or third-party header
        fi
        layer=$(layer_of "$target")
        ok=0
        for entry in "${may[@]}"; do
            if [[ $entry == "$layer" || $entry == "$target" ]]; then
                ok=1
                break
            fi
        done
        ((ok)) || report "$file:$number: includes $target, but $folder/ may use only: ${may[*]}"
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$file" || true)
done < <(find "${layers[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 2>/dev/null)

if ((violations)); then
    echo "check-layers: $violations include(s) across the layers in $checked files" >&2
    exit 1
fi
echo "check-layers: $checked files keep to their layers"
