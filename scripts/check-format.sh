#!/usr/bin/env bash
# Fails when any of our C++ sources differs from what clang-format makes of it. Run by CTest as
# clang_format. Exit 77 (a skip for CTest) without clang-format or outside a git checkout, where the
# list of our sources is not known; CI has both and counts skips as failures.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if ! command -v clang-format >/dev/null 2>&1; then
    echo "check-format: clang-format not found (install the clang-format package)" >&2
    exit 77
fi
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "check-format: not a git checkout, nothing to check" >&2
    exit 77
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ((${#files[@]})); then
    clang-format --dry-run --Werror "${files[@]}"
fi
echo "clang-format: ${#files[@]} files clean"
