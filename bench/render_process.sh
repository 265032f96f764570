#!/usr/bin/env bash
# Times the whole `kalendra --render` process (with /usr/bin/time) on the
# benchmark's 4000 × 2500 painting and the shipped 2 MB calendar, beside its
# command-line floor: `djpeg` decoding the same painting at the scale the
# renderer decodes it, then `cjpeg -quality 90` encoding a picture of the
# wallpaper's size and content (both from libjpeg-turbo-progs).
#
# Each sample runs the command 5 times in a row (the times shown are per run);
# the best of RUNS samples is kept (default 5). Wall time suffers from whatever
# else the machine runs; CPU time (user + system) is the steadier figure.
# The last row, 2560 × 84, is a canvas too low to show the painting: its peak
# memory shows the painting is not decoded at full size.
#
# Usage: bench/render_process.sh [build-dir] [runs]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
reps=5
kalendra="$build/Kalendra.app/Contents/bin/kalendra"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
"$build/bench/render_bench" --make-fixture "$home/data" >/dev/null 2>&1
content="$home/data/Velicor/Content"
cp "$build/Kalendra.app/Contents/Resources/calendar.json" "$content/calendar.json"
painting="$content/img/stephen.jpg"
mkdir -p "$home/runtime" && chmod 700 "$home/runtime"

# Prints "wall cpu peak-kB" per run for the best (lowest CPU) of $runs samples
# of the shell command $1, each running it $reps times.
best_of() {
  local best="" line
  for _ in $(seq "$runs"); do
    line=$(/usr/bin/time -f "%e %U %S %M" sh -c "for i in \$(seq $reps); do $1; done" 2>&1 >/dev/null | tail -1)
    line=$(awk -v n="$reps" '{ printf "%.3f %.3f %d\n", $1 / n, ($2 + $3) / n, $4 }' <<<"$line")
    best=$(printf '%s\n%s\n' "$best" "$line" | sed '/^$/d' | sort -k2,2n -k1,1n | head -1)
  done
  echo "$best"
}

unset DISPLAY WAYLAND_DISPLAY
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime"

printf '%-12s %-26s %-26s %s\n' "size" "kalendra --render" "floor (djpeg + cjpeg)" "ratio wall / cpu"
for size in "2560 1664" "2880 1800" "6016 3384" "2560 84"; do
  set -- $size
  render="'$kalendra' --render 2023-12-26 '$home/out.jpg' $1 $2 online >/dev/null 2>&1"
  sh -c "$render"
  djpeg "$home/out.jpg" >"$home/canvas.ppm"
  scale=$("$build/bench/render_bench" --decode-scale "$painting" "$1" "$2" 2>/dev/null)
  read -r rwall rcpu rkb <<<"$(best_of "$render")"
  read -r fwall fcpu fkb <<<"$(best_of "djpeg -scale $scale '$painting' >/dev/null && cjpeg -quality 90 '$home/canvas.ppm' >'$home/floor.jpg'")"
  printf '%-12s %-26s %-26s %s\n' "$1 x $2" \
    "$rwall s, cpu $rcpu s, $((rkb / 1024)) MB" "$fwall s, cpu $fcpu s (scale $scale)" \
    "$(awk -v a="$rwall" -v b="$fwall" -v c="$rcpu" -v d="$fcpu" 'BEGIN { printf "%.2f / %.2f", a / b, c / d }')"
done
