#!/bin/sh
# SPDX-License-Identifier: MIT
# Translations the Lazarus IDE wrote, taken into the suite's own translations. For each package that
# ships translations (lcl, synedit, lazreport, ideintf, codetools, tachart), the template of each
# resource-string unit that has languages/UNIT.CODE.po files is extracted as the Lazarus preset does;
# a new translation per shipped language is filled with `import` from the shipped file. Every
# template entry whose identifier the shipped file translates (not fuzzy) must get exactly that
# translation: final where the text is the same, fuzzy where it changed. The figures are given for
# this build and, when OLD_CLI names an earlier build (the import by text), for that one too. The
# same for `merge SHIPPED TEMPLATE` (the shipped file brought up to the suite's template), beside
# `msgmerge -N` of the same pair.
# usage: bench/import_by_identifier.sh [BUILD_DIR]     (LAZSRC: the Lazarus sources; OLD_CLI: see above)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
cli=${WORDMILL_CLI:-$build/bin/wordmill-cli}
lazarus=${LAZSRC:-$(ls -d /usr/lib/lazarus/*/ 2>/dev/null | sort -V | tail -1)}
[ -x "$cli" ] || { echo "build first: $cli is missing" >&2; exit 1; }
[ -d "$lazarus/lcl" ] || { echo "Lazarus sources not found (apt-get install lazarus-src)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for package in lcl components/synedit components/lazreport components/ideintf components/codetools \
    components/tachart; do
    for po in "$lazarus/$package"/languages/*.po; do
        name=$(basename "$po" .po)
        unit=${name%.*}
        code=${name#"$unit".}
        [ "$code" != "$name" ] || continue
        source=$(find "$lazarus/$package" -maxdepth 3 \( -iname "$unit.pas" -o -iname "$unit.pp" \) | head -1)
        [ -n "$source" ] || continue
        project="$work/$(echo "$package" | tr / _)-$unit"
        if [ ! -d "$project" ]; then
            mkdir -p "$project/src"
            cp "$source" "$project/src/"
            "$cli" extract "$project/src" --mask "*.pas *.pp" --code-page utf-8 --overwrite --quiet >/dev/null
        fi
        for which in new old merge msgmerge; do
            bin=$cli
            if [ "$which" = old ]; then
                [ -n "${OLD_CLI:-}" ] || continue
                bin=$OLD_CLI
            fi
            target="$project/$code.$which.po"
            case $which in
            merge) "$cli" merge "$po" "$project/src/default.po" -o "$target" >/dev/null 2>&1 ;;
            msgmerge) msgmerge -q -N "$po" "$project/src/default.po" -o "$target" 2>/dev/null ;;
            *) cp "$project/src/default.po" "$target"; "$bin" import "$target" "$po" >/dev/null 2>&1 ;;
            esac || echo "$which failed: $target" >&2
            echo "$package $unit $code $which $target $po" >>"$work/runs.txt"
        done
    done
done

PYTHONPATH="$here/bench" python3 - "$work/runs.txt" ${DEBUG:-} <<'PY'
import re, sys
from po_entries import entries, identifiers

totals = {}
for run in open(sys.argv[1]):
    package, unit, code, which, target, shipped = run.split()
    by_id = {}
    for e in entries(shipped):
        if e['msgid'] and e['msgstr'].strip('\0') and 'fuzzy' not in e['flags']:
            for i in identifiers(e): by_id.setdefault(i, e)
    t = totals.setdefault(which, {'expected': 0, 'final': 0, 'fuzzy': 0, 'fuzzy_wrong': 0, 'other': 0, 'missing': 0,
                                  'files': 0})
    t['files'] += 1
    for e in entries(target):
        if not e['msgid']: continue
        ids = [i for i in identifiers(e) if i in by_id]
        if not ids: continue
        want = by_id[ids[0]]
        t['expected'] += 1
        same_text = want['msgid'] == e['msgid'] and want.get('msgid_plural') == e.get('msgid_plural')
        if e['msgstr'] == want['msgstr']:
            if 'fuzzy' not in e['flags']: t['final'] += 1
            elif same_text and "badformat" not in want["flags"]:
                t["fuzzy_wrong"] += 1
                if len(sys.argv) > 2: print("FUZZY", target, ids[0], repr(e["msgid"]), want["flags"], e["flags"])
            else: t['fuzzy'] += 1
        elif e["msgstr"].strip("\0"):
            t["other"] += 1
            if which == "new" and len(sys.argv) > 2: print("OTHER", target, ids[0], repr(e["msgid"]), repr(e["msgstr"]), repr(want["msgstr"]), want["flags"])
        else: t['missing'] += 1
labels = {'new': 'import, this build (by identifier)', 'old': 'import, OLD_CLI (by text)',
          'merge': 'merge SHIPPED TEMPLATE, this build', 'msgmerge': 'msgmerge -N SHIPPED TEMPLATE'}
for which in ('new', 'old', 'merge', 'msgmerge'):
    if which not in totals: continue
    t = totals[which]
    label = labels[which]
    print(f"{label}: {t['files']} translations; template entries the shipped file translates by identifier:"
          f" {t['expected']}; got exactly that translation: {t['final']} final + {t['fuzzy']} fuzzy (text"
          f" changed or badformat); fuzzy though the same text: {t['fuzzy_wrong']}; another translation:"
          f" {t['other']}; none: {t['missing']}")
ok = all(t['final'] + t['fuzzy'] == t['expected'] for w, t in totals.items() if w in ('new', 'merge'))
sys.exit(0 if ok else 3)
PY
