#!/usr/bin/env bash
# velquor-cli key new / sign / verify end to end, with --passphrase-file.
set -u
cli="$(realpath "$1")"
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data"
cd "$work" || exit 1
printf 'correct horse battery\n' > pass
printf 'wrong horse battery\n' > wrong

for drag in 0.1 0.2; do
    "$cli" solve ac1 --set 1=$drag --add-to case.vqx >/dev/null 2>&1
done

out=$("$cli" key new --name "Jane Doe" --out jane.key --passphrase-file pass 2>&1); rc=$?
check "key new exit" 0 "$rc"
check "secret key mode" 600 "$(stat -c %a jane.key)"
fingerprint=$(sed -n 's/^fingerprint: //p' jane.key.pub)
contains "fingerprint printed as in the public file" "fingerprint: $fingerprint" "$out"
check "fingerprint is 8 groups of 4 hex digits" 1 \
    "$(grep -cE '^fingerprint: ([0-9a-f]{4} ){7}[0-9a-f]{4}$' jane.key.pub)"
check "passphrase not in the key file" 0 "$(grep -c 'correct horse' jane.key)"

before=$(cat jane.key)
"$cli" key new --name "Someone" --out jane.key --passphrase-file pass >/dev/null 2>&1
check "existing key not overwritten: exit" 1 "$?"
check "existing key not overwritten: contents" "$before" "$(cat jane.key)"
"$cli" key new --out other.key --passphrase-file pass >/dev/null 2>&1
check "key new without a name is a usage error" 2 "$?"

out=$("$cli" sign case.vqx --key jane.key --passphrase-file pass 2>&1); rc=$?
check "sign exit" 0 "$rc"
contains "sign names the signer and the key" "as \"Jane Doe\" (key $fingerprint)" "$out"
contains "sign says what it covers" "the first 2 records, head " "$out"

out=$("$cli" verify case.vqx 2>&1); rc=$?
check "verify a signed file" 0 "$rc"
contains "verify names the signer" "signature 1: ok  signed by \"Jane Doe\" (key $fingerprint) at " "$out"
contains "verify says what it covers" "covers the first 2 records (1 to 2), head " "$out"

"$cli" solve ac1 --set 1=0.3 --add-to case.vqx >/dev/null 2>&1
out=$("$cli" verify case.vqx 2>&1); rc=$?
check "verify after a record was added" 0 "$rc"
contains "a later record is not covered" "1 record added after it is not covered" "$out"
out=$("$cli" verify case.vqx --json 2>/dev/null)
contains "json verified" '"verified":true' "$out"
contains "json signature" "\"signatures\":[{\"signature\":1,\"status\":\"ok\",\"signer\":\"Jane Doe\",\"fingerprint\":\"$fingerprint\"" "$out"
contains "json coverage" '"records":2,"first_record":1,"last_record":2,' "$out"
contains "json later records" '"records_after":1,"findings":[]}]' "$out"

out=$("$cli" sign case.vqx --key jane.key --passphrase-file wrong 2>&1); rc=$?
check "wrong passphrase exit" 1 "$rc"
contains "wrong passphrase said" "The passphrase is wrong for the key file jane.key" "$out"
check "wrong passphrase signs nothing" 0 "$("$cli" verify case.vqx 2>&1 | grep -c '^signature 2')"

out=$("$cli" sign case.vqx --key jane.key.pub --passphrase-file pass 2>&1); rc=$?
check "public key file exit" 1 "$rc"
contains "public key file said" "is a public key file" "$out"

finish
