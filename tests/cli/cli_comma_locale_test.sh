#!/usr/bin/env bash
# velquor-cli under a comma-decimal locale (CTest sets LC_ALL and LOCPATH):
# the same numbers as under "C", and a file stored under "C" verifies.
set -u
cli="$1"
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

# Nothing below proves anything unless the C library really reads this
# locale's comma (coreutils' printf applies the environment's locale, as Qt does).
decimal=$(printf '%s' "$(env printf '%.1f' 1)")
if [[ "$decimal" != "1,0" ]]; then
    echo "FAIL the comma-decimal locale is not in force (LC_ALL=${LC_ALL:-}, LOCPATH=${LOCPATH:-}): printf wrote [$decimal]"
    echo "0 passed, 1 failed"
    exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/velquor-comma-locale.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

out=$("$cli" solve sp1 --units metric --set 1=20 --set 2=0.7 --json); rc=$?
check "sp1 exit" 0 "$rc"
contains "sp1 metric speed" '"symbol":"s","value":"59.6794"' "$out"

out=$("$cli" solve di1 --category 5 --set 1=4 --set 2=10 --set 3=20 --json); rc=$?
check "di1 exit" 0 "$rc"
contains "di1 distance (a rule's constant 0.5)" '"symbol":"d","value":"60"' "$out"

# A file stored under "C", with an analysis, verified under the comma locale.
LC_ALL=C "$cli" solve sp1 --units metric --set 1=20 --set 2=0.7 --vary 2=0.65..0.75 \
    --mc 2000 --above 59.5 --add-to "$work/case.vqx" >/dev/null
check "store sp1 under C" 0 "$?"
LC_ALL=C "$cli" solve di1 --category 5 --set 1=4 --set 2=10 --set 3=20 \
    --add-to "$work/case.vqx" >/dev/null
check "store di1 under C" 0 "$?"
out=$("$cli" verify "$work/case.vqx"); rc=$?
check "verify exit" 0 "$rc"
contains "verify summary" "case.vqx: 2 records, 0 failed, 0 not verifiable" "$out"

# Every reading and writing of a number gives the bytes it gives under "C":
# boxes, ranges and their options, JSON, stored texts, working, conversions,
# the Formula Creator's evaluator.
same() { # name, arguments...
    local name="$1"
    shift
    local c comma
    c=$(LC_ALL=C "$cli" "$@" 2>&1)
    comma=$("$cli" "$@" 2>&1)
    check "$name: as under C" "$c" "$comma"
}
same "sp1 human" solve sp1 --units metric --set 1=20 --set 2=0.7
same "sp1 range and Monte Carlo" solve sp1 --units metric --set 1=20 --set 2=0.7 \
    --vary 1=19.5..20.5 --vary 2=±0.05 --mc 3000 --below 60.25
same "sp1 range JSON" solve sp1 --units metric --set 1=20 --set 2=0.7 \
    --vary 1=tri:19,20,21.5 --vary 2=normal:0.7,0.02 --mc 3000 --above 59.5 --json
same "english result" solve sp8 --units english --set 1=123.456 --set 2=0.731
same "result cut to the box" solve ac1 --set 1=1.5E-3
same "exponent result" solve ac1 --set 1=1.5E8
same "surfaces counted half to even" solve sp6 --units metric --category 15 --surfaces 2.5 \
    --set 1=30.5 --set 2=40.25
same "dump JSON" dump "$work/case.vqx" --json
same "dump CSV" dump "$work/case.vqx" --csv
same "verify JSON" verify "$work/case.vqx" --json
same "convert" convert 0 12.5
same "convert back" convert 3 0.3048 --reverse --json
same "eval" eval "a*b+c/d" a=2.5 b=6.25 c=1.5 d=0.3

# A pre-crash table's numbers are read and written with the point.
printf 'Time (sec),Speed (KPH)\n-0.5,72.5\n0.0,70.5\n' > "$work/table.csv"
out=$("$cli" edr "$work/table.csv" --json); rc=$?
check "precrash exit" 0 "$rc"
contains "precrash speeds read with the point" '"speed":[72.5,70.5]' "$out"
contains "precrash distance written with the point" '"distance_over_record_m":{"value":9.93055555555555' "$out"

finish
