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
    exec timeout 80 unshare --pid --fork --mount-proc --net \
        env SKELVANE_IN_NAMESPACE=1 "$0" "$@"
fi
# Processes outside are invisible here, so an X server would take their displays' lock files in
# /tmp for stale ones, and remove them as it ends: this namespace gets a /tmp of its own. The
# checkout and the program may live under /tmp themselves: their folders there are mounted back
# at the same place, reached through a descriptor of the old /tmp kept open across the mount
# (taken as it stands: resolved to a name, it would be the new /tmp). So are the locks on display
# numbers, which every test's X server takes: servers in other namespaces share this one's
# compiled keymaps, which are named after the display.
mkdir -p -m 1777 /tmp/skelvane-x-displays
kept=(skelvane-x-displays)
# Resolved now: a checkout reached through a link under /tmp is gone once /tmp is replaced.
here=$(dirname "$(realpath "$0")")
for path in "$here" "$(realpath "$skelvane")"; do
    if [[ $path == /tmp/?* ]]; then
        path=${path#/tmp/}
        kept+=("${path%%/*}")
    fi
done
exec {old_tmp}</tmp
mount -t tmpfs -o mode=1777 tmpfs /tmp
for entry in "${kept[@]}"; do
    source=/proc/$$/fd/$old_tmp/$entry
    if [[ ! -e /tmp/$entry ]]; then
        if [[ -d $source ]]; then mkdir "/tmp/$entry"; else touch "/tmp/$entry"; fi
        mount --bind --no-canonicalize "$source" "/tmp/$entry"
    fi
done
exec {old_tmp}<&-
source "$here/../../support/e2e_harness.sh"

e2e_start_display 640x480
mkdir -m 700 "$e2e_work/run"
e2e_output=$e2e_work/err
env -u DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM=xcb SKELVANE_LOG=debug \
    DBUS_SYSTEM_BUS_ADDRESS="unix:path=$e2e_work/none" XDG_RUNTIME_DIR="$e2e_work/run" \
    XDG_DATA_HOME="$e2e_work/data" XDG_CONFIG_HOME="$e2e_work/config" \
    "$skelvane" 2>"$e2e_output" &
program=$!
e2e_pids+=($program)
# The welcome window comes last in the launch, after every service has looked for its bus.
e2e_wait_line "$e2e_output" "welcome shown at " || e2e_fail "the tray program did not finish its launch"
# The log is opened on its own thread, which may finish after the welcome shows.
e2e_wait "$e2e_limit" test -f "$e2e_work/data/Skelvane/log.sqlite" ||
    e2e_fail "the tray program did not start its log"
kill -TERM "$program"
e2e_wait "$e2e_limit" e2e_ended "$program" || e2e_fail "the tray program did not end on SIGTERM"
status=0
wait "$program" || status=$?
[[ $status -eq 0 ]] || e2e_fail "the tray program exited with $status on SIGTERM"

left=$(ps -eo pid=,args= | awk '$2 ~ /(^|\/)dbus-(launch|daemon)$/' || true)
[[ -z $left ]] || e2e_fail "left behind: $left"
echo "no bus autolaunched: ok"
