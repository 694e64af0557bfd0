#!/usr/bin/env bash
# Runs one browser test of this folder with node:
#   run.sh TEST.mjs ARGS...
# Exits 77 (skipped) when node, Chromium or the driver (npm ci in
# tests/browser) is missing, but under CI=true, where scripts/deps.sh and
# the test command install them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
test=$1
shift
if ! command -v node > /dev/null; then
  echo "run.sh: needs node (package nodejs)" >&2
  [ "${CI:-}" = true ] && exit 1
  exit 77
fi
exec node "$here/$test" "$@"
