# Sourced by the end-to-end scripts (bash, set -euo pipefail). Gives them a scratch folder, a
# private X display, a private session bus and a network namespace, stops and removes all of it
# however the script ends, and waits for signs: a file, a line the program writes, a window.
# Every wait polls until a limit that only a failing run reaches; nothing sleeps for a fixed
# time, so a busy machine makes a run slower, never wrong.

e2e_work=$(mktemp -d)
e2e_pids=()
e2e_netns=
# The program output that e2e_fail shows.
e2e_output=
# Seconds a wait gives its sign before the run fails.
e2e_limit=60

e2e_cleanup() {
    local pid
    for pid in "${e2e_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    # A process that ignores the request is killed; none is left to hold the folder or the display.
    e2e_wait 10 e2e_all_gone || for pid in "${e2e_pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    for pid in "${e2e_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    if [[ -n $e2e_netns && -z ${SKELVANE_E2E_NETNS:-} ]]; then
        ip netns delete "$e2e_netns" 2>/dev/null || true
    fi
    rm -rf "$e2e_work"
}
trap e2e_cleanup EXIT
# Stopped from outside (a time limit, Ctrl+C): the clean-up still runs.
trap 'exit 143' TERM INT HUP

e2e_all_gone() {
    local pid
    for pid in "${e2e_pids[@]}"; do
        if kill -0 "$pid" 2>/dev/null; then return 1; fi
    done
}

# Exit 77 (skipped) unless every command named is installed.
e2e_require() {
    local missing=() name
    for name in "$@"; do
        command -v "$name" >/dev/null || missing+=("$name")
    done
    if ((${#missing[@]})); then
        echo "skipped: needs ${missing[*]}"
        exit 77
    fi
}

e2e_require_root() {
    if [[ $(id -u) -ne 0 ]]; then
        echo "skipped: needs root"
        exit 77
    fi
}

e2e_fail() {
    echo "FAIL: $*"
    if [[ -n $e2e_output ]]; then
        echo "--- program output"
        cat "$e2e_output" 2>/dev/null || true
    fi
    exit 1
}

# Polls the command after the limit (seconds) until it succeeds; fails when the limit passes.
e2e_wait() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# The number of lines of file $1 that match the pattern $2.
e2e_count() {
    local n
    n=$(grep -c -- "$2" "$1" 2>/dev/null) || true
    echo "${n:-0}"
}

e2e_more_than() { (($(e2e_count "$1" "$2") > $3)); }

# Waits until file $1 holds more than $3 (default 0) lines matching the pattern $2.
e2e_wait_line() {
    e2e_wait "$e2e_limit" e2e_more_than "$1" "$2" "${3:-0}"
}

# Bash collects its ended children at once: only a running process answers.
e2e_ended() { ! kill -0 "$1" 2>/dev/null; }

e2e_has_line() { [[ $(wc -l <"$1") -ge 1 ]]; }

# Every display a test starts takes its number here, under a lock held as long as its server
# runs. An X server left to pick its own number picks the lowest one free in its own network
# namespace, so servers of tests running side by side in namespaces of their own all took :0 and
# fought over what they share: the socket's path in /tmp/.X11-unix and the keymap each compiles
# into a file named after its display.
e2e_display_locks=/tmp/skelvane-x-displays

# Takes a display number no other test holds and no other server uses; sets e2e_display.
e2e_take_display() {
    local n fd
    mkdir -p -m 1777 "$e2e_display_locks"
    for ((n = 64; n < 512; n++)); do
        [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]] || continue
        # The lock goes with this shell and every child that inherits it, the server among them.
        { exec {fd}>>"$e2e_display_locks/$n"; } 2>/dev/null || continue
        if flock -n "$fd"; then
            e2e_display=$n
            return 0
        fi
        exec {fd}>&-
    done
    e2e_fail "no free X display number"
}

# A private X display of the size given (e.g. 800x600); sets and exports DISPLAY once the server
# accepts clients.
e2e_start_display() {
    e2e_take_display
    Xvfb ":$e2e_display" -displayfd 3 -screen 0 "$1x24" -nolisten tcp \
        3>"$e2e_work/display" >"$e2e_work/xvfb.out" 2>&1 &
    e2e_pids+=($!)
    e2e_wait "$e2e_limit" e2e_has_line "$e2e_work/display" ||
        e2e_fail "Xvfb did not start on :$e2e_display: $(cat "$e2e_work/xvfb.out")"
    export DISPLAY=":$e2e_display"
}

# A tray host along the top of the screen at its right end; sets e2e_tray_host to its window
# once it is shown.
e2e_start_tray_host() {
    trayer --edge top --align right --widthtype pixel --width 120 \
        --heighttype pixel --height 28 --transparent false --tint 0x303030 >"$e2e_work/trayer.out" 2>&1 &
    e2e_pids+=($!)
    e2e_wait "$e2e_limit" xdotool search --onlyvisible --classname '^panel$' ||
        e2e_fail "no tray host on $DISPLAY: $(cat "$e2e_work/trayer.out")"
    e2e_tray_host=$(xdotool search --onlyvisible --classname '^panel$' | head -1)
}

# The program's icon: its window inside the tray host (the program's other windows, such as the
# welcome window, have the same name but lie outside it).
e2e_icon_id() { xwininfo -tree -id "$e2e_tray_host" | awk '/"Skelvane": \("skelvane"/ {print $1; exit}'; }

# Whether the icon is on screen at the place the host gave it; it takes clicks from then on.
e2e_icon_shown() {
    local id
    id=$(e2e_icon_id)
    [[ -n $id ]] && xwininfo -id "$id" | grep -q "Map State: IsViewable" &&
        xwininfo -id "$id" | awk '/Width:/ {exit !($2 > 1)}'
}

# One figure of the icon's place, named by its xwininfo label ("Absolute upper-left X:", "Height:").
e2e_icon_geometry() { xwininfo -id "$(e2e_icon_id)" | awk -v key="$1" '$0 ~ key {print $NF}'; }

# A private session bus; sets e2e_bus to its address once it accepts connections.
e2e_start_session_bus() {
    dbus-daemon --session --nofork --address="unix:path=$e2e_work/bus" --print-address=3 \
        3>"$e2e_work/bus.address" >/dev/null 2>&1 &
    e2e_pids+=($!)
    e2e_wait "$e2e_limit" e2e_has_line "$e2e_work/bus.address" || e2e_fail "the session bus did not start"
    e2e_bus=$(<"$e2e_work/bus.address")
}

# The program e2e_run starts, and makes its folders in the scratch folder: home, data, settings
# and the runtime folder (which only its user may enter).
e2e_use_program() {
    e2e_program=$1
    mkdir -p "$e2e_work/home" "$e2e_work/data" "$e2e_work/config" "$e2e_work/run"
    chmod 700 "$e2e_work/run"
}

# Runs the program on the display and the private bus, with its folders in the scratch folder
# and debug lines on its standard error. Always in a subshell or in the background: it replaces
# the shell it runs in, so that the process id is the program's own (unless a time limit is
# set). $limit, when set, stops a copy that outstays it (124) after that many seconds; $runtime,
# when set, is its runtime folder instead.
e2e_run() {
    local limited=()
    if [[ -n ${limit:-} ]]; then limited=(timeout "$limit"); fi
    exec "${limited[@]}" env QT_QPA_PLATFORM=xcb \
        DBUS_SESSION_BUS_ADDRESS="$e2e_bus" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$e2e_work/none" \
        HOME="$e2e_work/home" XDG_DATA_HOME="$e2e_work/data" XDG_CONFIG_HOME="$e2e_work/config" \
        XDG_RUNTIME_DIR="${runtime:-$e2e_work/run}" SKELVANE_LOG=debug "$e2e_program" "$@"
}

# Runs the calling script again inside a network namespace of its own with only its loopback up
# (where unprivileged ICMP sockets are allowed), waits for it and removes the namespace; in the
# namespace the call returns at once. Everything the script starts then shares the namespace, so
# its X display and bus are reached through abstract sockets no other namespace sees: an X
# server elsewhere that takes the same display's files in /tmp cannot capture its clients.
# $1 names the namespace; the script's own arguments follow.
e2e_in_netns() {
    if [[ -n ${SKELVANE_E2E_NETNS:-} ]]; then
        e2e_netns=$SKELVANE_E2E_NETNS
        return
    fi
    e2e_netns=skelvane-$1-$$
    shift
    ip netns add "$e2e_netns"
    ip -n "$e2e_netns" link set lo up
    ip netns exec "$e2e_netns" sysctl -qw net.ipv4.ping_group_range="0 2147483647"
    ip netns exec "$e2e_netns" env SKELVANE_E2E_NETNS="$e2e_netns" bash "$0" "$@" &
    e2e_pids+=($!)
    local status=0
    wait "$!" || status=$?
    exit "$status"
}
