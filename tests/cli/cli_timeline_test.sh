#!/usr/bin/env bash
# velquor-cli timeline: the worked skid-to-pedestrian example as text and JSON,
# Monte Carlo repeated byte for byte from a seed, and descriptions refused with
# exit 2 naming the member.
set -u
cli="$1"
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

example() { # the reaction time's text
    cat <<JSON
{"units": "metric", "alternative_speed": 50,
 "users": [
   {"name": "car", "at_impact": {"speed": 30},
    "phases": [{"kind": "reaction", "time": $1},
               {"kind": "brake", "drag_factor": 0.7, "distance": 15}]},
   {"name": "pedestrian", "conflict_zone": 2.0,
    "phases": [{"kind": "constant", "speed": 5, "distance": 6}]}]}
JSON
}
example 1.5 > "$tmp/example.json"

out=$("$cli" timeline "$tmp/example.json"); rc=$?
check "example exit" 0 "$rc"
contains "skid" "brake: -1.2034 → 0.0000 s, -15.0000 → 0.0000, 59.7486 → 30.0000; given distance, end_speed; derived time, start_speed" "$out"
contains "perception" "Perception point: 39.8952 m and 2.7034 s before the impact, at 59.7486 KPH" "$out"
contains "limit" "At 50.0000 KPH: stopping distance 34.8789 m, stops 5.0164 m before the conflict point" "$out"
contains "highest" "Highest initial speed that stops before the conflict point: 54.9840 KPH" "$out"

# Every figure of the example as a number in the JSON.
out=$("$cli" timeline "$tmp/example.json" --json); rc=$?
check "json exit" 0 "$rc"
figures=$(python3 -c '
import json, sys
d = json.load(sys.stdin)
skid = d["users"][0]["phases"][1]
a = d["answers"]
print(" ".join("%.4f" % x for x in (skid["start"]["speed"], skid["duration"], a["as_found"]["available"],
      -a["perception"]["time"], a["alternative"]["stopping_distance"], a["alternative"]["margin"],
      a["highest_stopping_speed"])))' <<<"$out")
check "json figures" "59.7486 1.2034 39.8952 2.7034 34.8789 5.0164 54.9840" "$figures"

# A reaction time of 1.0..2.0 s: Monte Carlo, the same bytes from the same seed.
example '"1.0..2.0"' > "$tmp/varied.json"
first=$("$cli" timeline "$tmp/varied.json" --mc 5000 --seed 9 --json)
second=$("$cli" timeline "$tmp/varied.json" --mc 5000 --seed 9 --json)
check "same seed, same bytes" "$first" "$second"
contains "monte carlo object" '"monte_carlo":{"samples":5000,"seed":9,"without_answer":0,"answers":[' "$first"
contains "reaction time's share" '"shares":[{"member":"users[0].phases[0].time"' "$first"
out=$("$cli" timeline "$tmp/varied.json" --mc 5000)
contains "probability line" "P(stops before the conflict point at the alternative speed) = 1.0000" "$out"

# --vary on the command line is the same as the range in the description,
# but keeps the number typed as the nominal one.
fromOption=$("$cli" timeline "$tmp/example.json" --vary 'users[0].phases[0].time=1.0..2.0' --mc 5000 --seed 9 --json)
check "--vary as in the scenario" "$(sed 's/.*"monte_carlo"//' <<<"$first")" "$(sed 's/.*"monte_carlo"//' <<<"$fromOption")"
err=$("$cli" timeline "$tmp/example.json" --vary 'users[0].phases[5].time=1..2' 2>&1 >/dev/null); rc=$?
check "--vary unknown exit" 2 "$rc"
contains "--vary unknown named" "--vary: the scenario has no number at users[0].phases[5].time" "$err"

# The diagrams, handed over to velquor-cli-draw: vectors in a PDF and an SVG.
out=$("$cli" timeline "$tmp/example.json" --plot "$tmp/ts.pdf" --speed-plot "$tmp/vt.svg" 2>/dev/null); rc=$?
check "diagrams exit" 0 "$rc"
contains "time-space written" "The time–space diagram written to $tmp/ts.pdf" "$out"
contains "answers still printed" "Highest initial speed that stops before the conflict point: 54.9840 KPH" "$out"
check "pdf without images" "0" "$(grep -c -a '/Subtype /Image' "$tmp/ts.pdf")"
contains "svg" "<svg" "$(head -c 400 "$tmp/vt.svg")"

# Refusals: exit 2 and the member named.
refused() { # name, scenario text, expected message part
    echo "$2" > "$tmp/bad.json"
    local err
    err=$("$cli" timeline "$tmp/bad.json" 2>&1 >/dev/null); local rc=$?
    check "$1 exit" 2 "$rc"
    contains "$1 message" "$3" "$err"
}
refused "negative time" "$(example -1)" "SCENARIO users[0].phases[0].time: must be 0 or more, not -1"
refused "drag factor 0" "$(example 1.5 | sed 's/0.7/0/')" "SCENARIO users[0].phases[1].drag_factor: must be greater than 0"
refused "after stopped" "$(example 1.5 | sed 's/{"kind": "reaction"/{"kind": "stopped"}, &/')" \
    "SCENARIO users[0].phases[0]: a stopped phase must be the last"
refused "no phases" '{"users": [{"at_impact": {"speed": 30}, "phases": []}]}' \
    "SCENARIO users[0].phases: no phases, so the road user never reaches the conflict point"
refused "unknown kind" "$(example 1.5 | sed 's/"brake"/"skid"/')" 'SCENARIO users[0].phases[1].kind: "skid" is not one of'
refused "unknown member" "$(example 1.5 | sed 's/"distance": 15/"length": 15/')" \
    'SCENARIO users[0].phases[1]: has no member "length"'
refused "bad range" "$(example '"2..x"')" "SCENARIO users[0].phases[0].time:"
refused "not JSON" "{" "SCENARIO: not JSON"
err=$("$cli" timeline "$tmp/example.json" --mc 0 2>&1 >/dev/null); rc=$?
check "--mc exit" 2 "$rc"
contains "--mc named" "--mc must be a whole number" "$err"

finish
