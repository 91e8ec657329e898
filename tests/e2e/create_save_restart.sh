#!/usr/bin/env bash
# Starts kivora with an empty home, makes a board page with Control+N, names it, saves with
# Control+S, quits, starts again and quits: the page and its title must be in the database
# after each run, and the second run must have read the first run's document, not replaced it.
# Then a note: a block added by a click, typed into and the program quit at once, before the
# auto-save's delay; the text must be stored all the same.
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

stored() { sqlite3 "$db" "select value from preferences where key = 'kivora_workspace'" 2>/dev/null; }

# Starts the program and waits until its window is up and has had time to load.
start() {
    "$kivora" >"$work/out.log" 2>&1 &
    app_pid=$!
    window=$(timeout 20 xdotool search --sync --name '^Kivora$' | head -1) || fail "no window"
    sleep 1
    xdotool windowfocus --sync "$window"
}

# SIGTERM is a quit: the program writes what is pending and ends by itself.
quit() {
    kill -TERM "$app_pid"
    for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$app_pid" 2>/dev/null && fail "the program did not quit"
    wait "$app_pid" || fail "the program ended with status $?"
    app_pid=
}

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
stored | grep -q '"text":"typed just before quitting"' || fail "the block's text was lost on quit"
[ -s "$work/out.log" ] && { cat "$work/out.log"; fail "the program wrote to the console"; }
echo "ok"
