#!/usr/bin/env bash
# Installs Kalendra for the current user, without root:
#
#   ~/.local/opt/Kalendra.app                      the application folder (it updates itself)
#   ~/.local/bin/kalendra                          the command (a link into the folder)
#   ~/.local/share/applications/<app id>.desktop   the launcher
#   ~/.local/share/icons/hicolor/<size>/apps/<app id>.png
#
# Usage: scripts/install.sh [--from BUILD_DIR]   build (a release build in build-release/
#                                                 unless BUILD_DIR is given) and install
#        scripts/install.sh --uninstall           remove exactly what the install put there,
#                                                 and the autostart entry Kalendra made;
#                                                 content and settings stay
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
home=${HOME:?HOME is not set}
data_home=${XDG_DATA_HOME:-$home/.local/share}
config_home=${XDG_CONFIG_HOME:-$home/.config}
app_dir=$home/.local/opt/Kalendra.app
command_link=$home/.local/bin/kalendra
executable=$app_dir/Contents/bin/kalendra
icon_sizes=(16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256 512x512)

usage() { echo "usage: $0 [--from BUILD_DIR | --uninstall]" >&2; exit 2; }
die() { echo "$0: $*" >&2; exit 1; }

# A desktop entry's Exec value for one program path: quoted, with ", `, $ and
# \ escaped inside the quotes, then every \ and % of the value doubled.
exec_value() {
  local s=$1
  s=${s//\\/\\\\}
  s=${s//\"/\\\"}
  s=${s//\`/\\\`}
  s=${s//\$/\\\$}
  s="\"$s\""
  s=${s//\\/\\\\}
  s=${s//%/%%}
  printf '%s' "$s"
}

# The identifier written into the application folder's Info.plist.
bundle_identifier() {
  sed -n '/<key>CFBundleIdentifier<\/key>/{n;s/.*<string>\(.*\)<\/string>.*/\1/p;q}' "$1/Contents/Info.plist"
}

# The application id must be a plain reverse-DNS name: it becomes file names.
check_identifier() {
  [[ $1 =~ ^[A-Za-z][A-Za-z0-9_-]*(\.[A-Za-z][A-Za-z0-9_-]*)+$ ]] || die "unusable application id: '$1'"
}

ours_link() {
  [ -L "$command_link" ] && [ "$(readlink "$command_link")" = "$executable" ]
}

uninstall() {
  [ -d "$app_dir" ] || { ours_link && rm -f "$command_link"; echo "Kalendra is not installed in $app_dir"; return 0; }
  local id
  id=$(bundle_identifier "$app_dir")
  check_identifier "$id"

  # The login item names the program by its resolved path; remove it only
  # when it is the entry Kalendra itself wrote for this installation.
  local autostart=$config_home/autostart/kalendra.desktop
  if [ -f "$autostart" ] && [ -e "$executable" ]; then
    local expected
    expected="Exec=$(exec_value "$(readlink -f "$executable")")"
    if grep -qxF "$expected" "$autostart" && grep -qx 'Name=Kalendra' "$autostart"; then
      rm -f "$autostart"
    fi
  fi

  ours_link && rm -f "$command_link"
  rm -f "$data_home/applications/$id.desktop"
  local size
  for size in "${icon_sizes[@]}"; do
    rm -f "$data_home/icons/hicolor/$size/apps/$id.png"
  done
  rm -rf "$app_dir"
  rmdir --ignore-fail-on-non-empty "$home/.local/opt" 2>/dev/null || true
  refresh_caches
  echo "Kalendra removed; your content ($data_home/Velicor) and settings ($config_home/Velicor) stay."
}

# The launcher has no MIME types, so no desktop database needs updating; icon
# themes notice new files by the folder's time.
refresh_caches() {
  [ -d "$data_home/icons/hicolor" ] && touch "$data_home/icons/hicolor"
  return 0
}

build_release() {
  local dir=$source_dir/build-release
  cmake -S "$source_dir" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DKALENDRA_TESTS=OFF -DKALENDRA_BENCHMARKS=OFF >&2
  cmake --build "$dir" -j"$(nproc)" --target kalendra kalendra_desktop_files >&2
  printf '%s' "$dir"
}

install() {
  local build=$1
  local built_app=$build/Kalendra.app
  [ -x "$built_app/Contents/bin/kalendra" ] || die "no application folder in $build (build it first)"
  local id
  id=$(bundle_identifier "$built_app")
  check_identifier "$id"
  local launcher=$build/share/applications/$id.desktop
  [ -f "$launcher" ] || die "no launcher in $build/share (build the target kalendra_desktop_files)"
  if [ -e "$command_link" ] && ! ours_link; then
    die "$command_link exists and is not Kalendra's; move it away first"
  fi

  # The new folder is made complete beside the old one, then swapped in.
  mkdir -p "$home/.local/opt"
  local staging
  staging=$(mktemp -d "$home/.local/opt/.Kalendra.app.XXXXXX")
  trap 'rm -rf "$staging"' EXIT
  cp -a "$built_app/." "$staging/"
  chmod 755 "$staging"
  if [ -e "$app_dir" ]; then
    local old
    old=$(mktemp -d "$home/.local/opt/.Kalendra.app.old.XXXXXX")
    mv "$app_dir" "$old/"
    mv "$staging" "$app_dir"
    rm -rf "$old"
  else
    mv "$staging" "$app_dir"
  fi
  trap - EXIT

  mkdir -p "$home/.local/bin"
  ln -sfn "$executable" "$command_link"

  mkdir -p "$data_home/applications"
  local exec_line
  exec_line="Exec=$(exec_value "$command_link")"
  # The sed replacement must see the Exec value literally.
  exec_line=${exec_line//\\/\\\\}
  exec_line=${exec_line//&/\\&}
  exec_line=${exec_line//|/\\|}
  sed "s|^Exec=.*|$exec_line|" "$launcher" > "$data_home/applications/.$id.desktop.new"
  mv "$data_home/applications/.$id.desktop.new" "$data_home/applications/$id.desktop"

  local size
  for size in "${icon_sizes[@]}"; do
    local png=$build/share/icons/hicolor/$size/apps/$id.png
    [ -f "$png" ] || die "missing icon $png"
    mkdir -p "$data_home/icons/hicolor/$size/apps"
    cp "$png" "$data_home/icons/hicolor/$size/apps/$id.png"
  done
  refresh_caches

  echo "Kalendra installed: $("$command_link" --version)"
  echo "  program   $app_dir"
  echo "  command   $command_link"
  echo "  launcher  $data_home/applications/$id.desktop"
  case ":$PATH:" in
    *":$home/.local/bin:"*) ;;
    *) echo "Note: $home/.local/bin is not on your PATH; add it to run 'kalendra' by name." ;;
  esac
}

case "${1:-}" in
  --uninstall) [ $# -eq 1 ] || usage; uninstall ;;
  --from) [ $# -eq 2 ] || usage; install "$(cd "$2" && pwd)" ;;
  "") install "$(build_release)" ;;
  *) usage ;;
esac
