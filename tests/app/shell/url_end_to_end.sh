#!/usr/bin/env bash
# Starts the real tray program under Xvfb with a tray host and a private session bus, inside a
# network namespace of its own (loopback only), with URLs on its command line, and hands it URLs
# from later copies: the launch URLs are carried out after the launch, the panel's under the
# tray icon once the icon has its place, later ones at once, and all are refused once
# allowURLCommands is off. Exit 77 means skipped.
set -euo pipefail
source "$(dirname "$0")/../../support/e2e_harness.sh"

skelvane=$1
e2e_require_root
e2e_require ip Xvfb dbus-daemon trayer xdotool xwininfo

e2e_in_netns url "$@"
# Tall enough for the whole panel under the icon.
e2e_start_display 1024x1000
e2e_start_session_bus
e2e_start_tray_host

work=$e2e_work
e2e_use_program "$skelvane"
err=$work/first.err
count() { e2e_count "$err" "$1"; }
# Sends URLs from a later copy, which must hand them over and leave at once.
send() {
    (limit=$e2e_limit e2e_run "$@") 2>"$work/later.err" ||
        e2e_fail "the later copy exited with $?: $(cat "$work/later.err")"
    grep -q "already running" "$work/later.err" && e2e_fail "the later copy did not pass its URLs"
    return 0
}
# Waits for one more line matching $1 than there were ($2).
more_of() { e2e_wait_line "$err" "$1" "$2"; }

(limit=$e2e_limit e2e_run --set allowURLCommands=true) >/dev/null || e2e_fail "--set allowURLCommands=true failed"
e2e_output=$err
# The settings first: they would hide a panel shown before them (the panel opens once the log's
# rows are read, and the settings call off a show still waiting for them).
e2e_run skelvane://settings/speed-test skelvane://show 2>"$err" &
first=$!
e2e_pids+=($first)
e2e_wait_line "$err" "started; log" || e2e_fail "the program did not start"
e2e_wait_line "$err" "settings shown on Speed test" || e2e_fail "the launch URL was not carried out"
sed -n '/started; log/,$p' "$err" | grep -q "settings shown on Speed test" ||
    e2e_fail "the launch URL was carried out before the launch ended"
# The launch's show opens the panel under the icon, not at the screen's top left.
e2e_wait_line "$err" "panel shown at (" || e2e_fail "skelvane://show at launch showed no panel"
e2e_wait "$e2e_limit" e2e_icon_shown || e2e_fail "no tray icon window"
icon_x=$(e2e_icon_geometry "Absolute upper-left X:")
icon_y=$(e2e_icon_geometry "Absolute upper-left Y:")
icon_w=$(e2e_icon_geometry "Width:")
icon_h=$(e2e_icon_geometry "Height:")
read -r panel_x panel_y panel_w _ < <(grep -o "panel shown at ([0-9, -]*)" "$err" | head -1 | tr -d '(),' |
    awk '{print $4, $5, $6, $7}')
((panel_y >= icon_y + icon_h && panel_x <= icon_x + icon_w / 2 &&
    icon_x + icon_w / 2 <= panel_x + panel_w)) ||
    e2e_fail "the panel of the launch URL is not under the icon at ($icon_x, $icon_y, $icon_w, $icon_h)"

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

(limit=$e2e_limit e2e_run --set allowURLCommands=false) >/dev/null || e2e_fail "--set allowURLCommands=false failed"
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
