#!/usr/bin/env bash
# Another program holds the database locked while kivora saves: the save fails, and once the
# lock is gone the change is stored by itself, with no further edit. Then, under a lock that
# does not go, SIGTERM: the unsaved work goes to a private recovery file beside the database,
# stderr says so, the exit status says so, and the program ends after two seconds of trying.
kivora=$1
source "$(dirname "$0")/lib.sh"

# Holds a write lock on the database for `$1` seconds, in the background.
lock() {
    { echo "BEGIN IMMEDIATE;"; sleep "$1"; echo "COMMIT;"; } 2>/dev/null | sqlite3 "$db" >/dev/null 2>&1 &
    lock_pid=$!
    # Until another writer is refused: the lock is held.
    for _ in $(seq 100); do
        sqlite3 "$db" "BEGIN IMMEDIATE; ROLLBACK;" >/dev/null 2>&1 || return 0
        sleep 0.05
    done
    fail "the database could not be locked"
}

start
xdotool key ctrl+s # the first save makes the database
sleep 1

lock 8
xdotool key ctrl+n
sleep 0.5
xdotool key Return # a note
sleep 0.5
xdotool type --delay 20 "Saved After The Lock"
stored | grep -q 'Saved After The Lock' && fail "stored although the database was locked"
wait "$lock_pid"
wait_stored 'Saved After The Lock' 20 || fail "the change was not stored once the lock went"

lock 15
xdotool key ctrl+a
xdotool type --delay 20 "Kept In A Copy"
sleep 1
began=$(date +%s)
quit 6
[ "$status" -ne 0 ] || fail "a quit that could not save ended with status 0"
[ "$status" -eq 3 ] || fail "status $status, not the one that names a recovery file"
[ $(( $(date +%s) - began )) -le 4 ] || fail "the quit took longer than its two seconds of patience"
copy=$(ls "$data"/kivora_workspace-unsaved-*.json 2>/dev/null | head -1)
[ -n "$copy" ] || fail "no recovery file"
grep -q 'Kept In A Copy' "$copy" || fail "the recovery file lacks the change"
[ "$(stat -c %a "$copy")" = 600 ] || fail "the recovery file is readable by others"
grep -q "$copy" "$work/out.log" || { cat "$work/out.log"; fail "stderr does not name the file"; }
wait "$lock_pid"
stored | grep -q 'Kept In A Copy' && fail "the locked database was written"
echo "ok"
