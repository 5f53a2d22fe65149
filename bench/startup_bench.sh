#!/bin/sh
# Times Kortie's start-up against the smallest widgets program: "kortie EMPTY.bpr /R /E OUT"
# (an empty program run in evaluation mode, so the process starts, runs nothing and ends)
# beside kortie_minimal_widgets, both on the offscreen platform with fresh settings. Prints
# the median wall time of each and their ratio; fails when a run fails or the ratio is
# above the target of 3.
# Usage: bench/startup_bench.sh BUILD_FOLDER [RUNS]   (10 runs by default)
set -eu
build=$(cd "$1" && pwd)
runs=${2:-10}
target=3
kortie=$build/kortie
cli=$build/kortie-cli
minimal=$build/bench/kortie_minimal_widgets
for f in "$kortie" "$cli" "$minimal"; do
    [ -x "$f" ] || { echo "startup: $f is missing; build kortie, kortie-cli and kortie_minimal_widgets" >&2; exit 1; }
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/kortie-startup.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/config" "$tmp/runtime"
chmod 700 "$tmp/runtime"
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp/runtime"
printf 'kortie-program 1\n' >"$tmp/empty.txt"
"$cli" asm "$tmp/empty.txt" -o "$tmp/empty.bpr" >/dev/null

now_us() { echo $(($(date +%s%N) / 1000)); }

# time_once FILE COMMAND...: appends the command's wall time in microseconds to FILE.
time_once()
{
    out=$1
    shift
    start=$(now_us)
    if ! "$@" >"$tmp/run.log" 2>&1; then
        echo "startup: '$*' failed:" >&2
        cat "$tmp/run.log" >&2
        exit 1
    fi
    echo $(($(now_us) - start)) >>"$out"
}

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# One unmeasured start each fills the file cache; then the two alternate, so that a busy
# moment of the machine weighs on both alike.
"$minimal" >/dev/null 2>&1
"$kortie" "$tmp/empty.bpr" /R /E "$tmp/result.txt" >/dev/null 2>&1
i=0
while [ $i -lt "$runs" ]; do
    time_once "$tmp/minimal.times" "$minimal"
    rm -f "$tmp/result.txt"
    time_once "$tmp/kortie.times" "$kortie" "$tmp/empty.bpr" /R /E "$tmp/result.txt"
    [ -f "$tmp/result.txt" ] || { echo "startup: the evaluation run left no result file" >&2; exit 1; }
    i=$((i + 1))
done

k=$(median "$tmp/kortie.times")
m=$(median "$tmp/minimal.times")
awk -v k="$k" -v m="$m" -v runs="$runs" -v target="$target" 'BEGIN {
    ratio = k / m
    printf "Start-up, median of %d runs (offscreen):\n", runs
    printf "  kortie EMPTY.bpr /R /E OUT  %8.1f ms\n", k / 1000
    printf "  minimal widgets program     %8.1f ms\n", m / 1000
    printf "  ratio %.2f (target: at most %d)  %s\n", ratio, target, ratio <= target ? "ok" : "TOO SLOW"
    exit ratio <= target ? 0 : 1
}'
