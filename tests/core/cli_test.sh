#!/usr/bin/env bash
# Drives kivora-cli as support staff and scripts do: new, validate, normalize, sql, sql-import,
# search, markdown and ics.
set -uo pipefail
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
check() { # name, then a command that must succeed
    local name=$1; shift
    if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $name"; fi
}

"$cli" new > "$work/new.json"
check "new prints a document that validates" "$cli" validate "$work/new.json"
check "validate reads standard input" bash -c "'$cli' validate - < '$work/new.json'"
check "new holds the welcome page" grep -q '"title":"시작하기"' "$work/new.json"

"$cli" normalize "$work/new.json" > "$work/once.json"
"$cli" normalize - < "$work/once.json" > "$work/twice.json"
check "normalize keeps the app's own output as it is" cmp -s "$work/new.json" "$work/once.json"
check "normalize is stable" cmp -s "$work/once.json" "$work/twice.json"

cat > "$work/pretty.json" <<'DOC'
{
  "workspaceId": "ws_1",
  "lastSyncedAt": "2025-03-07T00:00:00Z",
  "blocks": { "b1": { "id": "b1", "custom": { "x": 1.50, "y": 100 }, "pageId": "p" } },
  "extra": true
}
DOC
"$cli" normalize "$work/pretty.json" > "$work/pretty.out"
expected='{"version":"1.0.0","workspaceId":"ws_1","workspaceName":"My Kivora","pages":{},"blocks":{"b1":{"id":"b1","custom":{"x":1.5,"y":100},"pageId":"p"}},"rootPageIds":[],"calendarSchedules":{},"settings":{"theme":"system","defaultFont":"Inter","timezone":"Asia/Seoul"},"lastSyncedAt":"2025-03-07T09:00:00.000"}'
check "normalize writes the saved form, keeps block keys and the sync time" \
    test "$(cat "$work/pretty.out")" = "$expected"

printf '{"workspaceId":"w","pages":{"page_x":{"id":"page_x","createdAt":"someday","updatedAt":"2025-03-07"}}}' > "$work/bad.json"
"$cli" validate "$work/bad.json" > /dev/null 2> "$work/bad.err"
check "validate exits 1 on a bad value" test $? -eq 1
check "validate names the bad value in one line" \
    bash -c "[ \$(wc -l < '$work/bad.err') -eq 1 ] && grep -q '^pages.page_x.createdAt: ' '$work/bad.err'"
echo '[1,2]' | "$cli" validate - 2> /dev/null
check "validate refuses a JSON array" test $? -eq 1
"$cli" validate "$work/missing.json" 2> /dev/null
check "an unreadable file is exit 2" test $? -eq 2
"$cli" frobnicate > /dev/null 2>&1
check "an unknown command is exit 2" test $? -eq 2

# A diagram page: its name and comment try to break out of their quotes and comment line.
diagram='{"entities":[{"id":"e1","name":"us`ers","comment":"회원\nDROP TABLE x;","x":0.0,"y":0.0,"fields":[{"id":"f1","name":"id","type":"INT","isPrimary":true,"isNullable":false}]}],"relations":[]}'
diagram_json=$(printf '%s' "$diagram" | sed 's/\\/\\\\/g; s/"/\\"/g')
cat > "$work/erd.json" <<DOC
{"workspaceId":"w","pages":{"page_e":{"id":"page_e","title":"스키마","pageType":"erd","blockIds":["b1"],"createdAt":"2025-03-07","updatedAt":"2025-03-07"}},
 "blocks":{"b1":{"id":"b1","type":"erdCanvas","pageId":"page_e","text":"$diagram_json","createdAt":"2025-03-07","updatedAt":"2025-03-07"}},"rootPageIds":["page_e"]}
DOC
"$cli" sql "$work/erd.json" 스키마 --dialect mysql > "$work/by-title.sql"
"$cli" sql "$work/erd.json" page_e --dialect mysql > "$work/by-id.sql"
printf '%s' "$diagram" > "$work/diagram.json"
"$cli" sql --erd "$work/diagram.json" --dialect mysql > "$work/bare.sql"
check "sql finds the page by title and by id, and reads a bare diagram" \
    bash -c "cmp -s '$work/by-title.sql' '$work/by-id.sql' && cmp -s '$work/by-id.sql' '$work/bare.sql'"
check "a backtick in a MySQL name is doubled" grep -q 'CREATE TABLE `us``ers`' "$work/bare.sql"
check "a comment stays on its line" grep -qx -- '-- 회원 DROP TABLE x;' "$work/bare.sql"
# A column type that would end its definition: no SQL at all, and the app's sentence.
printf '%s' '{"entities":[{"id":"e1","name":"users","fields":[{"id":"f1","name":"id","type":"INT); DROP TABLE t; --"}]}]}' \
    > "$work/smuggle.json"
"$cli" sql --erd "$work/smuggle.json" --dialect postgresql > "$work/smuggle.sql" 2> "$work/smuggle.err"
check "a type that could end its column is exit 1" test $? -eq 1
check "a refused diagram writes no SQL" test ! -s "$work/smuggle.sql"
check "the refusal names the table and the column" grep -qx \
    '테이블 "users", 컬럼 "id"의 타입을 고쳐 주세요: 세미콜론(;)이 들어 있습니다.' "$work/smuggle.err"
"$cli" sql "$work/erd.json" 없음 --dialect mysql > /dev/null 2>&1
check "sql for an unknown page is exit 1" test $? -eq 1
"$cli" sql "$work/erd.json" page_e --dialect db2 > /dev/null 2>&1
check "an unknown dialect is exit 2" test $? -eq 2

"$cli" search "$work/new.json" "페이지" --json > "$work/search.json"
check "search --json lists the hits with every key in order" grep -q \
    '^\[{"pageId":"page_[0-9a-f]*","title":"시작하기","icon":"👋","snippet":"첫 번째 페이지 만들기","matchType":"content","score":50},' \
    "$work/search.json"
"$cli" search "$work/new.json" "노트" > "$work/search.txt"
check "search prints one line per hit, best first" \
    bash -c "[ \$(wc -l < '$work/search.txt') -eq 2 ] && head -1 '$work/search.txt' | grep -q \$'^100\ttitle\t'"

"$cli" --help > "$work/help.txt"
check "--help prints the usage and exits 0" grep -q 'kivora-cli search FILE QUERY' "$work/help.txt"
check "--help says how search escapes its fields" grep -qF 'a tab as \t' "$work/help.txt"

# Valid JSON in any form: a byte-order mark, white space, integers beyond 64 bits and reals
# beyond double, which the block keeps exactly as written.
printf '\xef\xbb\xbf{ "workspaceId": "w", "extra": [18446744073709551616],\n "blocks": {"b": {"id": "b", "n": [18446744073709551616, -9223372036854775809, 9223372036854775808, 1e400]}} }' > "$work/numbers.json"
check "a document with a byte-order mark and huge numbers validates" "$cli" validate "$work/numbers.json"
check "huge numbers in a block are written back as they were read" grep -qF \
    '"blocks":{"b":{"id":"b","n":[18446744073709551616,-9223372036854775809,9223372036854775808,1e400]}}' \
    <("$cli" normalize "$work/numbers.json")
printf '{"workspaceId":"w",\n "pages": {,}}' > "$work/broken.json"
"$cli" validate "$work/broken.json" 2> "$work/broken.err"; rc=$?
check "a syntax error is exit 1 and says where" \
    bash -c "[ $rc -eq 1 ] && grep -q 'line 2, column 12' '$work/broken.err'"
truncate -s 1000000001 "$work/huge.json" # sparse: takes neither disk nor time
"$cli" validate "$work/huge.json" 2> "$work/huge.err"; rc=$?
check "a file over 1 GB is refused before it is read, exit 2" \
    bash -c "[ $rc -eq 2 ] && grep -q 'larger than 1000000000 bytes' '$work/huge.err'"
"$cli" validate /dev/zero 2> "$work/zero.err"; rc=$?
check "an endless stream of zeros is refused at once, exit 2" \
    bash -c "[ $rc -eq 2 ] && grep -q 'not a text file' '$work/zero.err'"

# Titles and ids with tabs, line breaks and backslashes stay one field on one line.
printf '%s' '{"workspaceId":"w","pages":{"p\tq":{"id":"p\tq","title":"탭\t줄\n역\\슬래시","createdAt":"2025-03-07","updatedAt":"2025-03-07"}},"rootPageIds":["p\tq"]}' > "$work/tabs.json"
"$cli" search "$work/tabs.json" "탭" > "$work/tabs.txt"
check "search escapes tabs, line breaks and backslashes inside fields" \
    test "$(cat "$work/tabs.txt")" = "$(printf '100\ttitle\tp\\tq\t탭\\t줄\\n역\\\\슬래시\t')"

# Markdown: a page, and the whole workspace as a folder whose names cannot leave it.
cat > "$work/notes.json" <<'DOC'
{"workspaceId":"w","pages":{
 "page_a":{"id":"page_a","title":"메모 *별*","blockIds":["b1","b2","b3"],"children":["page_c"],"createdAt":"2025-03-07","updatedAt":"2025-03-07"},
 "page_c":{"id":"page_c","title":"../../탈출","parentId":"page_a","createdAt":"2025-03-07","updatedAt":"2025-03-07"},
 "page_d":{"id":"page_d","title":"메모 *별*","createdAt":"2025-03-07","updatedAt":"2025-03-07"}},
 "blocks":{"b1":{"id":"b1","type":"heading2","text":"# 소제목","pageId":"page_a","createdAt":"2025-03-07","updatedAt":"2025-03-07"},
  "b2":{"id":"b2","type":"todo","text":"할 일","checked":true,"pageId":"page_a","createdAt":"2025-03-07","updatedAt":"2025-03-07"},
  "b3":{"id":"b3","type":"pageLink","text":"하위","linkedPageId":"page_c","pageId":"page_a","createdAt":"2025-03-07","updatedAt":"2025-03-07"}},
 "rootPageIds":["page_a","page_d"],
 "calendarSchedules":{"2025-03-07":[{"id":"1","title":"회의","startTime":{"hour":9,"minute":30},"endTime":{"hour":10,"minute":0},"colorIndex":2,"reminderMinutes":[10]}]}}
DOC
"$cli" markdown "$work/notes.json" page_a > "$work/page.md"
check "markdown prints the title, escaped, then the blocks" \
    test "$(cat "$work/page.md")" = "$(printf '# 메모 \\*별\\*\n\n## \\# 소제목\n\n- [x] 할 일\n\n[하위](%s \"page_c\")' '메모%20_별_/_.._탈출.md')"
"$cli" markdown "$work/notes.json" --all "$work/out" > /dev/null
check "markdown --all writes one file per page, a child in its parent's folder, names unique" \
    test -f "$work/out/메모 _별_.md" -a -f "$work/out/메모 _별_/_.._탈출.md" -a -f "$work/out/메모 _별_ (2).md"
check "no file is written outside the chosen folder" \
    test "$(find "$work" -name '*탈출*' -not -path "$work/out/*" | wc -l)" -eq 0
"$cli" markdown "$work/notes.json" 없음 > /dev/null 2>&1
check "markdown of an unknown page is exit 1" test $? -eq 1

"$cli" ics "$work/notes.json" > "$work/cal.ics"
check "ics prints an event in the workspace's zone, with its zone defined" \
    bash -c "grep -q \$'^DTSTART;TZID=Asia/Seoul:20250307T093000\r\$' '$work/cal.ics' && grep -q \$'^TZID:Asia/Seoul\r\$' '$work/cal.ics'"
check "ics writes the reminder and the colour" \
    bash -c "grep -q \$'^TRIGGER:-PT10M\r\$' '$work/cal.ics' && grep -q \$'^COLOR:' '$work/cal.ics'"
# sql-import: SQL from standard input into a diagram page, through the controller.
"$cli" sql "$work/erd.json" page_e --dialect mysql > "$work/roundtrip.sql"
"$cli" sql-import "$work/erd.json" --dialect auto < "$work/roundtrip.sql" > "$work/imported.json" 2> "$work/imported.err"
check "sql-import makes a new diagram page and prints a document that validates" \
    "$cli" validate "$work/imported.json"
check "Kivora's own SQL imported into a new page writes the same SQL again" \
    bash -c "'$cli' sql '$work/imported.json' '제목 없음' --dialect mysql | cmp -s - '$work/roundtrip.sql'"
check "the summary says what was imported" \
    grep -qx 'imported 1 tables, 0 relations; skipped 0 statements' "$work/imported.err"
printf 'CREATE TABLE orders (id INT PRIMARY KEY, user_id INT REFERENCES "us`ers"(id));\nCREATE INDEX i ON orders (user_id);\n' \
    | "$cli" sql-import "$work/erd.json" --dialect postgresql 스키마 > "$work/merged.json" 2> "$work/merged.err"
check "sql-import into a page by title keeps its table and relates the new one" \
    bash -c "'$cli' sql '$work/merged.json' page_e --dialect sqlite | grep -qx -- '-- orders N:1 us\`ers'"
check "skipped statements are listed with their line and first words" \
    grep -qx 'skipped statement at line 2: CREATE INDEX' "$work/merged.err"
echo 'CREATE TABLE orders (id INT, user_id INT REFERENCES "us`ers"(id));' \
    | "$cli" sql-import "$work/erd.json" --dialect postgresql 2> "$work/outside.err" > /dev/null
check "a foreign key to a table the new page lacks is named" grep -qx \
    'foreign key of table orders to a table not in the diagram: us`ers' "$work/outside.err"
echo 'DROP TABLE x; SELECT 1;' | "$cli" sql-import "$work/erd.json" --dialect sqlite > "$work/none.json" 2> "$work/none.err"; rc=$?
check "SQL without a table is exit 1, prints no document and says why" \
    bash -c "[ $rc -eq 1 ] && [ ! -s '$work/none.json' ] && grep -q 'no CREATE TABLE could be read (2 statements skipped)' '$work/none.err'"
echo 'CREATE TABLE t (a INT);' | "$cli" sql-import "$work/new.json" --dialect sqlite 시작하기 > /dev/null 2>&1
check "sql-import into a page that is no diagram is exit 1" test $? -eq 1
echo 'CREATE TABLE t (a INT);' | "$cli" sql-import "$work/erd.json" --dialect sqlite 없음 > /dev/null 2>&1
check "sql-import into an unknown page is exit 1" test $? -eq 1
echo 'CREATE TABLE t (a INT);' | "$cli" sql-import - --dialect sqlite > /dev/null 2>&1
check "sql-import refuses - for FILE: standard input holds the SQL" test $? -eq 2
echo 'CREATE TABLE t (a INT);' | "$cli" sql-import "$work/erd.json" --dialect auto > /dev/null 2>&1
check "auto that cannot tell the dialect is exit 2" test $? -eq 2

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
