#!/usr/bin/env bash
# Starts the real tray program under Xvfb with a tray host and a private session bus, inside a
# network namespace of its own (loopback only, so nothing leaves it), against a scratch log.
# Checks that it logs, that the tray menu pauses and resumes, that a first run shows the welcome
# window and the menu opens the settings, that a second copy leaves the log
# alone (also one with another runtime folder), and that SIGTERM writes "quit" and leaves no
# incident open. Also that a left click on the icon opens the panel under it, that its rows answer
# the keyboard, and that another click closes it; and that the global hot key does the same. Also
# that Export Report… in the tray menu shows the save dialog without a file chooser portal on the
# bus, and that accepting it writes the report's PDF and CSV files and shows the "Report saved"
# toast.
# Exit 77 means skipped.
set -euo pipefail
source "$(dirname "$0")/../../support/e2e_harness.sh"

skelvane=$1
pictures=${2:-}
e2e_require_root
e2e_require ip Xvfb dbus-daemon trayer sqlite3 xdotool xwininfo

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
e2e_run 2>"$err" &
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

# A picture of the top right corner of the screen (the tray, and the menu when it is open), or
# of the area given as "left top width height". The pictures are for people to look at, not
# checks: xwd can fail while a window maps or unmaps, so it is tried again, and a picture that
# cannot be taken is said and fails nothing.
picture() {
    local left top width height attempt
    read -r left top width height <<<"${2:-774 0 250 200}"
    if [[ -n $pictures ]] && command -v xwdtopnm >/dev/null; then
        mkdir -p "$pictures"
        for attempt in 1 2 3; do
            if xwd -root -silent | xwdtopnm 2>/dev/null |
                pnmcut -left "$left" -top "$top" -width "$width" -height "$height" |
                pnmtopng >"$pictures/$1.png"; then
                return 0
            fi
            sleep 0.2
        done
        echo "picture $1 could not be taken" >&2
    fi
}
picture tray-end-to-end

# The welcome window where its line says it is, "welcome shown at (x, y, width, height)", once the
# icon is found (the welcome has the same name) and before the menu's keys below reach it.
e2e_wait_line "$err" "welcome shown at " || e2e_fail "the first run showed no welcome window"
picture welcome-end-to-end "$(grep -o "welcome shown at ([0-9, -]*)" "$err" | tail -1 |
    tr -d '(),' | awk '{print $4, $5, $6, $7}')"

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
    picture "$2"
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
picture tray-panel-open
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
e2e_wait_line "$err" 'toast "Report saved" shown at (' || e2e_fail "no \"Report saved\" toast"
picture export-toast-end-to-end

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
