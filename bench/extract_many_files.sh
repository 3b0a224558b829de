#!/bin/sh
# SPDX-License-Identifier: MIT
# The extraction must cost time in proportion to the files and references it reads, also when every
# file holds the same strings (each entry then collects one reference and one comment per file):
# 10^3 and 10^4 copies of a unit with resource strings and calls and of a form are extracted; the
# larger project should take within 12x the time of the smaller.
# usage: bench/extract_many_files.sh [BUILD_DIR] [SMALL] [LARGE]     (WORDMILL_CLI overrides the program)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
small=${2:-1000}
large=${3:-10000}
cli=${WORDMILL_CLI:-$build/bin/wordmill-cli}
. "$here/bench/measure.sh"

[ -x "$cli" ] || { echo "build first: $cli is missing" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" "$small" "$large" <<'PY'
import os, sys
work, counts = sys.argv[1], [int(n) for n in sys.argv[2:]]
unit = """unit u%d;
interface
resourcestring
  rsOpen = 'Open';
  rsSave = 'Save the file';
  rsError = 'Error message:' + LineEnding + '%%s';
implementation
procedure Run;
begin
  // shown in the status bar
  Show(_('Ready'));
  Show(_('Done') + _('Canceled'));
end;
end.
"""
form = """object Form%d: TForm%d
  Caption = 'Main window'
  object Button1: TButton
    Caption = 'OK'
    Hint = 'Closes the window'
  end
  object Button2: TButton
    Caption = 'Cancel'
  end
end
"""
for n in counts:
    folder = os.path.join(work, str(n))
    for i in range(n):
        sub = os.path.join(folder, "d%03d" % (i // 100))
        os.makedirs(sub, exist_ok=True)
        with open(os.path.join(sub, "u%d.pas" % i), "w") as f:
            f.write(unit % i)
        with open(os.path.join(sub, "u%d.lfm" % i), "w") as f:
            f.write(form % (i, i))
PY

measure "$small files of each kind" "$cli" extract "$work/$small" --recurse --mask "*.pas *.lfm" --overwrite --quiet
small_wall=$MEASURED_WALL
measure "$large files of each kind" "$cli" extract "$work/$large" --recurse --mask "*.pas *.lfm" --overwrite --quiet
large_wall=$MEASURED_WALL
echo "time ratio: $(ratio "$large_wall" "$small_wall")x for $(ratio "$large" "$small")x the files (goal: within 12x)"
