#!/usr/bin/env bash
# Starts the real tray program under Xvfb with a tray host and a private session bus, inside a
# network namespace of its own (loopback only, so nothing leaves it), against a scratch log.
# Checks that it logs, that the tray menu pauses and resumes, that a first run shows the welcome
# window and the menu opens the settings, that a second copy leaves the log
# alone (also one with another runtime folder), and that SIGTERM writes "quit" and leaves no
# incident open. Also that a left click on the icon opens the panel under it and another closes it,
# and that the global hot key does the same.
# Exit 77 means skipped.
set -euo pipefail

skelvane=$1
pictures=${2:-}
if [[ $(id -u) -ne 0 ]] || ! command -v ip >/dev/null || ! command -v Xvfb >/dev/null ||
    ! command -v trayer >/dev/null || ! command -v sqlite3 >/dev/null ||
    ! command -v xdotool >/dev/null; then
    echo "skipped: needs root, ip, Xvfb, trayer, xdotool and sqlite3"
    exit 77
fi

work=$(mktemp -d)
ns=skelvane-e2e-$$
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

# Waits up to $1 seconds for the command after it to succeed.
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
ip netns exec "$ns" sysctl -qw net.ipv4.ping_group_range="0 2147483647"

display=:$((90 + $$ % 100))
# Tall enough for the whole panel under the icon.
Xvfb "$display" -screen 0 1024x1000x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
wait_for 10 xdpyinfo -display "$display" || fail "Xvfb did not start"

dbus-daemon --session --nofork --address="unix:path=$work/bus" >/dev/null 2>&1 &
pids+=($!)
wait_for 10 test -S "$work/bus" || fail "the session bus did not start"

DISPLAY=$display trayer --edge top --align right --widthtype pixel --width 120 \
    --heighttype pixel --height 28 --transparent false --tint 0x303030 >/dev/null 2>&1 &
pids+=($!)
wait_for 10 sh -c "DISPLAY=$display xwininfo -root -tree | grep -q panel" || fail "no tray host"

mkdir -p "$work/data" "$work/config" "$work/run"
chmod 700 "$work/run"
# Always in a subshell or in the background: it replaces the shell it runs in, so that the
# process id is the program's own.
run() {
    exec ip netns exec "$ns" env DISPLAY="$display" QT_QPA_PLATFORM=xcb \
        DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/none" \
        XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="${runtime:-$work/run}" \
        SKELVANE_LOG=debug "$skelvane" "$@"
}
log=$work/data/Skelvane/log.sqlite
query() { sqlite3 -readonly "$log" "$1"; }

run 2>"$work/first.err" &
first=$!
pids+=($first)
wait_for 30 sh -c "[ \"\$(sqlite3 -readonly '$log' 'select count(*) from samples')\" -ge 1 ]" ||
    fail "no sample was written"
[[ $(query "select kind from events order by id limit 1") == launch ]] || fail "no launch event"
grep -q "no system tray is available" "$work/first.err" && fail "the tray icon did not appear"
DISPLAY=$display xwininfo -root -tree | grep -qi skelvane || fail "no tray icon window"

# A picture of the top right corner of the screen: the tray, and the menu when it is open.
picture() {
    if [[ -n $pictures ]] && command -v xwdtopnm >/dev/null; then
        mkdir -p "$pictures"
        DISPLAY=$display xwd -root -silent | xwdtopnm 2>/dev/null |
            pnmcut -left 774 -top 0 -width 250 -height 200 | pnmtopng >"$pictures/$1.png"
    fi
}
picture tray-end-to-end

# Pause and resume through the tray menu itself: right click on the icon, then the second item.
icon_line=$(DISPLAY=$display xwininfo -root -tree | grep '"Skelvane": ("skelvane"' | head -1)
icon=$(awk '{print $NF}' <<<"$icon_line")
icon_h=$(awk '{print $(NF-1)}' <<<"$icon_line" | cut -dx -f2 | cut -d+ -f1)
[[ -n $icon ]] || fail "the tray icon window has no place"
x=$(cut -d+ -f2 <<<"$icon")
y=$(cut -d+ -f3 <<<"$icon")
menu_item() {
    DISPLAY=$display xdotool mousemove $((x + 8)) $((y + 8)) click 3
    sleep 0.7
    picture "$1"
    DISPLAY=$display xdotool key Down Down Return
}
last_event() { query "select kind from events order by id desc limit 1"; }
# Chooses the second menu item until the expected event is the last one (a slow machine may not
# have opened the menu before the keys arrived).
choose_until() {
    local picture=$1 expected=$2
    for attempt in 1 2 3; do
        menu_item "$picture"
        if wait_for 5 sh -c "[ \"\$(sqlite3 -readonly '$log' 'select kind from events order by id desc limit 1')\" = $expected ]"; then
            return 0
        fi
    done
    return 1
}
choose_until tray-menu-running pause || fail "Pause Monitoring did not pause (last event: $(last_event))"
choose_until tray-menu-paused resume || fail "Resume Monitoring did not resume (last event: $(last_event))"

# A left click opens the panel under the icon; a second one (outside the panel) closes it.
DISPLAY=$display xdotool mousemove $((x + 8)) $((y + 8)) click 1
wait_for 10 grep -q "panel shown at (" "$work/first.err" || fail "a click on the icon did not open the panel"
shown=$(grep -o "panel shown at ([0-9, -]*)" "$work/first.err" | tail -1)
panel_y=$(sed -E 's/.*\(-?[0-9]+, (-?[0-9]+),.*/\1/' <<<"$shown")
((panel_y >= y + icon_h)) || fail "the panel is not under the icon: $shown, icon at $icon"
sleep 0.5
picture tray-panel-open
DISPLAY=$display xdotool mousemove $((x + 8)) $((y + 8)) click 1
wait_for 10 grep -q "panel hidden" "$work/first.err" || fail "a second click did not close the panel"

# The global hot key opens the panel whichever window has the focus, and closes it again.
shows=$(grep -c "panel shown at (" "$work/first.err")
DISPLAY=$display xdotool key super+shift+w
wait_for 10 sh -c "[ \$(grep -c 'panel shown at (' '$work/first.err') -gt $shows ]" ||
    fail "the hot key did not open the panel"
hides=$(grep -c "panel hidden" "$work/first.err")
sleep 0.5
DISPLAY=$display xdotool key super+shift+w
wait_for 10 sh -c "[ \$(grep -c 'panel hidden' '$work/first.err') -gt $hides ]" ||
    fail "the hot key did not close the panel"

# A first run greets the user, and the menu's third item, "Settings…", opens the settings window.
wait_for 10 grep -q "welcome shown at " "$work/first.err" || fail "the first run showed no welcome window"
picture welcome-end-to-end
for attempt in 1 2 3; do
    DISPLAY=$display xdotool mousemove $((x + 8)) $((y + 8)) click 3
    sleep 0.7
    DISPLAY=$display xdotool key Down Down Down Return
    if wait_for 5 grep -q "settings shown on General" "$work/first.err"; then break; fi
done
grep -q "settings shown on General" "$work/first.err" || fail "Settings… showed no settings window"

launches=$(query "select count(*) from events where kind = 'launch'")
shows=$(grep -c "panel shown at (" "$work/first.err")
(run) 2>"$work/second.err" && second=0 || second=$?
[[ $second -eq 0 ]] || fail "the second copy exited with $second"
grep -q "already running" "$work/second.err" || fail "the second copy did not find the first"
wait_for 10 sh -c "[ \$(grep -c 'panel shown at (' '$work/first.err') -gt $shows ]" ||
    fail "a second start did not show the running copy's panel"
[[ $(query "select count(*) from events where kind = 'launch'") == "$launches" ]] ||
    fail "the second copy wrote to the log"
# A copy with a runtime folder of its own does not find the first one, but the log's lock does.
mkdir -m 700 "$work/run2"
(runtime=$work/run2 run) 2>"$work/third.err" &
third_pid=$!
pids+=($third_pid)
wait_for 20 sh -c "! kill -0 $third_pid" || fail "the copy with another runtime folder kept running"
wait "$third_pid" && third=0 || third=$?
[[ $third -eq 0 ]] || fail "the copy with another runtime folder exited with $third"
grep -q "another copy is keeping the log" "$work/third.err" ||
    fail "the copy with another runtime folder did not find the log kept"
[[ $(query "select count(*) from events where kind = 'launch'") == "$launches" ]] ||
    fail "the copy with another runtime folder wrote to the log"
kill -0 "$first" || fail "the first copy is gone"

kill -TERM "$first"
wait "$first" || fail "the program exited with $? on SIGTERM"
[[ $(query "select kind from events order by id desc limit 1") == quit ]] || fail "no quit event"
[[ $(query "select count(*) from incidents where \"end\" is null") == 0 ]] ||
    fail "an incident was left open"
echo "tray end to end: ok"
