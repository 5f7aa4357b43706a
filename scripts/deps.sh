#!/bin/sh
# Installs the Debian packages the build and the tests need, when missing.
set -e
# tiled: Tiled's tmxrasterizer draws the maps that varno-tool export writes,
# for the test that compares it with varno-tool render. git: the merge
# driver's test merges branches in a temporary repository. zlib1g-dev,
# libzstd-dev and pkg-config: import reads Tiled's zlib-, gzip- and
# zstd-compressed tile data. dpkg-dev: dpkg-shlibdeps works out the Debian
# package's dependencies (cpack -G DEB); desktop-file-utils and
# libxml2-utils check its desktop entry and MIME type.
PACKAGES="cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libgl-dev xvfb xauth ccache clang-format git tiled zlib1g-dev libzstd-dev pkg-config dpkg-dev desktop-file-utils libxml2-utils"
missing=""
for p in $PACKAGES; do
  dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq $missing >/dev/null
fi
