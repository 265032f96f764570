#!/usr/bin/env bash
# Publishes a build of Kalendra for self-update into a web site folder, the
# counterpart of make-site.sh (one folder served by nginx is the whole site):
#
#   OUTPUT/velicor/download/Kalendra-<build>.zip   the application folder, modes kept
#   OUTPUT/velicor/download/latest.json            {"build", "zip", "sha256"[, "signature"]}
#
# Usage: scripts/make-release.sh [--app PATH] [--build N] [--key PRIVATE.pem] OUTPUT_DIR
#   --app PATH    an existing Kalendra.app folder to publish; without it a Release
#                 build is made in build-release/ (its build number: --build N,
#                 else the number of commits)
#   --key FILE    Ed25519 private key (PEM): the manifest then carries the
#                 archive's signature, which builds configured with the matching
#                 KALENDRA_UPDATE_KEY require
#
# The archive is written before the manifest, and the manifest replaced in one
# step, so a client never sees a manifest naming a missing archive. A build not
# higher than the one already published is refused.
set -euo pipefail

usage() { echo "usage: $0 [--app PATH] [--build N] [--key PRIVATE.pem] OUTPUT_DIR" >&2; exit 2; }
app= build= key=
while [ $# -gt 0 ]; do
  case "$1" in
    --app) [ $# -ge 2 ] || usage; app=$2; shift 2 ;;
    --build) [ $# -ge 2 ] || usage; build=$2; shift 2 ;;
    --key) [ $# -ge 2 ] || usage; key=$2; shift 2 ;;
    -*) usage ;;
    *) break ;;
  esac
done
[ $# -eq 1 ] || usage
output=$1
source_dir=$(cd "$(dirname "$0")/.." && pwd)

if [ -n "$build" ] && ! [[ "$build" =~ ^[1-9][0-9]*$ ]]; then
  echo "$0: the build number must be a positive whole number: $build" >&2; exit 1
fi
if [ -n "$key" ] && [ ! -r "$key" ]; then
  echo "$0: cannot read the private key: $key" >&2; exit 1
fi

if [ -z "$app" ]; then
  build_dir="$source_dir/build-release"
  options=(-DCMAKE_BUILD_TYPE=Release -DKALENDRA_TESTS=OFF -DKALENDRA_BENCHMARKS=OFF)
  [ -z "$build" ] || options+=("-DKALENDRA_BUILD=$build")
  cmake -S "$source_dir" -B "$build_dir" -G Ninja "${options[@]}" >/dev/null
  cmake --build "$build_dir" --target kalendra
  app="$build_dir/Kalendra.app"
fi

app=$(cd "$app" && pwd)
name=$(basename "$app")
case "$name" in
  Kalendra.app|Velicor.app) ;;
  *) echo "$0: the application folder must be named Kalendra.app: $app" >&2; exit 1 ;;
esac
[ -f "$app/Contents/bin/kalendra" ] && [ -x "$app/Contents/bin/kalendra" ] \
  || { echo "$0: no program in $app/Contents/bin/kalendra" >&2; exit 1; }
plist="$app/Contents/Info.plist"
[ -f "$plist" ] || { echo "$0: no $plist" >&2; exit 1; }
app_build=$(tr -d '\n\t ' <"$plist" | sed -n 's|.*<key>CFBundleVersion</key><string>\([0-9]*\)</string>.*|\1|p')
[[ "$app_build" =~ ^[1-9][0-9]*$ ]] || { echo "$0: no whole build number in $plist" >&2; exit 1; }
if [ -n "$build" ] && [ "$build" != "$app_build" ]; then
  echo "$0: $app is build $app_build, not $build" >&2; exit 1
fi
if [ -n "$(find "$app" ! -type f ! -type d -print -quit)" ]; then
  echo "$0: $app holds links or special files, which the updater refuses" >&2; exit 1
fi

downloads="$output/velicor/download"
mkdir -p "$downloads"
if [ -f "$downloads/latest.json" ]; then
  published=$(sed -n 's/.*"build" *: *\([0-9]*\).*/\1/p' "$downloads/latest.json")
  if [ -n "$published" ] && [ "$published" -ge "$app_build" ]; then
    echo "$0: build $published is already published; this is build $app_build" >&2; exit 1
  fi
fi

staging=$(mktemp -d "$downloads/.release.XXXXXX")
trap 'rm -rf "$staging"' EXIT
archive="Kalendra-$app_build.zip"
# -X leaves out owners and extra times; the Unix modes stay in the archive.
(cd "$(dirname "$app")" && zip -q -r -X "$staging/$archive" "$name")
sha=$(sha256sum "$staging/$archive" | cut -d' ' -f1)
signature=
if [ -n "$key" ]; then
  signature=$(openssl pkeyutl -sign -rawin -inkey "$key" -in "$staging/$archive" | base64 -w0)
fi
{
  printf '{"build":%s,"zip":"%s","sha256":"%s"' "$app_build" "$archive" "$sha"
  [ -z "$signature" ] || printf ',"signature":"%s"' "$signature"
  printf '}\n'
} >"$staging/latest.json"
chmod a+r "$staging/$archive" "$staging/latest.json"

mv -f "$staging/$archive" "$downloads/$archive"
mv -f "$staging/latest.json" "$downloads/latest.json"
echo "Published build $app_build in $downloads: $archive ($(stat -c %s "$downloads/$archive") bytes)${signature:+, signed}"
