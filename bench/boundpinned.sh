#!/usr/bin/env bash
# The bound's code stays one word and one 64-bit store at a time whatever the compiler is told:
# bound.cpp compiled with every widening flag, its boundframe holds no vector register and still
# adds to memory one 16-bit word at a time.
#   boundpinned.sh COMPILER bound.cpp
set -euo pipefail
compiler=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for flags in "-O2" "-O3 -march=native -funroll-loops" "-O3 -mavx512f -mavx512bw -ftree-vectorize"; do
    # shellcheck disable=SC2086
    "$compiler" -std=c++20 $flags -c "$source" -o "$work/bound.o"
    objdump -d -C --no-show-raw-insn "$work/bound.o" |
        awk '/^[0-9a-f]+ <zr::bench::boundframe/ {on = 1; next} /^[0-9a-f]+ </ {on = 0} on' \
            >"$work/boundframe.s"
    if ! grep -q 'addw *\$0x1,(' "$work/boundframe.s"; then
        echo "FAIL ($flags): boundframe has no one-word memory add"
        cat "$work/boundframe.s"
        exit 1
    fi
    if grep -Eq '%[xyz]mm' "$work/boundframe.s"; then
        echo "FAIL ($flags): boundframe uses vector registers"
        grep -E '%[xyz]mm' "$work/boundframe.s"
        exit 1
    fi
done
echo "boundframe stays scalar"
