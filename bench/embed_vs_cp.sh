#!/bin/sh
# SPDX-License-Identifier: MIT
# Speed and memory of wordmill-cli embed on a large executable against copying the same file.
# A 200 MB executable with the marker near its end gets 40 real .mo files (the compiled catalogues
# Debian packages install under /usr/share/locale). The embed writes a whole new executable beside
# the old one, flushes it to the disk and renames it into place, so `cp` of the executable is the
# floor it is measured against; "cp + sync" and "cp over the old file + sync" add what a safe
# replacement costs (the disk write, and freeing the old file's blocks).
# Targets: within 2x of cp, peak memory under 32 MiB.
# usage: bench/embed_vs_cp.sh [BUILD_DIR]      (RUNS overrides the count of 5; SIZE_MB the size)
# Needs hyperfine and GNU time (Debian packages hyperfine, time).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
cli=$build/bin/wordmill-cli
n_runs=${RUNS:-5}
size_mb=${SIZE_MB:-200}
. "$here/bench/measure.sh"

[ -x "$cli" ] || { echo "build first: $cli is missing" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

# 40 catalogues of different languages and domains, in the tree the copy command writes.
find /usr/share/locale -path '*/LC_MESSAGES/*.mo' -size +4k | LC_ALL=C sort | awk 'NR % 7 == 1' | head -40 |
while read -r mo; do
    lang=$(basename "$(dirname "$(dirname "$mo")")")
    mkdir -p "$work/bin/locale/$lang/LC_MESSAGES"
    cp "$mo" "$work/bin/locale/$lang/LC_MESSAGES/"
done
count=$(find "$work/bin/locale" -name '*.mo' | wc -l)
mo_bytes=$(find "$work/bin/locale" -name '*.mo' -exec cat {} + | wc -c)
[ "$count" -eq 40 ] || { echo "only $count .mo files found under /usr/share/locale" >&2; exit 1; }

# The executable: random bytes, the marker and its 8 zero bytes 1 MB before the end.
bytes=$((size_mb * 1000 * 1000))
head -c "$bytes" /dev/urandom >"$work/template"
{ printf '6637DB2E-62E1-4A60-AC19-C23867046A89'; head -c 8 /dev/zero; } |
    dd of="$work/template" bs=1 seek=$((bytes - 1000000)) conv=notrunc status=none
chmod 755 "$work/template"
echo "executable: $size_mb MB, $count .mo files of $((mo_bytes / 1024)) KiB in all"

# The result must be readable by the layout before it is worth timing.
cp "$work/template" "$work/bin/app"
"$cli" embed "$work/bin" "$work/bin/app" >/dev/null
[ "$(stat -c %s "$work/bin/app")" -gt "$bytes" ] || { echo "nothing was embedded" >&2; exit 1; }

echo "median of $n_runs runs (hyperfine, caches warm; the executable is restored before each run)"
hyperfine --style basic --runs "$n_runs" --warmup 1 --export-json "$work/times.json" \
    --prepare "rm -f '$work/copy'" -n "cp" "cp '$work/template' '$work/copy'" \
    --prepare "cp '$work/template' '$work/bin/app'; sync" -n "wordmill-cli embed" \
    "'$cli' embed '$work/bin' '$work/bin/app'" \
    --prepare "rm -f '$work/copy'" -n "cp + sync" "cp '$work/template' '$work/copy'; sync" \
    --prepare "cp '$work/template' '$work/copy'; sync" -n "cp over the old file + sync" \
    "cp '$work/template' '$work/copy'; sync" >/dev/null
medians=$(awk -F'"median": ' '/"median"/ {split($2, v, ","); print v[1]}' "$work/times.json")
cp_wall=$(echo "$medians" | sed -n 1p)
embed_wall=$(echo "$medians" | sed -n 2p)
cpsync_wall=$(echo "$medians" | sed -n 3p)
cpover_wall=$(echo "$medians" | sed -n 4p)
printf '%-44s %8.3f s\n' "cp to a new file" "$cp_wall" "wordmill-cli embed" "$embed_wall" \
    "cp to a new file + sync" "$cpsync_wall" "cp over the old file + sync" "$cpover_wall"
echo "   embed / cp = $(ratio "$embed_wall" "$cp_wall")x   embed / (cp + sync) = $(ratio "$embed_wall" "$cpsync_wall")x" \
    "  embed / (cp over + sync) = $(ratio "$embed_wall" "$cpover_wall")x"

# Peak memory from GNU time -v (a fresh executable for every run).
RUNS=1
rss_max=0
run=0
while [ "$run" -lt "$n_runs" ]; do
    cp "$work/template" "$work/bin/app"
    measure "wordmill-cli embed (peak memory)" "$cli" embed "$work/bin" "$work/bin/app" >/dev/null
    [ "$MEASURED_RSS_KB" -gt "$rss_max" ] && rss_max=$MEASURED_RSS_KB
    run=$((run + 1))
done
measure "cp (peak memory)" cp "$work/template" "$work/copy" >/dev/null
echo "peak memory: wordmill-cli embed $(awk "BEGIN {printf \"%.1f\", $rss_max / 1024}") MiB (largest of $n_runs runs),"\
" cp $(awk "BEGIN {printf \"%.1f\", $MEASURED_RSS_KB / 1024}") MiB"

# Processor time (user + system, median of the runs): the work itself, without the waits for the disk.
cpu_median() {
    sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}
embed_cpu=$(run=0; while [ "$run" -lt "$n_runs" ]; do
    cp "$work/template" "$work/bin/app"
    /usr/bin/time -f '%U %S' -o "$work/cpu" "$cli" embed "$work/bin" "$work/bin/app" >/dev/null
    awk '{print $1 + $2}' "$work/cpu"
    run=$((run + 1))
done | cpu_median)
cp_cpu=$(run=0; while [ "$run" -lt "$n_runs" ]; do
    rm -f "$work/copy"
    /usr/bin/time -f '%U %S' -o "$work/cpu" cp "$work/template" "$work/copy"
    awk '{print $1 + $2}' "$work/cpu"
    run=$((run + 1))
done | cpu_median)
echo "processor time: wordmill-cli embed $embed_cpu s, cp $cp_cpu s"
