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
