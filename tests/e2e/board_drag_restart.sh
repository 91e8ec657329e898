#!/usr/bin/env bash
# Starts kivora with an empty home, makes a board page with Control+N, adds a card to its first
# column with "카드 추가", drags the card with the mouse onto the second column, quits, starts
# again and quits: in the stored document the card must be listed by the second column only and
# name it as its column.
set -euo pipefail
kivora=$1
work=$(mktemp -d)
app_pid=
xvfb_pid=
cleanup() {
    [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

export HOME=$work/home
export XDG_DATA_HOME=$HOME/.local/share XDG_CONFIG_HOME=$HOME/.config
export XDG_RUNTIME_DIR=$work/runtime
unset DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM WAYLAND_DISPLAY
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
db=$XDG_DATA_HOME/Kivora/kivora.sqlite3

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(cat "$work/display")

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

start() {
    "$kivora" >"$work/out.log" 2>&1 &
    app_pid=$!
    window=$(timeout 20 xdotool search --sync --name '^Kivora$' | head -1) || fail "no window"
    sleep 1
    xdotool windowfocus --sync "$window"
}

quit() {
    kill -TERM "$app_pid"
    for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$app_pid" 2>/dev/null && fail "the program did not quit"
    wait "$app_pid" || fail "the program ended with status $?"
    app_pid=
}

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
