#!/usr/bin/env bash
# Reproduces BENCHMARKS.md: builds the plug-in and the benchmark, then prints the machine, the frame
# benchmark's tables and callgrind's instructions per frame, as Markdown.
#   bash bench/run.sh [build-dir]        (default: build; needs scripts/install-deps.sh run once)
# Timings on a shared machine are noisy: run it when `uptime` shows a low load, and read the ratios,
# which compare cases measured in the same run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIVALE_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target TarvolkLumivale lumivale_frame_bench -j2 >/dev/null

results=$build/bench-results.md
{
    echo "## Machine"
    echo
    echo "- CPU: $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), nproc $(nproc)"
    echo "- OS: $(. /etc/os-release && echo "$PRETTY_NAME"), kernel $(uname -r)"
    echo "- load average before the run: $(cut -d' ' -f1-3 /proc/loadavg)"
    echo
    "$build/bench/lumivale_frame_bench"
    echo
    echo "## Instructions per frame"
    echo
    bash "$root/bench/callgrind.sh" "$build/bench/lumivale_frame_bench" 20
    echo
    echo "load average after the run: $(cut -d' ' -f1-3 /proc/loadavg)"
} | tee "$results"
echo
echo "(written to $results)"
