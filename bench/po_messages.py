# SPDX-License-Identifier: MIT
# The messages of a PO file as the merge benchmarks compare them: each plural form apart and the
# previous msgid of a fuzzy entry (#|), which po_entries.py does not keep; obsolete entries are left
# out.
import re


def unquote(s):
    s = s.strip()
    assert s.startswith('"') and s.endswith('"'), s
    out, i, body = [], 0, s[1:-1]
    esc = {'n': '\n', 't': '\t', 'r': '\r', '"': '"', '\\': '\\', 'a': '\a', 'b': '\b', 'f': '\f', 'v': '\v'}
    while i < len(body):
        c = body[i]
        if c == '\\' and i + 1 < len(body):
            out.append(esc.get(body[i + 1], body[i + 1]))
            i += 2
        else:
            out.append(c)
            i += 1
    return ''.join(out)

def quote(s):
    return '"' + s.replace('\\', '\\\\').replace('"', '\\"').replace('\n', '\\n').replace('\t', '\\t') + '"'

def parse(path):
    """The messages of a PO file: dicts with ctxt, id, plural, str (list), fuzzy, prev, flags, comments."""
    entries, cur, key = [], None, None
    def flush():
        nonlocal cur
        if cur is not None and not cur.get("obsolete") and "id" in cur:
            entries.append(cur)
        cur = None
    with open(path, encoding="utf-8", errors="replace") as f:
        for raw in f:
            line = raw.rstrip("\r\n")
            if not line.strip():
                flush()
                continue
            if cur is None:
                cur = {"str": {}, "prev": {}, "flags": [], "comments": []}
            if line.startswith("#~"):
                cur["obsolete"] = True
            elif line.startswith("#|"):
                rest = line[2:].strip()
                m = re.match(r'(msgctxt|msgid_plural|msgid)\s+(".*")$', rest)
                if m:
                    key = ("prev", m.group(1))
                    cur["prev"][m.group(1)] = unquote(m.group(2))
                elif rest.startswith('"') and key and key[0] == "prev":
                    cur["prev"][key[1]] += unquote(rest)
            elif line.startswith("#,"):
                cur["flags"] += [x.strip() for x in line[2:].split(",") if x.strip()]
            elif line.startswith("#"):
                cur["comments"].append(line)
            elif line.startswith('"'):
                if key[0] == "str":
                    cur["str"][key[1]] += unquote(line)
                else:
                    cur[key[0]] += unquote(line)
            else:
                m = re.match(r'(msgctxt|msgid_plural|msgid|msgstr(?:\[(\d+)\])?)\s+(".*")$', line)
                if not m:
                    continue
                word, value = m.group(1), unquote(m.group(3))
                if word.startswith("msgstr"):
                    n = int(m.group(2) or 0)
                    cur["str"][n] = value
                    key = ("str", n)
                else:
                    name = {"msgctxt": "ctxt", "msgid": "id", "msgid_plural": "plural"}[word]
                    if name == "id" and "id" in cur:  # a new entry without a blank line before it
                        flush()
                        cur = {"str": {}, "prev": {}, "flags": [], "comments": []}
                    cur[name] = value
                    key = (name,)
    flush()
    return entries
