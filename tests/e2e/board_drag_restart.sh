#!/usr/bin/env bash
# Starts kivora with an empty home, makes a board page with Control+N, adds a card to its first
# column with "카드 추가", drags the card with the mouse onto the second column, quits, starts
# again and quits: in the stored document the card must be listed by the second column only and
# name it as its column.
kivora=$1
source "$(dirname "$0")/lib.sh"

# One value of the stored document, by a query over its pages or blocks (SQLite's JSON).
query() {
    sqlite3 "$db" "select $1 from preferences p, json_each(json_extract(p.value, '\$.$2')) e
                   where p.key = 'kivora_workspace' and $3" 2>/dev/null
}
board_column() { query "json_extract(e.value, '\$.blockIds[$1]')" pages \
    "json_extract(e.value, '\$.title') = 'E2E Board'"; }
card_column() { query "json_extract(e.value, '\$.parentBlockId')" blocks \
    "json_extract(e.value, '\$.text') = 'Drag me'"; }
card_id() { query "e.key" blocks "json_extract(e.value, '\$.text') = 'Drag me'"; }
lists_card() { query "count(*)" blocks \
    "e.key = '$1' and exists (select 1 from json_each(e.value, '\$.children') c
                              where c.value = '$(card_id)')"; }

# The window fills the screen at 1280 x 800: the sidebar takes the first 240 pixels, and the
# board's columns start 24 to the right of it, 260 wide with 12 between them, under the page's
# icon and title.
first_column_x=395
second_column_x=667
add_card_y=261
card_y=263

start
xdotool key ctrl+n
sleep 0.5
xdotool key Down Return # the dialog's second kind: a board
sleep 0.5
xdotool type --delay 20 "E2E Board"
sleep 0.2
xdotool mousemove $first_column_x $add_card_y click 1 # "카드 추가" of the first column
sleep 0.4
xdotool type --delay 20 "Drag me"
xdotool key Return
sleep 0.4
# A drag at once under the mouse, in small steps as a hand would move it, dropped on the second
# column's header.
xdotool mousemove $first_column_x $card_y mousedown 1
sleep 0.2
for x in 405 440 500 560 620 $second_column_x; do
    xdotool mousemove $x 240
    sleep 0.1
done
xdotool mouseup 1
sleep 0.4
quit

[ -n "$(card_id)" ] || fail "the card was not stored"
second=$(board_column 1)
first=$(board_column 0)
[ -n "$second" ] || fail "no board with two columns was stored"
[ "$(card_column)" = "$second" ] || fail "the card names $(card_column), not the second column"

start
quit
[ "$(card_column)" = "$second" ] || fail "the card left the second column after a restart"
[ "$(lists_card "$second")" = 1 ] || fail "the second column does not list the card"
[ "$(lists_card "$first")" = 0 ] || fail "the first column still lists the card"
ls "$XDG_DATA_HOME/Kivora" | grep -q unreadable && fail "the stored document was refused"
[ -s "$work/out.log" ] && { cat "$work/out.log"; fail "the program wrote to the console"; }
echo "ok"
