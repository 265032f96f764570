#!/usr/bin/env bash
# scripts/install.sh into a temporary home: every file in place, the installed
# command works, the launcher's Exec and Icon resolve; the uninstall removes
# exactly what the install and the program's login item made, and keeps the
# user's content and settings.
#
# Usage: user_install_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail

source_dir=$1
build_dir=$2
work=$(mktemp -d)
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check() { local what=$1; shift; "$@" || fail "$what"; }

home=$work/home
mkdir -p "$home" "$work/runtime"
chmod 700 "$work/runtime"
# A user's session as install.sh meets it: the XDG folders at their defaults.
run() { env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$work/runtime" "$@"; }

id=$(sed -n '/<key>CFBundleIdentifier<\/key>/{n;s/.*<string>\(.*\)<\/string>.*/\1/p;q}' "$build_dir/Kalendra.app/Contents/Info.plist")
sizes=(16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256 512x512)
launcher=$home/.local/share/applications/$id.desktop

# The user's own files, which nothing may touch.
mkdir -p "$home/.config/Velicor" "$home/.local/share/Velicor/Content/img"
printf '[General]\ncalendar=general\n' > "$home/.config/Velicor/settings.ini"
printf 'picture' > "$home/.local/share/Velicor/Content/img/own.jpg"
mkdir -p "$home/.local/share/applications"
printf '[Desktop Entry]\nType=Application\nName=Other\nExec=other\n' > "$home/.local/share/applications/other.desktop"
own_files=$(cd "$home" && find . -type f | sort)

# --- install ---------------------------------------------------------------
run bash "$source_dir/scripts/install.sh" --from "$build_dir" > "$work/install.out" 2>&1 || {
  cat "$work/install.out" >&2; fail "install.sh failed"; exit 1; }

check "application folder" test -x "$home/.local/opt/Kalendra.app/Contents/bin/kalendra"
check "Info.plist" test -f "$home/.local/opt/Kalendra.app/Contents/Info.plist"
check "shipped content" test -s "$home/.local/opt/Kalendra.app/Contents/Resources/calendar.json"
check "command is a link into the folder" \
  test "$(readlink "$home/.local/bin/kalendra")" = "$home/.local/opt/Kalendra.app/Contents/bin/kalendra"
check "launcher" test -f "$launcher"
for size in "${sizes[@]}"; do
  png=$home/.local/share/icons/hicolor/$size/apps/$id.png
  check "icon $size" test -f "$png"
  check "icon $size is ${size%x*} pixels square" \
    grep -q "PNG image data, ${size%x*} x ${size%x*}," <(file "$png")
done
check "launcher is valid" desktop-file-validate "$launcher"

# The launcher's Exec names the installed command, its Icon an installed icon.
exec_value=$(sed -n 's/^Exec=//p' "$launcher")
exec_path=${exec_value#\"}
exec_path=${exec_path%\"}
check "Exec is the command" test "$exec_path" = "$home/.local/bin/kalendra"
check "Exec runs" test -x "$exec_path"
icon=$(sed -n 's/^Icon=//p' "$launcher")
check "Icon is the app id" test "$icon" = "$id"
check "Icon resolves" test -f "$home/.local/share/icons/hicolor/48x48/apps/$icon.png"

version=$(run "$home/.local/bin/kalendra" --version)
check "installed --version ($version)" grep -qx "Kalendra [0-9.]* (build [0-9]*)" <<< "$version"
rendered=$(run QT_QPA_PLATFORM=offscreen "$home/.local/bin/kalendra" --render 2024-12-25 "$work/christmas.jpg" 640 400 2>/dev/null)
check "installed --render reads the shipped content ($rendered)" grep -q "^2024-12-25: .*Nativity" <<< "$rendered"
check "installed --render writes the picture" grep -q "JPEG image data" <(file "$work/christmas.jpg")

# Installing again replaces the folder and leaves nothing beside it.
run bash "$source_dir/scripts/install.sh" --from "$build_dir" > /dev/null 2>&1 || fail "second install failed"
check "no leftovers after reinstall" \
  test "$(ls -A "$home/.local/opt")" = "Kalendra.app"

# A command of the same name that is not Kalendra's is never replaced.
other_home=$work/other
mkdir -p "$other_home/.local/bin"
printf '#!/bin/sh\n' > "$other_home/.local/bin/kalendra"
if env -i PATH=/usr/bin:/bin HOME="$other_home" bash "$source_dir/scripts/install.sh" --from "$build_dir" > /dev/null 2>&1; then
  fail "install over a foreign kalendra command succeeded"
fi
check "foreign command kept" test "$(cat "$other_home/.local/bin/kalendra")" = '#!/bin/sh'

# The program's first start makes its login item, as a user's would.
# Started without the run function, so that $! is the program itself (env
# replaces itself with it) and the kill below reaches it.
env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen \
  "$home/.local/bin/kalendra" > "$work/app.log" 2>&1 &
app_pid=$!
for _ in $(seq 100); do
  [ -f "$home/.config/autostart/kalendra.desktop" ] && break
  sleep 0.1
done
kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null || true
app_pid=
check "first start made the login item" test -f "$home/.config/autostart/kalendra.desktop"
# No site is named here: the program says once that the content stays as shipped.
check "start logged that content stays as shipped" \
  test "$(grep -c 'Velicor: no web site is set.*content stays as shipped' "$work/app.log")" = 1

# --- uninstall -------------------------------------------------------------
run bash "$source_dir/scripts/install.sh" --uninstall > "$work/uninstall.out" 2>&1 || {
  cat "$work/uninstall.out" >&2; fail "uninstall failed"; }

# What remains is the user's own files and what the program made of its own
# work (settings it stored, wallpapers it drew): nothing of the install.
remaining=$(cd "$home" && find . -type f -not -path './.local/share/Velicor/Wallpapers/*' | sort)
expected=$(printf '%s\n' "$own_files" | sort)
check "uninstall left exactly the user's files (left: $remaining)" test "$remaining" = "$expected"
check "no link left" test ! -L "$home/.local/bin/kalendra"
check "settings kept" grep -q '^calendar=general' "$home/.config/Velicor/settings.ini"
check "paintings kept" test "$(cat "$home/.local/share/Velicor/Content/img/own.jpg")" = picture

# A login item the user pointed elsewhere is not Kalendra's to remove.
run bash "$source_dir/scripts/install.sh" --from "$build_dir" > /dev/null 2>&1 || fail "third install failed"
mkdir -p "$home/.config/autostart"
printf '[Desktop Entry]\nType=Application\nName=Kalendra\nExec=/opt/elsewhere/kalendra\n' > "$home/.config/autostart/kalendra.desktop"
run bash "$source_dir/scripts/install.sh" --uninstall > /dev/null 2>&1 || fail "second uninstall failed"
check "foreign login item kept" grep -q '^Exec=/opt/elsewhere/kalendra' "$home/.config/autostart/kalendra.desktop"
check "second uninstall removed the folder" test ! -e "$home/.local/opt/Kalendra.app"

# Uninstalling what is not installed is harmless.
run bash "$source_dir/scripts/install.sh" --uninstall > /dev/null 2>&1 || fail "uninstall of nothing failed"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "user install: all checks passed"
