#!/bin/sh
# SPDX-License-Identifier: MIT
# Speed of the extraction on real Pascal sources. No GNU tool reads Pascal, so the anchors are the I/O
# floor (cat of the same files) and a lexer over the same bytes (xgettext -L C).
# Targets: wordmill-cli no slower than xgettext -L C, and within 3x of cat.
# usage: bench/extract_vs_gnu.sh [BUILD_DIR] [CORPUS_DIR]      (RUNS overrides the count of 5)
# Needs the Debian packages fpc-source and lazarus-src (for the corpus) and gettext.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
corpus=${2:-/tmp/wordmill-pascal-corpus}
cli=$build/bin/wordmill-cli
. "$here/bench/measure.sh"

[ -x "$cli" ] || { echo "build first: $cli is missing" >&2; exit 1; }
[ -d "$corpus/rsj" ] || sh "$here/../shared/tools/make-pascal-corpus.sh" "$corpus" >/dev/null
project=$(mktemp -d)
trap 'rm -rf "$project"' EXIT
cp -r "$corpus/fpc" "$corpus/lazarus" "$project/"
cd "$project"
masks="*.pas *.pp *.inc *.lpr *.dpr"
find fpc lazarus -type f \( -iname '*.pas' -o -iname '*.pp' -o -iname '*.inc' -o -iname '*.lpr' -o -iname '*.dpr' \) \
    | sort >files.list
bytes=$(xargs -a files.list cat | wc -c)
nonutf8=$(xargs -a files.list -I{} sh -c 'iconv -f UTF-8 -t UTF-8 "{}" >/dev/null 2>&1 || echo "{}"' | wc -l)
echo "corpus: $(wc -l <files.list) files, $((bytes / 1024)) KiB, $nonutf8 of them not valid UTF-8"

"$cli" extract . --recurse --mask "$masks" --overwrite >log.txt 2>&1 || { cat log.txt >&2; exit 1; }
scanned=$(grep -c '^Reading ' log.txt || true)
echo "extraction: $scanned files read, $(grep -c '^msgid ' default.po) msgids, $(grep -c '^\* ' log.txt || true) warnings"
grep '^\* ' log.txt | sed 's/".*//' | sort | uniq -c | sort -rn | sed 's/^/   /'

echo "median of ${RUNS:-5} runs; wall time and peak memory from GNU time -v"
measure "cat > /dev/null" xargs -a files.list cat
cat_wall=$MEASURED_WALL
measure "xgettext -L C" xgettext -L C --keyword=_ --from-code=ISO-8859-1 -o c.pot -f files.list
gnu_wall=$MEASURED_WALL
measure "wordmill-cli extract" "$cli" extract . --recurse --mask "$masks" --overwrite --quiet
echo "   wordmill / xgettext -L C = $(ratio "$MEASURED_WALL" "$gnu_wall")x   wordmill / cat = $(ratio "$MEASURED_WALL" "$cat_wall")x"

# Forms: the .lfm files of the Lazarus part, as text and converted to binary by an independent converter
# (Free Pascal's classes unit, ../shared/tools/lfm2bin.pas, built with fpc). Both runs must give the same
# msgids. Needs the Debian package fp-compiler.
echo
echo "forms of the Lazarus part, text and binary"
command -v fpc >/dev/null || { echo "fpc is missing: install fp-compiler to compare binary forms" >&2; exit 1; }
mkdir -p tools forms/text forms/binary
fpc -O2 -otools/lfm2bin -FUtools "$here/../shared/tools/lfm2bin.pas" >tools/fpc.log 2>&1 || {
    cat tools/fpc.log >&2
    exit 1
}
failed=0
find lazarus -type f -name '*.lfm' | sort >forms.list
while IFS= read -r f; do
    mkdir -p "forms/text/$(dirname "$f")" "forms/binary/$(dirname "$f")"
    if tools/lfm2bin t2r "$f" "forms/binary/$f" 2>/dev/null; then
        cp "$f" "forms/text/$f"
    else
        rm -f "forms/binary/$f"
        failed=$((failed + 1))
    fi
done <forms.list
echo "forms: $(find forms/text -name '*.lfm' | wc -l) converted, $failed the converter refused (left out of both)," \
    "$(find forms/text -name '*.lfm' -exec cat {} + | wc -c) bytes as text," \
    "$(find forms/binary -name '*.lfm' -exec cat {} + | wc -c) bytes as binary"

# The msgids of a template, one per line, continuation lines joined.
msgids() {
    awk '/^msgid /{on=1; s=substr($0,7); next} on && /^"/{s=s $0; next} on{print s; on=0}' "$1" | sort
}
for kind in text binary; do
    "$cli" extract "forms/$kind" --recurse --mask "*.lfm" --overwrite >"forms/$kind.log" 2>&1 || {
        cat "forms/$kind.log" >&2
        exit 1
    }
    echo "$kind: $(grep -c '^Reading .*\.lfm$' "forms/$kind.log" || true) files read," \
        "$(grep -c '^msgid ' "forms/$kind/default.po") msgids, $(grep -c '^\* ' "forms/$kind.log" || true) warnings"
    grep '^\* ' "forms/$kind.log" | sed 's/".*//' | sort | uniq -c | sort -rn | sed 's/^/   /'
    msgids "forms/$kind/default.po" >"forms/$kind.msgids"
    measure "wordmill-cli extract ($kind forms)" "$cli" extract "forms/$kind" --recurse --mask "*.lfm" --overwrite --quiet
done
if cmp -s forms/text.msgids forms/binary.msgids; then
    echo "the two templates hold the same $(wc -l <forms/text.msgids) msgids"
else
    echo "the templates differ in their msgids (< text, > binary):"
    diff forms/text.msgids forms/binary.msgids | grep '^[<>]' | head -20
    exit 1
fi
