#!/usr/bin/env bash
# Builds the plugMain fuzzers (clang, libFuzzer, ASan + UBSan) in build-fuzz, replays the committed
# regressions and corpus, then fuzzes each target for the given number of seconds (default 60).
# New corpus entries go to build-fuzz/scratch/, findings to build-fuzz/findings/; any finding fails
# the run. Long mode: bash scripts/fuzz.sh 3600
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-60}
build=$root/build-fuzz

bash scripts/install-deps.sh

echo "== build the fuzzers"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIVALE_FUZZ=ON \
    -DLUMIVALE_BUILD_TESTS=OFF -DLUMIVALE_BUILD_TOOLS=OFF -DLUMIVALE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_plugmain_meta fuzz_plugmain_gl -j2

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan-gl-driver.supp:print_suppressions=0

findings=$build/findings
rm -rf "$findings" && mkdir -p "$findings" # earlier findings belong to earlier runs
common=(-timeout=10 -max_len=4096 -rss_limit_mb=4096 -dict="$root/fuzz/plugmain.dict" -print_final_stats=1)

status=0
for kind in meta gl; do
    target=$build/fuzz/fuzz_plugmain_$kind
    scratch=$build/scratch/$kind
    mkdir -p "$scratch"
    regressions=("$root"/fuzz/regressions/$kind/*)
    if [[ -e ${regressions[0]} ]]; then
        echo "== $kind: replay ${#regressions[@]} regression input(s)"
        "$target" "${common[@]}" -artifact_prefix="$findings/$kind-regression-" "${regressions[@]}" || status=1
    fi
    echo "== $kind: replay the committed corpus"
    "$target" "${common[@]}" -runs=0 -artifact_prefix="$findings/$kind-" "$scratch" "$root/fuzz/corpus/$kind" ||
        status=1
    echo "== $kind: fuzz for ${seconds}s"
    "$target" "${common[@]}" -max_total_time="$seconds" -artifact_prefix="$findings/$kind-" "$scratch" \
        "$root/fuzz/corpus/$kind" || status=1
done

if compgen -G "$findings/*" >/dev/null; then
    echo "fuzz: findings in $findings:" >&2
    ls -l "$findings" >&2
    status=1
fi
exit $status
