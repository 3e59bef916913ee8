# The checks both install tests count: sourced, never run.
passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() { echo "FAIL $1"; failed=$((failed + 1)); }
check() { # name, expected, actual
    if [[ "$2" == "$3" ]]; then pass; else fail "$1: expected [$2] got [$3]"; fi
}
exists() { # name, path
    if [[ -f "$2" ]]; then pass; else fail "$1: no file $2"; fi
}
contains() { # name, needle, haystack
    if [[ "$3" == *"$2"* ]]; then pass; else fail "$1: no [$2] in [$3]"; fi
}
