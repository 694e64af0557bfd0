#!/usr/bin/env bash
# Checks a Debian package of Vexalor: lintian (no error), the desktop entry
# (desktop-file-validate) and the AppStream metadata (appstreamcli), what the
# package holds and depends on, and the programs extracted from it, which
# must tell the project's version and make a sheet. Run as root (as in CI),
# it also installs the package, runs the installed window as root through a
# start and a close, and checks that the settings went to root's
# configuration folder and nothing to the program's folder, which root may
# write; then it removes the package. When vexalor is installed already, that
# check is skipped (it fails with CI=true), so as not to touch it.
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

# Errors fail, and so does a program built without Debian's hardening
# (scripts/package.sh); other warnings and notes are shown. lintian frowns on
# being run as root, which this check does in CI.
lint_status=0
lint=$(lintian --fail-on error --display-info "$deb" 2> >(grep -v 'running with root privileges' >&2)) ||
  lint_status=$?
[ -z "$lint" ] || echo "$lint"
[ "$lint_status" -eq 0 ] || fail "lintian finds errors in $deb"
! grep -q ' hardening-no-' <<<"$lint" || fail "$deb holds programs built without Debian's hardening"

[ "$(dpkg-deb -f "$deb" Package)" = vexalor ] || fail "the package is not named vexalor"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
[ "$(dpkg-deb -f "$deb" Section)" = education ] || fail "the package's section is not education"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in fonts-liberation fonts-dejavu-core libqt6svg6 libqt6widgets6 libqt6printsupport6 libc6 \
  libharfbuzz-subset0 qt6-base-abi; do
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
  usr/share/doc/vexalor/changelog.gz usr/share/doc/vexalor/copyright; do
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

# The installed program, run by root.
bindir=/usr/bin
stray=$bindir/vexalor.ini
installed=false
pid=
remove_package() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    wait "$pid" || true
  fi
  if $installed; then
    if dpkg-query -W vexalor >/dev/null 2>&1; then
      dpkg --purge vexalor >/dev/null || echo "check-package.sh: could not remove vexalor" >&2
    fi
    rm -f "$stray"
  fi
  rm -rf "$root"
}
# Ends the program started in the background as $1 and waits for it; its
# exit status, or fails when it does not end.
stop_program() {
  local pid=$1 status=0
  kill -TERM "$pid"
  for _ in $(seq 600); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    wait "$pid" || true
    fail "the installed vexalor did not end on SIGTERM"
  fi
  wait "$pid" || status=$?
  return "$status"
}
# True once the process $1 catches SIGTERM (bit 15 of its caught signals):
# the window is then made, and a signal closes it.
catches_sigterm() {
  local mask
  mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$mask" ] && (((16#$mask >> 14) & 1))
}

check_installed() {
  if dpkg-query -W -f='${db:Status-Status}' vexalor 2>/dev/null | grep -qv '^not-installed$' ||
    [ -e "$stray" ]; then
    local why="vexalor is installed on this machine (or $stray exists)"
    [ "${CI:-}" = true ] && fail "$why: the installed program cannot be checked"
    echo "check-package.sh: $why: the installed program is not checked" >&2
    return
  fi
  installed=true
  trap remove_package EXIT
  # As an earlier version run by root could leave it: installing removes it.
  printf '[TfrmVexalor]\nspSepar_Value=12\n' >"$stray"
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    "$(realpath "$deb")" >/dev/null || fail "apt-get could not install $deb"
  [ ! -e "$stray" ] || fail "installing the package left $stray"
  # Left again: the program neither reads nor writes it.
  printf '[TfrmVexalor]\nspSepar_Value=12\n' >"$stray"
  local listing work status=0
  # The folder's own time changes with any file made there, even one removed since.
  listing=$(ls -ldA --time-style=+%s.%N "$bindir" "$bindir"/*)
  work=$(mktemp -d -p "$root")
  (cd "$work" && XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache \
    QT_QPA_PLATFORM=offscreen exec "$bindir/vexalor" 2>"$work/stderr") &
  pid=$!
  for _ in $(seq 600); do
    catches_sigterm "$pid" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  catches_sigterm "$pid" || fail "the installed vexalor did not start: $(cat "$work/stderr")"
  stop_program "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "the installed vexalor ended on SIGTERM with status $status: $(cat "$work/stderr")"
  [ "$(ls -ldA --time-style=+%s.%N "$bindir" "$bindir"/*)" = "$listing" ] ||
    fail "running the installed vexalor as root changed $bindir"
  local ini=$work/config/Vexalor/vexalor.ini
  [ -f "$ini" ] || fail "the installed vexalor run as root wrote no settings in $ini"
  grep -qx 'Visible=0' "$ini" || fail "the settings in $ini were not written by a close"
  grep -qx 'spSepar_Value=160' "$ini" || fail "the installed vexalor read $stray"
  local left
  left=$(cd "$work" && find . -mindepth 1 -maxdepth 1 ! -name config ! -name cache ! -name stderr)
  [ -z "$left" ] || fail "the installed vexalor left files in its working folder: $left"
  echo "$deb: installed, run as root and closed by SIGTERM: settings in root's configuration folder, nothing in $bindir"
}
if [ "$(id -u)" -eq 0 ]; then
  check_installed
fi
echo "$deb: checked (vexalor $version)"
