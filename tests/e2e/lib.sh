# Shared by the end-to-end scripts: a private home and X server, the program started and quit,
# and its stored document read with sqlite3. Source it after setting `kivora` to the program.
set -euo pipefail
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
export XDG_STATE_HOME=$HOME/.local/state XDG_CACHE_HOME=$HOME/.cache
export XDG_RUNTIME_DIR=$work/runtime
unset DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM WAYLAND_DISPLAY
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
data=$XDG_DATA_HOME/Kivora
db=$data/kivora.sqlite3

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
    sleep "${1:-1}"
    xdotool windowfocus --sync "$window"
}

# Sends SIGTERM, a quit, and waits up to `$1` seconds (5 by default) for the program to end by
# itself; leaves its exit status in `status`.
quit() {
    kill -TERM "$app_pid"
    local tries=$(( ${1:-5} * 20 ))
    for _ in $(seq "$tries"); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$app_pid" 2>/dev/null && fail "the program did not quit"
    status=0
    wait "$app_pid" || status=$?
    app_pid=
}

# Waits up to `$2` seconds for the stored document to contain `$1`.
wait_stored() {
    for _ in $(seq $(( $2 * 10 ))); do stored | grep -q "$1" && return 0; sleep 0.1; done
    return 1
}
