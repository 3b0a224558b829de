# SPDX-License-Identifier: MIT
# Shared by the benchmark scripts: `measure LABEL COMMAND...` runs COMMAND five times under GNU time -v and
# prints the median wall time (s) and the median peak resident memory (MiB). RUNS overrides the count.
# The last medians are left in MEASURED_WALL and MEASURED_RSS_KB.
measure() {
    label=$1
    shift
    runs=${RUNS:-5}
    walls=""
    rsss=""
    i=0
    while [ "$i" -lt "$runs" ]; do
        log=$(mktemp)
        if ! /usr/bin/time -v -o "$log" "$@" >/dev/null 2>"$log.err"; then
            echo "FAILED: $label: $*" >&2
            cat "$log.err" >&2
            rm -f "$log" "$log.err"
            return 1
        fi
        wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {n=split($2,t,":"); s=0; for(k=1;k<=n;k++) s=s*60+t[k]; print s}' "$log")
        rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$log")
        walls="$walls $wall"
        rsss="$rsss $rss"
        rm -f "$log" "$log.err"
        i=$((i + 1))
    done
    MEASURED_WALL=$(echo $walls | tr ' ' '\n' | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
    MEASURED_RSS_KB=$(echo $rsss | tr ' ' '\n' | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
    printf '%-44s %8.3f s %8.1f MiB\n' "$label" "$MEASURED_WALL" "$(awk "BEGIN {print $MEASURED_RSS_KB / 1024}")"
}

# ratio A B: A / B with two decimals.
ratio() {
    awk "BEGIN {printf \"%.2f\", $1 / $2}"
}

# lazarus_root: the folder of the installed Lazarus sources, with a trailing slash, whose packages
# hold real catalogues (languages/*.po beside their templates); exits when Lazarus is missing.
lazarus_root() {
    dir=$(ls -d /usr/lib/lazarus/*/ 2>/dev/null | head -1)
    [ -n "$dir" ] || { echo "Lazarus's catalogues are missing (apt-get install lazarus-src)" >&2; exit 1; }
    echo "$dir"
}
