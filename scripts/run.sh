#!/usr/bin/env bash
# Builds and starts a program (cardintake by default) on the demo base, creating it when missing.
#   bash scripts/run.sh [cardintake|cardtransfer|imprimer]
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
PROGRAM="${1:-cardintake}"
bash scripts/setup.sh
bash scripts/build.sh
BUILD_DIR="$ROOT/${ZUK_BUILD_DIR:-build}"
export ZUK11_DIR="${ZUK11_DIR:-$HOME/.local/share/zuk11}"
if [ ! -f "$ZUK11_DIR/ZUK2.INI" ]; then
  echo "Création de la base de démonstration dans $ZUK11_DIR"
  "$BUILD_DIR/demo/makedemo" "$ZUK11_DIR"
fi
cd "$ZUK11_DIR"
exec "$BUILD_DIR/$PROGRAM/$PROGRAM"
