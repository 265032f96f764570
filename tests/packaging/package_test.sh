#!/usr/bin/env bash
# The Debian package made by CPack from this build: its file list, its
# control fields, the desktop validators and lintian, and the packaged program
# run from an extracted copy, finding its shipped content beside itself.
#
# Usage: package_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail

source_dir=$1
build_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check() { local what=$1; shift; "$@" || fail "$what"; }
# Runs a checker quietly; its output is shown only when it fails.
quietly() { "$@" > "$work/checker.log" 2>&1 || { cat "$work/checker.log" >&2; return 1; }; }

id=$(sed -n '/<key>CFBundleIdentifier<\/key>/{n;s/.*<string>\(.*\)<\/string>.*/\1/p;q}' "$build_dir/Kalendra.app/Contents/Info.plist")
self_update=$(sed -n 's/^KALENDRA_SELF_UPDATE:BOOL=//p' "$build_dir/CMakeCache.txt")

# A build that updates itself must not become a package.
if [[ $self_update =~ ^(ON|1|TRUE|YES)$ ]]; then
  if (cd "$build_dir" && cpack -G DEB -B "$work/refused" > "$work/refused.log" 2>&1); then
    fail "cpack made a package of a self-updating build"
  fi
  check "refusal says why" grep -q "KALENDRA_SELF_UPDATE=OFF" "$work/refused.log"
fi

# This build's package (the check above is waived here: the test looks at the
# package's shape, which self-update does not change).
(cd "$build_dir" && cpack -G DEB -B "$work/out" -D CPACK_KALENDRA_ALLOW_SELF_UPDATE=ON > "$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
deb=$(ls "$work"/out/kalendra_*.deb)

# --- the file list ----------------------------------------------------------
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$' | sort > "$work/files"
{
  echo /usr/bin/kalendra
  echo /usr/libexec/kalendra/kalendra-app
  echo /usr/libexec/kalendra/kalendra-prepare
  echo /usr/lib/systemd/user/kalendra-apply.service
  echo /usr/lib/systemd/user/kalendra-apply.timer
  echo "/usr/share/applications/$id.desktop"
  echo /usr/share/bash-completion/completions/kalendra
  echo /usr/share/doc/kalendra/changelog.gz
  echo /usr/share/doc/kalendra/copyright
  for size in 16 22 24 32 48 64 128 256 512; do
    echo "/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
  done
  for size in 16 22 24 32 48; do
    echo "/usr/share/icons/hicolor/${size}x${size}/apps/$id-tray.png"
  done
  for file in art.json bios.json calendar.json images.json sources.tsv; do
    echo "/usr/share/kalendra/$file"
  done
  # The national calendars, one file each.
  for file in "$source_dir"/data/content/calendars/*.json.gz; do
    echo "/usr/share/kalendra/calendars/${file##*/}"
  done
  echo /usr/share/man/man1/kalendra.1.gz
  echo "/usr/share/metainfo/$id.metainfo.xml"
} | sort > "$work/expected"
# Paintings and other resources the build ships are installed as they are.
(cd "$build_dir/Kalendra.app/Contents/Resources" && find . -type f | sed 's|^\./|/usr/share/kalendra/|') \
  | sort -u - "$work/expected" -o "$work/expected"
check "file list (diff: $(diff "$work/expected" "$work/files" | grep '^[<>]' | tr '\n' ' '))" \
  diff -q "$work/expected" "$work/files"

# --- control fields ---------------------------------------------------------
dpkg-deb -f "$deb" > "$work/control"
check "depends on Qt, found by shlibdeps" grep -q '^Depends:.*libqt6gui6' "$work/control"
check "depends on libc" grep -q '^Depends:.*libc6' "$work/control"
check "recommends gsettings" grep -q '^Recommends:.*libglib2.0-bin' "$work/control"

# --- validators -------------------------------------------------------------
root=$work/root
dpkg-deb -x "$deb" "$root"
check "desktop-file-validate" quietly desktop-file-validate "$root/usr/share/applications/$id.desktop"
check "desktop Exec is the command" grep -qx 'Exec=kalendra' "$root/usr/share/applications/$id.desktop"
check "appstreamcli validate" quietly appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"
for tag in description launchable provides content_rating releases; do
  check "metainfo has <$tag>" grep -q "<$tag" "$root/usr/share/metainfo/$id.metainfo.xml"
done
# With the place a packager publishes screenshots at, they are listed and valid.
cmake -DTEMPLATE="$source_dir/packaging/linux/metainfo.xml.in" -DOUTPUT="$work/screenshots.xml" \
      -DKALENDRA_BUNDLE_ID="$id" -DKALENDRA_VERSION=1.0 -DKALENDRA_BUILD=1 -DKALENDRA_RELEASE_DATE=2025-01-01 \
      -DKALENDRA_SITE=https://kalendra.example/ -DKALENDRA_SCREENSHOTS_URL=https://kalendra.example/shots \
      -P "$source_dir/packaging/linux/make-metainfo.cmake"
check "metainfo with screenshots validates" quietly appstreamcli validate --no-net "$work/screenshots.xml"
check "screenshot listed" grep -q '<image>https://kalendra.example/shots/wallpaper-annunciation.jpg</image>' "$work/screenshots.xml"
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l -Tutf8 "$root/usr/share/man/man1/kalendra.1.gz" 2>&1 >/dev/null)
check "man page renders without warnings: $man_warnings" test -z "$man_warnings"
for mode in --days --render --prepare --icon --sync --apply --update --help --version; do
  check "man page describes $mode" grep -q -- "${mode//-/\\\\-}" <(zcat "$root/usr/share/man/man1/kalendra.1.gz")
done
check "completion is valid bash" bash -n "$root/usr/share/bash-completion/completions/kalendra"
if [ -f /usr/share/bash-completion/bash_completion ]; then
  completions=$(bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    COMP_WORDS=(kalendra --); COMP_CWORD=1; COMP_LINE="kalendra --"; COMP_POINT=${#COMP_LINE}
    _kalendra kalendra -- kalendra
    printf "%s\n" "${COMPREPLY[@]}"' _ "$root/usr/share/bash-completion/completions/kalendra" | sort | tr '\n' ' ')
  check "completion offers every mode ($completions)" \
    test "$completions" = "--apply --calendars --days --help --icon --prepare --render --sync --update --version "
fi

# lintian: no errors or warnings (informational tags may stay).
check "lintian" quietly lintian --fail-on error,warning "$deb"

# --- the packaged program, run from where it was extracted ------------------
home=$work/home
mkdir -p "$home/data" "$home/config"
run() { env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" "$@"; }
check "packaged --version" grep -qx "Kalendra [0-9.]* (build [0-9]*)" <(run "$root/usr/bin/kalendra" --version)
run "$root/usr/bin/kalendra" --days 2024-12-25 2024-12-25 "$work/days.json" || fail "packaged --days"
check "packaged program reads its shipped content" grep -q '"t":"The Nativity of the Lord' "$work/days.json"
# Proof that the content is the extracted copy: change it there.
sed -i 's/The Nativity of the Lord/The Packaged Nativity/' "$root/usr/share/kalendra/calendar.json"
run "$root/usr/bin/kalendra" --days 2024-12-25 2024-12-25 "$work/days.json" || fail "packaged --days again"
check "content found relative to the program" grep -q '"t":"The Packaged Nativity' "$work/days.json"
# The smart crop is a part of the program, started from /usr/libexec/kalendra.
run "$root/usr/bin/kalendra" --icon "$work/icon.png" 256 || fail "packaged --icon"
run "$root/usr/bin/kalendra" --prepare "$work/icon.png" "$work/prepared.jpg" >"$work/prepare.out" || fail "packaged --prepare"
check "packaged --prepare wrote its crop" test -s "$work/prepared.jpg"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package: all checks passed"
