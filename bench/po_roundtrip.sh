#!/bin/sh
# SPDX-License-Identifier: MIT
# Round trip of real catalogues: every PO file of the Lazarus sources (Debian lazarus-src) and every
# catalogue of the PO corpus, contexts included, is loaded and saved in its own order
# (wordmill-cli format). Then msgfmt -c must accept what was written, and GNU msgcat's sorted,
# unwrapped form of input and output must be identical: contexts, msgids, msgstrs, flags, comments
# and obsolete entries all survived, carriage returns in strings included. The line ends of every file
# must be those it was read with.
# usage: bench/po_roundtrip.sh [BUILD_DIR] [CORPUS_DIR] [LAZARUS_DIR]   (WORDMILL_CLI overrides the program)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
corpus=${2:-/tmp/wordmill-po-corpus}
lazarus=${3:-/usr/lib/lazarus}
cli=${WORDMILL_CLI:-$build/bin/wordmill-cli}
export LC_ALL=C.UTF-8

[ -x "$cli" ] || { echo "build first: $cli is missing" >&2; exit 1; }
[ -d "$lazarus" ] || { echo "$lazarus is missing: apt-get install -y --no-install-recommends lazarus-src" >&2; exit 1; }
[ -f "$corpus/huge/fr.union.po" ] || sh "$here/../shared/tools/make-po-corpus.sh" "$corpus" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The corpus holds no fuzzy entries and no comments: a merged catalogue adds fuzzy entries with their
# previous msgids and obsolete entries; translator, extracted and reference comments go on every fifth
# entry, and every third fuzzy flag shares its line with other flags.
extra=$work/extra
mkdir -p "$extra"
old=$corpus/merge/de.postgres-15.old.po
if [ -f "$old" ]; then
    msgmerge --previous -q -o - "$old" "${old%.old.po}.new.pot" | awk -v RS= -v ORS='\n\n' '
        /^#, fuzzy$/ || /\n#, fuzzy\n/ { if (++fuzzy % 3 == 0) sub(/#, fuzzy/, "#, fuzzy, c-format, badformat") }
        NR > 1 && NR % 5 == 0 && !/^#~/ { $0 = "# translator note " NR "\n#. extracted note\n#: src/f" NR ".c:" NR "\n" $0 }
        { print }' >"$extra/de.postgres-15.merged.po"
fi

# GNU's sorted, unwrapped form of a catalogue, line ends made LF first.
gnu_form() {
    sed 's/\r$//' "$1" | msgcat --no-wrap -s -o "$2" - 2>"$work/msgcat.err"
}

# What msgfmt -c says of a file, without file names, line numbers and alignment.
complaints() {
    msgfmt -c -o /dev/null "$1" 2>&1 | sed -e "s|$1|PO|g" -e 's/^PO:[0-9]*: //; s/^ *//' | sort || true
}

files=$work/files
find "$lazarus" -name '*.po' | sort >"$files"
lazarus_count=$(wc -l <"$files")
for f in "$corpus"/large/*.po "$corpus"/huge/*.po "$extra"/*.po; do
    [ -f "$f" ] && echo "$f" >>"$files"
done

ok=0
failed=0
refused_in=0
cr_entries=0
crlf_files=0
ctx_files=0
ctx_entries=0
while IFS= read -r f; do
    name=${f#"$lazarus"/}
    out=$work/out.po
    if ! "$cli" format "$f" -o "$out" 2>"$work/err"; then
        echo "FAIL $name: not written: $(head -n 3 "$work/err")"
        failed=$((failed + 1))
        continue
    fi
    if ! msgfmt -c -o /dev/null "$out" 2>"$work/err"; then
        if msgfmt -c -o /dev/null "$f" 2>/dev/null; then
            echo "FAIL $name: msgfmt -c rejects the written file but not the input: $(head -n 3 "$work/err")"
            failed=$((failed + 1))
            continue
        fi
        # The input itself is not accepted: the written file must fail on the same complaints.
        complaints "$f" >"$work/in.err"
        complaints "$out" >"$work/out.err"
        if ! cmp -s "$work/in.err" "$work/out.err"; then
            echo "FAIL $name: msgfmt -c complains differently: $(diff "$work/in.err" "$work/out.err" | head -n 5)"
            failed=$((failed + 1))
            continue
        fi
        refused_in=$((refused_in + 1))
    fi
    if ! gnu_form "$f" "$work/in.gnu"; then
        echo "FAIL $name: msgcat cannot read the input: $(head -n 3 "$work/msgcat.err")"
        failed=$((failed + 1))
        continue
    fi
    if ! gnu_form "$out" "$work/out.gnu"; then
        echo "FAIL $name: msgcat cannot read the written file: $(head -n 3 "$work/msgcat.err")"
        failed=$((failed + 1))
        continue
    fi
    if ! cmp -s "$work/in.gnu" "$work/out.gnu"; then
        echo "FAIL $name: contents differ: $(diff "$work/in.gnu" "$work/out.gnu" | head -n 10)"
        failed=$((failed + 1))
        continue
    fi
    # Line ends follow the file: CR LF stays CR LF, LF stays LF.
    in_crlf=$(head -n 1 "$f" | grep -c "$(printf '\r')\$" || true)
    out_crlf=$(head -n 1 "$out" | grep -c "$(printf '\r')\$" || true)
    if [ "$in_crlf" != "$out_crlf" ]; then
        echo "FAIL $name: line ends changed"
        failed=$((failed + 1))
        continue
    fi
    crlf_files=$((crlf_files + in_crlf))
    skipped=$(grep -c '[^\\]\\r' "$f" || true)
    ok=$((ok + 1))
    cr_entries=$((cr_entries + skipped))
    n=$(grep -c '^msgctxt ' "$f" || true)
    if [ "$n" -gt 0 ]; then
        ctx_files=$((ctx_files + 1))
        ctx_entries=$((ctx_entries + n))
    fi
    case $f in
    "$lazarus"/*) ;;
    *)
        echo "ok   $(basename "$f"): $(grep -c '^msgid ' "$f") msgids, $n contexts, $(grep -c '^#,' "$out") flag lines," \
            "$(grep -c '^#[ .:|]' "$out") comment lines$([ "$skipped" -eq 0 ] || echo ", $skipped lines with a CR escape")"
        ;;
    esac
done <"$files"

total=$(wc -l <"$files")
echo "$ok of $total catalogues kept ($lazarus_count from $lazarus); $ctx_files of them with $ctx_entries contexts;" \
    "$refused_in refused by msgfmt -c already as read, with the same complaints after writing;" \
    "$cr_entries lines with a CR escape compared with the rest; $crlf_files files kept their CR LF line ends"
[ "$failed" -eq 0 ] || { echo "$failed catalogue(s) failed"; exit 1; }
