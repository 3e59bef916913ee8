#!/usr/bin/env bash
# velquor-cli edr end to end: what is read, the answers, refused tables
# (exit 1, nothing imported) and usage errors (exit 2, naming the option).
set -u
cli="$1"
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/velquor-precrash.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

# 72 km/h, then braking at 0.7 g from -2 s, printed to whole km/h.
cat > "$work/braking.csv" <<'TABLE'
Time (sec),Speed (KPH),Service brake,Accelerator (%)
-5.0,72,OFF,20
-4.5,72,OFF,20
-4.0,72,OFF,20
-3.5,72,OFF,18
-3.0,72,OFF,10
-2.5,72,OFF,0
-2.0,72,OFF,0
-1.5,60,ON,0
-1.0,47,ON,0
-0.5,35,ON,0
0.0,23,ON,0
TABLE

out=$("$cli" edr "$work/braking.csv" --between -2 0); rc=$?
check "braking table exit" 0 "$rc"
contains "samples read" "Read: 11 samples, -5 .. 0 s, every 0.5 s" "$out"
contains "unit from the header" 'column "Speed (KPH)": speed (km/h, from the header)' "$out"
contains "distance over the record" "Distance over the record (-5 .. 0 s): 86.319 (84.931 .. 87.708) m" "$out"
contains "speed at the trigger" "Speed at 0 s: 23.00 (22.00 .. 24.00) km/h" "$out"
contains "drag factor" "drag factor 0.698 (0.661 .. 0.736)" "$out"
contains "brake onset" "came on between -2.500 and -1.500 s from the trigger" "$out"
contains "slip note" "note: braking was recorded and the wheel-slip allowance is 0 %" "$out"

# The same table from standard input, as JSON, with a stated slip and a 2 % band.
out=$("$cli" edr - --json --slip 10 --speed-tolerance 2% --lag 0 --at -1.75 < "$work/braking.csv"); rc=$?
check "json exit" 0 "$rc"
contains "json speed at -1.75" '"speed_at":{"time":-1.75,"unit":"km/h","speed":{"value":66,' "$out"
contains "json tolerances" '"speed":2,"speed_kind":"percent"' "$out"
check "json is one document" 1 "$(printf '%s' "$out" | python3 -c 'import json,sys; json.load(sys.stdin); print(1)')"

# The charts as a vector PDF: drawn, not pasted in as a picture.
out=$("$cli" edr "$work/braking.csv" --pdf "$work/charts.pdf" 2>/dev/null); rc=$?
check "pdf exit" 0 "$rc"
contains "pdf written" "Charts written to $work/charts.pdf" "$out"
check "pdf is a PDF" "%PDF" "$(head -c 4 "$work/charts.pdf")"
check "pdf holds no raster image" 0 "$(grep -a -c '/Subtype /Image' "$work/charts.pdf")"

# Sample numbers at a stated rate, speeds in mph named by the header.
printf 'Sample\tSpeed, vehicle indicated (MPH)\n-2\t30\n-1\t30\n0\t30\n' > "$work/samples.txt"
out=$("$cli" edr "$work/samples.txt" --rate 2); rc=$?
check "samples exit" 0 "$rc"
contains "samples as time" "Read: 3 samples, -1 .. 0 s, every 0.5 s" "$out"
contains "mph distance" "Distance over the record (-1 .. 0 s): 13.411 (13.133 .. 13.689) m" "$out"

# Refused tables: exit 1, every bad line with its number, nothing else printed.
printf 'Time (sec),Speed (KPH)\n-1.0,50\n-1.5,50\n-0.5,900\n' > "$work/bad.csv"
out=$("$cli" edr "$work/bad.csv" 2>"$work/err"); rc=$?
check "bad table exit" 1 "$rc"
contains "time goes back" "line 3: the time -1.5 s does not rise after -1 s" "$out"
contains "speed of 900" 'line 4: "900" in the column "Speed (KPH)": a speed must lie within 0 .. 400 km/h' "$out"
contains "nothing imported" "nothing imported" "$(cat "$work/err")"
[[ "$out" != *"Distance"* ]]; check "no answers from a refused table" 0 "$?"

: > "$work/empty.csv"
out=$("$cli" edr "$work/empty.csv" --json 2>/dev/null); rc=$?
check "empty exit" 1 "$rc"
contains "empty refused" '"imported":false,"refused":[{"line":0,"reason":"the text holds no table' "$out"

head -c 52428800 /dev/zero | tr '\0' '1' > "$work/large.csv"
out=$("$cli" edr "$work/large.csv" 2>/dev/null); rc=$?
check "50 MB exit" 1 "$rc"
contains "50 MB refused" "the text: the text holds 52428800 bytes" "$out"

"$cli" edr "$work/missing.csv" >/dev/null 2>&1; check "missing file" 1 "$?"

# Usage errors name the option.
usage() { # name, needle, arguments...
    local name="$1" needle="$2"
    shift 2
    local err
    err=$("$cli" edr "$work/braking.csv" "$@" 2>&1 >/dev/null)
    check "$name exit" 2 "$?"
    contains "$name names the option" "$needle" "$err"
}
usage "unknown unit" "--speed-unit" --speed-unit furlong
usage "rate of 0" "--rate" --rate 0
usage "between one time" "--between" --between 1
usage "between backwards" "--between" --between 0 -2
usage "tolerance without unit" "--speed-tolerance" --speed-tolerance 2
usage "slip of 100" "--slip" --slip 100
usage "negative lag" "--lag" --lag -1
usage "at text" "--at" --at soon
usage "two files" "one table file" "$work/braking.csv"

# Stored in a calculation file as records of their own, chained; verified
# by working the answers out again; a changed sample is named.
"$cli" solve ac1 --set 1=0.7 --add-to "$work/case.vqx" >/dev/null 2>&1
check "calculation file made" 0 "$?"
out=$("$cli" edr "$work/braking.csv" --between -2 0 --add-to "$work/case.vqx" --comment "first"); rc=$?
check "add-to exit" 0 "$rc"
contains "stored as record 1" "Stored as pre-crash record 1 of $work/case.vqx, hash " "$out"
"$cli" edr "$work/samples.txt" --rate 2 --slip 5 --add-to "$work/case.vqx" >/dev/null
check "second record exit" 0 "$?"
out=$("$cli" edr-verify "$work/case.vqx"); rc=$?
check "verify stored records exit" 0 "$rc"
contains "record 1 ok" "record 1 ($work/braking.csv): ok" "$out"
contains "record 2 ok" "record 2 ($work/samples.txt): ok" "$out"
out=$("$cli" verify "$work/case.vqx" 2>&1); rc=$?
check "the file verifies with its pre-crash records" 0 "$rc"
contains "verify checks the pre-crash records" "pre-crash: every record holds" "$out"

sqlite3 "$work/case.vqx" "UPDATE PrecrashRecords SET Samples = replace(Samples, '-1.5,60,ON', '-1.5,61,ON') WHERE Id = 1"
out=$("$cli" edr-verify "$work/case.vqx"); rc=$?
check "changed sample exit" 1 "$rc"
contains "changed sample named" 'sample 8 changed: now "-1.5,61,ON,0"' "$out"
contains "hash mismatch" "hash mismatch" "$out"
contains "answer worked out again" "answer differs: distance_over_record: stored 86.3194444444444" "$out"
contains "the next record still ok" "record 2 ($work/samples.txt): ok" "$out"
out=$("$cli" verify "$work/case.vqx" 2>&1); rc=$?
check "verify fails the file with a changed sample" 1 "$rc"
contains "verify names the changed sample" "pre-crash: record 1 ($work/braking.csv): sample 8 changed" "$out"
contains "verify says not verified" "NOT verified" "$out"

sqlite3 "$work/case.vqx" "DELETE FROM PrecrashRecords WHERE Id = 1"
out=$("$cli" edr-verify "$work/case.vqx" --json); rc=$?
check "removed record exit" 1 "$rc"
contains "the rest out of order and unlinked" '"ok":false,"findings":["out of order: stored as 2 at place 1","chain broken' "$out"

"$cli" edr "$work/braking.csv" --add-to "$work/nothing.vqx" >/dev/null 2>&1
check "add-to a missing file" 1 "$?"
usage "comment without add-to" "--comment" --comment lonely

finish
