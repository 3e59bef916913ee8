#!/usr/bin/env bash
# velquor-cli list/solve end to end: exit statuses and the JSON contract.
set -u
cli="$1"
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

out=$("$cli" solve ac1 --set 1=0.7 --json); rc=$?
check "solve ac1 exit" 0 "$rc"
contains "solve ac1 slot 0" '{"index":0,"symbol":"a","value":"6.867","unit":"m/s/s","description":"Acceleration Rate","result_box":false}' "$out"
contains "solve ac1 flags" '"calculate_enabled":false,"add_to_file_enabled":false}' "$out"

out=$("$cli" solve ac2 --set 1=5 --json); rc=$?
check "too few boxes: exit 3" 3 "$rc"
contains "too few boxes: calculate disabled" '"calculate_enabled":false' "$out"

out=$("$cli" solve ac2 --set 1=10 --set 2=10 --set 3=0 --json); rc=$?
check "solver message is a result" 0 "$rc"
contains "overflow message" '{"title":"Velquor","text":"6 : Overflow"}' "$out"

out=$("$cli" solve ac1 --set 1=0.7a --json)
contains "refused character" '"text":"Enter a valid number"' "$out"

"$cli" solve ac1 --set 7=1 >/dev/null 2>&1; check "missing box is a usage error" 2 "$?"
"$cli" solve nope1 >/dev/null 2>&1; check "unknown key is a usage error" 2 "$?"
"$cli" frobnicate >/dev/null 2>&1; check "unknown verb" 2 "$?"

out=$("$cli" list --category 15 --units metric --json)
contains "list json" '{"category":15,"caption":"Speed (MPH - KPH)","prefix":"sp","units":"metric","formulas":[{"key":"sp3"' "$out"
out=$("$cli" list --category 12)
contains "hidden category reachable" "ph2" "$out"

finish
