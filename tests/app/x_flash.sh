#!/usr/bin/env bash
# The questions flash show on a real X server with a window manager, as a
# projector shows it: for each screen size, a virtual X server (Xvfb) of its
# own on a free display, openbox on it, then the show's test of the real
# screen (tst_flashshow realScreen, on the xcb platform): full screen, keys,
# the screen's own pixels measured.
#   x_flash.sh TST_FLASHSHOW
#   VX_FLASH_SHOTS=DIR  keeps the screenshots there
# Exits 77 (skipped) when Xvfb or openbox is missing, but under CI=true,
# where scripts/deps.sh must have installed them.
set -euo pipefail
tst=$1

missing=()
for tool in Xvfb openbox; do
  command -v "$tool" > /dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -ne 0 ]; then
  echo "x_flash.sh: needs ${missing[*]} (packages xvfb and openbox)" >&2
  [ "${CI:-}" = true ] && exit 1
  exit 77
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2> /dev/null || true
  done
  for pid in "${pids[@]}"; do
    wait "$pid" 2> /dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Starts Xvfb on a display it finds free itself, named in $display.
start_x() { # WIDTHxHEIGHT
  local fifo=$work/display.$1
  display=
  : > "$fifo"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3> "$fifo" 2> "$work/xvfb.$1.log" &
  pids+=($!)
  for _ in $(seq 100); do
    if [ -s "$fifo" ]; then
      display=":$(tr -d '[:space:]' < "$fifo")"
      return 0
    fi
    sleep 0.05
  done
  echo "x_flash.sh: Xvfb did not start at $1:" >&2
  cat "$work/xvfb.$1.log" >&2
  return 1
}

# Waits until the window manager has taken the screen (it names itself on
# the root window).
wait_wm() { # DISPLAY
  for _ in $(seq 100); do
    if ! command -v xprop > /dev/null; then
      sleep 0.5
      return 0
    fi
    if DISPLAY=$1 xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id'; then
      return 0
    fi
    sleep 0.05
  done
  echo "x_flash.sh: openbox did not take display $1" >&2
  return 1
}

status=0
for size in 1366x768 1920x1080; do
  start_x "$size"
  DISPLAY=$display openbox --sm-disable > "$work/openbox.$size.log" 2>&1 &
  pids+=($!)
  wait_wm "$display"
  echo "x_flash.sh: $size on $display" >&2
  if ! DISPLAY=$display QT_QPA_PLATFORM=xcb "$tst" realScreen; then
    status=1
  fi
done
exit "$status"
