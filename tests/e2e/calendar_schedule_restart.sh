#!/usr/bin/env bash
# Starts kivora with an empty home, opens "캘린더" from the sidebar, selects today with the
# arrow key, opens it with Enter, types a title and adds it with Enter, closes the dialog with
# Escape, quits, starts again and quits: the schedule must be stored under today's date key,
# once, with its title, both times.
set -euo pipefail
kivora=$1
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# The schedules stored under a date key whose title is `$2` (SQLite's JSON).
count_titled() {
    sqlite3 "$db" "select count(*) from preferences p,
                   json_each(json_extract(p.value, '\$.calendarSchedules.\"$1\"')) e
                   where p.key = 'kivora_workspace'
                     and json_extract(e.value, '\$.title') = '$2'" 2>/dev/null
}

# The window fills the screen at 1280 x 800: under the 50-high workspace header come the
# sidebar's "검색", "홈" and "캘린더", 28 high each.
calendar_x=60
calendar_y=122

start
today=$(date +%Y-%m-%d)
xdotool mousemove $calendar_x $calendar_y click 1
sleep 0.5
xdotool key Right # the first arrow selects today
sleep 0.2
xdotool key Return
sleep 0.5
xdotool type --delay 20 "E2E Meeting"
xdotool key Return
sleep 0.3
xdotool key Escape
sleep 0.3
quit

[ "$(count_titled "$today" "E2E Meeting")" = 1 ] ||
    fail "the schedule is not stored once under $today"

start
quit
[ "$(count_titled "$today" "E2E Meeting")" = 1 ] ||
    fail "the schedule is not under $today after a restart"
ls "$XDG_DATA_HOME/Kivora" | grep -q unreadable && fail "the stored document was refused"
[ -s "$work/out.log" ] && { cat "$work/out.log"; fail "the program wrote to the console"; }
echo "ok"
