#!/bin/sh
# SPDX-License-Identifier: MIT
# Writes that change only what changed, over every PO file of the Lazarus sources (Debian lazarus-src):
# - format --keep-layout writes every file back byte for byte;
# - import of one translation: the first translated, unfuzzy single-line msgstr of each file is emptied
#   in a copy, and import from the file itself fills it again; the copy must then be the file byte for
#   byte, so the import changed that one line and nothing else (diff lines counted against the copy);
#   the same with the first fuzzy entry whose flag line has fuzzy after another flag, which must keep
#   its flag line as written;
# - a merge with a template made from the file itself (its lines, every msgstr emptied): the merged
#   file is the file byte for byte, unless the merge's format check marked entries fuzzy (it says so);
# - extract and merge --project run twice on a copy of examples/sample-project: the second run writes
#   no file at all (file times unchanged).
# usage: bench/quiet_writes.sh [BUILD_DIR] [LAZARUS_DIR]     (WORDMILL_CLI overrides the program)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
lazarus=${2:-/usr/lib/lazarus}
cli=${WORDMILL_CLI:-$build/bin/wordmill-cli}
export LC_ALL=C.UTF-8

[ -x "$cli" ] || { echo "build first: $cli is missing" >&2; exit 1; }
[ -d "$lazarus" ] || { echo "$lazarus is missing: apt-get install -y --no-install-recommends lazarus-src" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

files=$work/files
find "$lazarus" -name '*.po' | sort >"$files"
total=$(wc -l <"$files")
kept=0
imported_plain=0
import_same_plain=0
import_lines_plain=0
imported_fuzzy=0
import_same_fuzzy=0
import_lines_fuzzy=0
merged_same=0
merged_misfits=0
# The template of a catalogue: its lines, each msgstr emptied and its continuation lines gone.
template() {
    awk '/^(#~ )?msgstr/ { sub(/ ".*$/, " \"\""); print; skip = 1; next }
         skip && /^(#~ )?"/ { next }
         { skip = 0; print }' "$1"
}
# Empties one one-line translation of the file in a copy and imports it back from the file: the
# first message after the header with no fuzzy flag (plain), or the first whose flag line has fuzzy
# after another flag, as Lazarus writes it (fuzzy). The copy must come back as the file.
import_one() {
    awk -v kind="$2" '
        BEGIN { RS = ""; ORS = "\n\n"; done = 0 }
        {
            pick = kind == "fuzzy" ? $0 ~ /(^|\n)#,[^\n]*, fuzzy/ : $0 !~ /(^|\n)#,[^\n]*fuzzy/
            if (!done && NR > 1 && pick && $0 !~ /^#~/ && match($0, /\nmsgstr "[^"\n][^\n]*"(\n|$)/)) {
                line = substr($0, RSTART + 1, RLENGTH - 1)
                sub(/\n$/, "", line)
                if (substr($0, RSTART + RLENGTH) !~ /^"/) {
                    $0 = substr($0, 1, RSTART) "msgstr \"\"" substr($0, RSTART + 1 + length(line))
                    done = 1
                }
            }
            print
        }' "$1" >"$work/raw.po"
    # awk wrote the paragraphs back with one empty line between them: compare with the file as awk
    # rewrites it untouched, so that only the emptied line differs.
    awk 'BEGIN { RS = ""; ORS = "\n\n" } { print }' "$1" >"$work/orig.po"
    if cmp -s "$work/raw.po" "$work/orig.po"; then return; fi
    cp "$work/raw.po" "$work/edited.po"
    if ! "$cli" import "$work/edited.po" "$work/orig.po" >/dev/null 2>"$work/err"; then
        echo "IMPORT FAILED ($2): ${1#"$lazarus"/} $(head -n 2 "$work/err")"
        return
    fi
    eval "imported_$2=\$((imported_$2 + 1))"
    eval "import_lines_$2=\$((import_lines_$2 + $(diff "$work/raw.po" "$work/edited.po" | grep -c '^[<>]' || true)))"
    if cmp -s "$work/edited.po" "$work/orig.po"; then
        eval "import_same_$2=\$((import_same_$2 + 1))"
    else
        echo "IMPORT CHANGED MORE ($2): ${1#"$lazarus"/}: $(diff "$work/orig.po" "$work/edited.po" | head -n 6)"
    fi
}
while IFS= read -r f; do
    template "$f" >"$work/t.pot"
    if ! "$cli" merge "$f" "$work/t.pot" -o "$work/merged.po" --keep-obsolete >"$work/merge.out" 2>"$work/err"; then
        echo "MERGE FAILED: ${f#"$lazarus"/} $(head -n 2 "$work/err")"
    elif cmp -s "$f" "$work/merged.po"; then
        merged_same=$((merged_same + 1))
    elif grep -q "Marked fuzzy because" "$work/merge.out"; then
        merged_misfits=$((merged_misfits + 1))
    else
        echo "MERGE CHANGED: ${f#"$lazarus"/}: $(diff "$f" "$work/merged.po" | head -n 6)"
    fi
    if "$cli" format --keep-layout "$f" -o "$work/out.po" 2>"$work/err" && cmp -s "$f" "$work/out.po"; then
        kept=$((kept + 1))
    else
        echo "CHANGED by format --keep-layout: ${f#"$lazarus"/} $(head -n 2 "$work/err")"
    fi
    import_one "$f" plain
    import_one "$f" fuzzy
done <"$files"

project=$work/project
cp -r "$here/examples/sample-project" "$project"
"$cli" extract "$project" --overwrite >/dev/null
"$cli" merge --project "$project" >/dev/null
sleep 1
touch "$work/stamp"
sleep 1
"$cli" extract "$project" --overwrite >/dev/null
"$cli" merge --project "$project" >/dev/null
rewritten=$(find "$project" -type f -newer "$work/stamp" | sed "s|^$project/||" | tr '\n' ' ')
echo "extract and merge --project run again on an unchanged project: files written: ${rewritten:-none}"

echo "format --keep-layout: $kept of $total files byte-identical"
echo "merge with a template made from the file itself: $merged_same of $total files byte-identical;" \
    "$merged_misfits changed by the format check alone"
echo "import of one translation: $import_same_plain of $imported_plain files came back byte for byte;" \
    "$import_lines_plain diff lines in all (2 a file: the emptied line out, the filled one in)"
echo "import of one translation of a fuzzy entry, fuzzy after another flag: $import_same_fuzzy of" \
    "$imported_fuzzy files came back byte for byte; $import_lines_fuzzy diff lines in all"
[ "$kept" -eq "$total" ] && [ "$import_same_plain" -eq "$imported_plain" ] &&
    [ "$import_same_fuzzy" -eq "$imported_fuzzy" ] && [ $((merged_same + merged_misfits)) -eq "$total" ] &&
    [ -z "$rewritten" ]
