#!/usr/bin/env bash
# Assembles the folder a static web server publishes for Kalendra's content sync:
#
#   OUTPUT/velicor/content/calendar.json images.json bios.json art.json sources.tsv
#   OUTPUT/velicor/content/calendars/<id>.json.gz   (the national calendars)
#   OUTPUT/velicor/content/img/<paintings>
#
# Usage: scripts/make-site.sh OUTPUT_DIR
#        scripts/make-site.sh PAINTINGS_DIR OUTPUT_DIR [CONTENT_DIR]
#   OUTPUT_DIR     the web server's root; only its velicor/content/ is replaced
#   PAINTINGS_DIR  folder whose files are the paintings (not searched recursively;
#                  default: data/paintings of this repository, the ones the program ships)
#   CONTENT_DIR    the five content files and, if present, their calendars/ folder
#                  (default: data/content of this repository)
#
# Files keep their modification times, so a server that derives entity tags
# from them (nginx, Apache) keeps answering 304 for unchanged files.
set -euo pipefail

usage() { echo "usage: $0 OUTPUT_DIR | $0 PAINTINGS_DIR OUTPUT_DIR [CONTENT_DIR]" >&2; exit 2; }
[ $# -ge 1 ] && [ $# -le 3 ] || usage
repo=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -eq 1 ]; then
  paintings=$repo/data/paintings
  output=$1
else
  paintings=$1
  output=$2
fi
content=${3:-"$repo/data/content"}
files=(calendar.json images.json bios.json art.json sources.tsv)

[ -d "$paintings" ] || { echo "$0: no paintings folder: $paintings" >&2; exit 1; }
for f in "${files[@]}"; do
  [ -s "$content/$f" ] || { echo "$0: missing or empty content file: $content/$f" >&2; exit 1; }
done

# Built beside the published folder, then swapped in, so a server never shows
# half a site.
mkdir -p "$output/velicor"
staging=$(mktemp -d "$output/velicor/.content.XXXXXX")
trap 'rm -rf "$staging"' EXIT
for f in "${files[@]}"; do
  cp -p "$content/$f" "$staging/$f"
done
calendars=0
if [ -d "$content/calendars" ]; then
  mkdir "$staging/calendars"
  for path in "$content"/calendars/*.json.gz; do
    [ -f "$path" ] || continue
    cp -p "$path" "$staging/calendars/"
    calendars=$((calendars + 1))
  done
fi
mkdir "$staging/img"
count=0
for path in "$paintings"/*; do
  [ -f "$path" ] || continue
  name=$(basename "$path")
  # The program never asks for hidden names or names with a backslash.
  case "$name" in .*|*\\*) echo "$0: skipped $name (not a plain file name)" >&2; continue ;; esac
  size=$(stat -c %s "$path")
  if [ "$size" -le 1000 ]; then
    echo "$0: warning: $name has $size bytes; the program refuses paintings of 1000 bytes or fewer" >&2
  fi
  cp -p "$path" "$staging/img/$name"
  count=$((count + 1))
done
chmod -R a+rX "$staging"

if [ -e "$output/velicor/content" ]; then
  old=$(mktemp -d "$output/velicor/.old.XXXXXX")
  mv "$output/velicor/content" "$old/"
  mv "$staging" "$output/velicor/content"
  rm -rf "$old"
else
  mv "$staging" "$output/velicor/content"
fi
trap - EXIT
echo "Site content in $output/velicor/content: ${#files[@]} content files, $calendars national calendars, $count paintings"
