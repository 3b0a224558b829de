#!/bin/sh
# SPDX-License-Identifier: MIT
# Load and save of real catalogues: wordmill-cli format against GNU msgcat, with cat as the I/O floor.
# Then what contexts cost: huge/fr.union.po (with its msgctxt entries) against its .noctxt variant.
# Targets there: at most 10 % more time and memory than without contexts; at least 4x faster than
# msgcat on the same file, with less memory. Last, the same file in ISO-8859-1 (msgconv; characters it
# cannot hold become escapes or question marks first): read and written in its own charset, within 1.5x
# of the UTF-8 file's time.
# usage: bench/po_vs_gnu.sh [BUILD_DIR] [CORPUS_DIR]     (RUNS sets the number of runs, 5 by default)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
corpus=${2:-/tmp/wordmill-po-corpus}
cli=$build/bin/wordmill-cli
. "$here/bench/measure.sh"

[ -x "$cli" ] || { echo "build first: $cli is missing" >&2; exit 1; }
[ -f "$corpus/huge/fr.union.noctxt.po" ] || sh "$here/../shared/tools/make-po-corpus.sh" "$corpus" >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Leaves wordmill's medians in WM_WALL/WM_RSS and msgcat's in GNU_WALL/GNU_RSS.
compare() {
    f=$1
    echo "== $(basename "$f") ($(du -k "$f" | cut -f1) KiB, $(grep -c '^msgid ' "$f") msgids, $(grep -c '^msgctxt ' "$f" || true) contexts)"
    measure "cat > /dev/null" cat "$f"
    measure "msgcat -o" msgcat -o "$out/gnu.po" "$f"
    GNU_WALL=$MEASURED_WALL
    GNU_RSS=$MEASURED_RSS_KB
    measure "wordmill-cli format -o" "$cli" format "$f" -o "$out/wm.po" --force
    WM_WALL=$MEASURED_WALL
    WM_RSS=$MEASURED_RSS_KB
    echo "   speed: msgcat / wordmill = $(ratio "$GNU_WALL" "$WM_WALL")x    memory: wordmill / msgcat = $(ratio "$WM_RSS" "$GNU_RSS")"
}

echo "median of ${RUNS:-5} runs; wall time and peak memory from GNU time -v"
for f in "$corpus"/large/*.noctxt.po "$corpus/huge/fr.union.noctxt.po"; do
    [ -f "$f" ] && compare "$f"
done
plain_wall=$WM_WALL
plain_rss=$WM_RSS
compare "$corpus/huge/fr.union.po"
echo "   contexts / no contexts: time $(ratio "$WM_WALL" "$plain_wall"), memory $(ratio "$WM_RSS" "$plain_rss")"

utf8_wall=$WM_WALL
# Characters Latin-1 lacks become "<U+XXXX>" first (a bench input, not a translation; msgids stay
# distinct), then msgconv converts the file.
perl -CSD -pe 's/([^\x00-\xff])/sprintf("<U+%04X>", ord($1))/ge' "$corpus/huge/fr.union.po" >"$out/fr.union.fit.po"
msgconv -t ISO-8859-1 -o "$out/fr.union.latin1.po" "$out/fr.union.fit.po" 2>/dev/null
compare "$out/fr.union.latin1.po"
echo "   ISO-8859-1 / UTF-8: time $(ratio "$WM_WALL" "$utf8_wall")"
