#!/bin/sh
# SPDX-License-Identifier: MIT
# Writes that change only what changed, over every PO file of the Lazarus sources (Debian lazarus-src):
# - format --keep-layout writes every file back byte for byte;
# - import of one translation: the first translated, unfuzzy single-line msgstr of each file is emptied
#   in a copy, and import from the file itself fills it again; the copy must then be the file byte for
#   byte, so the import changed that one line and nothing else (diff lines counted against the copy);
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
imported=0
import_same=0
import_lines=0
merged_same=0
merged_misfits=0
# The template of a catalogue: its lines, each msgstr emptied and its continuation lines gone.
template() {
    awk '/^(#~ )?msgstr/ { sub(/ ".*$/, " \"\""); print; skip = 1; next }
         skip && /^(#~ )?"/ { next }
         { skip = 0; print }' "$1"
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
    # The first message after the header with a one-line translation and no fuzzy flag loses it.
    awk '
        BEGIN { RS = ""; ORS = "\n\n"; done = 0 }
        {
            if (!done && NR > 1 && $0 !~ /(^|\n)#,[^\n]*fuzzy/ && $0 !~ /^#~/ && match($0, /\nmsgstr "[^"\n][^\n]*"(\n|$)/)) {
                line = substr($0, RSTART + 1, RLENGTH - 1)
                sub(/\n$/, "", line)
                if (substr($0, RSTART + RLENGTH) !~ /^"/) {
                    $0 = substr($0, 1, RSTART) "msgstr \"\"" substr($0, RSTART + 1 + length(line))
                    done = 1
                }
            }
            print
        }' "$f" >"$work/raw.po"
    # awk wrote the paragraphs back with one empty line between them: compare with the file as awk
    # rewrites it untouched, so that only the emptied line differs.
    awk 'BEGIN { RS = ""; ORS = "\n\n" } { print }' "$f" >"$work/orig.po"
    if cmp -s "$work/raw.po" "$work/orig.po"; then continue; fi
    cp "$work/raw.po" "$work/edited.po"
    if ! "$cli" import "$work/edited.po" "$work/orig.po" >/dev/null 2>"$work/err"; then
        echo "IMPORT FAILED: ${f#"$lazarus"/} $(head -n 2 "$work/err")"
        continue
    fi
    imported=$((imported + 1))
    import_lines=$((import_lines + $(diff "$work/raw.po" "$work/edited.po" | grep -c '^[<>]' || true)))
    if cmp -s "$work/edited.po" "$work/orig.po"; then
        import_same=$((import_same + 1))
    else
        echo "IMPORT CHANGED MORE: ${f#"$lazarus"/}: $(diff "$work/orig.po" "$work/edited.po" | head -n 6)"
    fi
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
echo "import of one translation: $import_same of $imported files came back byte for byte;" \
    "$import_lines diff lines in all (2 a file: the emptied line out, the filled one in)"
[ "$kept" -eq "$total" ] && [ "$import_same" -eq "$imported" ] && [ $((merged_same + merged_misfits)) -eq "$total" ] &&
    [ -z "$rewritten" ]
