#!/usr/bin/env bash
# Starts kivora with an empty home, makes a board page with Control+N, names it, saves with
# Control+S, quits, starts again and quits: the page and its title must be in the database
# after each run, and the second run must have read the first run's document, not replaced it.
# Then a note: a block added by a click, typed into and the program quit at once, before the
# auto-save's delay; the text must be stored all the same.
kivora=$1
source "$(dirname "$0")/lib.sh"

start
xdotool key ctrl+n
sleep 0.5
xdotool key Down Return # the dialog's second kind: a board
sleep 0.5
xdotool type --delay 20 "E2E Board Title"
sleep 0.2
xdotool key ctrl+s
sleep 0.5
stored | grep -q '"title":"E2E Board Title"' || fail "the title was not saved by Control+S"
stored | grep -q '"pageType":"board"' || fail "no board page"
quit

start
quit
[ "$status" -eq 0 ] || fail "the program ended with status $status"
stored | grep -q '"title":"E2E Board Title"' || fail "the page is gone after a restart"
ls "$XDG_DATA_HOME/Kivora" | grep -q unreadable && fail "the stored document was refused"

start
xdotool key ctrl+n
sleep 0.5
xdotool key Return # a note
sleep 0.5
xdotool type --delay 20 "E2E Note"
xdotool mousemove 500 215 click 1 # "클릭하여 계속 작성..." under the title: a first block
sleep 0.4
xdotool mousemove 520 212 click 1 # into that block
sleep 0.3
xdotool type --delay 20 "typed just before quitting"
quit
[ "$status" -eq 0 ] || fail "the program ended with status $status"
stored | grep -q '"text":"typed just before quitting"' || fail "the block's text was lost on quit"
[ -s "$work/out.log" ] && { cat "$work/out.log"; fail "the program wrote to the console"; }
echo "ok"
