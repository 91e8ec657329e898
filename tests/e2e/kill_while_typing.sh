#!/usr/bin/env bash
# Kills kivora with SIGKILL at random moments while it types and saves, twenty times: after
# each kill the database must pass SQLite's integrity check and the stored document must be a
# workspace kivora-cli accepts.
kivora=$1
cli=$2
source "$(dirname "$0")/lib.sh"

RANDOM=7 # the same moments on every run
for round in $(seq 20); do
    start 0.5
    if [ "$round" -eq 1 ]; then
        xdotool key ctrl+n
        sleep 0.4
        xdotool key Return # a note whose title every round types into
        sleep 0.4
    fi
    xdotool type --delay 15 "round $round typing and saving " &
    typer=$!
    sleep "$(( RANDOM % 1500 + 300 ))e-3"
    kill -9 "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=
    kill "$typer" 2>/dev/null || true
    wait "$typer" 2>/dev/null || true
    [ -f "$db" ] || continue # killed before the first save
    check=$(sqlite3 "$db" "pragma integrity_check")
    [ "$check" = ok ] || fail "round $round: integrity check says $check"
    stored >"$work/stored.json"
    "$cli" validate "$work/stored.json" >/dev/null || fail "round $round: the stored document is no workspace"
done
stored | grep -q 'round' || fail "nothing typed was ever stored"
echo "ok"
