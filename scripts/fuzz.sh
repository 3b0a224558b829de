#!/bin/sh
# SPDX-License-Identifier: MIT
# Long random fuzzing, outside CI: scripts/fuzz.sh [SECONDS]  (default 300 per target)
# Builds the sanitized fuzz targets, runs each for SECONDS from a random seed on a corpus that grows in
# build-fuzz/corpus/<name>/, and keeps what it finds in build-fuzz/findings/. Every finding is to be fixed
# and its input added to fuzz/seeds/<name>/, where CI replays it on every run.
# FUZZ_TARGETS="po_reader ini" limits the run to those targets.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
seconds=${1:-300}
jobs=$(nproc 2>/dev/null || echo 2)

sh scripts/configure-sanitized.sh
cmake --build build-fuzz -j "$jobs" --target fuzz_all
mkdir -p build-fuzz/findings
status=0
for target in build-fuzz/bin/*_fuzz; do
    name=$(basename "$target" _fuzz)
    if [ -n "${FUZZ_TARGETS:-}" ]; then
        case " $FUZZ_TARGETS " in *" $name "*) ;; *) continue ;; esac
    fi
    corpus="build-fuzz/corpus/$name"
    mkdir -p "$corpus"
    echo "== fuzzing $name for ${seconds}s"
    QT_QPA_PLATFORM=offscreen "$target" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$name-" "$corpus" "fuzz/seeds/$name" || status=1
done
if [ "$status" -ne 0 ]; then
    echo "Findings are in build-fuzz/findings/:" >&2
    ls -l build-fuzz/findings >&2
fi
exit "$status"
