#!/usr/bin/env bash
# Starts a program of the suite on a real X server with a demo suite in a folder whose path does
# not fit in 255 characters. The program must show its error box (a window under the application
# title), end with status 1 once that box is closed as a window manager would, and leave every file
# of the scratch tree (suite folder and current folder included) as it was, adding none.
#   xvfb_refuse.sh PROGRAM MAKEDEMO XCLOSE TITLE
set -euo pipefail
program="$1" makedemo="$2" xclose="$3" title="$4"
top="$(mktemp -d)"
trap 'rm -rf "$top"' EXIT
long="$top/$(printf 'dossier-%.0s' $(seq 1 16))/$(printf 'sous-dossier-%.0s' $(seq 1 12))/suite"
mkdir -p "$long"
"$makedemo" "$long" >/dev/null
cd "$long"
snapshot() { find "$top" -printf '%p %s %T@\n' | sort; }
before="$(snapshot)"
export ZUK11_DIR="$long" QT_QPA_PLATFORM=xcb
xvfb-run -a bash -c '
  name="$(basename "$1")"
  "$1" & app=$!
  if ! "$2" "$3"; then kill "$app" 2>/dev/null; wait "$app" || true; exit 1; fi
  for _ in $(seq 1 100); do
    if ! kill -0 "$app" 2>/dev/null; then
      wait "$app" && rc=0 || rc=$?
      echo "$name refusé ($rc)"
      [ "$rc" = 1 ]
      exit
    fi
    sleep 0.1
  done
  echo "$name ne s'"'"'arrête pas" >&2; kill "$app"; exit 1
' xvfb_refuse "$program" "$xclose" "$title"
after="$(snapshot)"
if [ "$before" != "$after" ]; then
  echo "écrit pendant le refus :" >&2
  diff <(echo "$before") <(echo "$after") >&2 || true
  exit 1
fi
