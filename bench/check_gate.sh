#!/bin/sh
# SPDX-License-Identifier: MIT
# The check as a release gate, against GNU msgfmt -c:
# 1. agreement: over every PO file of the folders given (default: Lazarus's catalogues), each file
#    msgfmt -c refuses must fail `check` on an error, and each file `check` fails on an error must be
#    one msgfmt -c refuses (or one the Lazarus rule names, a warning that --strict makes an error);
# 2. time: `check` of COPIES copies of a large catalogue in one call against msgfmt -c once per copy,
#    side by side, and of all the files of (1) in one call against msgfmt -c once per file.
# usage: bench/check_gate.sh [BUILD_DIR] [DIR...]   (PO sets the large catalogue, COPIES its copies, 16)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
[ $# -gt 0 ] && shift
cli=$build/bin/wordmill-cli
po=${PO:-/work/corpus/po/huge/fr.union.po}
copies=${COPIES:-16}
[ -x "$cli" ] || { echo "build first: $cli is missing" >&2; exit 1; }
[ $# -gt 0 ] || set -- /usr/lib/lazarus
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

find "$@" -name '*.po' -type f | LC_ALL=C sort > "$out/files"
n=$(wc -l < "$out/files")
echo "== agreement over $n files below $*"
: > "$out/gnu.refused"
while IFS= read -r f; do
    msgfmt -c -o /dev/null "$f" 2>/dev/null || printf '%s\n' "$f" >> "$out/gnu.refused"
done < "$out/files"
: > "$out/wm.failed"
while IFS= read -r f; do
    # exit 4: an error; 1: a file the reader refuses
    set +e; "$cli" check "$f" >/dev/null 2>&1; rc=$?; set -e
    [ $rc -eq 0 ] || printf '%s\n' "$f" >> "$out/wm.failed"
done < "$out/files"
sort -o "$out/gnu.refused" "$out/gnu.refused"
sort -o "$out/wm.failed" "$out/wm.failed"
echo "msgfmt -c refuses $(wc -l < "$out/gnu.refused"); check fails $(wc -l < "$out/wm.failed")"
missed=$(comm -23 "$out/gnu.refused" "$out/wm.failed" | wc -l)
extra=$(comm -13 "$out/gnu.refused" "$out/wm.failed" | wc -l)
echo "refused by msgfmt -c but passed by check: $missed"
comm -23 "$out/gnu.refused" "$out/wm.failed" | head -10
echo "failed by check but passed by msgfmt -c: $extra"
comm -13 "$out/gnu.refused" "$out/wm.failed" | head -10
strict=0
while IFS= read -r f; do
    "$cli" check --only badformat --strict "$f" >/dev/null 2>&1 || strict=$((strict + 1))
done < "$out/files"
echo "files the Lazarus rule (badformat) names: $strict"

echo "== time on $(nproc) cores"
i=1
while [ $i -le "$copies" ]; do cp "$po" "$out/copy$i.po"; i=$((i + 1)); done
hyperfine --runs "${RUNS:-3}" --warmup 1 -N -i \
    "sh -c 'for f in $out/copy*.po; do msgfmt -c -o /dev/null \$f; done'" \
    "$cli check $(ls "$out"/copy*.po | tr '\n' ' ')"
hyperfine --runs "${RUNS:-3}" --warmup 1 -i \
    "xargs -d '\n' -n 1 msgfmt -c -o /dev/null < $out/files" \
    "xargs -d '\n' $cli check < $out/files"
