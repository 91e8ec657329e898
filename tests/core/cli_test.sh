#!/usr/bin/env bash
# Drives kivora-cli as support staff and scripts do: new, validate and normalize.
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

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
