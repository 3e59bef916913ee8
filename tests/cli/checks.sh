# The two checks every command-line test script counts with. A script
# sources this file, runs its checks and ends with `finish`, which prints the
# tally and exits non-zero when any check failed.
failures=0
checks=0
check() { # name, expected, actual
    checks=$((checks + 1))
    if [[ "$2" != "$3" ]]; then
        echo "FAIL $1: expected [$2] got [$3]"
        failures=$((failures + 1))
    fi
}
contains() { # name, needle, haystack
    checks=$((checks + 1))
    if [[ "$3" != *"$2"* ]]; then
        echo "FAIL $1: [$2] not in [$3]"
        failures=$((failures + 1))
    fi
}
finish() {
    echo "$((checks - failures)) passed, $failures failed"
    [[ $failures -eq 0 ]]
    exit
}
