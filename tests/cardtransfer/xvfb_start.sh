#!/usr/bin/env bash
# Starts the copy program on a real X server (Xvfb, xcb platform) with a fresh demo suite as its
# suite directory, waits for its window under the suite's caption, closes that window as a window
# manager would and checks that the program then ends by itself with status 0.
#   xvfb_start.sh CARDTRANSFER MAKEDEMO XCLOSE
set -euo pipefail
program="$1" makedemo="$2" xclose="$3"
suite="$(mktemp -d)"
trap 'rm -rf "$suite"' EXIT
"$makedemo" "$suite" >/dev/null
export ZUK11_DIR="$suite" QT_QPA_PLATFORM=xcb
exec xvfb-run -a bash -c '
  "$1" & pid=$!
  found=0
  "$2" && found=1
  for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" && rc=0 || rc=$?
      [ "$found" = 1 ] && [ "$rc" = 0 ] && { echo "fenêtre trouvée, programme terminé"; exit 0; }
      echo "fenêtre trouvée : $found, code de sortie : $rc" >&2; exit 1
    fi
    sleep 0.1
  done
  echo "le programme ne se termine pas" >&2; kill "$pid"; exit 1
' xvfb_start "$program" "$xclose"
