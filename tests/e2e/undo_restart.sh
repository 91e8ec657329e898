#!/usr/bin/env bash
# Starts kivora with an empty home, adds a card to a new board, draws a rectangle on a new design
# page and deletes it with Delete, goes back to the board through the search and deletes the
# card by its close mark, then presses Control+Z twice, quits, starts again and quits: both the
# rectangle and the card must be in the stored document again.
kivora=$1
source "$(dirname "$0")/lib.sh"

# How many stored blocks match a condition on their JSON (SQLite's JSON).
blocks() {
    sqlite3 "$db" "select count(*) from preferences p, json_each(json_extract(p.value, '\$.blocks')) e
                   where p.key = 'kivora_workspace' and $1" 2>/dev/null
}
rectangles() {
    blocks "json_extract(e.value, '\$.type') = 'designCanvas'
            and json_extract(e.value, '\$.text') like '%\"type\":\"rect\"%'"
}
cards() { blocks "json_extract(e.value, '\$.text') = 'Undo me'"; }

# The window fills the screen at 1280 x 800 (see design_draw_restart.sh and
# board_drag_restart.sh for where things are). A card's close mark shows at the right of its
# title's first line while the pointer is on it.
start
xdotool key ctrl+n
sleep 0.5
xdotool key Down Return # a board
sleep 0.5
xdotool type --delay 20 "E2E Board"
sleep 0.2
xdotool mousemove 395 261 click 1 # "카드 추가" of the first column
sleep 0.4
xdotool type --delay 20 "Undo me"
xdotool key Return
sleep 0.4

xdotool key ctrl+n
sleep 0.5
xdotool key Down Down Down Return # a design
sleep 0.8
xdotool key r
xdotool mousemove 600 300 mousedown 1
sleep 0.2
for step in 620,320 660,350 700,380; do
    xdotool mousemove "${step%,*}" "${step#*,}"
    sleep 0.1
done
xdotool mouseup 1
sleep 0.3
xdotool key Delete
sleep 3 # the deletion's save
[ "$(rectangles)" = 0 ] || fail "the rectangle was not deleted"

# Back to the board through the search.
xdotool key ctrl+p
sleep 0.5
xdotool type --delay 20 "E2E Board"
sleep 0.3
xdotool key Return
sleep 0.8
xdotool mousemove 420 258
sleep 0.3
xdotool mousemove 500 256 click 1 # the card's close mark
sleep 3
[ "$(cards)" = 0 ] || fail "the card was not deleted"

xdotool key ctrl+z
sleep 0.3
xdotool key ctrl+z
sleep 0.3
quit
[ "$status" -eq 0 ] || fail "the program ended with status $status"
[ "$(cards)" = 1 ] || fail "the card is not back after Control+Z"
[ "$(rectangles)" = 1 ] || fail "the rectangle is not back after Control+Z"

start
quit
[ "$(cards)" = 1 ] || fail "the card is gone after a restart"
[ "$(rectangles)" = 1 ] || fail "the rectangle is gone after a restart"
[ -s "$work/out.log" ] && { cat "$work/out.log"; fail "the program wrote to the console"; }
echo "ok"
