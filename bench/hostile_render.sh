#!/usr/bin/env bash
# Peak memory and wall time of `kalendra --render` when the day's painting is
# not what its name says: the benchmark's real painting (for comparison), a
# small JPEG whose header claims 30001 x 30001 pixels, and a FIFO. Each must
# stay within the budget of the canvases and one painting, and end.
# Usage: bench/hostile_render.sh [build-dir]
set -euo pipefail
build=${1:-build}
kalendra="$build/Kalendra.app/Contents/bin/kalendra"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
"$build/bench/render_bench" --make-fixture "$home/data" >/dev/null 2>&1
painting="$home/data/Velicor/Content/img/stephen.jpg"
cp "$painting" "$home/real.jpg"

# The real painting's first kilobyte, its frame header (FF C0, length,
# precision, height, width) set to 30001 x 30001 (0x7531).
head -c 1024 "$home/real.jpg" >"$home/huge.jpg"
sof=$(LC_ALL=C grep -obUaP '\xFF\xC0' "$home/huge.jpg" | head -1 | cut -d: -f1)
printf '\x75\x31\x75\x31' | dd of="$home/huge.jpg" bs=1 seek=$((sof + 5)) conv=notrunc status=none

measure() {
  local what=$1
  env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    /usr/bin/time -f "%e %M %x" timeout 60 "$kalendra" --render 2023-12-26 "$home/out.jpg" 2560 1664 online \
    2>"$home/time" >/dev/null || true
  read -r seconds kb status <<<"$(tail -1 "$home/time")"
  printf '%-34s %6s s, peak RSS %5s MB, status %s\n' "$what" "$seconds" "$((kb / 1024))" "$status"
}

measure "real 4000 x 2500 painting"
cp "$home/huge.jpg" "$painting"
measure "$(stat -c %s "$painting")-byte JPEG claiming 30001 x 30001"
rm "$painting"
mkfifo "$painting"
measure "FIFO named like the painting"
