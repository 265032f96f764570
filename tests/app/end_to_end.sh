#!/usr/bin/env bash
# Runs Kalendra as a user would meet it: a real X server (Xvfb) with a tray
# (trayer), a fresh home folder, the program started twice. Checks that the
# first launch opens the settings window, that the wallpaper is drawn and set
# as the root window's picture, that the tray menu opens, that a
# second start opens the running instance's settings instead of a second
# program, and that quitting leaves nothing running.
#   end_to_end.sh KALENDRA GRAB_SCREEN [SCREENSHOT_FOLDER]
set -euo pipefail
kalendra=$1 grab=$2 shots=${3:-}

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=xcb
# No web site: a loopback port where nothing listens, refused at once.
export VELICOR_SITE=http://127.0.0.1:9/
unset DBUS_SESSION_BUS_ADDRESS
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME/Velicor/Content" && chmod 700 "$XDG_RUNTIME_DIR"
# Fixture content, as if downloaded: the shipped credits, so that the day
# shows its painting, and three more with source links for the credits window.
jq -s '.[0] * .[1]' "$(dirname "$kalendra")/../Resources/images.json" "$(dirname "$0")/fixture/images.json" \
  >"$XDG_DATA_HOME/Velicor/Content/images.json" || fail "cannot merge the fixture credits"

trayer --edge top --align right --widthtype request --height 32 --transparent false --tint 0x303030 &
pids+=($!)
sleep 1

"$kalendra" >"$work/kalendra.log" 2>&1 &
app=$!
pids+=($app)

# Visible windows whose title is exactly $1.
titled() { xdotool search --onlyvisible --name '.*' 2>/dev/null | while read -r w; do
  [ "$(xdotool getwindowname "$w")" = "$1" ] && echo "$w"; done || true; }
window_of() { until titled "$1" | head -1 | grep .; do sleep 0.2; done; }
settings=$(timeout 20 bash -c "$(declare -f titled window_of); window_of 'Kalendra Settings'") || fail "no settings window on first launch"
[ -f "$XDG_CONFIG_HOME/autostart/kalendra.desktop" ] || fail "first launch did not switch on the login item"
grep -q '^hasLaunchedBefore=true' "$XDG_CONFIG_HOME/Velicor/settings.ini" || fail "first launch not recorded"

# The wallpaper: drawn for the screen's size and made the root window's picture.
for _ in $(seq 100); do
  ls "$XDG_DATA_HOME"/Velicor/Wallpapers/*_1280x800_*.jpg >/dev/null 2>&1 && xprop -root _XROOTPMAP_ID | grep -q 'pixmap id' && break
  sleep 0.2
done
ls "$XDG_DATA_HOME"/Velicor/Wallpapers/*_1280x800_*.jpg >/dev/null 2>&1 || fail "no wallpaper drawn for the 1280x800 screen"
xprop -root _XROOTPMAP_ID | grep -q 'pixmap id' || fail "the root window has no picture"
"$grab" "$work/root.png"
corner=$(convert "$work/root.png" -format '%[pixel:p{4,796}]' info:)
[ "$corner" != "srgb(0,0,0)" ] && [ "$corner" != "black" ] || fail "the screen still shows the server's black background"

shot() { [ -z "$shots" ] || "$grab" "$shots/$1" "${2:-}"; }
mkdir -p "${shots:-$work}"
sleep 1
shot settings-window.png "$settings"

# A second start hands over to the running one (its status says whether the
# running one took the request) and ends; still one settings window.
timeout 20 "$kalendra" || fail "the second start did not reach the running instance"
[ "$(titled 'Kalendra Settings' | wc -l)" -eq 1 ] || fail "a second settings window appeared"
kill -0 "$app" || fail "the running instance ended"

# The tray item: trayer embeds it; a right click opens the menu.
icon=
for _ in $(seq 50); do
  icon=$(titled Kalendra | head -1)
  [ -n "$icon" ] && break
  sleep 0.2
done
[ -n "$icon" ] || fail "no tray icon"
open_menu() { xdotool mousemove --window "$icon" 8 8 click 3; }
open_menu
sleep 1
# The menu is a second visible window of that name, beside the icon.
[ "$(titled Kalendra | wc -l)" -ge 2 ] || fail "the tray menu did not open"
shot tray-menu.png
# Up from the bottom: Quit, then Credits.
xdotool key Up Up Return
credits=$(timeout 10 bash -c "$(declare -f titled window_of); window_of Credits") || fail "Credits… did not open the credits window"
sleep 1
shot credits-window.png "$credits"
"$grab" "$work/credits.png" "$credits" || fail "cannot grab the credits window"

# Quit from the menu: the process ends by itself.
open_menu
sleep 1
xdotool key Up Return
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "Quit Kalendra did not end the program"
wait "$app" || fail "the program ended with an error status"
echo "end-to-end run passed"
