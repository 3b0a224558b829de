#!/bin/sh
# Load and save of real catalogues: wordmill-cli format against GNU msgcat, with cat as the I/O floor.
# usage: bench/po_vs_gnu.sh [BUILD_DIR] [CORPUS_DIR]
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

echo "median of ${RUNS:-5} runs; wall time and peak memory from GNU time -v"
for f in "$corpus"/large/*.noctxt.po "$corpus/huge/fr.union.noctxt.po"; do
    [ -f "$f" ] || continue
    name=$(basename "$f")
    echo "== $name ($(du -k "$f" | cut -f1) KiB, $(grep -c '^msgid ' "$f") msgids)"
    measure "cat > /dev/null" cat "$f"
    measure "msgcat -o" msgcat -o "$out/gnu.po" "$f"
    gnu_wall=$MEASURED_WALL
    gnu_rss=$MEASURED_RSS_KB
    measure "wordmill-cli format -o" "$cli" format "$f" -o "$out/wm.po" --force
    echo "   speed: msgcat / wordmill = $(ratio "$gnu_wall" "$MEASURED_WALL")x    memory: wordmill / msgcat = $(ratio "$MEASURED_RSS_KB" "$gnu_rss")"
done
