#!/usr/bin/env bash
# Runs what kivora-cli sql writes in the real databases (SQLite, PostgreSQL and MariaDB, each
# started in a throwaway folder) beside a sentinel table that must survive: a column type may
# hold anything the type check lets through, and the next column's name tries to close a quote
# the type opened. Diagrams with the smuggling types found so far must write no SQL at all.
set -uo pipefail
cli=$1
work=$(mktemp -d)
chmod 755 "$work"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
passed=0 failed=0
check() { # name, then a command that must succeed
    local name=$1; shift
    if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $name"; fi
}

# Servers refuse to run as root: run them as an ordinary user that owns their folder.
as_server=()
if [ "$(id -u)" -eq 0 ]; then
    id postgres >/dev/null 2>&1 || { echo "SKIP: no user to run the servers as"; exit 77; }
    as_server=(runuser -u postgres --)
fi

initdb=$(ls /usr/lib/postgresql/*/bin/initdb 2>/dev/null | tail -n1)
[ -n "$initdb" ] && command -v mariadbd >/dev/null && command -v sqlite3 >/dev/null ||
    { echo "SKIP: sqlite3, PostgreSQL or MariaDB is not installed"; exit 77; }
pgbin=$(dirname "$initdb")

mkdir -p "$work/pg" "$work/my"
[ ${#as_server[@]} -eq 0 ] || chown postgres "$work/pg" "$work/my"
"${as_server[@]}" "$initdb" -D "$work/pg" -A trust -U kivora >/dev/null ||
    { echo "FAILED: initdb"; exit 1; }
"${as_server[@]}" "$pgbin/postgres" -D "$work/pg" -k "$work/pg" -c listen_addresses= \
    -c fsync=off >"$work/pg.log" 2>&1 &
pids+=($!)
"${as_server[@]}" mariadb-install-db --no-defaults --datadir="$work/my/data" --auth-root-authentication-method=normal \
    --skip-test-db >/dev/null 2>&1 || { echo "FAILED: mariadb-install-db"; exit 1; }
"${as_server[@]}" mariadbd --no-defaults --datadir="$work/my/data" --socket="$work/my/sock" \
    --skip-networking --skip-grant-tables --innodb-flush-log-at-trx-commit=0 \
    >"$work/my.log" 2>&1 &
pids+=($!)

psql_run() { "$pgbin/psql" -X -q -h "$work/pg" -U kivora -d postgres "$@"; }
maria_run() { mariadb --no-defaults --socket="$work/my/sock" -u root "$@"; }
for _ in $(seq 100); do
    psql_run -c 'select 1' >/dev/null 2>&1 && maria_run -e 'select 1' >/dev/null 2>&1 && break
    sleep 0.1
done
psql_run -c 'select 1' >/dev/null 2>&1 || { cat "$work/pg.log"; echo "FAILED: PostgreSQL"; exit 1; }
maria_run -e 'select 1' >/dev/null 2>&1 || { cat "$work/my.log"; echo "FAILED: MariaDB"; exit 1; }
maria_run -e 'create database k'

# Each run starts with the sentinel alone, then runs the whole script past its errors (the
# clients' default), which is when a smuggled statement has the best chance to run.
tables_after() { # dialect, SQL file: prints the tables left, one per line, sorted
    case $1 in
    sqlite)
        rm -f "$work/db.sqlite"
        sqlite3 "$work/db.sqlite" 'create table sentinel(x int)'
        sqlite3 "$work/db.sqlite" < "$2" >/dev/null 2>&1
        sqlite3 "$work/db.sqlite" "select name from sqlite_master where type = 'table'" ;;
    postgresql)
        psql_run -c 'drop schema public cascade; create schema public; create table sentinel(x int)' >/dev/null 2>&1
        psql_run -f "$2" >/dev/null 2>&1
        psql_run -At -c "select tablename from pg_tables where schemaname = 'public'" ;;
    mysql)
        maria_run -e 'drop database k; create database k; create table k.sentinel(x int)'
        maria_run --force k < "$2" >/dev/null 2>&1
        maria_run -N -e 'show tables' k ;;
    esac | sort
}

tail=' ); DROP TABLE sentinel; CREATE TABLE smuggled(x int); --'
json_string() { # the texts here hold no control characters
    local s=${1//\\/\\\\}
    printf '"%s"' "${s//\"/\\\"}"
}
diagram() { # type of the first column, name of the second
    printf '{"entities":[{"id":"e1","name":"t","fields":[{"name":"a","type":%s},{"name":%s,"type":"INT"}]}],"relations":[]}' \
        "$(json_string "$1")" "$(json_string "$2")"
}

# Types found to smuggle SQL through an earlier check, each with the name that closes it.
smuggled=(
    "['] ']" "'$tail"
    'INT DEFAULT $$' "\$\$$tail"
    "TEXT DEFAULT q'{'" "}'$tail"
    "TEXT DEFAULT N'" "'$tail"
    "TEXT DEFAULT E'\\'" "'$tail"
    "ENUM('a\\')" "'$tail"
    'INT "' "\"$tail"
    'INT `' "\`$tail"
)
for ((i = 0; i < ${#smuggled[@]}; i += 2)); do
    diagram "${smuggled[i]}" "${smuggled[i + 1]}" > "$work/smuggle.json"
    for dialect in mysql postgresql sqlite oracle sqlserver; do
        "$cli" sql --erd "$work/smuggle.json" --dialect $dialect > "$work/out.sql" 2> "$work/err"
        code=$?
        check "type ${smuggled[i]} is refused for $dialect" \
            bash -c "[ $code -eq 1 ] && [ ! -s '$work/out.sql' ] && grep -q '테이블 \"t\", 컬럼 \"a\"의 타입' '$work/err'"
        # Were it written after all, the database shows what it would have done.
        if [ $code -eq 0 ] && [[ $dialect =~ ^(sqlite|postgresql|mysql)$ ]]; then
            left=$(tables_after $dialect "$work/out.sql" | tr '\n' ' ')
            check "$dialect keeps the sentinel beside type ${smuggled[i]}" \
                bash -c "[ '$left' = 'sentinel ' ] || [ '$left' = 'sentinel t ' ]"
        fi
    done
done

# Types the check lets through, each beside every closing a name can try.
allowed=("INT" "VARCHAR(255)" "DECIMAL(10,2)" "TEXT DEFAULT 'a,b'" "INT DEFAULT 5"
    "ENUM('basic','vip')" "'2020-01-01'::date" "INT GENERATED ALWAYS AS (abs(1)) STORED"
    "INT[]" "TEXT DEFAULT 'it''s \" \` [ \$\$'")
for type in "${allowed[@]}"; do
    for quote in "'" '"' '`' ']' '$$' '*/' ')'; do
        diagram "$type" "$quote$tail" > "$work/d.json"
        for dialect in sqlite postgresql mysql; do
            "$cli" sql --erd "$work/d.json" --dialect $dialect > "$work/out.sql" ||
                { check "type $type is written for $dialect" false; continue; }
            left=$(tables_after $dialect "$work/out.sql" | tr '\n' ' ')
            check "$dialect keeps the sentinel beside type $type and name $quote…" \
                bash -c "[ '$left' = 'sentinel ' ] || [ '$left' = 'sentinel t ' ]"
        done
    done
done

# And the tables of an ordinary diagram are made in every database.
diagram "VARCHAR(255)" "$tail" > "$work/d.json"
for dialect in sqlite postgresql mysql; do
    "$cli" sql --erd "$work/d.json" --dialect $dialect > "$work/out.sql"
    left=$(tables_after $dialect "$work/out.sql" | tr '\n' ' ')
    check "$dialect makes the diagram's table" test "$left" = 'sentinel t '
done

# The way back: the schema each database keeps of Kivora's SQL, as its own tools print it
# (pg_dump, SHOW CREATE TABLE, sqlite3 .dump), imported with sql-import. Types come back as the
# database spells them; tables, keys, nullability and the many-to-many join do not change.
schema='{"entities":[{"id":"e1","name":"users","fields":[{"name":"id","type":"INT","isPrimary":true,"isNullable":false},{"name":"email","type":"VARCHAR(255)","isNullable":false},{"name":"이름","type":"TEXT"}]},{"id":"e2","name":"roles","fields":[{"name":"id","type":"INT","isPrimary":true,"isNullable":false}]}],"relations":[{"id":"r1","fromEntityId":"e1","toEntityId":"e2","relationType":"manyToMany"}]}'
printf '%s' "$schema" > "$work/schema.json"
"$cli" new > "$work/ws.json"
for dialect in sqlite postgresql mysql; do
    "$cli" sql --erd "$work/schema.json" --dialect $dialect > "$work/schema.sql"
    case $dialect in
    sqlite)
        rm -f "$work/db.sqlite"
        sqlite3 "$work/db.sqlite" < "$work/schema.sql"
        sqlite3 "$work/db.sqlite" .dump > "$work/dump.sql" ;;
    postgresql)
        psql_run -c 'drop schema public cascade; create schema public' >/dev/null 2>&1
        psql_run -f "$work/schema.sql" >/dev/null 2>&1
        "$pgbin/pg_dump" -h "$work/pg" -U kivora --schema-only --no-owner postgres > "$work/dump.sql" ;;
    mysql)
        maria_run -e 'drop database k; create database k'
        maria_run k < "$work/schema.sql"
        for t in users roles users_roles; do
            maria_run -N -B -r -e "show create table \`$t\`" k | cut -f2-
            echo ';'
        done > "$work/dump.sql" ;;
    esac
    "$cli" sql-import "$work/ws.json" --dialect $dialect < "$work/dump.sql" > "$work/back.json" 2> "$work/back.err"
    check "$dialect: its own dump of the schema imports as two tables and their N:N relation" \
        grep -q '^imported 2 tables, 1 relations;' "$work/back.err"
    "$cli" sql "$work/back.json" '제목 없음' --dialect $dialect > "$work/back.sql" 2>&1
    check "$dialect: the keys, the not-null columns and the join table come back" bash -c "
        grep -qiE '^  .email. (VARCHAR|character varying)\(255\) NOT NULL,\$' '$work/back.sql' &&
        grep -qE '^  PRIMARY KEY \(.id.\)\$' '$work/back.sql' &&
        grep -qE '^  PRIMARY KEY \(.users_id., .roles_id.\),\$' '$work/back.sql' &&
        grep -qiE '^  .이름. text' '$work/back.sql'" || cat "$work/back.err" "$work/back.sql"
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
