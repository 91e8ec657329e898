#!/usr/bin/env bash
# Starts kivora with an empty home, makes a diagram page with Control+N, adds a table with the
# canvas's toolbar and names it by typing, quits, starts again and quits: the diagram must be
# stored with the table's new name after each run, and kivora-cli sql on the stored document
# must write that name.
kivora=$1
cli=$2
source "$(dirname "$0")/lib.sh"

start
xdotool key ctrl+n
sleep 0.5
xdotool key Down Down Return # the dialog's third kind: a diagram
sleep 0.5
xdotool type --delay 20 "E2E Diagram"
sleep 0.2
# The toolbar sits 20 px in from the window's bottom right corner; its first button adds a table,
# whose name then waits to be typed over. It stands left of the connect button, "SQL 변환" and
# the reset button.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH - 213)) $((HEIGHT - 41)) click 1
sleep 0.4
xdotool type --delay 20 "E2E_USERS"
sleep 0.2
quit
[ "$status" -eq 0 ] || fail "the program ended with status $status"
stored | grep -q '"pageType":"erd"' || fail "no diagram page"
stored | grep -q 'E2E_USERS' || fail "the table's name was not stored"

start
quit
[ "$status" -eq 0 ] || fail "the program ended with status $status"
stored > "$work/document.json"
grep -q 'E2E_USERS' "$work/document.json" || fail "the table is gone after a restart"
ls "$XDG_DATA_HOME/Kivora" | grep -q unreadable && fail "the stored document was refused"

"$cli" sql "$work/document.json" "E2E Diagram" --dialect mysql > "$work/out.sql" ||
    fail "kivora-cli sql failed"
grep -q 'CREATE TABLE `E2E_USERS` (' "$work/out.sql" || { cat "$work/out.sql"; fail "no table in the SQL"; }
grep -q '`id` INT NOT NULL' "$work/out.sql" || fail "the new table's key column is missing"
[ -s "$work/out.log" ] && { cat "$work/out.log"; fail "the program wrote to the console"; }
echo "ok"
