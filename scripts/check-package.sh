#!/usr/bin/env bash
# Checks a Debian package of Vexalor without installing it: the desktop entry
# (desktop-file-validate) and the AppStream metadata (appstreamcli), what the
# package holds and depends on, and the programs extracted from it, which
# must tell the project's version and make a sheet.
#   scripts/check-package.sh build/package/vexalor_VERSION_ARCH.deb
set -euo pipefail
cd "$(dirname "$0")/.."

deb=${1:?usage: scripts/check-package.sh PACKAGE.deb}
version=$(sed -n 's/^project(Vexalor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
id=org.vexalor.Vexalor
fail() {
  echo "check-package.sh: $*" >&2
  exit 1
}

[ "$(dpkg-deb -f "$deb" Package)" = vexalor ] || fail "the package is not named vexalor"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
[ "$(dpkg-deb -f "$deb" Section)" = education ] || fail "the package's section is not education"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in fonts-liberation libqt6svg6 libqt6widgets6 libqt6printsupport6 libc6; do
  grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for file in usr/bin/vexalor usr/bin/vexalor-cli \
  "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml" \
  "usr/share/icons/hicolor/scalable/apps/$id.svg" \
  "usr/share/icons/hicolor/48x48/apps/$id.png" "usr/share/icons/hicolor/256x256/apps/$id.png" \
  usr/share/man/man1/vexalor.1.gz usr/share/man/man1/vexalor-cli.1.gz \
  usr/share/doc/vexalor/changelog.gz; do
  [ -f "$root/$file" ] || fail "the package does not hold /$file"
done
# Nothing outside /usr: removing the package leaves nothing behind.
outside=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$outside" ] || fail "the package installs outside /usr: $outside"

desktop-file-validate "$root/usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"

export QT_QPA_PLATFORM=offscreen
[ "$("$root/usr/bin/vexalor-cli" --version)" = "vexalor-cli $version" ] || fail "vexalor-cli --version"
[ "$("$root/usr/bin/vexalor" --version)" = "vexalor $version" ] || fail "vexalor --version"
out=$("$root/usr/bin/vexalor-cli" sheet puiss1 --ref P1_070319 --questions 4 --format json)
grep -q '"ref":"P1_070319"' <<<"$out" || fail "the extracted vexalor-cli made no sheet: $out"
sheets=$(mktemp -d -p "$root")
"$root/usr/bin/vexalor-cli" sheet decomp --questions 10 --format pdf --out "$sheets" >/dev/null
[ "$(find "$sheets" -name '*.pdf' | wc -l)" -eq 2 ] || fail "the extracted vexalor-cli wrote no PDF pair"
echo "$deb: checked (vexalor $version)"
