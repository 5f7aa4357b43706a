#!/bin/sh
# Builds the Debian package from the build folder BUILD into a folder of its
# own and checks what it holds: the programs, the tool's helpers, the
# desktop entry, the icon, the MIME type and the manual pages, and
# dependencies worked out from the linked libraries. Used by CTest
# (test_package); by hand: packaging/check-package.sh build
set -eu
build=$(cd "$1" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log"
  exit 1
}
deb=$(ls "$out"/*.deb)
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$out/contents"
fail=0
for path in \
  /usr/bin/varno-mapedit \
  /usr/bin/varno-tool \
  /usr/libexec/varno-tool/varno-tool-text \
  /usr/libexec/varno-tool/varno-tool-pictures \
  /usr/share/applications/varno-mapedit.desktop \
  /usr/share/icons/hicolor/scalable/apps/varno-mapedit.svg \
  /usr/share/mime/packages/varno-mapedit.xml \
  /usr/share/man/man1/varno-mapedit.1.gz \
  /usr/share/man/man1/varno-tool.1.gz; do
  if ! grep -qx "$path" "$out/contents"; then
    echo "missing from $(basename "$deb"): $path"
    fail=1
  fi
done
# Nothing of the build or the tests.
if grep -E 'tests|bench|\.a$|/include/' "$out/contents"; then
  echo "unexpected files in $(basename "$deb") (above)"
  fail=1
fi
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libc6; do
  case "$depends" in
  *"$lib "* | *"$lib," | *"$lib") ;;
  *)
    echo "Depends lacks $lib"
    fail=1
    ;;
  esac
done
# The desktop entry and the MIME type read as their specifications say,
# where the checkers are installed.
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$(dirname "$0")/varno-mapedit.desktop" || fail=1
fi
if command -v xmllint >/dev/null; then
  xmllint --noout "$(dirname "$0")/varno-mapedit.xml" || fail=1
fi
if command -v update-mime-database >/dev/null; then
  mkdir -p "$out/mime/packages"
  cp "$(dirname "$0")/varno-mapedit.xml" "$out/mime/packages/"
  if ! XDG_DATA_DIRS="$out" update-mime-database "$out/mime" 2>"$out/mime.log" || [ -s "$out/mime.log" ] ||
    ! grep -q "application/x-varno-map:\*\.map" "$out/mime/globs2" ||
    ! grep -aq "application/x-varno-map" "$out/mime/magic"; then
    cat "$out/mime.log"
    echo "the MIME type does not build"
    fail=1
  fi
fi
exit $fail
