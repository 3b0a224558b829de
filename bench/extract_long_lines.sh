#!/bin/sh
# SPDX-License-Identifier: MIT
# The Pascal scanner must cost time in proportion to the length of a line: a generated unit whose
# calls of _ (about 4 MB of them, each with a string of its own) stand on one line is extracted,
# and the same calls one per line; the one-line form should stay within 2x of the other.
# usage: bench/extract_long_lines.sh [BUILD_DIR] [MEGABYTES]     (WORDMILL_CLI overrides the program)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
megabytes=${2:-4}
cli=${WORDMILL_CLI:-$build/bin/wordmill-cli}
. "$here/bench/measure.sh"

[ -x "$cli" ] || { echo "build first: $cli is missing" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/one" "$work/many"

# Calls such as  _('Message 12345 ''quoted'' #1') + _(#77'ixed'#$21) ; ,  about 40 bytes each, with
# the quotes, codes, joins and blanks that the scanner has to step over.
python3 - "$work" "$megabytes" <<'PY'
import sys
work, megabytes = sys.argv[1], float(sys.argv[2])
calls, size, i = [], 0, 0
while size < megabytes * 1024 * 1024:
    call = "s%d := _('Message %d ''quoted'' #1') + _(#77'ixed %d'#$21);" % (i % 10, i, i)
    calls.append(call)
    size += len(call) + 1
    i += 1
head = "unit Generated;\ninterface\nimplementation\nprocedure Run;\nbegin\n"
tail = "\nend;\nend.\n"
with open(work + "/one/Generated.pas", "w") as f:
    f.write(head + " ".join(calls) + tail)
with open(work + "/many/Generated.pas", "w") as f:
    f.write(head + "\n".join(calls) + tail)
print("%d calls, %.1f MB" % (len(calls), size / 1048576.0))
PY

measure "one call per line" "$cli" extract "$work/many" --files Generated.pas --overwrite --quiet
many=$MEASURED_WALL
measure "every call on one line" "$cli" extract "$work/one" --files Generated.pas --overwrite --quiet
one=$MEASURED_WALL

# Both forms must give the same strings (the references differ only in their line numbers).
grep -c '^msgid ' "$work/many/default.po" | sed 's/^/msgids, one per line:  /'
grep -c '^msgid ' "$work/one/default.po" | sed 's/^/msgids, on one line:   /'
grep '^msgid ' "$work/many/default.po" >"$work/many.ids"
grep '^msgid ' "$work/one/default.po" >"$work/one.ids"
if ! cmp -s "$work/many.ids" "$work/one.ids"; then
    echo "FAIL: the two forms give different msgids"
    exit 1
fi
r=$(ratio "$one" "$many")
echo "one line / one per line: ${r}x (target: within 2x)"
awk "BEGIN {exit !($r <= 2)}" || { echo "FAIL: more than 2x"; exit 1; }
