#!/bin/sh
# SPDX-License-Identifier: MIT
# The workbench's language list with many languages of one large catalogue: how soon every
# completion bar shows, and the longest time the window's thread is kept from its events.
#   bench/language_list.sh [BUILD_DIR] [CATALOGUE] [LANGUAGES]
# Defaults: build, the 63k-entry corpus catalogue huge/fr.union.po, 100 languages (each its own copy).
# WM_BENCH_STALLS=1 also lists every stall over 30 ms and when it came.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
po=${2:-/work/corpus/po/huge/fr.union.po}
count=${3:-100}
bench=$build/bin/workbench_language_bench
[ -x "$bench" ] || { echo "$bench not built" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
project=$work/project
mkdir -p "$project" "$work/home"
{
    echo "[wordmill]"
    echo "LanguageCount=$count"
    i=0
    while [ "$i" -lt "$count" ]; do
        code=$(printf 'x%02d' "$i" | tr '0-9' 'a-j')
        mkdir -p "$project/languages/$code"
        cp "$po" "$project/languages/$code/default.po"
        echo "Language$i=$code,0"
        i=$((i + 1))
    done
} > "$project/dxgettext.ini"
HOME=$work/home XDG_CONFIG_HOME=$work/home/.config QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bench" "$project"
