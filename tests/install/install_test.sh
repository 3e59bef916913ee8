#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the program from there:
# the executables, the help, the desktop entry and the icons land where a
# Linux desktop and the program itself look for them.
set -u
build="$1"
source_dir="$2"
# shellcheck source=tests/install/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
# The program's settings and per-user files go to the scratch directory too.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1
check "cmake --install exit" 0 "$?"

for program in velquor velquor-cli velquor-cli-draw; do
    if [[ -x "$prefix/bin/$program" ]]; then pass; else fail "bin/$program is not an executable"; fi
done

out="$("$prefix/bin/velquor-cli" list 2>&1)"
check "installed velquor-cli list exit" 0 "$?"
if [[ "$out" == *"Speed (MPH - KPH)"* ]]; then pass; else fail "velquor-cli list: [$out]"; fi

# A verb that draws is handed over to velquor-cli-draw beside it.
"$prefix/bin/velquor-cli" pictures "$work/pictures" >/dev/null 2>&1
check "installed velquor-cli pictures exit" 0 "$?"
exists "a picture drawn by the installed velquor-cli-draw" "$work/pictures/SP1.png"

out="$("$prefix/bin/velquor" --version 2>&1)"
check "velquor --version" "velquor 1.2.0" "$out"

# The program finds its read-only data in ../share/velquor next to bin/.
data="$prefix/share/velquor"
for page in index.html crush-six-measurements.html crush-two-measurements.html solving.html; do
    exists "help page $page" "$data/help/$page"
done
source_pages=$(find "$source_dir/resources/help" -name '*.html' | wc -l)
installed_pages=$(find "$data/help" -name '*.html' | wc -l)
check "every help page installed" "$source_pages" "$installed_pages"
if [[ -f "$source_dir/resources/Friction.rtf" ]]; then
    exists "friction table" "$data/Friction.rtf"
fi

exists "desktop entry" "$prefix/share/applications/velquor.desktop"
exists "scalable icon" "$prefix/share/icons/hicolor/scalable/apps/velquor.svg"
for size in 16 32 48 64 128 256; do
    exists "${size}px icon" "$prefix/share/icons/hicolor/${size}x${size}/apps/velquor.png"
done

# Accepted: exit status 0 and no error or warning (hints are advice only).
validate() { # name, file
    local out rc
    out="$(desktop-file-validate "$2" 2>&1)"
    rc=$?
    if [[ $rc -eq 0 && "$out" != *"error:"* && "$out" != *"warning:"* ]]; then pass; else fail "$1: $rc [$out]"; fi
}
if command -v desktop-file-validate >/dev/null; then
    validate "desktop-file-validate accepts the desktop entry" "$source_dir/resources/velquor.desktop"
    validate "desktop-file-validate accepts the installed entry" "$prefix/share/applications/velquor.desktop"
else
    fail "desktop-file-validate is missing (package desktop-file-utils)"
fi

# The installed program starts and keeps running until stopped: a crash or an
# early exit at start-up would end it before the timeout does (status 124).
QT_QPA_PLATFORM=offscreen timeout 3 "$prefix/bin/velquor" >"$work/run.log" 2>&1
check "installed velquor runs offscreen until stopped" 124 "$?"

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
