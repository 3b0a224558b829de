#!/bin/sh
# SPDX-License-Identifier: MIT
# The merge without similar matches against msgmerge -N, entry for entry, on real pairs: Lazarus
# packages' translations with their own templates (which can be older than the translations) in
# four languages, and the merge pairs of make-po-corpus.sh. Every message of the template must come
# out with the same translation and the same fuzzy mark from both, and both results must pass
# msgfmt -c where the translation does. Also timed side by side: the merge against msgmerge -N.
# usage: bench/merge_agree_gnu.sh [BUILD_DIR] [CORPUS_DIR]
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

pairs=
for unit in lcl/languages/lclstrconsts components/ideintf/languages/objinspstrconsts \
    components/synedit/languages/syneditstrconst components/codetools/languages/codetoolsstrconsts; do
    for lang in de fr ru es; do
        [ -f "$lazarus$unit.$lang.po" ] && pairs="$pairs $lazarus$unit.$lang.po:$lazarus$unit.pot"
    done
done
for old in "$corpus"/merge/*.old.po; do
    pairs="$pairs $old:${old%.old.po}.new.pot"
done

CLI=$cli WORK=$work PYTHONPATH=$here/bench PYTHONDONTWRITEBYTECODE=1 python3 - $pairs <<'EOF'
import os, subprocess, sys, time
from po_messages import parse

work, cli = os.environ["WORK"], os.environ["CLI"]

def messages(path):
    return {(e.get("ctxt"), e["id"], e.get("plural")): (tuple(e["str"][k] for k in sorted(e["str"])), "fuzzy" in e["flags"])
            for e in parse(path) if e["id"] or "ctxt" in e}

def passes(path):
    return subprocess.run(["msgfmt", "-c", "-o", "/dev/null", path], stderr=subprocess.DEVNULL).returncode == 0

agree = pairs = 0
times = {"msgmerge -N": 0.0, "wordmill": 0.0}
for n, pair in enumerate(sys.argv[1:]):
    old, pot = pair.split(":")
    gnu, ours = os.path.join(work, "gnu%d.po" % n), os.path.join(work, "wm%d.po" % n)
    for tool, cmd in (("msgmerge -N", ["msgmerge", "-q", "-N", old, pot, "-o", gnu]),
                      ("wordmill", [cli, "merge", old, pot, "-o", ours])):
        start = time.monotonic()
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times[tool] += time.monotonic() - start
    a, b = messages(gnu), messages(ours)
    differ = [k for k in a.keys() | b.keys() if a.get(k) != b.get(k)]
    checked = "" if not passes(old) else (" msgfmt -c: " + ("both pass" if passes(gnu) and passes(ours) else
                                                           "msgmerge %s, wordmill %s" % (passes(gnu), passes(ours))))
    pairs += 1
    agree += not differ
    print("%-36s %6d messages, %s%s" % (os.path.basename(old), len(a), "agree" if not differ else "%d differ" % len(differ), checked))
    for k in sorted(differ, key=str)[:3]:
        print("    %r\n      msgmerge %r\n      wordmill %r" % (k, a.get(k), b.get(k)))
print()
print("%d of %d pairs agree entry for entry; %d cores; time msgmerge -N / wordmill = %.1fx (%.2f s / %.2f s)"
      % (agree, pairs, os.cpu_count(), times["msgmerge -N"] / max(times["wordmill"], 1e-9), times["msgmerge -N"],
         times["wordmill"]))
EOF
