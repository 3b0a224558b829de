#!/bin/sh
# SPDX-License-Identifier: MIT
# Quality of the similar matches of a merge, against msgmerge of GNU gettext, on real catalogues:
# Lazarus packages in five languages and large system catalogues. Each translation gets a template
# of its own in which a tenth of the translated msgids are edited the way programs edit them
# between releases (a word inserted or dropped, a letter changed, punctuation, case, an accelerator
# moved, a placeholder added). Both tools merge the translation with that template and write the
# previous msgid of each fuzzy guess (#|); a guess is right when that is the msgid the edited one
# was made from. Also compared: the time of both on all pairs, side by side in one run.
# Targets: right guesses >= msgmerge's, wrong guesses <= msgmerge's, no guess without the fuzzy mark.
# usage: bench/merge_quality.sh [BUILD_DIR] [CORPUS_DIR]     (MEASURE overrides the similarity 5)
# Needs the Debian packages gettext, lazarus-src and python3.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
corpus=${2:-/work/corpus/po}
cli=$build/bin/wordmill-cli
. "$here/bench/measure.sh"
[ -x "$cli" ] || { echo "build first: $cli is missing" >&2; exit 1; }
lazarus=$(lazarus_root)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

inputs=
for unit in lcl/languages/lclstrconsts components/ideintf/languages/objinspstrconsts \
    components/synedit/languages/syneditstrconst components/codetools/languages/codetoolsstrconsts \
    components/lazutils/languages/lazutilsstrconsts; do
    for lang in de fr ru es pl; do
        [ -f "$lazarus$unit.$lang.po" ] && inputs="$inputs $lazarus$unit.$lang.po"
    done
done
for f in "$corpus"/large/de.git.po "$corpus"/large/de.glib20.po; do
    [ -f "$f" ] && inputs="$inputs $f"
done

MEASURE=${MEASURE:-5} CLI=$cli WORK=$work PYTHONPATH=$here/bench PYTHONDONTWRITEBYTECODE=1 python3 - $inputs <<'EOF'
import os, random, subprocess, sys, time
from po_messages import parse, quote

work, cli, measure = os.environ["WORK"], os.environ["CLI"], os.environ["MEASURE"]

WORDS = ["new", "all", "selected", "current", "the", "file", "now"]

def edit(rng, s):
    """s edited the way a program's texts change between releases."""
    kinds = ["insert", "drop", "letter", "punct", "case", "accel", "placeholder"]
    rng.shuffle(kinds)
    for kind in kinds:
        words = s.split(" ")
        if kind == "insert":
            i = rng.randrange(len(words) + 1)
            return " ".join(words[:i] + [rng.choice(WORDS)] + words[i:])
        if kind == "drop" and len(words) >= 3:
            i = rng.randrange(len(words))
            return " ".join(words[:i] + words[i + 1:])
        if kind == "letter":
            spots = [i for i, c in enumerate(s) if c.isalpha()]
            if spots:
                i = rng.choice(spots)
                c = rng.choice("aeiouyrstln")
                if c != s[i].lower():
                    return s[:i] + c + s[i + 1:]
        if kind == "punct":
            if s.endswith("..."):
                return s[:-3]
            if s and s[-1] in ".:!?":
                return s[:-1]
            return s + rng.choice([".", ":", "..."])
        if kind == "case":
            spots = [i for i, c in enumerate(s) if c.isalpha() and (i == 0 or s[i - 1] == " ")]
            if spots:
                i = rng.choice(spots)
                return s[:i] + s[i].swapcase() + s[i + 1:]
        if kind == "accel":
            if "&" in s and "&&" not in s:
                t = s.replace("&", "", 1)
                spots = [i for i, c in enumerate(t) if c.isalpha()]
                j = rng.choice(spots) if spots else 0
                moved = t[:j] + "&" + t[j:]
                if moved != s:
                    return moved
            elif "&" not in s:
                spots = [i for i, c in enumerate(s) if c.isalpha()]
                if spots:
                    j = rng.choice(spots[:3])
                    return s[:j] + "&" + s[j:]
        if kind == "placeholder":
            return s + rng.choice([" %s", " (%d)", ": %s"])
    return s + "."

def write_template(entries, path, edited):
    with open(path, "w", encoding="utf-8") as f:
        f.write('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n'
                '"Content-Transfer-Encoding: 8bit\\n"\n\n')
        for e in entries:
            if e["id"] == "" and "ctxt" not in e:
                continue
            msgid = edited.get((e.get("ctxt"), e["id"]), e["id"])
            flags = [x for x in e["flags"] if x != "fuzzy"]
            if flags:
                f.write("#, " + ", ".join(flags) + "\n")
            if "ctxt" in e:
                f.write("msgctxt " + quote(e["ctxt"]) + "\n")
            f.write("msgid " + quote(msgid) + "\n")
            if "plural" in e:
                f.write("msgid_plural " + quote(e["plural"]) + "\n")
                f.write('msgstr[0] ""\nmsgstr[1] ""\n\n')
            else:
                f.write('msgstr ""\n\n')

def score(path, edits):
    got = {(e.get("ctxt"), e["id"]): e for e in parse(path)}
    right = wrong = none = unmarked = 0
    for (ctxt, new), old in edits.items():
        e = got.get((ctxt, new))
        translated = e is not None and any(v for v in e["str"].values())
        if not translated:
            none += 1
        elif "fuzzy" not in e["flags"]:
            unmarked += 1
        elif e["prev"].get("msgid") == old:
            right += 1
        else:
            wrong += 1
    return right, wrong, none, unmarked

totals = {"msgmerge": [0, 0, 0, 0, 0.0], "wordmill": [0, 0, 0, 0, 0.0]}
pairs = 0
for n, path in enumerate(sys.argv[1:]):
    entries = parse(path)
    rng = random.Random(n * 7919 + len(entries))
    ids = {(e.get("ctxt"), e["id"]) for e in entries}
    candidates = [e for e in entries if e["id"] and "plural" not in e and "fuzzy" not in e["flags"]
                  and e["str"].get(0) and len(e["id"]) >= 6 and "\n" not in e["id"]]
    rng.shuffle(candidates)
    edits = {}  # (ctxt, edited msgid) -> original msgid
    edited = {}  # (ctxt, original msgid) -> edited msgid
    for e in candidates[: max(1, min(len(candidates) // 10, 150))]:
        new = edit(rng, e["id"])
        key = (e.get("ctxt"), new)
        if new == e["id"] or key in ids or key in edits:
            continue
        edits[key] = e["id"]
        edited[(e.get("ctxt"), e["id"])] = new
    if not edits:
        continue
    pairs += 1
    pot = os.path.join(work, "t%d.pot" % n)
    write_template(entries, pot, edited)
    runs = {
        "msgmerge": ["msgmerge", "-q", "--previous", path, pot, "-o", os.path.join(work, "gnu%d.po" % n)],
        "wordmill": [cli, "merge", path, pot, "-o", os.path.join(work, "wm%d.po" % n), "--similar", measure,
                     "--previous"],
    }
    line = []
    for tool, cmd in runs.items():
        start = time.monotonic()
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
        seconds = time.monotonic() - start
        r = score(cmd[-1] if tool == "msgmerge" else cmd[5], edits)
        for i in range(4):
            totals[tool][i] += r[i]
        totals[tool][4] += seconds
        line.append("%s %d/%d/%d/%d" % (tool, *r))
    print("%-40s %4d edits: %s" % (os.path.basename(path), len(edits), ", ".join(line)))

print()
print("%d pairs, %d cores; right / wrong (from another entry) / no guess / translated without the fuzzy mark"
      % (pairs, os.cpu_count()))
for tool, (right, wrong, none, unmarked, seconds) in totals.items():
    total = right + wrong + none + unmarked
    print("  %-9s right %4d (%3.0f %%)  wrong %4d  none %4d  unmarked %d   %.2f s"
          % (tool, right, 100.0 * right / max(total, 1), wrong, none, unmarked, seconds))
g, w = totals["msgmerge"], totals["wordmill"]
print("  targets: right >= msgmerge's: %s; wrong <= msgmerge's: %s; no unmarked guess: %s; time msgmerge / wordmill = %.1fx"
      % ("met" if w[0] >= g[0] else "MISSED", "met" if w[1] <= g[1] else "MISSED",
         "met" if w[3] == 0 else "MISSED", g[4] / max(w[4], 1e-9)))
EOF
