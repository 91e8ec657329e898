#!/usr/bin/env bash
# Exports a note page from its sidebar menu ("Markdown으로 내보내기") and the calendar from its
# toolbar ("내보내기") through Qt's own file dialogs, the path typed into their name field; then
# starts again on a new database and imports both ("Markdown 가져오기" in the bottom menu, the
# calendar's "가져오기"): the page, its text and the schedule must be stored again, and stay so
# after a restart.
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
# The file dialog opens with the keyboard in its name field: the whole path goes there.
answer_dialog() {
    sleep 1
    xdotool key ctrl+a
    xdotool type --delay 10 "$1"
    xdotool key Return
}
# Moves the pointer first: a button answers a click once it knows the pointer is over it.
click_at() {
    xdotool mousemove "$1" "$2"
    sleep 0.3
    xdotool click 1
}
wait_file() {
    for _ in $(seq 50); do [ -s "$1" ] && return 0; sleep 0.1; done
    return 1
}

# The window fills the screen at 1280 x 800. Sidebar: "캘린더" under the header, the page rows
# from y 186 (the new page is the third, under 시작하기 and 프로젝트), the bottom menu's button
# at the bottom. The calendar's toolbar ends with "내보내기" and "가져오기".
calendar=(60 122)
third_page=(106 242)
bottom_button=(120 777)
export_button=(1114 24)
import_button=(1216 24)
out=$work/out
mkdir -p "$out"
today=$(date +%Y-%m-%d)

start
xdotool key ctrl+n
sleep 0.5
xdotool key Return # a note
sleep 0.5
xdotool type --delay 20 "E2E Export Page"
xdotool mousemove 500 215 click 1 # "클릭하여 계속 작성...": a first block
sleep 0.4
xdotool mousemove 520 212 click 1
sleep 0.3
xdotool type --delay 20 "exported line one"
sleep 0.3
xdotool mousemove "${third_page[@]}" click 3 # the row's menu
sleep 0.5
xdotool key Down Down Return # "즐겨찾기", then "Markdown으로 내보내기"
answer_dialog "$out/page.md"
wait_file "$out/page.md" || fail "the page was not exported"
grep -qx '# E2E Export Page' "$out/page.md" || fail "no title heading in $(cat "$out/page.md")"
grep -qx 'exported line one' "$out/page.md" || fail "no text in $(cat "$out/page.md")"
sleep 3.5 # the toast that says where lies over the calendar's buttons until it leaves

xdotool mousemove "${calendar[@]}" click 1
sleep 0.6
xdotool key Right # today
sleep 0.2
xdotool key Return
sleep 0.5
xdotool type --delay 20 "E2E Meeting"
xdotool key Return
sleep 0.3
xdotool key Escape
sleep 0.5
click_at "${export_button[@]}"
answer_dialog "$out/calendar.ics"
wait_file "$out/calendar.ics" || fail "the calendar was not exported"
grep -q 'SUMMARY:E2E Meeting' "$out/calendar.ics" || fail "no event in the .ics file"
quit
[ "$status" -eq 0 ] || fail "the program ended with status $status"

# A new database: what comes back comes from the files alone.
rm -rf "$data"
start
stored | grep -q 'E2E Export Page' && fail "the new database has the page already"
xdotool mousemove "${bottom_button[@]}" click 1
sleep 0.5
xdotool key Up Up Return # from the bottom: "설정", then "Markdown 가져오기"
answer_dialog "$out/page.md"
wait_stored '"title":"E2E Export Page"' 5 || fail "the imported page was not stored"
wait_stored '"text":"exported line one"' 5 || fail "the imported page's text was not stored"
sleep 3.5 # the toast that says so lies over the calendar's buttons until it leaves

xdotool mousemove "${calendar[@]}" click 1
sleep 0.6
click_at "${import_button[@]}"
answer_dialog "$out/calendar.ics"
for _ in $(seq 50); do [ "$(count_titled "$today" "E2E Meeting")" = 1 ] && break; sleep 0.1; done
[ "$(count_titled "$today" "E2E Meeting")" = 1 ] || fail "the schedule is not stored once under $today"
quit
[ "$status" -eq 0 ] || fail "the program ended with status $status"

start
quit
stored | grep -q '"text":"exported line one"' || fail "the page is gone after a restart"
[ "$(count_titled "$today" "E2E Meeting")" = 1 ] || fail "the schedule is gone after a restart"
ls "$data" | grep -q unreadable && fail "the stored document was refused"
[ -s "$work/out.log" ] && { cat "$work/out.log"; fail "the program wrote to the console"; }
echo "ok"
