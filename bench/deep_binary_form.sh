#!/bin/sh
# SPDX-License-Identifier: MIT
# A crafted binary form: lists nested DEPTH deep around as many one-byte values as fill SIZE bytes,
# each of which becomes a line of the text form, indented by its depth. The cost of a form must stay
# in proportion to its size: the reader refuses nesting beyond its bound (an error naming the file
# and the byte offset), and what it accepts is scanned without holding the whole text form.
# usage: bench/deep_binary_form.sh [BUILD_DIR] [KILOBYTES] [DEPTH...]    (WORDMILL_CLI overrides)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
kilobytes=${2:-1024}
shift 2 2>/dev/null || shift $#
depths=${*:-"8 30 60 250"}
cli=${WORDMILL_CLI:-$build/bin/wordmill-cli}
. "$here/bench/measure.sh"

[ -x "$cli" ] || { echo "build first: $cli is missing" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for depth in $depths; do
    mkdir -p "$work/$depth"
    python3 - "$work/$depth/Deep.dfm" "$kilobytes" "$depth" <<'PY'
import sys
path, kilobytes, depth = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
def short(s):
    return bytes([len(s)]) + s
head = b"TPF0" + short(b"TForm1") + short(b"Form1") + short(b"Items") + b"\x01" * depth
tail = b"\x00" * depth + b"\x00\x00"
filler = kilobytes * 1024 - len(head) - len(tail)
with open(path, "wb") as f:
    f.write(head + b"\x08" * filler + tail)  # 8: the value False
PY
    measure "$(printf '%d KB form, lists %d deep' "$kilobytes" "$depth")" \
        "$cli" extract "$work/$depth" --files Deep.dfm --overwrite --quiet
    "$cli" extract "$work/$depth" --files Deep.dfm --overwrite --quiet 2>&1 | grep -m1 'binary form' || true
done
