#!/usr/bin/env bash
# velquor-cli solve --vary: the output, the JSON members, reproducible draws,
# the usage errors (exit 2, naming the option) and a quiet start without a display.
set -u
cli="$1"
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

out=$("$cli" solve sp1 --vary 1=20..24 --vary 2=0.65..0.75 --mc 20000); rc=$?
check "range exit" 0 "$rc"
contains "nominal typed into the boxes" "[1] d = 22  m" "$out"
contains "range" "range: 57.5085 .. 67.6701  (each end reached and proven within 1E-6 relative)" "$out"
contains "low end where" "lowest  57.5085 at d = 20, f = 0.65" "$out"
contains "Monte Carlo line" "Monte Carlo: 20000 samples, seed 1, 0 without an answer" "$out"
contains "sensitivity" "d: 20 -> 59.6794, 24 -> 65.3755; share 61.85%" "$out"

out=$("$cli" solve sp1 --set 1=22 --set 2=0.7 --vary 1=±2 --vary 2=+-0.05 --mc 1000 --below 60 --json); rc=$?
check "json exit" 0 "$rc"
contains "solve object kept" '"calculate_enabled":false,"add_to_file_enabled":false,"varied":[{"slot":1,"symbol":"d","given":"±2","shape":"uniform","low":20,"high":24,"nominal":22,"angle":false,"unit":"m"}' "$out"
contains "range object" '"range":{"slot":0,"symbol":"s","unit":"KPH"' "$out"
contains "monte carlo object" '"monte_carlo":{"samples":1000,"seed":1,"without_answer":0,"percentiles":[{"percent":0.5,' "$out"
contains "threshold" '"threshold":{"side":"below","value":60,' "$out"
contains "histogram" '"histogram":{"low":' "$out"
contains "sensitivity object" '"sensitivity":{"inputs":[{"slot":1,"symbol":"d","low":20,"high":24,' "$out"

# The same seed and N: byte-identical; another seed: different.
"$cli" solve mo2 --set 2=40 --set 3=35 --set 4=1500 --set 5=1200 --set 6=30 --set 7=60 \
    --vary 8=normal:10,0.5 --vary 4=tri:1450,1500,1600 --mc 30000 --seed 7 --json >"$tmp/a"
"$cli" solve mo2 --set 2=40 --set 3=35 --set 4=1500 --set 5=1200 --set 6=30 --set 7=60 \
    --vary 8=normal:10,0.5 --vary 4=tri:1450,1500,1600 --mc 30000 --seed 7 --json >"$tmp/b"
"$cli" solve mo2 --set 2=40 --set 3=35 --set 4=1500 --set 5=1200 --set 6=30 --set 7=60 \
    --vary 8=normal:10,0.5 --vary 4=tri:1450,1500,1600 --mc 30000 --seed 8 --json >"$tmp/c"
cmp -s "$tmp/a" "$tmp/b"; check "same seed, same bytes" 0 "$?"
cmp -s "$tmp/a" "$tmp/c"; check "other seed, other bytes" 1 "$?"
contains "two results" '"more_results":[{"range":{"slot":0,"symbol":"V1"' "$(cat "$tmp/a")"
contains "ill-conditioned" 'V2 depends very strongly on Y' "$(cat "$tmp/a")"

out=$("$cli" solve mo10 --set 2=20 --set 3=90 --vary 1=10..30 --mc 1000); rc=$?
check "partly without answer exit" 0 "$rc"
contains "partly without answer" 'there is none: "Impossible input values"' "$out"

usage() { # name, expected text on stderr, arguments...
    local name="$1" says="$2"
    shift 2
    local err
    err=$("$cli" "$@" 2>&1 >/dev/null)
    check "$name: exit" 2 "$?"
    contains "$name: says" "$says" "$err"
}
usage "malformed spec" "--vary 1=abc" solve sp1 --vary 1=abc
usage "low above high" "the low end is above the high end" solve sp1 --vary 1=24..20
usage "negative sd" "the standard deviation is negative" solve sp1 --vary 1=normal:20,-1
usage "mc zero" "--mc must be a whole number from 1 to 10000000" solve sp1 --vary 1=1..2 --mc 0
usage "mc too many" "--mc must be" solve sp1 --vary 1=1..2 --mc 10000001
usage "seed negative" "--seed must be a whole number" solve sp1 --vary 1=1..2 --seed -1
usage "above and below" "give --above or --below, not both" solve sp1 --vary 1=1..2 --above 1 --below 2
usage "above not a number" "--above must be a number" solve sp1 --vary 1=1..2 --above x
usage "mc without vary" "--mc needs at least one --vary" solve sp1 --set 1=20 --mc 10
usage "vary the solved box" "box 0 (s) is the box Calculate solves" \
    solve sp1 --set 1=20 --set 2=0.7 --vary 0=50..60
usage "vary a result box" "box 0 (Sc) is a result box" \
    solve sp12 --set 1=50 --set 2=40 --set 3=60 --vary 0=1..2
usage "vary a missing box" "box 7 does not exist" solve sp1 --vary 7=1..2

# A stored analysis is run again by verify: untouched it is ok.
"$cli" solve sp1 --set 1=22 --set 2=0.7 --vary 1=20..24 --vary 2=±0.05 --mc 2000 --seed 9 \
    --above 65 --add-to "$tmp/case.vqx" >/dev/null
check "stored exit" 0 "$?"
out=$("$cli" verify "$tmp/case.vqx"); rc=$?
check "verify exit" 0 "$rc"
contains "verify ok" "record 1: ok" "$out"
contains "verify count" "1 record, 0 failed, 0 not verifiable" "$out"

# Verbs that draw nothing need no display and no runtime directory.
for args in "list --category 15" "solve sp1 --vary 1=20..24 --set 2=0.7 --mc 100" \
    "convert 1 10" "eval a+b a=1 b=2"; do
    err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u QT_QPA_PLATFORM \
        "$cli" $args 2>&1 >/dev/null)
    check "quiet start: $args" "" "$err"
done

finish
