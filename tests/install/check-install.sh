#!/usr/bin/env bash
# Installs the build tree into a temporary prefix and checks what a desktop
# needs of it. Prints "N passed, N failed".
set -u
build="$1"
prefix="$(mktemp -d "${TMPDIR:-/tmp}/arkivo-install.XXXXXX")"
trap 'rm -rf "$prefix"' EXIT
passed=0
failed=0
check() {  # check DESCRIPTION COMMAND...
  local what="$1"; shift
  if "$@" >/dev/null 2>&1; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $what"; fi
}

cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "0 passed, 1 failed"; exit 1; }
check "arkivo in bin" test -x "$prefix/bin/arkivo"
check "arkivo-convert in bin" test -x "$prefix/bin/arkivo-convert"
check "the desktop entry" test -f "$prefix/share/applications/arkivo.desktop"
check "the desktop entry is valid" desktop-file-validate "$prefix/share/applications/arkivo.desktop"
check "the entry opens DXF drawings" grep -qx 'MimeType=image/vnd.dxf;' "$prefix/share/applications/arkivo.desktop"
check "the entry takes the drawing" grep -qx 'Exec=arkivo %f' "$prefix/share/applications/arkivo.desktop"
check "a Japanese name" grep -q '^Name\[ja\]=' "$prefix/share/applications/arkivo.desktop"
check "the icon" grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/arkivo.svg"
check "the manual" grep -q 'Arkivo ヘルプ' "$prefix/share/arkivo/help/index.html"
check "the installed converter runs" "$prefix/bin/arkivo-convert" --version

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
