# SPDX-License-Identifier: MIT
"""PO entries as the benchmark scripts read them: msgctxt, msgid, msgid_plural, msgstr (plural forms
joined by NUL), flags and references, and the identifiers among the references (a reference without
a line number, as the Lazarus IDE writes them)."""
import re


def unescape(body):
    simple = {'n': '\n', 't': '\t', 'r': '\r', '"': '"', '\\': '\\'}
    out, i = [], 0
    while i < len(body):
        if body[i] == '\\' and i + 1 < len(body) and body[i + 1] in simple:
            out.append(simple[body[i + 1]]); i += 2
        else:
            out.append(body[i]); i += 1
    return ''.join(out)

def entries(path):
    found, cur, field = [], None, None
    def close():
        if cur and 'msgid' in cur: found.append(cur)
    for raw in open(path, encoding='utf-8', errors='replace'):
        line = raw.rstrip('\r\n')
        if not line.strip() or line.startswith('#~'):
            close(); cur, field = None, None; continue
        if cur is None: cur = {'refs': [], 'flags': [], 'msgstr': ''}
        if line.startswith('#:'):
            cur['refs'] += line[2:].split()
        elif line.startswith('#,'):
            cur['flags'] += [f.strip() for f in line[2:].split(',')]
        elif line.startswith('#'):
            pass
        else:
            m = re.match(r'(msgctxt|msgid_plural|msgid|msgstr(?:\[\d+\])?) "(.*)"$', line)
            if m:
                field = m.group(1)
                if field.startswith('msgstr'): field = 'msgstr'
                cur[field] = cur.get(field, '') + ('\0' if field == 'msgstr' and field in cur and cur[field] else '') + unescape(m.group(2))
            elif line.startswith('"') and field:
                cur[field] += unescape(line[1:-1])
    close()
    return found

def identifiers(e):
    return [r.lower() for r in e['refs'] if re.fullmatch(r'[A-Za-z_][A-Za-z0-9_]*(\[\d+\])*(\.[A-Za-z_][A-Za-z0-9_]*(\[\d+\])*)+', r)]
