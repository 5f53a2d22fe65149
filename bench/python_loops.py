#!/usr/bin/env python3
"""The interpreter benchmark's loops written in Python 3, and the comparison table.

Each loop does what the Kortie program of the same key in bench/interpreter_bench.cpp
does and returns the value that program leaves in its result drawer; every timed run is
checked against that value. Loops keep their counters in local variables, as Python is
normally written; the helper adds to a global, as a Kortie helper adds to a drawer.

    python_loops.py                      times the loops and prints them
    python_loops.py --kortie RESULT.json also reads kortie_bench's JSON output and prints
                                         Kortie ÷ Python per program against the target
    python_loops.py --bench KORTIE_BENCH runs the interpreter benchmarks of that program and
                                         the Python loops in turn, round after round, and
                                         prints the median of the rounds' ratios

Timing the two sides in turn keeps each ratio meaningful when the machine's speed drifts
while the benchmarks run. The exit status is 1 when a Kortie run reported an error or the
two sides computed different results.
"""

import argparse
import json
import os
import platform
import statistics
import subprocess
import sys
import tempfile
import time

TARGET_RATIO = 0.5
# The loops held to the target. Python builds its string in place or by copying it whole
# at every step, as its memory happens to lie, so its time for strings swings some twenty
# times between runs: Kortie's strings are judged by their own time only.
TARGETED = ("count", "nested", "helpers")


def count_loop():
    i = 0
    while i < 1000000:
        i += 1
    return i


def nested_loops():
    total = 0
    i = 0
    while i < 1000:
        j = 0
        while j < 1000:
            total += i * j % 7
            j += 1
        i += 1
    return total


helper_drawer = 0


def helper():
    global helper_drawer
    helper_drawer += 3


def helper_calls():
    global helper_drawer
    helper_drawer = 0
    i = 0
    while i < 200000:
        helper()
        i += 1
    return helper_drawer


def string_building():
    s = ""
    i = 0
    while i < 100000:
        s += "a"
        i += 1
    return len(s)


# The key of each loop is the name of its benchmark: Interpreter/<key>.
LOOPS = {
    "count": (count_loop, 1000000),
    "nested": (nested_loops, sum(i * j % 7 for i in range(1000) for j in range(1000))),
    "helpers": (helper_calls, 3 * 200000),
    "strings": (string_building, 100000),
}


def time_loop(key, repetitions):
    """The median wall time of the loop in milliseconds, and its result."""
    function, expected = LOOPS[key]
    times = []
    for _ in range(repetitions):
        start = time.perf_counter()
        result = function()
        times.append((time.perf_counter() - start) * 1000.0)
        if result != expected:
            raise SystemExit(f"python_loops.py: {key} computed {result}, expected {expected}")
    return statistics.median(times), result


def kortie_results(path):
    """Per key: median time in ms, statements per run, statements per second, result, error."""
    with open(path, encoding="utf-8") as f:
        report = json.load(f)
    units = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1000.0}
    results = {}
    for b in report.get("benchmarks", []):
        name = b.get("run_name", b.get("name", ""))
        if not name.startswith("Interpreter/"):
            continue
        key = name.split("/")[1]
        if b.get("error_occurred"):
            results[key] = {"error": b.get("error_message", "error")}
            continue
        # With repetitions only the median counts; a single run reports its iteration.
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        if b.get("run_type") == "iteration" and key in results:
            continue
        results[key] = {
            "ms": b["real_time"] * units[b.get("time_unit", "ns")],
            "statements": b.get("statements", 0.0),
            "rate": b.get("statements_per_second", 0.0),
            "result": b.get("result"),
        }
    return results


def print_python_only(repetitions):
    print(f"Python {platform.python_version()}, median of {repetitions} runs")
    for key in LOOPS:
        ms, result = time_loop(key, repetitions)
        print(f"  {key:<10} {ms:10.1f} ms   result {result}")


def run_kortie_bench(bench, repetitions):
    """One run of kortie_bench's interpreter benchmarks: its results as kortie_results reads them."""
    handle, path = tempfile.mkstemp(suffix=".json")
    os.close(handle)
    try:
        subprocess.run([bench, "--benchmark_filter=^Interpreter/", f"--benchmark_repetitions={repetitions}",
                        "--benchmark_report_aggregates_only=true", f"--benchmark_out={path}",
                        "--benchmark_out_format=json"], check=True, stdout=subprocess.DEVNULL)
        return kortie_results(path)
    finally:
        os.unlink(path)


def paired_rounds(bench, rounds, repetitions):
    """Kortie's and Python's loops timed in turn, `rounds` times: per key the medians of the
    rounds' Kortie times, Python times and ratios, with Kortie's last statements, rate,
    result or error. Both sides run on one processor, the first this process may use (the
    benchmark program inherits it), so that neither is moved between processors, or shares
    one with the other, while it is timed."""
    if hasattr(os, "sched_setaffinity"):
        os.sched_setaffinity(0, {min(os.sched_getaffinity(0))})
    samples = {}
    for _ in range(rounds):
        kortie = run_kortie_bench(bench, repetitions)
        for key in LOOPS:
            if key not in kortie:
                continue
            k = kortie[key]
            entry = samples.setdefault(key, {"kortie": [], "python": [], "ratio": []})
            if "error" in k:
                entry["error"] = k["error"]
                continue
            py_ms, py_result = time_loop(key, repetitions)
            entry["kortie"].append(k["ms"])
            entry["python"].append(py_ms)
            entry["ratio"].append(k["ms"] / py_ms)
            entry.update(statements=k["statements"], rate=k["rate"], result=k["result"], py_result=py_result)
    return samples


def print_table(samples, how):
    failed = False
    rows = []
    for key in LOOPS:
        if key not in samples:
            continue
        k = samples[key]
        if "error" in k:
            rows.append((key, "-", "-", "-", "-", "-", "FAILED: " + k["error"]))
            failed = True
            continue
        kortie_ms = statistics.median(k["kortie"])
        py_ms = statistics.median(k["python"])
        ratio = statistics.median(k["ratio"])
        if key not in TARGETED:
            verdict = "no target"
        elif ratio <= TARGET_RATIO:
            verdict = "meets"
        else:
            verdict = f"misses ({ratio / TARGET_RATIO:.1f}x too slow)"
        if k["result"] is not None and int(k["result"]) != k["py_result"]:
            verdict = f"RESULTS DIFFER: Kortie {int(k['result'])}, Python {k['py_result']}"
            failed = True
        rows.append((key, f"{k['statements']:,.0f}", f"{kortie_ms:.1f}", f"{k['rate'] / 1e6:.2f} M",
                     f"{py_ms:.1f}", f"{ratio:.2f}", verdict))

    print()
    print(f"Interpreter against Python {platform.python_version()} "
          f"({how}; ratio = Kortie time / Python time, target {TARGET_RATIO})")
    header = ("program", "statements", "Kortie ms", "statements/s", "Python ms", "ratio", "target 0.5")
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    line = "  ".join("-" * w for w in widths)
    print(line)
    print("  ".join(h.ljust(w) if i in (0, 6) else h.rjust(w) for i, (h, w) in enumerate(zip(header, widths))))
    print(line)
    for r in rows:
        print("  ".join(str(c).ljust(w) if i in (0, 6) else str(c).rjust(w) for i, (c, w) in enumerate(zip(r, widths))))
    print(line)
    return 1 if failed else 0


def print_comparison(path, repetitions):
    kortie = kortie_results(path)
    if not kortie:
        print("No Interpreter/* results in", path, "(filtered out?); no comparison.")
        return 0
    samples = {}
    for key, k in kortie.items():
        if key not in LOOPS:
            continue
        if "error" in k:
            samples[key] = {"error": k["error"]}
            continue
        py_ms, py_result = time_loop(key, repetitions)
        samples[key] = {"kortie": [k["ms"]], "python": [py_ms], "ratio": [k["ms"] / py_ms],
                        "statements": k["statements"], "rate": k["rate"], "result": k["result"],
                        "py_result": py_result}
    return print_table(samples, "medians")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kortie", metavar="RESULT.json", help="kortie_bench output in JSON format")
    parser.add_argument("--bench", metavar="KORTIE_BENCH", help="the kortie_bench program, timed in turn with Python")
    parser.add_argument("--rounds", type=int, default=5, help="rounds of the two sides in turn (default 5)")
    parser.add_argument("--repetitions", type=int, default=5, help="runs of each loop (default 5)")
    args = parser.parse_args()
    if args.repetitions < 1 or args.rounds < 1:
        parser.error("--repetitions and --rounds must be at least 1")
    if args.bench:
        # Run after the full set of benchmarks, which a filter may have left without these.
        if args.kortie and not kortie_results(args.kortie):
            print("No Interpreter/* results in", args.kortie, "(filtered out?); no comparison.")
            return 0
        try:
            samples = paired_rounds(args.bench, args.rounds, args.repetitions)
        except (OSError, ValueError, KeyError, subprocess.CalledProcessError) as e:
            print(f"python_loops.py: cannot run {args.bench}: {e}", file=sys.stderr)
            return 1
        return print_table(samples, f"medians of {args.rounds} rounds, each side in turn")
    if args.kortie:
        try:
            return print_comparison(args.kortie, args.repetitions)
        except (OSError, ValueError, KeyError) as e:
            print(f"python_loops.py: cannot read {args.kortie}: {e}", file=sys.stderr)
            return 1
    print_python_only(args.repetitions)
    return 0


if __name__ == "__main__":
    sys.exit(main())
