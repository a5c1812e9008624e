#!/usr/bin/env bash
# Instructions per frame of FF_PROCESSOPENGL, counted by callgrind (reproducible on a noisy machine).
#   bash bench/callgrind.sh [path/to/lumivale_frame_bench] [frames]
# The bench switches collection on around each FF_PROCESSOPENGL call only, on the calling thread
# (llvmpipe's render threads never collect, so the pixels themselves are not in these numbers), and
# dumps each case separately. Printed per case: all instructions on the calling thread, split by the
# module that executed them; the plug-in's own code is TarvolkLumivale.so.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=${1:-$root/build/bench/lumivale_frame_bench}
frames=${2:-20}
command -v valgrind >/dev/null || { echo "callgrind.sh: valgrind is not installed (apt-get install valgrind)"; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/cg.%p" \
    "$bench" --callgrind "$frames" >"$out/log" 2>&1 || { cat "$out/log"; exit 1; }

# Sorts a dump's instructions into: the plug-in's own code (self cost in TarvolkLumivale.so); the
# C++ runtime and libc that the plug-in calls directly (inclusive cost of those calls: string
# compares, strlen, math); everything else, which is the GL driver behind the plug-in's GL calls
# (and the benchmark's call into plugMain). Cost lines add to the current ob= (module), except the
# inclusive line after calls=, which belongs to the callee (cob=, or the current module). Names are
# compressed as "(id) name" once and "(id)" after.
split_costs() {
    awk '
    function module(spec,    id, rest) {
        if (match(spec, /^\([0-9]+\)/)) {
            id = substr(spec, 2, RLENGTH - 2)
            rest = substr(spec, RLENGTH + 1)
            sub(/^ /, "", rest)
            if (rest != "") names[id] = rest
            return names[id]
        }
        return spec
    }
    /^ob=/ { current = module(substr($0, 4)); next }
    /^cob=/ { callee = module(substr($0, 5)); next }
    /^calls=/ { inCall = 1; if (callee == "") callee = current; next }
    /^([0-9]|\+|-|\*)/ {
        if (inCall) {
            if (current ~ /TarvolkLumivale/ && callee ~ /libstdc\+\+|libc\.so|libm\.so|libgcc_s/)
                runtime += $NF
            inCall = 0
            callee = ""
            next
        }
        all += $NF
        if (current ~ /TarvolkLumivale/)
            plugin += $NF
        next
    }
    /^(fn|fl|fi|fe)=/ { callee = "" }
    END { printf "%d %d %d\n", all, plugin, runtime }' "$1"
}

echo "Instructions per FF_PROCESSOPENGL on the calling thread (callgrind, $frames frames per case)"
echo
echo "| case | all | plug-in's own code | C++ runtime and libc called by the plug-in | GL driver and the rest |"
echo "|---|---:|---:|---:|---:|"
for file in "$out"/cg.*.*; do
    name=$(sed -n 's/^desc: Trigger: Client Request: //p' "$file")
    [[ -n "$name" ]] || continue
    read -r all plugin runtime < <(split_costs "$file")
    echo "| $name | $((all / frames)) | $((plugin / frames)) | $((runtime / frames)) | $(((all - plugin - runtime) / frames)) |"
done
