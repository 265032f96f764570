#!/usr/bin/env bash
# Crops every painting of a folder to the wallpaper's shape with `kalendra --prepare`
# and lists the focus of each, for the painting credits.
# Usage: scripts/prepare-paintings.sh SRC_DIR OUT_DIR
#   Writes OUT_DIR/<name>.jpg for each image in SRC_DIR (jpg, jpeg, png; hidden files
#   skipped) and OUT_DIR/focus.tsv with the columns file, fx, fy, method.
#   A focus set by hand: put "<file>\t<x>,<y>" lines in SRC_DIR/focus-overrides.tsv.
#   KALENDRA names the program (default: kalendra on the PATH, else the build's).
# Ends with status 1 when any painting could not be prepared (the others are written).
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 SRC_DIR OUT_DIR" >&2
  exit 2
fi
src=$1
out=$2
if [ ! -d "$src" ]; then
  echo "$0: $src is not a folder" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")/.." && pwd)
kalendra=${KALENDRA:-$(command -v kalendra || echo "$here/build/Kalendra.app/Contents/bin/kalendra")}
if [ ! -x "$kalendra" ]; then
  echo "$0: cannot run $kalendra (set KALENDRA)" >&2
  exit 2
fi
mkdir -p "$out"

# Hand-set focus points, by file name.
declare -A override=()
if [ -f "$src/focus-overrides.tsv" ]; then
  while IFS=$'\t' read -r name point; do
    [ -n "$name" ] && [ "${name:0:1}" != "#" ] && override[$name]=$point
  done <"$src/focus-overrides.tsv"
fi

tsv=$(mktemp "$out/.focus.tsv.XXXXXX")
trap 'rm -f "$tsv"' EXIT
printf 'file\tfx\tfy\tmethod\n' >"$tsv"
failed=0
shopt -s nullglob nocaseglob
for painting in "$src"/*.jpg "$src"/*.jpeg "$src"/*.png; do
  name=$(basename "$painting")
  target="$out/${name%.*}.jpg"
  args=("$painting" "$target")
  if [ -n "${override[$name]:-}" ]; then args+=("${override[$name]}"); fi
  if line=$(env -u DISPLAY -u WAYLAND_DISPLAY "$kalendra" --prepare "${args[@]}" 2>/dev/null) &&
     fields=$(printf '%s' "$line" | sed -n 's/.*"method":"\([a-z]*\)","fx":\([-0-9.]*\),"fy":\([-0-9.]*\).*/\2\t\3\t\1/p') &&
     [ -n "$fields" ]; then
    printf '%s\t%s\n' "$(basename "$target")" "$fields" >>"$tsv"
    printf '%s: %s\n' "$name" "$line"
  else
    printf '%s: not prepared %s\n' "$name" "$line" >&2
    failed=1
  fi
done
mv "$tsv" "$out/focus.tsv"
trap - EXIT
exit $failed
