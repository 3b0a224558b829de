#!/bin/sh
# SPDX-License-Identifier: MIT
# wordmill-cli check against GNU msgfmt -c on the same catalogue: the time of each, and whether both
# name the same entries for their format strings (msgfmt names a line inside the entry, check its
# msgstr line: both are mapped to the entry's msgid line).
# Target: check within the time of msgfmt -c -o /dev/null.
# usage: bench/check_vs_gnu.sh [BUILD_DIR] [PO_FILE]     (RUNS sets the number of runs, 5 by default)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
po=${2:-/work/corpus/po/huge/fr.union.po}
cli=$build/bin/wordmill-cli
runs=${RUNS:-5}

[ -x "$cli" ] || { echo "build first: $cli is missing" >&2; exit 1; }
[ -f "$po" ] || { echo "no catalogue: $po (scripts of ../shared/tools make the corpus)" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

echo "== $(basename "$po") ($(du -k "$po" | cut -f1) KiB, $(grep -c '^msgid ' "$po") msgids," \
    "$(grep -c '^#,.*-format' "$po" || true) entries with a format flag)"
if command -v hyperfine >/dev/null; then
    hyperfine --runs "$runs" --warmup 1 -N -i \
        --export-markdown "$out/times.md" \
        "msgfmt -c -o /dev/null $po" \
        "$cli check --only object-pascal-format,c-format $po" \
        "$cli check $po"
    cat "$out/times.md"
else
    echo "hyperfine is not installed: one run each"
    time msgfmt -c -o /dev/null "$po" || true
    time "$cli" check "$po" >/dev/null || true
fi

# The entries each names, by the line of their msgid (the line before a msgstr line that follows
# the msgid's last line is found by walking back to the nearest "msgid " line).
msgid_lines() {
    awk -v list="$1" 'BEGIN { while ((getline l < list) > 0) want[l] = 1 }
        /^msgid / { id = NR } { if (want[NR]) print id }' "$po" | sort -un
}
msgfmt -c -o /dev/null "$po" 2>&1 | sed -n 's/^[^:]*:\([0-9]*\): .*format.*/\1/p' > "$out/gnu.lines" || true
"$cli" check --only object-pascal-format,c-format "$po" 2>/dev/null | sed -n 's/^.*:\([0-9]*\): error: .*/\1/p' \
    > "$out/wm.lines" || true
msgid_lines "$out/gnu.lines" > "$out/gnu.ids"
msgid_lines "$out/wm.lines" > "$out/wm.ids"
echo "entries with a format error: msgfmt -c $(wc -l < "$out/gnu.ids"), wordmill-cli check $(wc -l < "$out/wm.ids")"
if cmp -s "$out/gnu.ids" "$out/wm.ids"; then
    echo "the same entries"
else
    echo "entries named differently (msgid line: < msgfmt only, > check only):"
    diff "$out/gnu.ids" "$out/wm.ids" | grep '^[<>]' | head -20
    exit 1
fi
