#!/usr/bin/env bash
# The plug-in's dynamic symbol table holds exactly plugMain and SetLogCallback.
set -euo pipefail
library=$1
exports=$(nm -D --defined-only "$library" | awk '{print $3}' | sort | tr '\n' ' ')
expected="SetLogCallback plugMain "
if [[ "$exports" != "$expected" ]]; then
    echo "unexpected exports of $library: $exports(expected: $expected)" >&2
    exit 1
fi
echo "exports of $(basename "$library"): $exports"
