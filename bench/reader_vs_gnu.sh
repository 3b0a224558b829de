#!/bin/sh
# SPDX-License-Identifier: MIT
# The reader against GNU msgcat on generated tricky PO files: small catalogues with comments, flags,
# contexts, plurals, previous msgids and obsolete entries, each damaged by a few random edits (a
# line dropped, doubled or swapped, a character dropped or inserted, a keyword changed). For every
# file: when msgcat reads it, wordmill-cli format must read it too and write what msgcat reads the
# same way; when msgcat refuses it, format must refuse it at the line msgcat names first, with
# msgcat's reason (the texts of a bad byte and of a duplicate are the suite's own: only their line
# is compared).
# usage: bench/reader_vs_gnu.sh [BUILD_DIR] [COUNT] [SEED]     (VERBOSE=1 lists every difference)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
count=${2:-400}
seed=${3:-35}
cli=${WORDMILL_CLI:-$build/bin/wordmill-cli}
export LC_ALL=C.UTF-8

[ -x "$cli" ] || { echo "build first: $cli is missing" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

perl - "$work" "$count" "$seed" <<'EOF'
use strict;
use warnings;
my ($dir, $count, $seed) = @ARGV;
srand($seed);
my $header = qq(msgid ""\nmsgstr ""\n"Project-Id-Version: x\\n"\n"Content-Type: text/plain; charset=UTF-8\\n"\n"Plural-Forms: nplurals=2; plural=n != 1;\\n"\n\n);
my @bodies = (
    qq(# translator\n#. extracted\n#: src/a.pas:10\n#, fuzzy, object-pascal-format\nmsgid "Open %s"\nmsgstr "Öffnen %s"\n\n)
  . qq(msgctxt "menu"\nmsgid "File"\nmsgstr ""\n"Datei"\n\n)
  . qq(msgid "one file"\nmsgid_plural "%d files"\nmsgstr[0] "eine Datei"\nmsgstr[1] "%d Dateien"\n),
    qq(#, fuzzy\n#| msgid "Old text"\nmsgid "New text"\nmsgstr "Neuer Text\\n"\n"zweite Zeile"\n\n)
  . qq(#~ msgid "gone"\n#~ msgstr "weg"\n\n#~| msgid "older"\n#~ msgid "gone too"\n#~ msgstr "auch weg"\n),
    qq(# note with a tab\tand blanks  \nmsgid "a\\tb\\x41\\101\\"q\\\\"\nmsgstr "c"\n\n)
  . qq(msgid ""\n"multi "\n"line"\nmsgstr ""\n"mehr"\n"zeilig"\n\n# loose comment\n\n)
  . qq(msgctxt ""\nmsgid "empty context"\nmsgstr "leerer Kontext"\n),
);
my @chars = ('"', '\\', '#', "\n", ' ', '[', ']', '0', '1', 'x', '~', '|', ',', "\r", "\\004", "\x04",
             "\xe4", '%', '@', "\t", 'n', '.');
my @words = ('msgid', 'msgstr', 'msgctxt', 'msgid_plural', 'msgstr[0]', 'msgstr[1]', 'msgstr[2]', '#~',
             '#|', '#,', '# ', '#', '"', '"x"', "\n\n", 'FUZZY', 'fuzzy');
for my $n (1 .. $count) {
    my $text = $header . $bodies[int(rand(@bodies))];
    my $edits = 1 + int(rand(3));
    for (1 .. $edits) {
        my @lines = split(/(?<=\n)/, $text);
        my $kind = int(rand(7));
        my $i = 6 + int(rand(@lines - 6));    # the header stays
        if ($kind == 0) { splice(@lines, $i, 1); }
        elsif ($kind == 1) { splice(@lines, $i, 0, $lines[$i]); }
        elsif ($kind == 2 && $i + 1 < @lines) { @lines[$i, $i + 1] = @lines[$i + 1, $i]; }
        elsif ($kind == 3) { substr($lines[$i], int(rand(length $lines[$i])), 1) = ''; }
        elsif ($kind == 4) { substr($lines[$i], int(rand(length $lines[$i])), 0) = $chars[int(rand(@chars))]; }
        elsif ($kind == 5) { substr($lines[$i], int(rand(length $lines[$i])), 0) = $words[int(rand(@words))]; }
        else { $lines[$i] =~ s/(msgid_plural|msgid|msgstr|msgctxt)/$words[int(rand(6))]/; }
        $text = join('', @lines);
    }
    open(my $f, '>:raw', sprintf("%s/t%04d.po", $dir, $n)) or die;
    print $f $text;
    close($f);
}
EOF

same_read=0
both_refused=0
same_line=0
same_reason=0
differ=0
report() {
    differ=$((differ + 1))
    [ -z "${VERBOSE:-}" ] || echo "$1"
}
for f in "$work"/t*.po; do
    name=$(basename "$f")
    msgcat --no-wrap -o "$work/gnu.po" "$f" 2>"$work/gnu.err" && gnu_ok=1 || gnu_ok=0
    "$cli" format "$f" -o "$work/wm.po" 2>"$work/wm.err" && wm_ok=1 || wm_ok=0
    # The first complaint that names a line (a warning about the header may come before it).
    gnu_err=$(grep -m 1 "^$f:[0-9]" "$work/gnu.err" || head -n 1 "$work/gnu.err")
    wm_err=$(head -n 1 "$work/wm.err")
    if [ $gnu_ok = 1 ] && [ $wm_ok = 1 ]; then
        if msgcat --no-wrap -o "$work/back.po" "$work/wm.po" 2>/dev/null && cmp -s "$work/gnu.po" "$work/back.po"; then
            same_read=$((same_read + 1))
        else
            report "$name: read differently: $(diff "$work/gnu.po" "$work/back.po" | head -n 4 | tr '\n' ' ')"
        fi
    elif [ $gnu_ok = 0 ] && [ $wm_ok = 0 ]; then
        both_refused=$((both_refused + 1))
        # "FILE:LINE[:COLUMN]: REASON" and "Error in line LINE of file "FILE": REASON"
        gnu_line=$(printf '%s' "$gnu_err" | sed -n 's/^[^:]*:\([0-9]*\):.*/\1/p')
        gnu_reason=$(printf '%s' "$gnu_err" | sed 's/^[^:]*:[0-9]*:\([0-9]*:\)\{0,1\} //')
        wm_line=$(printf '%s' "$wm_err" | sed -n 's/^Error in line \([0-9]*\) of file .*/\1/p')
        wm_reason=$(printf '%s' "$wm_err" | sed 's/^Error in line [0-9]* of file "[^"]*": //')
        case $wm_reason in
        "invalid byte sequence for the charset"* | "This list of translations cannot handle"*) wm_reason=$gnu_reason ;;
        esac
        if [ "$gnu_line" = "$wm_line" ]; then
            same_line=$((same_line + 1))
            if [ "$gnu_reason" = "$wm_reason" ]; then
                same_reason=$((same_reason + 1))
            else
                report "$name: line $gnu_line, reasons differ: msgcat \"$gnu_reason\", ours \"$wm_reason\""
            fi
        else
            report "$name: msgcat line $gnu_line \"$gnu_reason\", ours line $wm_line \"$wm_reason\""
        fi
    elif [ $gnu_ok = 1 ]; then
        report "$name: msgcat reads it, ours refuses: $wm_err"
    else
        report "$name: msgcat refuses it ($gnu_err), ours reads it"
    fi
done
echo "$count files (seed $seed): $same_read read alike; $both_refused refused by both, $same_line of them at" \
    "msgcat's line, $same_reason with its reason as well; $differ differ"
[ "$differ" -eq 0 ]
