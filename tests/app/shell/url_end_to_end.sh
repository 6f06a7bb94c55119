#!/usr/bin/env bash
# Starts the real tray program under Xvfb with a private session bus, inside a network namespace
# of its own (loopback only), with a URL on its command line, and hands it URLs from later
# copies: the launch URL is carried out after the launch, later ones at once, and all are
# refused once allowURLCommands is off. Exit 77 means skipped.
set -euo pipefail

skelvane=$1
if [[ $(id -u) -ne 0 ]] || ! command -v ip >/dev/null || ! command -v Xvfb >/dev/null ||
    ! command -v xdpyinfo >/dev/null; then
    echo "skipped: needs root, ip, Xvfb and xdpyinfo"
    exit 77
fi

work=$(mktemp -d)
ns=skelvane-url-$$
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    ip netns delete "$ns" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    echo "--- program output"
    cat "$work/first.err" 2>/dev/null || true
    exit 1
}

wait_for() {
    local limit=$1
    shift
    for ((i = 0; i < limit * 10; i++)); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    return 1
}

ip netns add "$ns"
ip -n "$ns" link set lo up

display=:$((190 + $$ % 100))
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
wait_for 10 xdpyinfo -display "$display" || fail "Xvfb did not start"

dbus-daemon --session --nofork --address="unix:path=$work/bus" >/dev/null 2>&1 &
pids+=($!)
wait_for 10 test -S "$work/bus" || fail "the session bus did not start"

mkdir -p "$work/data" "$work/config" "$work/run"
chmod 700 "$work/run"
run() {
    exec ip netns exec "$ns" env DISPLAY="$display" QT_QPA_PLATFORM=xcb \
        DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/none" \
        XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" \
        SKELVANE_LOG=debug "$skelvane" "$@"
}
count() { grep -c "$1" "$work/first.err" || true; }
# Sends URLs from a later copy, which must hand them over and leave at once.
send() {
    (run "$@") 2>"$work/later.err" || fail "the later copy exited with $?: $(cat "$work/later.err")"
    grep -q "already running" "$work/later.err" && fail "the later copy did not pass its URLs"
    return 0
}
# Waits for one more line matching $1 than there were ($2).
more_of() { wait_for 10 sh -c "[ \$(grep -c '$1' '$work/first.err') -gt $2 ]"; }

(run --set allowURLCommands=true) >/dev/null || fail "--set allowURLCommands=true failed"
run skelvane://settings/speed-test 2>"$work/first.err" &
pids+=($!)
first=$!
wait_for 30 grep -q "started; log" "$work/first.err" || fail "the program did not start"
wait_for 10 grep -q "settings shown on Speed test" "$work/first.err" ||
    fail "the launch URL was not carried out"
sed -n '/started; log/,$p' "$work/first.err" | grep -q "settings shown on Speed test" ||
    fail "the launch URL was carried out before the launch ended"

send skelvane://settings/monitoring
wait_for 10 grep -q "settings shown on Monitoring" "$work/first.err" ||
    fail "skelvane://settings/monitoring showed no settings"

shows=$(count "panel shown at (")
send SKELVANE://SHOW
more_of "panel shown at (" "$shows" || fail "skelvane://show showed no panel"
hides=$(count "panel hidden")
send skelvane://hide
more_of "panel hidden" "$hides" || fail "skelvane://hide did not hide the panel"

send skelvane://open https://example.org/ skelvane://settings/nosuchtab
wait_for 10 grep -q "url skelvane://open: unknown command" "$work/first.err" ||
    fail "no line for an unknown command"
wait_for 10 grep -q "url skelvane://settings/nosuchtab: unknown settings tab" "$work/first.err" ||
    fail "no line for an unknown settings tab"

(run --set allowURLCommands=false) >/dev/null || fail "--set allowURLCommands=false failed"
shows=$(count "panel shown at (")
send skelvane://show
wait_for 10 grep -q "url ignored: allowURLCommands is off" "$work/first.err" ||
    fail "a refused URL wrote no line"
sleep 1
[[ $(count "panel shown at (") == "$shows" ]] || fail "a refused URL was carried out"

kill -TERM "$first"
wait "$first" || fail "the program exited with $? on SIGTERM"
echo "url end to end: ok"
