# Sourced by the end-to-end tests after setting `kivora` to the program under test: a temporary
# HOME and runtime folder, a private Xvfb at 1280 x 800, and what the tests share: `fail`,
# `start` and `quit`; `db` is the program's database, `work` a folder removed at the end.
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

