#!/bin/sh
# SPDX-License-Identifier: MIT
# Correctness on real sources: every resource string that the Free Pascal compiler recorded for the
# units of the corpus (its .rsj tables) and that the extraction's rules keep (ASCII, not blank, not a
# plain integer) must be a msgid of the template that wordmill-cli extract writes for those sources.
# usage: bench/extract_vs_compiler.sh [BUILD_DIR] [CORPUS_DIR]
# Needs the Debian packages fpc-source and lazarus-src (for the corpus) and python3.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
corpus=${2:-/tmp/wordmill-pascal-corpus}
cli=$build/bin/wordmill-cli

[ -x "$cli" ] || { echo "build first: $cli is missing" >&2; exit 1; }
[ -d "$corpus/rsj" ] || sh "$here/../shared/tools/make-pascal-corpus.sh" "$corpus" >/dev/null
project=$(mktemp -d)
trap 'rm -rf "$project"' EXIT
# The compiler's tables cover the FPC part; the template is made from exactly those sources.
cp -r "$corpus/fpc" "$project/fpc"

"$cli" extract "$project" --recurse --mask "*.pas *.pp *.inc" --overwrite --quiet >"$project/log.txt" 2>&1 || {
    echo "extraction failed:" >&2
    cat "$project/log.txt" >&2
    exit 1
}
echo "extraction: $(grep -c '^\* ' "$project/log.txt" || true) warnings, $(grep -c '^msgid ' "$project/default.po") msgids"
grep '^\* ' "$project/log.txt" | sed 's/".*//' | sort | uniq -c | sort -rn | sed 's/^/   /'

python3 - "$corpus/rsj" "$project/default.po" "$project/fpc" <<'PY'
import json, os, re, sys

rsj_dir, template, sources = sys.argv[1:4]

def unescape(body):
    out, i = [], 0
    simple = {'n': '\n', 't': '\t', 'r': '\r', '"': '"', '\\': '\\', 'a': '\a', 'b': '\b', 'f': '\f', 'v': '\v'}
    while i < len(body):
        c = body[i]
        if c == '\\' and i + 1 < len(body):
            n = body[i + 1]
            if n in simple:
                out.append(simple[n]); i += 2; continue
            if n in '01234567':
                j = i + 1
                while j < len(body) and j < i + 4 and body[j] in '01234567': j += 1
                out.append(chr(int(body[i + 1:j], 8))); i = j; continue
        out.append(c); i += 1
    return ''.join(out)

# msgid -> the file names its references name
found = {}
with open(template, encoding='utf-8', errors='replace') as f:
    refs, key, cur = [], None, None
    for raw in f:
        line = raw.rstrip('\r\n')
        if line.startswith('#:'):
            refs += [r.rsplit(':', 1)[0] for r in line[2:].split()]
        elif line.startswith('msgid '):
            key, cur = 'msgid', [unescape(line[7:-1])]
        elif line.startswith('"') and key == 'msgid':
            cur.append(unescape(line[1:-1]))
        elif line.startswith('msgid_plural') or line.startswith('msgstr'):
            if key == 'msgid' and cur is not None:
                found.setdefault(''.join(cur), set()).update(os.path.basename(r).lower() for r in refs)
            key, cur, refs = None, None, []

def kept(value):
    if any(ord(ch) >= 0x80 for ch in value): return False
    c = value.strip(''.join(chr(k) for k in range(0x21)))
    if not c: return False
    if re.fullmatch(r'-?(0|[1-9][0-9]*)', c) and -2**31 <= int(c) < 2**31: return False
    return True

units = {}
for root, _, files in os.walk(sources):
    for name in files:
        base, ext = os.path.splitext(name)
        if ext.lower() in ('.pas', '.pp'): units.setdefault(base.lower(), name.lower())

total = hit = hit_in_unit = skipped = 0
misses = []
for pkg in sorted(os.listdir(rsj_dir)):
    for table in sorted(os.listdir(os.path.join(rsj_dir, pkg))):
        with open(os.path.join(rsj_dir, pkg, table), encoding='utf-8') as f:
            data = json.load(f)
        for s in data['strings']:
            value = s['value']
            if not kept(value):
                skipped += 1
                continue
            total += 1
            msgid = value.replace('\r', '')   # the template writer drops CR
            unit = s['name'].split('.', 1)[0]
            if msgid in found:
                hit += 1
                if units.get(unit) in found[msgid] or any(r.endswith('.inc') for r in found[msgid]):
                    hit_in_unit += 1
            else:
                misses.append((pkg, s['name'], value))

print(f"compiler's resource strings kept by the rules: {total} (left out by the rules: {skipped})")
print(f"found as msgids: {hit} = {100.0 * hit / max(total, 1):.2f} %;"
      f" referencing their unit or an include file: {hit_in_unit}")
for pkg, name, value in misses:
    print(f"   MISS {pkg}/{name}: {value!r}")
sys.exit(0 if hit == total else 3)
PY
fpc_status=$?

# Lazarus: every unit of the installed Lazarus sources that declares resource strings and that the
# compiler builds on its own is compiled for its .rsj table; the template of those units, extracted
# as the Lazarus preset does (UTF-8), must hold every resource string of the tables under its
# identifier with the same text.
lazarus=${LAZSRC:-$(ls -d /usr/lib/lazarus/*/ 2>/dev/null | sort -V | tail -1)}
if [ -z "$lazarus" ] || ! command -v fpc >/dev/null 2>&1; then
    echo "Lazarus sources or fpc missing: the Lazarus part is skipped"
    exit $fpc_status
fi
mkdir -p "$project/laz" "$project/lazunits"
grep -rli --include=*.pas --include=*.pp 'resourcestring' "$lazarus" | sort | while IFS= read -r unit; do
    if fpc -FU"$project/lazunits" -FE"$project/lazunits" -Fu"$(dirname "$unit")" -Fi"$(dirname "$unit")" \
        "$unit" >/dev/null 2>&1; then
        cp "$unit" "$project/laz/"
    fi
done
"$cli" extract "$project/laz" --mask "*.pas *.pp" --code-page utf-8 --overwrite --quiet >"$project/laz.log" 2>&1 || {
    cat "$project/laz.log" >&2
    exit 1
}
echo "Lazarus: $(ls "$project/laz" | grep -c -v '\.po$') units compiled on their own," \
    "$(grep -c '^\* ' "$project/laz.log" || true) warnings"
PYTHONPATH="$here/bench" python3 - "$project/lazunits" "$project/laz/default.po" <<'PY'
import json, os, re, sys
from po_entries import entries, identifiers
tables, template = sys.argv[1:3]

# identifier -> msgid
ident = {}
for e in entries(template):
    for i in identifiers(e): ident[i] = e['msgid'] + ('\0' + e['msgid_plural'] if 'msgid_plural' in e else '')

total = same = 0
wrong, missing = [], []
for table in sorted(os.listdir(tables)):
    if not table.endswith('.rsj'): continue
    with open(os.path.join(tables, table), encoding='utf-8') as f:
        for s in json.load(f)['strings']:
            value = s['value']
            # The extraction's rules leave out blank texts and plain integers.
            c = value.strip(''.join(chr(k) for k in range(0x21)))
            if not c or (re.fullmatch(r'-?(0|[1-9][0-9]*)', c) and -2**31 <= int(c) < 2**31): continue
            total += 1
            if s['name'] not in ident: missing.append((s['name'], value))
            elif ident[s['name']] != value: wrong.append((s['name'], value, ident[s['name']]))
            else: same += 1
print(f"Lazarus resource strings in the compiler's tables: {total}; in the template under their identifier"
      f" with the same text: {same}; another text: {len(wrong)}; missing: {len(missing)}")
for name, value, got in wrong[:20]: print(f"   TEXT {name}: {value!r} != {got!r}")
for name, value in missing[:20]: print(f"   MISS {name}: {value!r}")
sys.exit(0 if same == total else 3)
PY
laz_status=$?
[ "$fpc_status" -eq 0 ] && exit $laz_status
exit $fpc_status
