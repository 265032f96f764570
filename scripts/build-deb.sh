#!/usr/bin/env bash
# Builds the Debian package into build-deb/: a release build with Debian's
# hardening flags, self-update off (the package manager updates it), and the
# packager's settings passed through, e.g.
#
#   scripts/build-deb.sh -DKALENDRA_SITE=https://example.org/ \
#       -DKALENDRA_MAINTAINER="Jane Doe <jane@example.org>" \
#       -DKALENDRA_SCREENSHOTS_URL=https://example.org/screenshots/
#
# Prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS

cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DKALENDRA_SELF_UPDATE=OFF -DKALENDRA_TESTS=OFF -DKALENDRA_BENCHMARKS=OFF "$@"
cmake --build build-deb -j"$(nproc)" --target package
ls "$PWD"/build-deb/kalendra_*.deb
