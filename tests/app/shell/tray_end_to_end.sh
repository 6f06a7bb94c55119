#!/usr/bin/env bash
# Starts the real tray program under Xvfb with a tray host and a private session bus, inside a
# network namespace of its own (loopback only, so nothing leaves it), against a scratch log.
# Checks that it logs, that the tray menu pauses and resumes, that a first run shows the welcome
# window and the menu opens the settings, that a second copy leaves the log
# alone (also one with another runtime folder), and that SIGTERM writes "quit" and leaves no
# incident open. Also that a left click on the icon opens the panel under it, that its rows answer
# the keyboard, and that another click closes it; that a right click on the icon closes it and
# opens the menu; and that the global hot key opens and closes it. Also
# that Export Report… in the tray menu shows the save dialog without a file chooser portal on the
# bus, and that accepting it writes the report's PDF and CSV files and shows the "Report saved"
# toast. With a folder as its second argument, it photographs there the tray, the welcome, the
# panel and the toast (each its own window, or the toast's area) and the menus (the screen's top
# right corner), and checks that the tray, panel and toast pictures show them.
# Exit 77 means skipped.
set -euo pipefail
source "$(dirname "$0")/../../support/e2e_harness.sh"

skelvane=$1
pictures=${2:-}
e2e_require_root
e2e_require ip Xvfb dbus-daemon trayer sqlite3 xdotool xwininfo
[[ -z $pictures ]] || e2e_require xwd xwdtopnm pnmcut pnmtopng pngtopnm pamfile ppmhist

e2e_in_netns e2e "$@"
# Tall enough for the whole panel under the icon.
e2e_start_display 1024x1000
e2e_start_session_bus

work=$e2e_work
e2e_use_program "$skelvane"
log=$work/data/Skelvane/log.sqlite
err=$work/first.err
query() { sqlite3 -readonly "$log" "$1"; }
events() { query "select count(*) from events where kind = '$1'"; }
more_events() { (($(events "$1") > $2)); }

e2e_output=$err
# A debug run whose toast stays until the end, so that its picture waits for it to be drawn
# rather than racing the second it would otherwise last.
SKELVANE_DEBUG=1 SKELVANE_TOAST_SECONDS=3600 e2e_run 2>"$err" &
first=$!
e2e_pids+=($first)
# The tray host comes only once the program has started, as on a desktop whose panel starts
# late: the icon still docks, and the program does not claim there is no tray.
e2e_wait_line "$err" "started; log" || e2e_fail "the program did not start"
e2e_start_tray_host
e2e_wait "$e2e_limit" sh -c "[ \"\$(sqlite3 -readonly '$log' 'select count(*) from samples')\" -ge 1 ]" ||
    e2e_fail "no sample was written"
[[ $(query "select kind from events order by id limit 1") == launch ]] || e2e_fail "no launch event"
e2e_wait "$e2e_limit" e2e_icon_shown || e2e_fail "no tray icon window"
e2e_wait_line "$err" "tray icon placed at" || e2e_fail "the tray icon was never placed"
grep -q "no system tray is available" "$err" && e2e_fail "said there was no tray, yet one came"
x=$(e2e_icon_geometry "Absolute upper-left X:")
y=$(e2e_icon_geometry "Absolute upper-left Y:")
icon_h=$(e2e_icon_geometry "Height:")

screen_width=$(xwininfo -root | awk '/Width:/ {print $2}')

# A picture (PNG, under the name $1) of the window $2 (its id) at its own size, or of the area
# "left top width height" of the screen when $2 has spaces. The X server may refuse a window that
# is mapping or unmapping, so it is tried again; a picture that cannot be taken fails the run.
picture() {
    [[ -n $pictures ]] || return 0
    mkdir -p "$pictures"
    local attempt left top width height
    for attempt in 1 2 3 4 5; do
        if [[ $2 == *" "* ]]; then
            read -r left top width height <<<"$2"
            xwd -root -silent | xwdtopnm 2>/dev/null |
                pnmcut -left "$left" -top "$top" -width "$width" -height "$height" |
                pnmtopng >"$pictures/$1.png" && return 0
        else
            xwd -id "$2" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$pictures/$1.png" && return 0
        fi
        sleep 0.2
    done
    e2e_fail "the picture $1 could not be taken"
}

# Checks on a picture taken: its size "width height", and the number of colours in its area
# "left top width height" (at least $3: more than one where something is drawn on a plain ground).
picture_size() { pngtopnm "$pictures/$1.png" | pamfile | awk '{print $4, $6}'; }
picture_colours() {
    local left top width height
    read -r left top width height <<<"$2"
    pngtopnm "$pictures/$1.png" | pnmcut -left "$left" -top "$top" -width "$width" -height "$height" |
        ppmhist -noheader | wc -l
}

# The top-level window at "x y width height" (as a line of the program logged it), once it is
# there: a window can be mapped a little after its line.
window_there() {
    local x y width height id
    read -r x y width height <<<"$1"
    id=$(xwininfo -root -children |
        awk -v at=" ${width}x${height}+${x}+${y} " 'index($0, at) {print $1; exit}')
    [[ -n $id ]] && xwininfo -id "$id" | grep -q "Map State: IsViewable" && echo "$id"
}
window_at() {
    local deadline=$((SECONDS + e2e_limit))
    until window_there "$1"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.02
    done
}
logged_rect() { grep -o "$1([0-9, -]*)" "$err" | tail -1 | sed "s/^$1//" | tr -d '(),'; }

# The tray host with the icon in it: the icon is drawn over the host's plain tint.
picture tray-end-to-end "$e2e_tray_host"
host_x=$(xwininfo -id "$e2e_tray_host" | awk '/Absolute upper-left X:/ {print $NF}')
host_y=$(xwininfo -id "$e2e_tray_host" | awk '/Absolute upper-left Y:/ {print $NF}')
if [[ -n $pictures ]]; then
    (($(picture_colours tray-end-to-end "$((x - host_x)) $((y - host_y)) 16 16") > 1)) ||
        e2e_fail "the picture of the tray shows no icon"
fi

# The welcome window where its line says it is, "welcome shown at (x, y, width, height)", once the
# icon is found (the welcome has the same name) and before the menu's keys below reach it.
e2e_wait_line "$err" "welcome shown at " || e2e_fail "the first run showed no welcome window"
welcome=$(window_at "$(logged_rect "welcome shown at ")") || true
[[ -n $welcome ]] || e2e_fail "no window where the welcome was shown: $(logged_rect "welcome shown at ")"
picture welcome-end-to-end "$welcome"

# Opens the tray menu with a right click on the icon and chooses its item $1 (counted from the
# top) with the keys once the program says the menu is open; the picture $2 shows the menu.
# The keys go to the icon, which has the focus: the program hands them to its open menu.
choose() {
    local menus hidden
    menus=$(e2e_count "$err" "menu shown")
    hidden=$(e2e_count "$err" "menu hidden")
    # A click that met the icon while the window system was still busy with the last menu (or
    # with the icon's new image) opens nothing; only clicks are repeated, never keys.
    local attempt
    for attempt in 1 2 3 4 5; do
        xdotool windowfocus --sync "$(e2e_icon_id)" mousemove $((x + 8)) $((y + 8)) click 3
        e2e_wait 10 e2e_more_than "$err" "menu shown" "$menus" && break
    done
    e2e_more_than "$err" "menu shown" "$menus" || e2e_fail "a right click on the icon showed no menu (for $2)"
    # The screen's top right corner: the tray and the menu under it.
    picture "$2" "$((screen_width - 250)) 0 250 200"
    local keys=()
    for ((i = 0; i < $1; i++)); do keys+=(Down); done
    xdotool key "${keys[@]}" Return
    e2e_wait_line "$err" "menu hidden" "$hidden" || e2e_fail "the menu stayed open (for $2)"
}

# Pause and resume through the tray menu itself: its second item.
pauses=$(events pause)
choose 2 tray-menu-running
e2e_wait "$e2e_limit" more_events pause "$pauses" || e2e_fail "Pause Monitoring did not pause"
resumes=$(events resume)
choose 2 tray-menu-paused
e2e_wait "$e2e_limit" more_events resume "$resumes" || e2e_fail "Resume Monitoring did not resume"

# A left click opens the panel under the icon; a second one (outside the panel) closes it.
xdotool mousemove $((x + 8)) $((y + 8)) click 1
e2e_wait_line "$err" "panel shown at (" || e2e_fail "a click on the icon did not open the panel"
shown=$(grep -o "panel shown at ([0-9, -]*)" "$err" | tail -1)
panel_y=$(sed -E 's/.*\(-?[0-9]+, (-?[0-9]+),.*/\1/' <<<"$shown")
((panel_y >= y + icon_h)) || e2e_fail "the panel is not under the icon: $shown, icon at ($x, $y)"
# Drawn: the panel holds the pointer and the keyboard from now on.
e2e_wait_line "$err" "panel drawn " || e2e_fail "the panel was never drawn"
# The panel's window where its last line says it is: where it was shown, or placed again since
# as what it shows changed.
panel_at() { grep -o "panel \(shown\|placed\) at ([0-9, -]*)" "$err" | tail -1 | sed 's/^[^(]*//' | tr -d '(),'; }
panel_window() { window_there "$(panel_at)"; }
# What it shows may change while it is open (an incident opens), and the panel with it: the
# picture is taken again until it is of the panel where its last line says it is, at that size.
for attempt in 1 2 3 4 5; do
    e2e_wait "$e2e_limit" panel_window || e2e_fail "no window where the panel is: $(panel_at)"
    at=$(panel_at)
    panel=$(window_there "$at") || continue
    picture tray-panel-open "$panel"
    [[ -z $pictures || $(picture_size tray-panel-open) == "$(awk '{print $3, $4}' <<<"$at")" ]] && break
done
if [[ -n $pictures ]]; then
    read -r _ _ panel_w panel_h <<<"$at"
    [[ $(picture_size tray-panel-open) == "$panel_w $panel_h" ]] ||
        e2e_fail "the panel's picture is $(picture_size tray-panel-open), not the panel's $panel_w $panel_h"
    (($(picture_colours tray-panel-open "20 20 $((panel_w - 40)) $((panel_h - 40))") > 2)) ||
        e2e_fail "the panel's picture shows no rows"
fi
# The keyboard alone, through the panel's grab: Up twice from no mark reaches "Pause monitoring"
# (the last row but one), and Return presses it twice: paused, then resumed.
pauses=$(events pause)
resumes=$(events resume)
xdotool key Up Up Return
e2e_wait "$e2e_limit" more_events pause "$pauses" || e2e_fail "the keyboard did not pause from the panel"
xdotool key Return
e2e_wait "$e2e_limit" more_events resume "$resumes" || e2e_fail "the keyboard did not resume from the panel"
xdotool mousemove $((x + 8)) $((y + 8)) click 1
e2e_wait_line "$err" "panel hidden" || e2e_fail "a second click did not close the panel"

# A right click on the icon while the panel is open closes the panel and opens the menu at once.
shows=$(e2e_count "$err" "panel shown at (")
draws=$(e2e_count "$err" "panel drawn ")
xdotool mousemove $((x + 8)) $((y + 8)) click 1
e2e_wait_line "$err" "panel shown at (" "$shows" || e2e_fail "a click on the icon did not open the panel"
e2e_wait_line "$err" "panel drawn " "$draws" || e2e_fail "the panel was never drawn"
hides=$(e2e_count "$err" "panel hidden")
menus=$(e2e_count "$err" "menu shown")
hidden=$(e2e_count "$err" "menu hidden")
# The menu takes its keys through the icon, which has the focus (as in choose above).
xdotool windowfocus --sync "$(e2e_icon_id)" mousemove $((x + 8)) $((y + 8)) click 3
e2e_wait_line "$err" "panel hidden" "$hides" || e2e_fail "a right click on the icon left the panel open"
e2e_wait_line "$err" "menu shown" "$menus" || e2e_fail "a right click on the open panel's icon showed no menu"
xdotool key Escape
e2e_wait_line "$err" "menu hidden" "$hidden" || e2e_fail "the menu stayed open after Escape"
(($(e2e_count "$err" "panel shown at (") == shows + 1)) || e2e_fail "the right click opened the panel again"

# The global hot key opens the panel whichever window has the focus, and closes it again.
shows=$(e2e_count "$err" "panel shown at (")
draws=$(e2e_count "$err" "panel drawn ")
xdotool key super+shift+w
e2e_wait_line "$err" "panel shown at (" "$shows" || e2e_fail "the hot key did not open the panel"
e2e_wait_line "$err" "panel drawn " "$draws" || e2e_fail "the panel was never drawn"
hides=$(e2e_count "$err" "panel hidden")
xdotool key super+shift+w
e2e_wait_line "$err" "panel hidden" "$hides" || e2e_fail "the hot key did not close the panel"

# A first run greets the user, and the menu's third item, "Settings…", opens the settings window.
e2e_wait_line "$err" "welcome shown at " || e2e_fail "the first run showed no welcome window"
choose 3 tray-menu-settings
e2e_wait_line "$err" "settings shown on General" || e2e_fail "Settings… showed no settings window"

# Export Report…, the menu's first item: no portal answers on this bus, so the dialog is the
# child program's, in the home folder with the last 30 days' name proposed; Return accepts it.
dialog_window() { xdotool search --onlyvisible --name '^Export Report$' | head -1; }
choose 1 tray-menu-export
e2e_wait "$e2e_limit" dialog_window || e2e_fail "Export Report… showed no dialog"
dialog=$(dialog_window)
xdotool windowfocus --sync "$dialog" key Return
e2e_wait_line "$err" 'toast "Report saved" shown at (' || e2e_fail "no \"Report saved\" toast"
toast_at=$(logged_rect 'toast "Report saved" shown at ')
# The toast's window on screen where its line says it is. The X server refuses to read the
# toast's own window (BadMatch), so the picture is of its area.
window_at "$toast_at" >/dev/null || e2e_fail "no window where the toast was shown: $toast_at"
e2e_wait_line "$err" "report written: " || e2e_fail "the report was not written"
grep -q "report failed" "$err" && e2e_fail "the export failed"
written=$(grep -o "report written: .*" "$err" | tail -1)
[[ $written == "report written: $work/home/Skelvane report "*".pdf and its CSV files" ]] ||
    e2e_fail "unexpected report: $written"
pdf=${written#report written: }
pdf=${pdf% and its CSV files}
[[ $(head -c 5 "$pdf") == %PDF- ]] || e2e_fail "no PDF at $pdf"
for csv in incidents hourly; do
    [[ -s "${pdf%.pdf} $csv.csv" ]] || e2e_fail "no $csv CSV file beside $pdf"
done
if [[ -n $pictures ]]; then
    read -r _ _ toast_w toast_h <<<"$toast_at"
    # Its text and symbol: more than the ground's colour and its edge. A window on screen is
    # drawn a little after it is mapped, and the toast stays: the picture is taken again until
    # it shows them.
    toast_drawn() {
        picture export-toast-end-to-end "$toast_at"
        (($(picture_colours export-toast-end-to-end "8 8 $((toast_w - 16)) $((toast_h - 16))") > 2))
    }
    e2e_wait "$e2e_limit" toast_drawn || e2e_fail "the toast's picture shows no text"
    [[ $(picture_size export-toast-end-to-end) == "$toast_w $toast_h" ]] ||
        e2e_fail "the toast's picture is $(picture_size export-toast-end-to-end), not $toast_w $toast_h"
fi

launches=$(events launch)
shows=$(e2e_count "$err" "panel shown at (")
# A later copy must leave by itself: one that stays is stopped (124) and fails the run.
(limit=$e2e_limit e2e_run) 2>"$work/second.err" && second=0 || second=$?
[[ $second -eq 0 ]] || e2e_fail "the second copy exited with $second"
grep -q "already running" "$work/second.err" || e2e_fail "the second copy did not find the first"
e2e_wait_line "$err" "panel shown at (" "$shows" ||
    e2e_fail "a second start did not show the running copy's panel"
[[ $(events launch) == "$launches" ]] || e2e_fail "the second copy wrote to the log"
# A copy with a runtime folder of its own does not find the first one, but the log's lock does.
mkdir -m 700 "$work/run2"
(limit=$e2e_limit runtime=$work/run2 e2e_run) 2>"$work/third.err" && third=0 || third=$?
# It could not pass anything on, so it fails and says why.
[[ $third -eq 1 ]] || e2e_fail "the copy with another runtime folder exited with $third"
grep -q "another copy is keeping the log: .*; this copy could not reach it" "$work/third.err" ||
    e2e_fail "the copy with another runtime folder did not say that it could not reach the first"
[[ $(events launch) == "$launches" ]] || e2e_fail "the copy with another runtime folder wrote to the log"
kill -0 "$first" || e2e_fail "the first copy is gone"

kill -TERM "$first"
e2e_wait "$e2e_limit" e2e_ended "$first" || e2e_fail "the program did not end on SIGTERM"
wait "$first" || e2e_fail "the program exited with $? on SIGTERM"
[[ $(query "select kind from events order by id desc limit 1") == quit ]] || e2e_fail "no quit event"
[[ $(query "select count(*) from incidents where \"end\" is null") == 0 ]] ||
    e2e_fail "an incident was left open"
echo "tray end to end: ok"
