#!/usr/bin/env bash
# scripts/make-site.sh publishes the national calendars beside the five
# content files: the repository's own set by default, any content folder's
# calendars/*.json.gz otherwise, with their modification times, and nothing
# else from that folder.
#
# Usage: make_site_test.sh SOURCE_DIR
set -euo pipefail

source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check() { local what=$1; shift; "$@" || fail "$what"; }
site=velicor/content

# The repository's content, as a release publishes it.
"$source_dir/scripts/make-site.sh" "$work/repo-site" > "$work/repo.log"
check "every shipped calendar published" \
  diff -r "$source_dir/data/content/calendars" "$work/repo-site/$site/calendars"
check "the calendar index published" cmp -s "$source_dir/data/content/calendar.json" "$work/repo-site/$site/calendar.json"

# A content folder of its own, with a stray file beside the calendars.
content=$work/content
mkdir -p "$content/calendars" "$work/paintings"
for f in calendar.json images.json bios.json art.json; do echo '{}' > "$content/$f"; done
printf 'id\ttitle\n' > "$content/sources.tsv"
printf 'ireland' | gzip -n > "$content/calendars/ireland.json.gz"
printf 'wales' | gzip -n > "$content/calendars/wales.json.gz"
echo stray > "$content/calendars/notes.txt"
touch -d '2001-02-03 04:05:06' "$content/calendars/ireland.json.gz"
head -c 2000 /dev/urandom > "$work/paintings/a.jpg"
"$source_dir/scripts/make-site.sh" "$work/paintings" "$work/own-site" "$content" > "$work/own.log"
published=$work/own-site/$site/calendars
check "calendars copied as they are" cmp -s "$content/calendars/wales.json.gz" "$published/wales.json.gz"
check "modification time kept" \
  test "$(stat -c %Y "$published/ireland.json.gz")" = "$(stat -c %Y "$content/calendars/ireland.json.gz")"
check "only calendar files published" test "$(ls "$published")" = "$(printf 'ireland.json.gz\nwales.json.gz')"
check "count reported" grep -q '2 national calendars' "$work/own.log"

# A content folder without calendars still makes a site.
rm -r "$content/calendars"
check "site without calendars" "$source_dir/scripts/make-site.sh" "$work/paintings" "$work/plain-site" "$content" > /dev/null
check "no calendars folder made up" test ! -e "$work/plain-site/$site/calendars"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "all make-site checks passed"
