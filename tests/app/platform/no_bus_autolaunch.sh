#!/usr/bin/env bash
# Runs the real tray program with a display but no session bus address, in a PID namespace of
# its own (so whatever it leaves behind is visible there, and dies with it) and an empty network
# namespace, and checks that no dbus-launch or dbus-daemon remains. Exit 77 means skipped.
set -euo pipefail

skelvane=$1
if [[ ${SKELVANE_IN_NAMESPACE:-} != 1 ]]; then
    if [[ $(id -u) -ne 0 ]] || ! command -v unshare >/dev/null || ! command -v Xvfb >/dev/null; then
        echo "skipped: needs root, unshare and Xvfb"
        exit 77
    fi
    exec timeout 60 unshare --pid --fork --mount-proc --net \
        env SKELVANE_IN_NAMESPACE=1 "$0" "$@"
fi

work=$(mktemp -d)
xvfb=
cleanup() {
    # Xvfb removes its lock file when it ends by a signal it handles.
    if [[ -n $xvfb ]]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    echo "--- program output"
    cat "$work/err" 2>/dev/null || true
    exit 1
}

Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for ((i = 0; i < 100; i++)); do
    [[ -s $work/display ]] && break
    sleep 0.1
done
[[ -s $work/display ]] || fail "Xvfb did not start"

mkdir -m 700 "$work/run"
status=0
env -u DBUS_SESSION_BUS_ADDRESS DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb \
    DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/none" XDG_RUNTIME_DIR="$work/run" \
    XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
    timeout -s TERM 5 "$skelvane" 2>"$work/err" || status=$?
[[ $status -eq 124 ]] || fail "the tray program exited with $status before it was stopped"
[[ -f $work/data/Skelvane/log.sqlite ]] || fail "the tray program did not start its log"

left=$(ps -eo pid=,args= | awk '$2 ~ /(^|\/)dbus-(launch|daemon)$/' || true)
[[ -z $left ]] || fail "left behind: $left"
echo "no bus autolaunched: ok"
