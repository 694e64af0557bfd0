#!/usr/bin/env bash
# Installs the Debian packages Vexalor needs to build, test and run, when any
# is missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config zlib1g-dev
  # the fonts of the PDF files cut down by HarfBuzz's subsetter
  libharfbuzz-dev libharfbuzz-subset0
  qt6-base-dev qt6-base-private-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-qpa-plugins
  libgl-dev fonts-liberation fonts-dejavu-core locales
  libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils qt6-translations-l10n libreoffice-writer-nogui
  # the marks spreadsheet computed by LibreOffice
  libreoffice-calc-nogui
  # a colour emoji font, for the PDF files' pictures of its glyphs
  fonts-noto-color-emoji
  # fonts of CFF outlines, for the PDF files' embedding of them
  fonts-urw-base35
  # a second reader of the PDF files' strings, beside poppler's
  qpdf
  # the tests' own readers of the quiz files
  python3
  # the manual pages, the Debian package (dpkg-shlibdeps reads the binaries
  # through file) and its checks
  help2man file dpkg-dev desktop-file-utils appstream lintian
  # setpriv and setarch, useradd: the unprivileged test run and the fuzzing
  # gate (both part of any Debian system, listed for what they give)
  util-linux passwd
  # a real X server with a window manager, and a profiler, to check the
  # window's progress dialog by hand as well as offscreen; to drive it and
  # take screenshots of it
  xvfb openbox linux-perf xdotool imagemagick
  # the page that corrects itself and its script, run in a real browser
  # offline (tests/browser: puppeteer-core drives Debian's Chromium)
  nodejs chromium
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# npm comes with some builds of nodejs and as a package of its own with
# Debian's: asked for only when no npm is there.
command -v npm > /dev/null || missing+=(npm)
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
echo "Installing: ${missing[*]}" >&2
if ! "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
  # A fresh machine may not have read the package lists yet.
  "${sudo[@]}" apt-get update
  "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
