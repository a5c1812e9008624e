#!/usr/bin/env bash
# What the effect's programs cost on GPU compilers, without a GPU (run as root, from anywhere):
#   bash bench/gpu-cost.sh [build-dir] [isf-filter]   (default: build, docs/isf/TarvolkLumivale.fs)
# Mesa's drm-shim libraries make a GPU driver believe its GPU is present: the driver then compiles
# shaders to real machine code for that GPU and can print what its compiler made (instructions,
# cycles, registers, spills). The first run builds the shims of the Debian 12 Mesa (22.3.6, the
# version of the installed drivers) from Debian's source package into a cache outside the repository
# ($LUMIVALE_GPU_COST_CACHE, default ~/.cache/lumivale-gpu-cost; a few minutes, niced); the drivers
# themselves are Debian's own (libgl1-mesa-dri). Then bench/lumivale_gpu_cost loads the built plug-in
# through plugMain on each shimmed driver and draws a frame, so the programs are compiled exactly as
# shipped, followed by the passthrough blit and the mask program's specialised variants, and then the
# ISF filter as desktop ISF hosts compile it (GLSL 4.00, 3.30, 1.10; bench/IsfCostRows.h) beside an
# ISF passthrough, with the filter's targets. The tables are printed as Markdown and written to
# <build-dir>/gpu-cost.md. Not part of CI.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
isf=$(realpath "${2:-$root/docs/isf/TarvolkLumivale.fs}")
[[ -f $isf ]] || { echo "gpu-cost: no ISF filter at $isf" >&2; exit 1; }
cache=${LUMIVALE_GPU_COST_CACHE:-$HOME/.cache/lumivale-gpu-cost}
mesa="mesa-22.3.6"
shims=$cache/lib
runs=$cache/runs

install_packages() {
    # Enough to configure Mesa's meson project and compile the shims.
    bash "$root/scripts/install-deps.sh" dpkg-dev meson ninja-build python3-mako bison flex llvm-15-dev \
        libdrm-dev libelf-dev libexpat1-dev zlib1g-dev libgl1-mesa-dri
}

# enable_deb_src: deb-src entries for `apt-get source` (shared with scripts/windows.sh).
source "$root/scripts/deb-src.sh"

# The three shims, built once. Only their targets are built (about 180 steps, not Mesa's 1500): the
# drivers they fool are the installed ones, and a shim talks to them through the kernel interface
# alone. The AMD shim of 22.3 knows only the chips of r300/r600; a patch of ours lets it present a
# GCN 1/2 chip to radeonsi (bench/gpu-cost/radeon-shim-gcn.patch).
build_shims() {
    [[ -f $shims/libintel_noop_drm_shim.so && -f $shims/libradeon_noop_drm_shim.so &&
        -f $shims/libnouveau_noop_drm_shim.so ]] && return
    install_packages
    enable_deb_src
    mkdir -p "$cache/src"
    if [[ ! -d $cache/src/$mesa ]]; then
        (cd "$cache/src" && { apt-get source -qq mesa/bookworm 2>&1 >/dev/null | grep -v 'unsandboxed as root' || true; })
        [[ -d $cache/src/$mesa ]] || { echo "apt-get source mesa gave no $mesa" >&2; exit 1; }
        patch -d "$cache/src/$mesa" -p1 <"$root/bench/gpu-cost/radeon-shim-gcn.patch" >/dev/null
    fi
    # Debian's python3, which has mako, even when another python3 comes first on the PATH.
    export PATH=/usr/bin:/bin:$PATH
    if [[ ! -f $cache/build/build.ninja ]]; then
        nice -n 19 meson setup "$cache/build" "$cache/src/$mesa" --buildtype=release -Db_ndebug=true \
            -Dplatforms= -Dgallium-drivers=iris,radeonsi,nouveau -Dvulkan-drivers= -Dglx=disabled \
            -Dgbm=disabled -Dllvm=enabled -Dtools=drm-shim,intel -Dvalgrind=disabled -Dlibunwind=disabled \
            -Dlmsensors=disabled -Dzstd=disabled -Dvideo-codecs= -Dgallium-va=disabled \
            -Dgallium-vdpau=disabled -Dgallium-xa=disabled -Dgallium-omx=disabled -Dgallium-nine=false \
            -Dgallium-opencl=disabled -Dosmesa=false -Dbuild-tests=false >"$cache/meson.log"
    fi
    nice -n 19 ninja -C "$cache/build" -j2 src/intel/tools/libintel_noop_drm_shim.so \
        src/amd/drm-shim/libradeon_noop_drm_shim.so src/nouveau/drm-shim/libnouveau_noop_drm_shim.so \
        >"$cache/ninja.log"
    mkdir -p "$shims"
    cp "$cache/build/src/intel/tools/libintel_noop_drm_shim.so" "$cache/build/src/amd/drm-shim/libradeon_noop_drm_shim.so" \
        "$cache/build/src/nouveau/drm-shim/libnouveau_noop_drm_shim.so" "$shims/"
}

# name | what it is | parser | environment of the run
gpus=(
    "intel-gen9|Intel Gen9 (Skylake GT2: HD Graphics 520/530; the UHD 620 has the same EU)|intel|LD_PRELOAD=$shims/libintel_noop_drm_shim.so INTEL_STUB_GPU_PLATFORM=skl INTEL_DEBUG=fs"
    "intel-xe|Intel Xe-LP (Tiger Lake GT2: Iris Xe, 96 EU)|intel|LD_PRELOAD=$shims/libintel_noop_drm_shim.so INTEL_STUB_GPU_PLATFORM=tgl INTEL_DEBUG=fs"
    "amd-gcn2|AMD GCN 2 (Bonaire: R7 260X, HD 7790; radeonsi with LLVM 15)|amd|LD_PRELOAD=$shims/libradeon_noop_drm_shim.so RADEON_GPU_ID=BONAIRE AMD_DEBUG=notiling,ps"
    "nv-pascal|NVIDIA Pascal (GP104: GTX 1070/1080; the GTX 1060's GP106 has the same SM; nouveau's compiler)|nouveau|LD_PRELOAD=$shims/libnouveau_noop_drm_shim.so NOUVEAU_CHIPSET=134"
    "nv-turing|NVIDIA Turing (TU102: RTX 2080 Ti; nouveau's compiler)|nouveau|LD_PRELOAD=$shims/libnouveau_noop_drm_shim.so NOUVEAU_CHIPSET=162"
)

# Prints "<phase>|<fields...>" per fragment shader the driver reported. Phases come from
# lumivale_gpu_cost (gl-debug messages) or, for Intel, the GL program name in the driver's dump.
parse_intel() {
    # Native code for unnamed fragment shader GLSL6 (sha1 ...)
    # SIMD8 shader: 784 instructions. 0 loops. 4287 cycles. 0:0 spills:fills, 3 sends, ...
    # A "SIMD16 FS compile failed" line comes before the native code of the widths that did compile.
    awk '
        /^SIMD(8|16|32) FS compile failed/ { w = $1; sub("SIMD", "", w); failed = failed "SIMD" w " " }
        /^Native code for .* fragment shader GLSL[0-9]+/ {
            match($0, /GLSL[0-9]+/); cur = substr($0, RSTART + 4, RLENGTH - 4); infs = 1; next }
        /^Native code for / { infs = 0 }
        # Loop bodies: the compiler weighs a loop block by 10 (one step = cycles / 10); per texel
        # fetch = one step over the sampler messages in it. Kept per program and width.
        infs && /^   START B[0-9]+/ { match($0, /\(([0-9]+) cycles\)/); blk = substr($0, RSTART + 1, RLENGTH - 9); fetches = 0 }
        infs && /sampler MsgDesc/ { fetches++ }
        infs && /^while\(/ && fetches > 0 {
            loop[cur "," w] = loop[cur "," w] (loop[cur "," w] == "" ? "" : " ") sprintf("%.0f", blk / 10 / fetches)
        }
        infs && /^SIMD[0-9]+ shader: / {
            w = $1; sub("SIMD", "", w)
            split($0, a, /[ .:,]+/)
            for (i = 1; i <= length(a); i++) {
                if (a[i] == "instructions") inst = a[i - 1]
                if (a[i] == "cycles") cyc = a[i - 1]
                if (a[i] == "spills") { spills = a[i - 2]; fills = a[i - 1] }
            }
            stats[cur "," w] = inst "|" cyc "|" spills ":" fills
            if (failed != "") fail[cur] = failed
            failed = ""
            names[cur] = 1
        }
        END {
            for (n in names) {
                printf "GLSL%s", n
                for (k = 8; k <= 32; k *= 2) printf "|%s", ((n "," k) in stats) ? stats[n "," k] : "-|-|-"
                printf "|%s|%s\n", (n in fail) ? fail[n] : "", ((n ",8") in loop) ? loop[n ",8"] : ""
            }
        }'
}

parse_amd() {
    # gl-debug <phase>: Shader Stats: SGPRS: 32 VGPRS: 52 Code Size: 3900 ... Spilled SGPRs: 0
    #   Spilled VGPRs: 0 ... (PS, W64)
    # radeonsi reports the statistics when it compiles (at link) but may print the disassembly later,
    # at the first draw; the two are joined by the main part's size in bytes, which the
    # disassembly gives as the hex words after each instruction. The driver's compiler threads write
    # to stderr too, so a message can start in the middle of a line of theirs.
    awk '
        function phase_of(line) { match(line, /^gl-debug [^ ]+: /); return substr(line, 10, RLENGTH - 11) }
        index($0, "gl-debug ") > 1 { $0 = substr($0, index($0, "gl-debug ")) }
        /^gl-debug [^ ]+: Shader Stats:/ {
            if ($0 !~ /\(PS, /) next
            for (i = 1; i <= NF; i++) {
                if ($i == "SGPRS:") sg = $(i + 1)
                if ($i == "VGPRS:") vg = $(i + 1)
                if ($i == "Size:") cs = $(i + 1)
                if ($i == "SGPRs:") ssp = $(i + 1)
                if ($i == "VGPRs:" && $(i - 1) == "Spilled") vsp = $(i + 1)
            }
            rows[++n] = phase_of($0) "|" sg "|" vg "|" cs "|" ssp "+" vsp; size[n] = cs
            next
        }
        /^gl-debug [^ ]+: Shader Disassembly Begin/ { indis = 1; main = 0; count = 0; bytes = 0; next }
        indis && /: main:$/ { main = 1; next }
        indis && /Shader Disassembly End/ { indis = 0; if (main) instructions[bytes] = count; next }
        indis && /^gl-debug [^ ]+: \t/ {
            count++
            words = $0; sub(/.*; /, "", words); bytes += 4 * split(words, w, " ")
        }
        END { for (i = 1; i <= n; i++) print rows[i] "|" ((size[i] in instructions) ? instructions[size[i]] : "?") }'
}

parse_nouveau() {
    # gl-debug <phase>: type: 4, local: 0, shared: 0, gpr: 122, inst: 854, bytes: 9112, cached: 0
    awk '
        index($0, "gl-debug ") > 1 { $0 = substr($0, index($0, "gl-debug ")) }
        /^gl-debug [^ ]+: type: 4,/ {
            match($0, /^gl-debug [^ ]+: /); p = substr($0, 10, RLENGTH - 11)
            split(substr($0, RLENGTH + 1), f, /[ ,:]+/)
            for (i = 1; i <= length(f); i++) {
                if (f[i] == "local") l = f[i + 1]
                if (f[i] == "gpr") g = f[i + 1]
                if (f[i] == "inst") n = f[i + 1]
                if (f[i] == "bytes") b = f[i + 1]
            }
            print p "|" g "|" n "|" b "|" l
        }'
}

# Turns "<phase or GLSLn>|fields" into "<label>|fields" with the program map of the run.
label_rows() {
    local map=$1
    awk -F'|' -v OFS='|' -v map="$map" '
        BEGIN {
            while ((getline line < map) > 0) {
                split(line, w, " ")
                if (w[1] != "program") continue
                byname["GLSL" w[2]] = w[3]
                if (w[3] == "blit") byphase["blit#1"] = w[3]
                else if (w[3] ~ /^mask:/) byphase["variant:" substr(w[3], 6) "#1"] = w[3]
                else if (w[3] ~ /^isf/) byphase[w[3] "#1"] = w[3] # the ISF rows run under their label
                else byphase["instantiate#" (++k)] = w[3]
            }
        }
        {
            key = $1
            if (key in byname) { $1 = byname[key]; print; next }
            seen[key]++
            if ((key "#" seen[key]) in byphase) { $1 = byphase[key "#" seen[key]]; print }
        }'
}

order_rows() {
    # Programs first (blit, mask, detection), then the mask variants in the order they ran.
    awk -F'|' '{ o = ($1 == "blit") ? 0 : ($1 == "mask") ? 1 : ($1 ~ /^profile|^bounds/) ? 2 : 3; print o "|" NR "|" $0 }' |
        sort -t'|' -k1,1n -k2,2n | cut -d'|' -f3-
}

run_gpu() {
    local name=$1 parser=$2 environment=$3
    mkdir -p "$runs"
    # The shader cache off: a cached program is not compiled again, so nothing would be reported.
    local variables status=0
    read -r -a variables <<<"$environment"
    env "${variables[@]}" MESA_SHADER_CACHE_DISABLE=true "$build/bench/lumivale_gpu_cost" \
        --plugin "$build/plugin/TarvolkLumivale.so" --isf "$isf" >"$runs/$name.map" 2>"$runs/$name.log" || status=$?
    grep -q '^renderer ' "$runs/$name.map" || { echo "$name: no context" >&2; return 1; }
    if grep -q '^renderer llvmpipe' "$runs/$name.map"; then
        echo "$name: the shim did not take, the driver fell back to llvmpipe" >&2
        return 1
    fi
    # Intel's rows come keyed by GL name; put them in the order the programs were made. The others
    # come in that order, keyed by phase.
    case $parser in
    intel) parse_intel <"$runs/$name.log" | sort -s -t'|' -k1.5,1n ;;
    amd) parse_amd <"$runs/$name.log" ;;
    nouveau) parse_nouveau <"$runs/$name.log" ;;
    esac | label_rows "$runs/$name.map" | order_rows >"$runs/$name.rows"
    # A program that did not build (an ISF filter that does not convert or compile, say) ends the
    # run; the rows made before it are still tabled.
    if ((status != 0)); then
        echo "$name: lumivale_gpu_cost stopped: $(grep '^lumivale_gpu_cost: ' "$runs/$name.log" | tail -n 1)" >&2
        return 1
    fi
}

print_tables() {
    local entry name what parser environment
    echo "## Compiled programs, by GPU compiler"
    echo
    echo "Mesa $(dpkg-query -W -f='${Version}' libgl1-mesa-dri) drivers on drm-shim; \"mask:<case>\" rows are the"
    echo "mask program specialised to the branch decisions of that case (bench/MaskSpecialisation.cpp)."
    for entry in "${gpus[@]}"; do
        IFS='|' read -r name what parser environment <<<"$entry"
        [[ -s $runs/$name.rows ]] || continue
        echo
        echo "### $what"
        echo
        echo "renderer: $(sed -n 's/^renderer //p' "$runs/$name.map")"
        echo
        case $parser in
        intel)
            echo "| program | SIMD8 instructions | SIMD8 cycles | SIMD8 spills:fills | SIMD16 instructions | SIMD16 cycles | SIMD16 spills:fills | SIMD32 instructions | SIMD32 cycles | widths that failed | loop step cycles per fetch (SIMD8) |"
            echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---|---:|"
            awk -F'|' '$1 ~ /^isf/ { next } { printf "| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5, $6, $7, $8, $9, ($11 == "" ? "none" : $11), ($12 == "" ? "-" : $12) }' "$runs/$name.rows"
            ;;
        amd)
            echo "| program | instructions | VGPRs | SGPRs | waves per SIMD (VGPR limit) | code bytes | spilled SGPRs+VGPRs |"
            echo "|---|---:|---:|---:|---:|---:|---:|"
            awk -F'|' '$1 ~ /^isf/ { next } { v = int(($3 + 3) / 4) * 4; w = (v > 0) ? int(256 / v) : 10; if (w > 10) w = 10
                         printf "| %s | %s | %s | %s | %d | %s | %s |\n", $1, $6, $3, $2, w, $4, $5 }' "$runs/$name.rows"
            ;;
        nouveau)
            echo "| program | instructions | registers per thread | code bytes | local memory (spills) bytes |"
            echo "|---|---:|---:|---:|---:|"
            awk -F'|' '$1 ~ /^isf/ { next } { printf "| %s | %s | %s | %s | %s |\n", $1, $3, $2, $4, $5 }' "$runs/$name.rows"
            ;;
        esac
    done
}

# A first-order estimate of the mask pass on GPUs users have: the larger of the ALU time (the
# instructions a pixel executes on the path of the settings, times the pixels, over the GPU's lanes
# times its clock) and the memory time (4 bytes read and 4 written per pixel, over its bandwidth).
# It leaves out latency hiding (registers, see the tables above), the blending the host does, and
# divergence at the outline. Published figures: lanes (FP32 ALUs), boost clock, memory bandwidth.
#   run | GPU | lanes | GHz | GB/s | which count stands for the GPU
estimate_gpus=(
    "intel-gen9|Intel UHD Graphics 620 (24 EU, 1.15 GHz; DDR4-2400 dual channel)|192|1.15|38.4|Gen9 SIMD16 counts"
    "intel-xe|Intel Iris Xe (96 EU, 1.3 GHz; LPDDR4x-4266)|768|1.3|68|Xe-LP SIMD16 counts"
    "amd-gcn2|AMD Radeon RX 580 (36 CU, 1.34 GHz; 256 GB/s)|2304|1.34|256|GCN 2 counts (the RX 580's GCN 4 runs the same instruction set)"
    "nv-pascal|NVIDIA GeForce GTX 1060 6 GB (1280 lanes, 1.71 GHz; 192 GB/s)|1280|1.71|192|Pascal counts from nouveau's compiler"
)

# The estimate of each row on stdin ("<label>|fields" of the run's parser): run, lanes, GHz, GB/s,
# and "strict" to print "?" for a row without an instruction count (else it counts as 0).
estimate_rows() {
    awk -F'|' -v parser="$1" -v lanes="$2" -v ghz="$3" -v bw="$4" -v strict="${5:-}" '
        {
            if (parser ~ /^intel/) inst = ($5 != "-") ? $5 : $2
            else if (parser ~ /^amd/) inst = $6
            else inst = $3
            if (strict != "" && inst !~ /^[0-9]+$/) { printf "| %s | ? | ? | ? | ? | ? |\n", $1; next }
            printf "| %s | %s", $1, inst
            split("2073600 8294400", px, " ")
            for (k = 1; k <= 2; k++) {
                alu = px[k] * inst / (lanes * ghz * 1e9) * 1e3
                mem = px[k] * 8 / (bw * 1e9) * 1e3
                ms = (alu > mem) ? alu : mem
                printf " | %.2f | %d", ms, int(16.667 / ms)
            }
            printf " |\n"
        }'
}

# One table per GPU of estimate_gpus: the rows of that GPU's run that `select` (an awk program) keeps,
# estimated. estimate_sections <select> [strict]
estimate_sections() {
    local select=$1 strict=${2:-} entry run what lanes ghz bandwidth source
    for entry in "${estimate_gpus[@]}"; do
        IFS='|' read -r run what lanes ghz bandwidth source <<<"$entry"
        [[ -s $runs/$run.rows ]] || continue
        echo
        echo "### $what"
        echo
        echo "Instructions: $source."
        echo
        echo "| program | instructions per pixel | 1920 x 1080 ms | per 60 Hz frame | 3840 x 2160 ms | per 60 Hz frame |"
        echo "|---|---:|---:|---:|---:|---:|"
        awk -F'|' "$select" "$runs/$run.rows" | estimate_rows "$run" "$lanes" "$ghz" "$bandwidth" $strict
    done
}

print_estimates() {
    echo
    echo "## Estimated mask pass per frame"
    echo
    echo "Per pixel: the instructions of the settings' path (the \"mask:<case>\" rows; \"mask\" = every"
    echo "branch, the bound), one instruction per lane and clock; memory: 8 bytes per pixel. The time is"
    echo "the larger of the two; \"per 60 Hz frame\" is how many such passes fit into 16.7 ms."
    estimate_sections '$1 !~ /^(blit|mask)/ || $1 == "mask:fit-off" || $1 == "mask:ease-out-invert" { next } { print }'
}

isf_table() {
    local parser=$1 rows=$2
    awk -F'|' -v parser="$parser" '
        function count(label, f) {
            if (!(label in row)) return "-"
            split(row[label], f, "|")
            return parser == "intel" ? f[2] : parser == "amd" ? f[6] : f[3]
        }
        NR == FNR { row[$1] = $0; next }
        $1 !~ /^(blit|mask|mask:default)$/ && $1 !~ /^isf/ { next }
        {
            reference = ""; limit = 0
            if ($1 ~ /:whole$/) { reference = "mask"; limit = 1.5 }
            else if ($1 ~ /:picture:default$/) { reference = "mask:default"; limit = 1.25 }
            else if ($1 ~ /:picture$/) reference = "mask"
            else if ($1 ~ /:passthrough$/) reference = "blit"
            a = count($1); b = count(reference)
            ratio = (a ~ /^[0-9]+$/ && b ~ /^[0-9]+$/ && b > 0) ? sprintf("%.2f", a / b) : "?"
            times = (reference == "") ? "-" : ratio " x " reference
            if (parser == "intel") {
                registers = ($5 != "-"); registerTarget = "SIMD16"
                spillFree = ($4 == "0:0" && ($7 == "-" || $7 == "0:0"))
                widths = "8"; if ($5 != "-") widths = widths ", 16"; if ($8 != "-") widths = widths ", 32"
                cells = sprintf("%s | %s | %s | %s | %s / %s", $2, $3, $5, widths, $4, $7)
            } else if (parser == "amd") {
                registers = ($3 <= 64); registerTarget = "VGPRs " $3 " > 64"
                spillFree = ($5 == "0+0")
                cells = sprintf("%s | %s | %s | %s", $6, $3, $2, $5)
            } else {
                registers = ($2 <= 64); registerTarget = "registers " $2 " > 64"
                spillFree = ($5 == 0)
                cells = sprintf("%s | %s | %s", $3, $2, $5)
            }
            verdict = "-"
            if (limit > 0) {
                missed = ""
                if (ratio == "?" || ratio + 0 > limit) missed = missed ", " ratio " x " reference " > " limit
                if (!registers) missed = missed ", " (parser == "intel" ? "no SIMD16" : registerTarget)
                if (!spillFree) missed = missed ", spills"
                verdict = (missed == "") ? "yes" : "NO (" substr(missed, 3) ")"
            }
            printf "| %s | %s | %s | %s |\n", $1, cells, times, verdict
        }' "$rows" "$rows"
}

print_isf_tables() {
    local entry name what parser environment
    echo
    echo "## The ISF filter, by GPU compiler"
    echo
    echo "${isf#"$root"/} converted as a desktop ISF host converts it"
    echo "(bench/IsfDesktopShader.h) for GLSL 4.00, 3.30 (core profile) and 1.10 (compatibility profile):"
    echo "\"isf<v>:whole\" is the filter as hosts compile it (every pass, PASSINDEX a uniform), \"isf<v>:picture\""
    echo "its picture pass alone (PASSINDEX the last pass, a constant), \"isf<v>:picture:default\" that pass on"
    echo "the path of the default settings (the mask's switches constants, as in \"mask:default\")."
    echo "Targets: picture default path <= 1.25 x mask:default; whole <= 1.5 x mask; for both SIMD16"
    echo "(Intel), VGPRs <= 64 (AMD), registers <= 64 (NVIDIA), no spills. \"x reference\" compares"
    echo "instructions (Intel: SIMD8)."
    for entry in "${gpus[@]}"; do
        IFS='|' read -r name what parser environment <<<"$entry"
        [[ -s $runs/$name.rows ]] || continue
        echo
        echo "### $what"
        echo
        sed -n 's/^context isf\([0-9]*\) /GLSL \1 compiled in: /p' "$runs/$name.map" | sed 's/$/  /'
        echo
        case $parser in
        intel)
            echo "| program | SIMD8 instructions | SIMD8 cycles | SIMD16 instructions | widths | spills:fills SIMD8 / SIMD16 | x reference | targets met |"
            echo "|---|---:|---:|---:|---|---|---:|---|"
            ;;
        amd)
            echo "| program | instructions | VGPRs | SGPRs | spilled SGPRs+VGPRs | x reference | targets met |"
            echo "|---|---:|---:|---:|---:|---:|---|"
            ;;
        nouveau)
            echo "| program | instructions | registers per thread | local memory (spills) bytes | x reference | targets met |"
            echo "|---|---:|---:|---:|---:|---|"
            ;;
        esac
        isf_table "$parser" "$runs/$name.rows"
    done
}

print_isf_estimates() {
    echo
    echo "## Estimated ISF picture pass per frame"
    echo
    echo "As \"Estimated mask pass per frame\": \"isf<v>:whole\" is the bound (every pass's code),"
    echo "\"isf<v>:picture:default\" the path of the default settings, beside \"mask\" and \"mask:default\"."
    estimate_sections '$1 ~ /^(blit|mask|mask:default)$/ || $1 ~ /^isf/ { print }' strict
}

main() {
    build_shims
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIVALE_BUILD_BENCH=ON >/dev/null
    cmake --build "$build" --target TarvolkLumivale lumivale_gpu_cost -j2 >/dev/null
    local entry name what parser environment failed=0
    for entry in "${gpus[@]}"; do
        IFS='|' read -r name what parser environment <<<"$entry"
        run_gpu "$name" "$parser" "$environment" || failed=1
    done
    { print_tables; print_estimates; print_isf_tables; print_isf_estimates; } | tee "$build/gpu-cost.md"
    echo
    echo "(written to $build/gpu-cost.md; the drivers' full output is in $runs)"
    return $failed
}

# One line, so that bash has read all of it before running: an edit during a run cannot change it.
main; exit
