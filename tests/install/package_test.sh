#!/usr/bin/env bash
# Makes the Debian package from the build, as `--target package` does, and
# checks what a user gets from it: the fields dpkg reads, every file under
# /usr, the command line running from the unpacked tree, and a scratch dpkg
# database that installs the package and removes it without a trace.
set -u
cpack="$1"
build="$2"
version="$3"
# shellcheck source=tests/install/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A package directory of its own, so the build's own package is left alone.
"$cpack" --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1
check "cpack exit" 0 "$?"
shopt -s nullglob
debs=("$work/out"/velquor_"$version"_*.deb)
if [[ ${#debs[@]} -ne 1 ]]; then
    cat "$work/cpack.log"
    fail "one velquor_${version}_<arch>.deb made, found: ${debs[*]:-none}"
    echo "$passed passed, $failed failed"
    exit 1
fi
deb="${debs[0]}"

check "Package" velquor "$(dpkg-deb -f "$deb" Package)"
check "Version" "$version" "$(dpkg-deb -f "$deb" Version)"
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libsqlite3-0 libsodium23 libc6; do
    contains "Depends names $library" "$library" "$depends"
done

# Everything lands under /usr; no folder of the package is anyone else's to
# create, so the list holds nothing but /usr and what is below it.
outside="$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v -E '^\./(usr/.*)?$')"
check "files outside /usr" "" "$outside"

root="$work/root"
dpkg-deb -x "$deb" "$root"
check "dpkg-deb -x exit" 0 "$?"
for program in velquor velquor-cli velquor-cli-draw; do
    if [[ -x "$root/usr/bin/$program" ]]; then pass; else fail "usr/bin/$program is not an executable"; fi
done
for file in share/applications/velquor.desktop share/icons/hicolor/scalable/apps/velquor.svg \
    share/icons/hicolor/48x48/apps/velquor.png share/velquor/help/index.html \
    share/velquor/Friction.rtf share/doc/velquor/copyright share/doc/velquor/changelog.gz \
    share/man/man1/velquor.1.gz share/man/man1/velquor-cli.1.gz share/man/man1/velquor-cli-draw.1.gz; do
    if [[ -f "$root/usr/$file" ]]; then pass; else fail "no usr/$file"; fi
done
contains "changelog names the version" "velquor ($version)" "$(gzip -dc "$root/usr/share/doc/velquor/changelog.gz")"

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME"
out="$("$root/usr/bin/velquor-cli" list 2>&1)"
check "unpacked velquor-cli list exit" 0 "$?"
contains "unpacked velquor-cli list" "Speed (MPH - KPH)" "$out"

# Installing and removing through dpkg itself, into a scratch root with a
# database of its own: the package's dependencies are not there, so only
# they are forgiven. Removal must leave no file of the package behind.
scratch="$work/scratch"
mkdir -p "$scratch/var/lib/dpkg/info" "$scratch/var/lib/dpkg/updates"
touch "$scratch/var/lib/dpkg/status"
dpkg_scratch() { dpkg --root="$scratch" --force-depends --force-not-root "$@" >>"$work/dpkg.log" 2>&1; }
dpkg_scratch --install "$deb"
check "dpkg --install exit" 0 "$?"
check "installed status" "install ok installed" \
    "$(dpkg-query --admindir="$scratch/var/lib/dpkg" -W -f='${Status}' velquor 2>&1)"
if [[ -x "$scratch/usr/bin/velquor-cli" ]]; then pass; else fail "dpkg --install: no usr/bin/velquor-cli"; fi
dpkg_scratch --remove velquor
check "dpkg --remove exit" 0 "$?"
left="$(find "$scratch" -mindepth 1 -not -path "$scratch/var*" -not -type d)"
check "files left after dpkg --remove" "" "$left"
[[ $failed -eq 0 ]] || cat "$work/dpkg.log"

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
