#!/usr/bin/env bash
# The Windows DLL as a host's loader sees it: it exports exactly plugMain and SetLogCallback, by
# their plain names (no @N or underscore decoration), and imports from no DLL but the three that
# every Windows machine has, so it loads without a mingw runtime beside it.
# Usage: check_dll_tables.sh <objdump for the target> <the DLL>
set -euo pipefail
objdump=$1
library=$2
table=$("$objdump" -p "$library")

exports=$(awk '/^\[Ordinal\/Name Pointer\] Table/ {inside = 1; next}
               inside && NF == 0 {inside = 0}
               inside {print $NF}' <<<"$table" | sort | tr '\n' ' ')
imports=$(awk '/DLL Name:/ {print $NF}' <<<"$table" | sort -f | tr '\n' ' ')

status=0
if [[ "$exports" != "SetLogCallback plugMain " ]]; then
    echo "unexpected exports of $library: '$exports' (expected: 'SetLogCallback plugMain ')" >&2
    status=1
fi
for dll in $imports; do
    case ${dll^^} in
    KERNEL32.DLL | MSVCRT.DLL | OPENGL32.DLL) ;;
    *)
        echo "unexpected import of $library: $dll (allowed: KERNEL32.dll, msvcrt.dll, OPENGL32.dll)" >&2
        status=1
        ;;
    esac
done
if [[ -z "$imports" ]]; then
    echo "no import table found in $library" >&2
    status=1
fi
echo "exports of $(basename "$library"): $exports"
echo "imports of $(basename "$library"): $imports"
exit $status
