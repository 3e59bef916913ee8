#!/usr/bin/env bash
# velquor-cli case: one case built from the command line, its joint analysis,
# bindings refused with the file unchanged, recompute, and verify.
set -u
cli="$1"
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data"
cd "$work" || exit 1

# Two skids on one surface, and the speed before both.
"$cli" solve sp1 --set 1=5 --set 2=0.5 --add-to case.vqx >/dev/null 2>&1 # record 1: no case
"$cli" case case.vqx set d1=20 --unit m --source "tape, skid 1" >/dev/null
"$cli" case case.vqx set d2=10 --unit m --source "tape, skid 2" >/dev/null
out=$("$cli" case case.vqx set surface_f=0.7 --unit none --vary 0.65..0.75 \
    --source "test skids 1-3, 2026-11-02"); rc=$?
check "set exit" 0 "$rc"
check "set says" "surface_f version 1 = 0.7 (no unit), 0.65..0.75 (uniform); source: test skids 1-3, 2026-11-02" "$out"
"$cli" case case.vqx details --number "2026-0147" --investigator "J. Doe" --agency "County" \
    --date 2026-11-01 --description "two skids, one surface" >/dev/null
out=$("$cli" solve sp1 --set 1=@d1 --set 2=@surface_f --add-to case.vqx 2>/dev/null); rc=$?
check "bound solve exit" 0 "$rc"
contains "bound box reads as bound" "bound: f = surface_f = 0.7" "$out"
contains "bound value typed" "[1] d = 20  m" "$out"
"$cli" solve sp1 --set 1=@d2 --set 2=@surface_f --add-to case.vqx >/dev/null 2>&1
out=$("$cli" solve sp5 --set 1=@2 --set 2=@3 --add-to case.vqx --json 2>/dev/null); rc=$?
check "chained solve exit" 0 "$rc"
contains "record result bound" '"shown":"Ss = record 2 s = 59.6794 KPH"' "$out"

out=$("$cli" case case.vqx)
contains "details shown" "case number: 2026-0147" "$out"
contains "binding shown" "box 1 <- record 2 box 0 = 59.6794 KPH" "$out"
out=$("$cli" case case.vqx --json)
contains "json variables" '"variables":[{"name":"d1","version":1,"value":20,"unit":"m","vary":"","source":"tape, skid 1"' "$out"
contains "json bindings" '"bindings":[{"box":1,"from":"record","record":2,"result_box":0' "$out"

# The joint analysis: the same figures as one skid of 30 m.
out=$("$cli" case case.vqx analyse --result 4 --above 75); rc=$?
check "analyse exit" 0 "$rc"
contains "joint band" "record 4  sp5  Sc (KPH): nominal 73.0921" "$out"
contains "joint percentiles" "95% band 70.5678 .. 75.5314" "$out"
contains "joint probability" "P(Sc >= 75) = 0.1298" "$out"
contains "exact range" "range: 70.4333 .. 75.6575 KPH" "$out"
contains "sensitivity" "surface_f: at its low end 70.4333, at its high end 75.6575, share 100.00%" "$out"
single=$("$cli" solve sp1 --set 1=30 --set 2=0.7 --vary 2=0.65..0.75 --above 75)
contains "single analysis agrees" "P(s >= 75) = 0.1298" "$single"
first=$("$cli" case case.vqx analyse --mc 3000 --seed 5 --result 4 --json)
second=$("$cli" case case.vqx analyse --mc 3000 --seed 5 --result 4 --json)
check "same seed, same bytes" "$first" "$second"
contains "json result" '"result":{"record":4,"has_answer":true,"low":{"value":70.4332' "$first"
contains "json variables named" '"variables":[{"name":"d1","version":1,"value":20,"unit":"m","low":null' "$first"

usage() { # name, expected text on stderr, arguments...
    local name="$1" says="$2"
    shift 2
    local err
    err=$("$cli" "$@" 2>&1 >/dev/null)
    check "$name: exit" 2 "$?"
    contains "$name: says" "$says" "$err"
}
usage "above without result" "--above needs --result N" case case.vqx analyse --above 75
usage "result not a record" "--result takes a record number" case case.vqx analyse --result x
usage "result not in the case" "--result: record 9 is not in the case" case case.vqx analyse --result 9
usage "unit unknown" "--unit: \"furlong\" is not a unit" case case.vqx set d3=1 --unit furlong
usage "unit missing" "--unit U is required" case case.vqx set d3=1
usage "vary malformed" "--vary abc" case case.vqx set d3=1 --unit m --vary abc
usage "rho beyond one" "RHO must be a number from -1 to 1" case case.vqx correlate d1 d2 1.5
usage "binding without a file" "give --add-to FILE" solve sp1 --set 1=@d1

# Refusals: exit 1 with the message, and the file as it was.
refused() { # name, expected text on stderr, arguments...
    local name="$1" says="$2"
    shift 2
    local before err
    before=$(sha256sum case.vqx)
    err=$("$cli" "$@" 2>&1 >/dev/null)
    check "$name: exit" 1 "$?"
    contains "$name: says" "$says" "$err"
    check "$name: file unchanged" "$before" "$(sha256sum case.vqx)"
}
refused "loop" "record 5 is not stored before this calculation, which becomes record 5" \
    solve sp5 --set 1=@5 --set 2=@3 --add-to case.vqx
refused "units" "case variable d1 is in \"m\" and box 0 (a) takes \"m/s/s\"" \
    solve ac1 --set 0=@d1 --set 1=0.7 --add-to case.vqx
refused "record missing" "there is no record 0 with a stored result" \
    solve sp5 --set 1=@0 --set 2=@3 --add-to case.vqx
refused "not a result" "box 1 of record 2 is not a result of it (its results: box 0)" \
    solve sp5 --set 1=@2.1 --set 2=@3 --add-to case.vqx
refused "name taken" "the name \"D1\" is taken: the case has \"d1\"" \
    case case.vqx set D1=3 --unit m
refused "name malformed" "\"1d\" cannot name a case variable" case case.vqx set 1d=3 --unit m
refused "unit of a new version" "case variable d1 is in \"m\"; a new version keeps its unit" \
    case case.vqx set d1=3 --unit ft
refused "correlation with nothing" "the case has no variable \"d9\"" \
    case case.vqx correlate d1 d9 0.5

# Three correlations that cannot hold together are refused.
"$cli" case case.vqx set a=1 --unit none --vary normal:1,0.1 >/dev/null
"$cli" case case.vqx set b=1 --unit none --vary normal:1,0.1 >/dev/null
"$cli" case case.vqx set c=1 --unit none --vary normal:1,0.1 >/dev/null
out=$("$cli" case case.vqx correlate a b 0.5); rc=$?
check "correlate exit" 0 "$rc"
check "correlate says" "a and b: correlation 0.5" "$out"
"$cli" case case.vqx correlate b c 0.5 >/dev/null
refused "matrix not semi-definite" "the correlations of a, b and c cannot hold together" \
    case case.vqx correlate a c -0.9

# A new d1: recompute solves records 2 and 4 again and marks them superseded.
"$cli" case case.vqx set d1=21 --unit m --source "measured again" >/dev/null
out=$("$cli" case case.vqx recompute 2>/dev/null); rc=$?
check "recompute exit" 0 "$rc"
contains "record 2 again" "stored as record 5; record 2 superseded by record 5" "$out"
contains "record 4 again" "stored as record 6; record 4 superseded by record 6" "$out"
contains "two solved" "2 records solved again" "$out"
out=$("$cli" case case.vqx)
contains "old marked" "record 2  sp1  Speed from skidmarks  (superseded by record 5)" "$out"
contains "new bound to version 2" "box 1 <- d1 version 2 = 21 m" "$out"
contains "chain follows" "box 1 <- record 5 box 0 = 61.1532 KPH" "$out"
out=$("$cli" case case.vqx recompute 2>/dev/null)
contains "nothing left" "nothing to recompute" "$out"
out=$("$cli" case case.vqx analyse --mc 2000 --seed 3 --result 6 --below 74 --store); rc=$?
check "stored analysis exit" 0 "$rc"
contains "stored analysis says" "stored in the file as joint analysis 1; verify runs it again" "$out"
out=$("$cli" verify case.vqx); rc=$?
check "verify exit" 0 "$rc"
contains "verify case" "case: its tables and every binding hold" "$out"
contains "verify ok" "6 records, 0 failed, 0 not verifiable; verified" "$out"

# A stored variable edited behind the program's back is named.
cp case.vqx edited.vqx
sqlite3 edited.vqx "UPDATE CaseVariables SET Value = 0.72 WHERE Name = 'surface_f'"
out=$("$cli" verify edited.vqx); rc=$?
check "edited exit" 1 "$rc"
contains "edited row named" "case: case variable surface_f version 1: the stored row does not match its hash (edited)" "$out"
contains "stored analysis no longer the same" "case: stored joint analysis 1 (" "$out"
contains "edited binding named" "case: record 3 box 2: the bound input 0.7 is not case variable surface_f version 1 (0.72)" "$out"

# A file without a case verifies as before: no case line.
"$cli" solve sp1 --set 1=5 --set 2=0.5 --add-to plain.vqx >/dev/null 2>&1
out=$("$cli" verify plain.vqx)
check "no case line" 0 "$(grep -c '^case' <<<"$out")"

finish
