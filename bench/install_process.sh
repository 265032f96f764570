#!/usr/bin/env bash
# Times what a user or packager waits for (wall time and peak memory, with
# /usr/bin/time, best of 3 by wall time): the self-description modes, the tray program's
# refusal without a display, the build step that draws the installed icons,
# and the user install and uninstall into a temporary home.
# Usage: bench/install_process.sh [build-dir]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
kalendra="$build/Kalendra.app/Contents/bin/kalendra"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME"

best_of_3() {
  local label=$1 best="" line
  shift
  for _ in 1 2 3; do
    line=$(/usr/bin/time -f "%e %M %U %S" "$@" 2>&1 >/dev/null | tail -1) || true  # a status of 1 is expected for some
    best=$(printf '%s\n%s\n' "$best" "$line" | sed '/^$/d' | sort -n | head -1)
  done
  read -r seconds kb user system <<<"$best"
  printf '%-34s %s s wall, %s s user + %s s system, peak RSS %s MB\n' "$label:" "$seconds" "$user" "$system" "$((kb / 1024))"
}

best_of_3 "--version" "$kalendra" --version
best_of_3 "--help" "$kalendra" --help
best_of_3 "no display (status 1)" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$kalendra"
best_of_3 "--icon 512 (one build step)" env QT_QPA_PLATFORM=offscreen "$kalendra" --icon "$work/icon.png" 512
best_of_3 "--icon 1024" env QT_QPA_PLATFORM=offscreen "$kalendra" --icon "$work/icon.png" 1024
best_of_3 "install.sh --from build" bash "$source_dir/scripts/install.sh" --from "$build"
best_of_3 "install.sh, then --uninstall" bash -c "bash '$source_dir/scripts/install.sh' --from '$build' >/dev/null 2>&1; exec bash '$source_dir/scripts/install.sh' --uninstall"
