#!/bin/sh
# SPDX-License-Identifier: MIT
# Catalogues at scale. huge/fr.union.po once (x1) and as sixteen copies in one file (x16: every copy's
# msgids and plural msgids prefixed with "cN " so that they stay distinct, one header):
# - wordmill-cli format against msgcat: at least 12x faster at both sizes, peak memory at most 3x the
#   file size at x16;
# - wordmill-cli stats against msgfmt --statistics: at most 0.25x its time, and linear (x16 within 17x
#   the time of x1).
# Then 40,000 translated msgids that begin with a line feed against 40,000 ordinary ones: format within
# 3x the time (msgcat alongside for reference).
# usage: bench/scale_vs_gnu.sh [BUILD_DIR] [CORPUS_DIR]     (RUNS sets the number of runs, 5 by default)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
corpus=${2:-/work/corpus/po}
cli=$build/bin/wordmill-cli
. "$here/bench/measure.sh"
export LC_ALL=C.UTF-8

[ -x "$cli" ] || { echo "build first: $cli is missing" >&2; exit 1; }
[ -f "$corpus/huge/fr.union.po" ] || sh "$here/../shared/tools/make-po-corpus.sh" "$corpus" >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# verdict NAME VALUE OP LIMIT: one target line, PASS or MISS.
verdict() {
    if awk "BEGIN {exit !($2 $3 $4)}"; then v=PASS; else v=MISS; fi
    printf '   %-52s %8s  (target %s %s)  %s\n' "$1" "$2" "$3" "$4" "$v"
}

one=$corpus/huge/fr.union.po
x16=$out/fr.union.x16.po
# The header is the first paragraph; the rest is copied sixteen times with prefixed msgids (obsolete
# entries' too). A msgid written from its second line on (msgid "") gets the prefix on that line, and
# one that begins with a line feed gets it after the line feed (msgfmt wants a leading and a trailing
# line feed in both msgid and msgstr or in neither; a msgid of one line feed becomes "\ncN\n").
perl -e '
    local $/;
    my $text = <STDIN>;
    my ($head, $body) = split /\n\n/, $text, 2;
    print "$head\n\n";
    for my $n (1 .. 16) {
        (my $copy = $body) =~ s/^((?:#~ )?msgid(?:_plural)? "(?:"\n(?:#~ )?")?)(\\n)?/$1${2}c$n /mg;
        $copy =~ s/^((?:#~ )?msgid(?:_plural)? "\\nc$n) "$/$1\\n"/mg;
        print $copy;
        print "\n" unless $copy =~ /\n\z/;
    }' <"$one" >"$x16"
msgfmt -c -o /dev/null "$x16" 2>"$out/msgfmt.err" || { grep -v warning: "$out/msgfmt.err" >&2; exit 1; }
size_kb=$(du -k "$x16" | cut -f1)

echo "median of ${RUNS:-5} runs; wall time and peak memory from GNU time -v"
for f in "$one" "$x16"; do
    tag=x1
    [ "$f" = "$x16" ] && tag=x16
    echo "== fr.union $tag ($(du -k "$f" | cut -f1) KiB, $(grep -c '^msgid ' "$f") msgids)"
    measure "msgcat -o" msgcat -o "$out/gnu.po" "$f"
    gnu_fmt=$MEASURED_WALL
    measure "wordmill-cli format -o" "$cli" format "$f" -o "$out/wm.po" --force
    wm_fmt=$MEASURED_WALL
    wm_fmt_rss=$MEASURED_RSS_KB
    measure "msgfmt --statistics -o /dev/null" msgfmt --statistics -o /dev/null "$f"
    gnu_stats=$MEASURED_WALL
    # stats exits 3 for an incomplete translation: that is its answer, not a failure.
    measure "wordmill-cli stats" sh -c '"$0" stats "$1" >/dev/null; [ $? -le 3 ]' "$cli" "$f"
    wm_stats=$MEASURED_WALL
    verdict "format speed, msgcat / wordmill ($tag)" "$(ratio "$gnu_fmt" "$wm_fmt")" ">=" 12
    verdict "stats time, wordmill / msgfmt ($tag)" "$(ratio "$wm_stats" "$gnu_stats")" "<=" 0.25
    if [ "$tag" = x1 ]; then
        stats_x1=$wm_stats
    else
        verdict "format peak memory / file size (x16)" "$(ratio "$wm_fmt_rss" "$size_kb")" "<=" 3
        verdict "stats time x16 / x1" "$(ratio "$wm_stats" "$stats_x1")" "<=" 17
    fi
done

# 40,000 translated entries, their msgids beginning with a line feed or not.
generate() {
    awk -v lead="$1" 'BEGIN {
        print "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
        for (i = 1; i <= 40000; i++)
            printf "msgid \"%sHelp text number %d\"\nmsgstr \"%sTexte d%caide numéro %d\"\n\n", lead, i, lead, 39, i
    }'
}
generate '\\n' >"$out/lf.po"
generate '' >"$out/plain.po"
echo "== 40,000 msgids beginning with a line feed against 40,000 ordinary ones"
measure "msgcat -o (ordinary)" msgcat -o "$out/gnu.po" "$out/plain.po"
measure "msgcat -o (leading \\n)" msgcat -o "$out/gnu.po" "$out/lf.po"
measure "wordmill-cli format -o (ordinary)" "$cli" format "$out/plain.po" -o "$out/wm.po"
plain=$MEASURED_WALL
measure "wordmill-cli format -o (leading \\n)" "$cli" format "$out/lf.po" -o "$out/wm.po"
verdict "format time, leading \\n / ordinary" "$(ratio "$MEASURED_WALL" "$plain")" "<=" 3
