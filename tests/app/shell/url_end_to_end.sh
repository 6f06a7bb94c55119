#!/usr/bin/env bash
# Starts the real tray program under Xvfb with a private session bus, inside a network namespace
# of its own (loopback only), with a URL on its command line, and hands it URLs from later
# copies: the launch URL is carried out after the launch, later ones at once, and all are
# refused once allowURLCommands is off. Exit 77 means skipped.
set -euo pipefail
source "$(dirname "$0")/../../support/e2e_harness.sh"

skelvane=$1
e2e_require_root
e2e_require ip Xvfb dbus-daemon

e2e_in_netns url "$@"
e2e_start_display 800x600
e2e_start_session_bus

work=$e2e_work
mkdir -p "$work/data" "$work/config" "$work/run"
chmod 700 "$work/run"
# In a subshell or in the background: it replaces the shell it runs in. A copy with a limit set
# is stopped (124) when it outstays it.
run() {
    local limited=()
    if [[ -n ${limit:-} ]]; then limited=(timeout "$limit"); fi
    exec "${limited[@]}" env QT_QPA_PLATFORM=xcb \
        DBUS_SESSION_BUS_ADDRESS="$e2e_bus" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/none" \
        XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" \
        SKELVANE_LOG=debug "$skelvane" "$@"
}
err=$work/first.err
count() { e2e_count "$err" "$1"; }
# Sends URLs from a later copy, which must hand them over and leave at once.
send() {
    (limit=$e2e_limit run "$@") 2>"$work/later.err" ||
        e2e_fail "the later copy exited with $?: $(cat "$work/later.err")"
    grep -q "already running" "$work/later.err" && e2e_fail "the later copy did not pass its URLs"
    return 0
}
# Waits for one more line matching $1 than there were ($2).
more_of() { e2e_wait_line "$err" "$1" "$2"; }

(limit=$e2e_limit run --set allowURLCommands=true) >/dev/null || e2e_fail "--set allowURLCommands=true failed"
e2e_output=$err
run skelvane://settings/speed-test 2>"$err" &
first=$!
e2e_pids+=($first)
e2e_wait_line "$err" "started; log" || e2e_fail "the program did not start"
e2e_wait_line "$err" "settings shown on Speed test" || e2e_fail "the launch URL was not carried out"
sed -n '/started; log/,$p' "$err" | grep -q "settings shown on Speed test" ||
    e2e_fail "the launch URL was carried out before the launch ended"

send skelvane://settings/monitoring
e2e_wait_line "$err" "settings shown on Monitoring" ||
    e2e_fail "skelvane://settings/monitoring showed no settings"

shows=$(count "panel shown at (")
send SKELVANE://SHOW
more_of "panel shown at (" "$shows" || e2e_fail "skelvane://show showed no panel"
hides=$(count "panel hidden")
send skelvane://hide
more_of "panel hidden" "$hides" || e2e_fail "skelvane://hide did not hide the panel"

send skelvane://open https://example.org/ skelvane://settings/nosuchtab
e2e_wait_line "$err" "url skelvane://open: unknown command" || e2e_fail "no line for an unknown command"
e2e_wait_line "$err" "url skelvane://settings/nosuchtab: unknown settings tab" ||
    e2e_fail "no line for an unknown settings tab"

(limit=$e2e_limit run --set allowURLCommands=false) >/dev/null || e2e_fail "--set allowURLCommands=false failed"
# The running copy has taken the change once a refused URL says so; a URL it then carried out
# would show the panel before that line, in the same pass.
shows=$(count "panel shown at (")
refusals=$(count "url ignored: allowURLCommands is off")
send skelvane://show
more_of "url ignored: allowURLCommands is off" "$refusals" || e2e_fail "a refused URL wrote no line"
[[ $(count "panel shown at (") == "$shows" ]] || e2e_fail "a refused URL was carried out"

kill -TERM "$first"
e2e_wait "$e2e_limit" e2e_ended "$first" || e2e_fail "the program did not end on SIGTERM"
wait "$first" || e2e_fail "the program exited with $? on SIGTERM"
echo "url end to end: ok"
