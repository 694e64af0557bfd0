#!/usr/bin/env bash
# Runs the tests of refused file permissions as an unprivileged user. As root
# they skip, since root writes through any file mode; scripts/test.sh calls
# this script when it runs as root, as it does in CI.
#
# The test executables that hold such tests (ctest label "permissions") are
# copied, with the settings driver they start, into a fresh temporary folder
# owned by the system user vexalor-tests (created when missing): the build
# tree may sit in a folder no other user can enter. They run there in full,
# with VEXALOR_REQUIRE_PERMISSION_TESTS=1, so that a permission test that
# skips fails the run.
#   scripts/test-unprivileged.sh [BUILD_DIR]   (default build/test, built)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/test}
user=vexalor-tests
# ctest name, then the executable in $build/tests/
runs=(appcore:vexalor_appcore_tests tst_output:tst_output tst_settings:tst_settings)
helpers=(settings_driver)

if [ "$(id -u)" -ne 0 ]; then
  echo "$0: run as root; as any other user \`ctest --test-dir $build -L permissions\` runs these tests" >&2
  exit 2
fi

# The same set as the label, so that a test labelled later is not left out.
labelled=$(ctest --test-dir "$build" -N -L permissions | sed -n 's/^ *Test *#[0-9]*: *//p' | sort | xargs)
listed=$(printf '%s\n' "${runs[@]%%:*}" | sort | xargs)
if [ "$labelled" != "$listed" ]; then
  echo "$0: the ctest label \"permissions\" holds [$labelled] but this script runs [$listed]" >&2
  exit 1
fi

if ! id -u "$user" >/dev/null 2>&1; then
  useradd --system --user-group --no-create-home "$user"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/tmp" "$work/run"
for entry in "${runs[@]}"; do cp "$build/tests/${entry#*:}" "$work/"; done
for helper in "${helpers[@]}"; do cp "$build/tests/$helper" "$work/"; done
chown -R "$user:$user" "$work"
chmod 700 "$work/run"

as_user() {
  setpriv --reuid="$user" --regid="$user" --clear-groups -- \
    env -i PATH="$PATH" HOME="$work/home" TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/run" \
    LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen CI="${CI:-}" VEXALOR_REQUIRE_PERMISSION_TESTS=1 \
    SETTINGS_DRIVER_PATH="$work/settings_driver" "$@"
}

if ! as_user test -w "$work/tmp"; then
  echo "$0: $user cannot reach $work; set TMPDIR to a folder every user can enter" >&2
  exit 1
fi

status=0
for entry in "${runs[@]}"; do
  name=${entry%%:*}
  exe=${entry#*:}
  log="$work/$name.log"
  if (cd "$work/tmp" && as_user "$work/$exe") > "$log" 2>&1; then
    echo "$name as $user: $(grep -E '^\[  PASSED  \]|^Totals:' "$log" | head -1)"
  else
    echo "$name as $user FAILED:"
    cat "$log"
    status=1
  fi
done
exit $status
