#!/bin/sh
# SPDX-License-Identifier: MIT
# Speed and memory of merging a translation with its template, against msgmerge of GNU gettext, on the
# merge pairs of make-po-corpus.sh (a real translation and its template with a tenth of the entries
# dropped and a tenth altered): wordmill-cli merge --similar 5 against msgmerge (fuzzy matching), and
# wordmill-cli merge without similar matches against msgmerge -N.
# Targets: at least 10x faster than msgmerge and 2x faster than msgmerge -N, with less memory.
# usage: bench/merge_vs_gnu.sh [BUILD_DIR] [CORPUS_DIR]     (RUNS overrides the count of 5;
#        PAIRS the pairs, default "de.postgres-15 fr.union")
# Needs the Debian package gettext.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
corpus=${2:-/tmp/wordmill-po-corpus}
cli=$build/bin/wordmill-cli
. "$here/bench/measure.sh"

[ -x "$cli" ] || { echo "build first: $cli is missing" >&2; exit 1; }
[ -d "$corpus/merge" ] || sh "$here/../shared/tools/make-po-corpus.sh" "$corpus" >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

echo "median of ${RUNS:-5} runs; wall time and peak memory from GNU time -v"
for pair in ${PAIRS:-de.postgres-15 fr.union}; do
    old=$corpus/merge/$pair.old.po
    pot=$corpus/merge/$pair.new.pot
    echo
    echo "$pair: $(grep -c '^msgid ' "$old") msgids in the translation, $(grep -c '^msgid ' "$pot") in the template"
    measure "msgmerge (fuzzy matching)" msgmerge -q "$old" "$pot" -o "$out/gnu.po"
    gnu_wall=$MEASURED_WALL gnu_rss=$MEASURED_RSS_KB
    measure "wordmill-cli merge --similar 5" "$cli" merge "$old" "$pot" -o "$out/wm.po" --similar 5
    echo "   msgmerge / wordmill = $(ratio "$gnu_wall" "$MEASURED_WALL")x time, $(ratio "$gnu_rss" "$MEASURED_RSS_KB")x memory"
    measure "msgmerge -N" msgmerge -q -N "$old" "$pot" -o "$out/gnu-n.po"
    gnu_wall=$MEASURED_WALL gnu_rss=$MEASURED_RSS_KB
    measure "wordmill-cli merge" "$cli" merge "$old" "$pot" -o "$out/wm-n.po"
    echo "   msgmerge -N / wordmill = $(ratio "$gnu_wall" "$MEASURED_WALL")x time, $(ratio "$gnu_rss" "$MEASURED_RSS_KB")x memory"
    for f in gnu wm gnu-n wm-n; do
        msgfmt -o /dev/null "$out/$f.po" 2>"$out/$f.err" || { echo "msgfmt refuses $f.po:" >&2; head -5 "$out/$f.err" >&2; }
    done
    echo "   entries marked fuzzy: msgmerge $(grep -c '^#, fuzzy' "$out/gnu.po" || true)," \
        "wordmill --similar 5 $(grep -c '^#, fuzzy' "$out/wm.po" || true)," \
        "msgmerge -N $(grep -c '^#, fuzzy' "$out/gnu-n.po" || true)," \
        "wordmill $(grep -c '^#, fuzzy' "$out/wm-n.po" || true)"
done
