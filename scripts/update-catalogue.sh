#!/bin/sh
# SPDX-License-Identifier: MIT
# Refreshes the suite's own interface catalogues: extracts every text of src/ with xgettext
# (keywords _, N_, dgettext:2 and NGetText:1,2), then merges the template into each locale/<lang>/default.po,
# keeping the translations already made. New texts come in untranslated, changed ones fuzzy:
# translate them, then run the catalogue test (ctest -R catalogue).
#   scripts/update-catalogue.sh            all languages below locale/
#   scripts/update-catalogue.sh de         one language (its catalogue is created when missing)
#   scripts/update-catalogue.sh --pot OUT  only write the template of src/ to OUT
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
for tool in xgettext msgmerge msginit; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool not found (Debian package gettext)" >&2; exit 1; }
done

template_only=
if [ "${1:-}" = "--pot" ]; then
    [ $# -eq 2 ] || { echo "usage: $0 --pot OUT" >&2; exit 2; }
    template_only=$2
fi
template=$(mktemp --suffix=.pot)
sources=$(mktemp)
trap 'rm -f "$template" "$sources"' EXIT

find src -type f \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort > "$sources"
xgettext --language=C++ --from-code=UTF-8 --keyword= --keyword=_ --keyword=N_ --keyword=dgettext:2 --keyword=NGetText:1,2 \
    --add-comments=TRANSLATORS: --package-name=Wordmill --msgid-bugs-address=wordmill@example.org \
    --sort-by-file --files-from="$sources" --output="$template"
if [ -n "$template_only" ]; then
    cp "$template" "$template_only"
    exit 0
fi

if [ $# -gt 0 ]; then
    languages="$*"
else
    languages=$(find locale -mindepth 2 -maxdepth 2 -name default.po | cut -d/ -f2 | LC_ALL=C sort)
fi

for lang in $languages; do
    po="locale/$lang/default.po"
    if [ -f "$po" ]; then
        msgmerge --quiet --update --backup=none --sort-by-file "$po" "$template"
    else
        mkdir -p "locale/$lang"
        msginit --no-translator --locale="$lang" --input="$template" --output-file="$po"
        # msginit picks ASCII when every English text is ASCII; translations need more.
        sed -i 's/charset=ASCII/charset=UTF-8/' "$po"
    fi
    printf '%s: ' "$po"
    msgfmt --statistics --output-file=/dev/null "$po"
done
