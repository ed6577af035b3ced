#!/usr/bin/env bash
# Unpacks the Windows zip into a fresh folder, puts an archive beside the program as a user
# would, starts it under Wine and waits for its window; leaves a screenshot of the screen.
# The display is $DISPLAY, the one the Wine server started with, or else a new Xvfb on the
# display given.
# Usage: smoke-run.sh <zip> <screenshot.png> <display>; WINEPREFIX names the Wine prefix.
set -euo pipefail
zip=$1 screenshot=$2 display=$3
caption="Quillmark 1.0 (Based on Stanford-Parser 2010)"
folder=$(mktemp -d)
xvfb="" program=""
cleanup() {
  [ -z "$program" ] || kill "$program" 2>/dev/null || true
  [ -z "$program" ] || wait "$program" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$folder"
}
trap cleanup EXIT
(cd "$folder" && cmake -E tar xf "$zip")
unpacked=$(find "$folder" -mindepth 1 -maxdepth 1 -type d)
echo "archive" >"$unpacked/stanford-parser.jar"

if [ -n "${DISPLAY:-}" ]; then
  display=$DISPLAY
else
  if [ -e "/tmp/.X11-unix/X${display#:}" ]; then
    echo "display $display is taken"
    exit 1
  fi
  Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
  export DISPLAY=$display
fi
(cd "$unpacked" && exec wine quillmark.exe) >/dev/null 2>&1 &
program=$!
window=""
for _ in $(seq 360); do
  window=$(xdotool search --name "^${caption//(/\\(}\$" 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  kill -0 "$program" 2>/dev/null || { echo "quillmark.exe ended before its window appeared"; exit 1; }
  sleep 0.5
done
[ -n "$window" ] || { echo "no window named \"$caption\" within three minutes"; exit 1; }
sleep 2  # let it finish drawing
import -display "$display" -window root "$screenshot"
echo "window $window: $(xdotool getwindowname "$window"), screenshot in $screenshot"
