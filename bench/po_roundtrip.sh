#!/bin/sh
# Round trip of real catalogues: each msgctxt-free large and huge catalogue is loaded and saved in its
# own order (wordmill-cli format), then GNU gettext shows that every msgid, msgstr, fuzzy flag and
# comment survived; catalogues with msgctxt must be refused at the line of their first msgctxt.
# usage: bench/po_roundtrip.sh [BUILD_DIR] [CORPUS_DIR]     (WORDMILL_CLI overrides the program)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
corpus=${2:-/tmp/wordmill-po-corpus}
cli=${WORDMILL_CLI:-$build/bin/wordmill-cli}
export LC_ALL=C.UTF-8

[ -x "$cli" ] || { echo "build first: $cli is missing" >&2; exit 1; }
[ -f "$corpus/huge/fr.union.noctxt.po" ] || sh "$here/../shared/tools/make-po-corpus.sh" "$corpus" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Of the flags the catalogue keeps "fuzzy" alone; everything else it reads and writes unchanged.
fuzzy_only() {
    awk '/^#,/ { if ($0 ~ /^#,(.*[ ,])?fuzzy([ ,].*)?$/) print "#, fuzzy"; next } { print }' "$1"
}

# Paragraph numbers of entries whose strings hold an escape outside the catalogue's set.
foreign='/(^|\n)(msgid|msgid_plural|msgstr|msgstr\[[0-9]\])? *"/ && /(^|[^\\])(\\\\)*\\[abfrv1-7]/ { print FNR }'

failed=0
fail() {
    echo "FAIL $name: $*"
    failed=$((failed + 1))
}

# The corpus holds no fuzzy entries and no comments: a merged catalogue adds fuzzy entries with their
# previous msgids and obsolete entries; translator, extracted and reference comments go on every fifth
# entry, and every third fuzzy flag shares its line with another flag.
extra=$work/extra
mkdir -p "$extra"
old=$corpus/merge/de.postgres-15.old.po
if [ -f "$old" ]; then
    msgmerge --previous -q -o - "$old" "${old%.old.po}.new.pot" | awk -v RS= -v ORS='\n\n' '
        /^#, fuzzy$/ || /\n#, fuzzy\n/ { if (++fuzzy % 3 == 0) sub(/#, fuzzy/, "#, fuzzy, c-format") }
        NR > 1 && NR % 5 == 0 && !/^#~/ { $0 = "# translator note " NR "\n#. extracted note\n#: src/f" NR ".c:" NR "\n" $0 }
        { print }' >"$extra/de.postgres-15.merged.po"
fi

for f in "$corpus"/large/*.po "$corpus"/huge/*.po "$extra"/*.po; do
    [ -f "$f" ] || continue
    name=$(basename "$f")
    out=$work/$name
    ctx=$(grep -n '^msgctxt ' "$f" | head -n 1 | cut -d: -f1)
    if [ -n "$ctx" ]; then
        if "$cli" format "$f" -o "$out" 2>"$work/err"; then
            fail "written although it has msgctxt at line $ctx"
        elif grep -q "Error in line $ctx of file" "$work/err"; then
            echo "ok   $name: refused at line $ctx, its first msgctxt"
        else
            fail "refused with: $(cat "$work/err")"
        fi
        continue
    fi
    if ! "$cli" format "$f" -o "$out" 2>"$work/err"; then
        fail "not written: $(cat "$work/err")"
        continue
    fi
    # GNU's own layout of both, so that equal bytes mean equal msgstrs, flags, comments and order.
    fuzzy_only "$f" | msgcat --no-wrap -o "$work/orig.po" - 2>/dev/null
    # GNU keeps the CR of a CR LF line end in comments; the line ends are not what is compared.
    tr -d '\r' <"$out" | msgcat --no-wrap -o "$work/ours.po" - 2>/dev/null
    # The catalogue reads the GNU escapes \a \b \f \r \v and octal ones as plain characters by design;
    # entries that hold them are named and left out (both files keep the same entries in the same order).
    awk -v RS= "$foreign" "$work/orig.po" >"$work/skip"
    for g in orig ours; do
        awk -v RS= -v ORS='\n\n' -v list="$(cat "$work/skip")" \
            'BEGIN { split(list, n); for (i in n) skip[n[i]] = 1 } !(FNR in skip)' "$work/$g.po" >"$work/$g.kept.po"
    done
    # Both ways round, so the two files hold the same set of msgids.
    if ! msgcmp --use-fuzzy --use-untranslated "$work/ours.kept.po" "$work/orig.kept.po" 2>"$work/err" ||
        ! msgcmp --use-fuzzy --use-untranslated "$work/orig.kept.po" "$work/ours.kept.po" 2>>"$work/err"; then
        fail "msgids differ: $(head -n 5 "$work/err")"
        continue
    fi
    if ! cmp -s "$work/orig.kept.po" "$work/ours.kept.po"; then
        fail "contents differ: $(diff "$work/orig.kept.po" "$work/ours.kept.po" | head -n 10)"
        continue
    fi
    if ! msgfmt -c -o /dev/null "$out" 2>"$work/err"; then
        fail "msgfmt -c rejects the written file: $(head -n 5 "$work/err")"
        continue
    fi
    skipped=$(wc -l <"$work/skip")
    echo "ok   $name: $(grep -c '^msgid ' "$f") msgids, $(grep -c '^#, fuzzy' "$out") fuzzy," \
        "$(grep -c '^#[ .:|]' "$out") comment lines: msgids, msgstrs, flags, comments and order kept" \
        "$([ "$skipped" -eq 0 ] || echo "($skipped entries with GNU-only escapes left out)")"
done
[ "$failed" -eq 0 ] || { echo "$failed catalogue(s) failed"; exit 1; }
