#!/bin/sh
# SPDX-License-Identifier: MIT
# How the merge's time grows with its input. The merge pair fr.union of make-po-corpus.sh taken 1, 4,
# 16 and 64 times (every copy's msgids marked apart, so each copy adds keys of its own), merged with
# the obsolete entries kept, which walks the catalogue in key order. Then the corners of the similar
# matching at 25k and 100k messages: one msgid under many contexts, many untranslated msgids with
# the same first line, and many translated msgids that differ only in a number.
# Targets: x64 within 70x the time of x1; each corner at 100k within 4.5x of its time at 25k.
# usage: bench/merge_growth.sh [BUILD_DIR] [CORPUS_DIR]     (RUNS overrides the count of 3;
#        TIMES the multiples, default "1 4 16 64")
# Needs the Debian package python3.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
corpus=${2:-/work/corpus/po}
cli=$build/bin/wordmill-cli
RUNS=${RUNS:-3}
. "$here/bench/measure.sh"
[ -x "$cli" ] || { echo "build first: $cli is missing" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

echo "median of $RUNS runs; $(nproc) cores"
echo
base=
for n in ${TIMES:-1 4 16 64}; do
    for kind in old.po new.pot; do
        k=0
        while [ $k -lt "$n" ]; do
            if [ $k -eq 0 ]; then
                cat "$corpus/merge/fr.union.$kind"
            else
                printf '\n'
                sed "s/^msgid \"/msgid \"[$k] /" "$corpus/merge/fr.union.$kind"
            fi
            k=$((k + 1))
        done >"$out/x$n.$kind"
    done
    measure "fr.union x$n ($(grep -c '^msgid ' "$out/x$n.old.po") msgids)" \
        "$cli" merge "$out/x$n.old.po" "$out/x$n.new.pot" -o "$out/x$n.po" --keep-obsolete
    [ -n "$base" ] || base=$MEASURED_WALL
    echo "   x$n / x1 = $(ratio "$MEASURED_WALL" "$base")x"
    rm -f "$out/x$n.old.po" "$out/x$n.new.pot" "$out/x$n.po"
done

echo
PYTHONDONTWRITEBYTECODE=1 python3 - "$out" <<'EOF'
import os, sys
out = sys.argv[1]
header = 'msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n\n'
corners = {
    # msgid under many contexts: the template's contexts are all new, so each looks for a guess
    "contexts": (lambda i: 'msgctxt "old.%d"\nmsgid "Open the file"\nmsgstr "Ouvrir le fichier"\n' % i,
                 lambda i: 'msgctxt "new.%d"\nmsgid "Open the file!"\nmsgstr ""\n' % i),
    "first-line": (lambda i: 'msgid ""\n"Select the file\\n"\n"line %d"\nmsgstr ""\n' % i,
                   lambda i: 'msgid ""\n"Select the file\\n"\n"row %d"\nmsgstr ""\n' % i),
    "numbered": (lambda i: 'msgid "Item number %d of the list"\nmsgstr "Element %d"\n' % (i, i),
                 lambda i: 'msgid "Item number %d of the lists"\nmsgstr ""\n' % i),
}
for name, (old, new) in corners.items():
    for n in (25000, 100000):
        for suffix, make in (("old.po", old), ("new.pot", new)):
            with open(os.path.join(out, "%s%d.%s" % (name, n, suffix)), "w") as f:
                f.write(header)
                for i in range(n):
                    f.write(make(i) + "\n")
EOF
for name in contexts first-line numbered; do
    measure "--similar 5, $name, 25k" "$cli" merge "$out/${name}25000.old.po" "$out/${name}25000.new.pot" \
        -o "$out/$name.po" --similar 5
    small=$MEASURED_WALL
    measure "--similar 5, $name, 100k" "$cli" merge "$out/${name}100000.old.po" "$out/${name}100000.new.pot" \
        -o "$out/$name.po" --similar 5
    echo "   100k / 25k = $(ratio "$MEASURED_WALL" "$small")x"
done
