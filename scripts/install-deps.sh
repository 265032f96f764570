#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Kalendra need.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  nginx-light openssl xvfb xauth time
  # The wallpaper's JPEG encoding (libjpeg-turbo); the render benchmark's
  # command-line floor: djpeg and cjpeg.
  libjpeg62-turbo-dev libjpeg-turbo-progs
  # Desktop pictures: xcb for the root window and screens, Qt's Wayland platform.
  libxcb-randr0-dev qt6-wayland
  # Desktop tests: the settings tools and schemas, real display servers and screen readers.
  libglib2.0-bin dbus gsettings-desktop-schemas cinnamon-desktop-data mate-desktop-common
  xfconf xfdesktop4 xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils imagemagick
  sway swaybg grim
  # Tray test: a light XEmbed tray, X input, and jq to build its content fixture.
  trayer xdotool x11-utils jq
  # Tray test: a light XEmbed tray and X input.
  trayer xdotool x11-utils
  # Self-update: zip archives (libarchive) and publishing them; the tests write deflated archives (zlib).
  libarchive-dev zlib1g-dev zip unzip
  # Installing and packaging: dependencies of the .deb, its checks, the man page and completion.
  dpkg-dev file desktop-file-utils appstream lintian man-db bash-completion
  # Smart crop (--prepare): dlib's face detector, OpenCV's saliency; the tests'
  # photographs and painting come with OpenCV's documentation.
  libdlib-dev libopencv-dev libopencv-contrib-dev opencv-doc
  # Sanitizer build and fuzzers: clang with its sanitizer and libFuzzer runtimes,
  # llvm-symbolizer for readable reports.
  clang libclang-rt-14-dev llvm
)

sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
