#!/usr/bin/env bash
# Starts imprimer on a real X server (Xvfb, xcb platform) on a fresh demo suite, checks that its
# window appears with the suite's caption and that the program ends, with code 0, when that
# window is closed.
#   xvfb_start.sh IMPRIMER MAKEDEMO XCLOSE
set -euo pipefail
program="$1" makedemo="$2" xclose="$3"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
"$makedemo" "$dir" >/dev/null
cd "$dir"
export ZUK11_DIR="$dir" QT_QPA_PLATFORM=xcb
exec xvfb-run -a bash -c '
  "$1" & app=$!
  if ! "$2"; then kill "$app"; wait "$app" || true; exit 1; fi
  for i in $(seq 1 100); do
    if ! kill -0 "$app" 2>/dev/null; then wait "$app"; rc=$?; echo "imprimer fermé ($rc)"; exit $rc; fi
    sleep 0.1
  done
  echo "imprimer ne se ferme pas" >&2; kill "$app"; exit 1
' xvfb_start "$program" "$xclose"
