#!/usr/bin/env bash
# Runs one command on a virtual X display of its own: Xvfb, whose GLX is Mesa's llvmpipe. Xvfb picks
# a free display number itself (-displayfd), so parallel tests never share one; it is stopped when
# the command ends. -noreset: by default the server resets whenever its last client disconnects and
# refuses connections while it does, so a test that closes one window and opens the next would find
# no display now and then.
set -euo pipefail
if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is not installed (package xvfb)" >&2
    exit 1
fi
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$number_file" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -f "$number_file"' EXIT
# Xvfb writes the display number once it accepts clients.
for _ in $(seq 300); do
    [[ -s "$number_file" ]] && break
    kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
[[ -s "$number_file" ]] || { echo "Xvfb gave no display within 30 s" >&2; exit 1; }
DISPLAY=":$(head -n1 "$number_file")" "$@"
