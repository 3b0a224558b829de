#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks the built manual: every chapter heading of the sources is listed in the contents with a page
# number, that page really starts the chapter and carries that number in its footer, the pages are
# many and the screenshots are in; and the layout program refuses bad input naming the file and line.
#   tests/manual/manual-test.sh MAKEMANUAL MANUAL.pdf CHAPTER.md...
set -eu
tool=${1:?layout program}
pdf=${2:?manual.pdf}
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# pdftotext writes ligatures as their own characters.
text() { pdftotext "$@" - | sed 's/ﬁ/fi/g; s/ﬂ/fl/g; s/ﬀ/ff/g'; }

pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
echo "pages: $pages"
[ "$pages" -ge 10 ] || fail "only $pages pages"

# The contents are on the pages after the title page, before the first chapter.
: >"$work/contents"
for p in 2 3 4; do text -layout -f $p -l $p "$pdf" >>"$work/contents"; done
grep -q '^ *Contents *$' "$work/contents" || fail "no contents page"

last=0
for chapter in "$@"; do
    # Level-one headings outside fenced code blocks.
    awk '/^```/ { code = !code; next } !code && /^# / { sub(/^# +/, ""); print }' "$chapter" >"$work/headings"
    [ -s "$work/headings" ] || fail "$chapter has no chapter heading"
    while IFS= read -r heading; do
        page=$(awk -v h="$heading" '
            match($0, /[0-9]+[ \t]*$/) {
                t = substr($0, 1, RSTART - 1); n = substr($0, RSTART) + 0
                gsub(/^[ \t]+|[ \t]+$/, "", t)
                if (t == h) { print n; exit }
            }' "$work/contents")
        [ -n "$page" ] || fail "\"$heading\" ($chapter) is not in the contents with a page number"
        [ "$page" -gt "$last" ] || fail "\"$heading\" is listed at page $page, not after page $last"
        [ "$page" -le "$pages" ] || fail "\"$heading\" is listed at page $page of $pages"
        text -f "$page" -l "$page" "$pdf" >"$work/page"
        grep -Fxq "$heading" "$work/page" || fail "page $page does not hold \"$heading\""
        footer=$(grep -v '^[[:space:]]*$' "$work/page" | tail -n 1 | tr -d '[:space:]\f')
        [ "$footer" = "$page" ] || fail "page $page has the footer \"$footer\""
        echo "$heading: page $page"
        last=$page
    done <"$work/headings"
done

wanted=$(cat "$@" | grep -o '!\[[^]]*\]([^)]*)' | sed 's/.*(//; s/)$//' | sort -u | wc -l)
found=$(pdfimages -list "$pdf" | awk 'NR > 2 && $3 == "image"' | wc -l)
echo "images: $found of $wanted"
[ "$wanted" -gt 0 ] && [ "$found" -ge "$wanted" ] || fail "$found images in the PDF, the chapters show $wanted"

# Bad input is a build error that names the file and the line.
printf '# Title\n\nText.\n![missing](no-such.png)\n' >"$work/bad.md"
printf '# Title\n\n![not an image](bad.md)\n' >"$work/notimage.md"
while IFS='|' read -r input expected; do
    status=0
    QT_QPA_PLATFORM=offscreen "$tool" -o "$work/out.pdf" "$work/$input" >/dev/null 2>"$work/err" || status=$?
    [ $status -ne 0 ] || fail "$input was accepted"
    grep -Fq "$work/$expected" "$work/err" || { cat "$work/err"; fail "the error for $input does not say \"$expected\""; }
    [ ! -e "$work/out.pdf" ] || fail "$input left a PDF behind"
done <<CASES
bad.md|bad.md:4: image not found: no-such.png
notimage.md|notimage.md:3: image cannot be read: bad.md
absent.md|absent.md: cannot read
CASES
echo "PASS"
