#!/usr/bin/env bash
# Starts kivora with an empty home, makes a design page with Control+N, draws a rectangle with
# the R tool and a drag of the mouse, renames it in the properties panel, quits, starts again
# and quits: the stored drawing must hold the rectangle under its new name after each run.
kivora=$1
source "$(dirname "$0")/lib.sh"

# The first element of the page's drawing, one field of it: the drawing is a JSON text inside
# the design block's text.
element() {
    sqlite3 "$db" "select json_extract(json_extract(e.value, '\$.text'), '\$.elements[0].$1')
                   from preferences p, json_each(json_extract(p.value, '\$.blocks')) e
                   where p.key = 'kivora_workspace'
                     and json_extract(e.value, '\$.type') = 'designCanvas'" 2>/dev/null
}

# The window fills the screen at 1280 x 800: the sidebar takes the first 240 pixels, the layers
# list the next 200, and the canvas starts under the top bar and the tool bar, 88 from the top.
# The properties panel, 220 wide, shows the name field at its top.
start
xdotool key ctrl+n
sleep 0.5
xdotool key Down Down Down Return # the dialog's fourth kind: a design
sleep 0.8
xdotool key r
sleep 0.2
xdotool mousemove 600 300 mousedown 1
sleep 0.2
for step in 620,320 660,350 700,380 740,410 760,420; do
    xdotool mousemove "${step%,*}" "${step#*,}"
    sleep 0.1
done
xdotool mouseup 1
sleep 0.4
# Stored by the auto-save shortly after the drawing.
for _ in $(seq 30); do [ "$(element type)" = rect ] && break; sleep 0.1; done
[ "$(element type)" = rect ] || fail "no rectangle was stored after drawing"
xdotool mousemove 1170 124 click 1 # the name field
sleep 0.2
xdotool key ctrl+a
xdotool type --delay 20 "E2E Rect"
sleep 0.2
quit
[ "$status" -eq 0 ] || fail "the program ended with status $status"
[ "$(element name)" = "E2E Rect" ] || fail "the name was not stored: $(element name)"
[ "$(element width)" = 160.0 ] || [ "$(element width)" = 160 ] ||
    fail "the rectangle is $(element width) wide, not as drawn"

start
quit
[ "$status" -eq 0 ] || fail "the program ended with status $status"
[ "$(element type)" = rect ] || fail "the rectangle is gone after a restart"
[ "$(element name)" = "E2E Rect" ] || fail "the name is gone after a restart"
ls "$XDG_DATA_HOME/Kivora" | grep -q unreadable && fail "the stored document was refused"
[ -s "$work/out.log" ] && { cat "$work/out.log"; fail "the program wrote to the console"; }
echo "ok"
