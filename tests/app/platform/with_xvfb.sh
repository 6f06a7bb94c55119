#!/usr/bin/env bash
# Runs the command given on a private Xvfb display of its own, on Qt's xcb platform, and stops
# the display afterwards however the command ended. Exit 77 means skipped.
set -euo pipefail

if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
    echo "skipped: needs Xvfb and xdotool"
    exit 77
fi

work=$(mktemp -d)
xvfb=
cleanup() {
    if [[ -n $xvfb ]]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for ((i = 0; i < 100; i++)); do
    [[ -s $work/display ]] && break
    sleep 0.1
done
[[ -s $work/display ]] || { echo "FAIL: Xvfb did not start"; exit 1; }

status=0
DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb timeout 50 "$@" || status=$?
exit "$status"
