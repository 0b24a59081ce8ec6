#!/usr/bin/env bash
# Starts a program of the suite on a real X server (Xvfb, xcb platform) on a fresh demo suite,
# waits for its window under the suite's caption, closes that window as a window manager would and
# checks that the program then ends by itself with status 0.
#   xvfb_start.sh PROGRAM MAKEDEMO XCLOSE
set -euo pipefail
program="$1" makedemo="$2" xclose="$3"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
"$makedemo" "$dir" >/dev/null
cd "$dir"
export ZUK11_DIR="$dir" QT_QPA_PLATFORM=xcb
xvfb-run -a bash -c '
  name="$(basename "$1")"
  "$1" & app=$!
  if ! "$2"; then kill "$app" 2>/dev/null; wait "$app" || true; exit 1; fi
  for _ in $(seq 1 100); do
    if ! kill -0 "$app" 2>/dev/null; then
      wait "$app" && rc=0 || rc=$?
      echo "$name fermé ($rc)"
      exit "$rc"
    fi
    sleep 0.1
  done
  echo "$name ne se ferme pas" >&2; kill "$app"; exit 1
' xvfb_start "$program" "$xclose"
