#!/usr/bin/env bash
# Times the whole `kalendra --prepare` process (wall time, CPU time and peak memory,
# with /usr/bin/time) on a 4000 × 2500 painting-sized picture with one face, and
# checks that the focus lands on the face.
# Usage: bench/prepare_process.sh [build-dir] [PICTURE]
#   Without PICTURE the fixture is made from Debian's OpenCV documentation pictures
#   (opencv-doc): Van Gogh's Starry Night as the ground, a portrait photograph
#   placed right of centre, its face near (0.72, 0.45) of the picture.
set -euo pipefail
build=${1:-build}
kalendra="$build/Kalendra.app/Contents/bin/kalendra"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

picture=${2:-}
expect_fx=""
if [ -z "$picture" ]; then
  docs=/usr/share/doc/opencv-doc
  picture="$work/painting.jpg"
  convert "$docs/examples/data/starry_night.jpg" -resize '4000x2500!' -attenuate 0.6 +noise Gaussian \
    \( "$docs/opencv4/html/face_swapped.jpg" -resize 1200x1200 \) -geometry +2300+600 -composite \
    -quality 90 "$picture"
  expect_fx=0.72
fi

best=""
for run in 1 2 3 4 5; do
  stats=$(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
    /usr/bin/time -f "%e %U %S %M" "$kalendra" --prepare "$picture" "$work/out.jpg" 2>&1 >"$work/line" | tail -1)
  best=$(printf '%s\n%s\n' "$best" "$stats" | sed '/^$/d' | sort -n | head -1)
done
read -r seconds user system kb <<<"$best"
line=$(cat "$work/line")
printf '%s\n' "$line"
printf 'prepare %s: %s s wall, %s s CPU, peak RSS %s MB (best of 5)\n' \
  "$(identify -format '%wx%h' "$picture")" "$seconds" "$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')" "$((kb / 1024))"
if [ -n "$expect_fx" ]; then
  fx=$(printf '%s' "$line" | sed -n 's/.*"fx":\([-0-9.]*\).*/\1/p')
  method=$(printf '%s' "$line" | sed -n 's/.*"method":"\([a-z]*\)".*/\1/p')
  if [ "$method" = face ] && awk -v a="$fx" -v b="$expect_fx" 'BEGIN { exit !(a - b < 0.05 && b - a < 0.05) }'; then
    echo "focus on the face: yes"
  else
    echo "focus on the face: NO (expected fx near $expect_fx by face)"
    exit 1
  fi
fi
