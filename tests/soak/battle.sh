#!/usr/bin/env bash
# 200,000 battle frames on the largest shipped map, six colours steered at random, the
# battlefield's invariants checked every 1,000th frame (zr-soak).
set -euo pipefail
shopt -s nullglob
maps=("$ZR_DATA_DIR"/zrtab*.pcx)
[ ${#maps[@]} -gt 0 ] || { echo "no shipped map in $ZR_DATA_DIR" >&2; exit 1; }
"$ZR_BIN_DIR/zr-soak" --frames 200000 --every 1000 --seed 7 "${maps[@]}"
