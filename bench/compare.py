#!/usr/bin/env python3
"""Whole-process comparison of primecheck-cli with its peers, as ratios measured in one run.

Each figure is the median of several runs. The comparisons:
  1. count-only run, 10^7 numbers from X = 10^13, A = 1, against `primesieve QMIN QMAX --count`
     over the same Q interval, and against the literal trial division (timed by the Google
     Benchmark program on a sample of the same numbers and extrapolated);
  2. the same near X = 5·10^16 with 10^6 numbers;
  3. detailed factor mode, 10^5 numbers from X = 5·10^16, against GNU `factor` over the same
     numbers;
  4. one prime Q just below 2^64 (2^64 − 59), plain and factor mode: the whole process, and the
     search alone from the Google Benchmark program;
  5. peak memory of a count-only run of 10^8 numbers against one of 10^6;
  6. count-only over every Q ≤ 10^16, A = 1 (prime counts in the residue class), against
     `primecount 1e16` (all primes) on the same two threads;
  7. the same to 10^18, time and peak memory;
  8. the top: every Q of A = 1 below 2^64, time and peak memory, one run;
  9. 10^10 numbers from X = 10^15, plain and factor mode, against the two prime counts at the
     range's ends (bench/prime_count_driver, whole processes);
 10. count-only over every Q ≤ 10^20, A = 1 (the 128-bit count past 2^64), against
     `primecount 1e20`, time and peak memory, one run each;
 11. the race table, 100 points from 10 to 10^16, six classes (`--race-table`), against the sum of
     `primecount x` over the same points (one process per point, as the table is one process).
Comparisons 6 to 11 take minutes to hours; they run only when asked for (--only 6,7,8,9,10,11).

Usage: bench/compare.py [--build DIR] [--runs N] [--only 1,2,...] [--primecount PATH]
The peers come from Debian (primesieve, primecount; factor is in coreutils); a missing one is
installed with scripts/install-deps.sh. Debian's primecount is an older release built without
POPCNT; --primecount names a primecount built from its newest source (bench/README.md says how),
and rows 6, 7, 10 and 11 then compare with it as well, each peer on a row of its own.
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

from timing import timed

ROOT = Path(__file__).resolve().parent.parent
STEP = 18
LARGEST_PRIME_BELOW_2_64 = 2**64 - 59


def run(command, stdin_path=None):
    """Runs a command, keeping its output; returns (seconds, stdout as bytes)."""
    result = timed(command, stdin_path=stdin_path, text=False)
    return result.seconds, result.stdout


def peak_memory(command):
    """Peak RSS in KiB, from GNU time: a child's own ru_maxrss would also count the pages that
    this Python process had when it forked."""
    with tempfile.NamedTemporaryFile("r", suffix=".time") as report:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name, *command], check=True,
                       stdout=subprocess.DEVNULL)
        return int(report.read().split()[-1])


def run_with_memory(command):
    """One run under GNU time: (seconds, stdout, peak RSS in KiB), for runs too long to repeat."""
    with tempfile.NamedTemporaryFile("r", suffix=".time") as report:
        seconds, output = run(["/usr/bin/time", "-f", "%M", "-o", report.name, *command])
        return seconds, output, int(report.read().split()[-1])


def median_of(runs, command, stdin_path=None):
    """Median seconds over runs, and the output of the last run."""
    results = [run(command, stdin_path) for _ in range(runs)]
    return statistics.median(seconds for seconds, _ in results), results[-1][1]


def cli_command(cli, first_x, last_x, residue=1, *flags):
    return [cli, "--start", str(first_x), "--end", str(last_x), "--residue", str(residue), *flags]


def prime_like_count(output):
    # The summary's first line: "Похожих на простые числа из выборки - <count>".
    lines = output.decode("utf-8").splitlines()
    return int(lines[-3].rsplit(" ", 1)[1])


def benchmark_times(bench, pattern):
    """Real time per item (seconds) of the Google Benchmark entries matching pattern."""
    if not bench.exists():
        return {}
    output = subprocess.run([bench, f"--benchmark_filter={pattern}", "--benchmark_format=json"],
                            check=True, capture_output=True).stdout
    times = {}
    for entry in json.loads(output)["benchmarks"]:
        items = entry.get("items_per_second")
        if items:
            times[entry["name"]] = 1.0 / items
    return times


def ensure_peers():
    if not all(shutil.which(peer) for peer in ("primesieve", "primecount", "factor")):
        subprocess.run([ROOT / "scripts" / "install-deps.sh"], check=True)


def row(table, name, ours, peer, goal):
    table.append((name, ours, peer, goal))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(ROOT / "build" / "release"),
                        help="build directory holding cli/primecheck-cli (and bench/)")
    parser.add_argument("--runs", type=int, default=5, help="runs per figure (median)")
    parser.add_argument("--only", default="1,2,3,4,5", help="comparisons to run, e.g. 1,3")
    parser.add_argument("--primecount", help="a primecount built from its newest source, compared "
                        "beside Debian's in rows 6, 7, 10 and 11")
    args = parser.parse_args()
    build = Path(args.build)
    cli = build / "cli" / "primecheck-cli"
    bench = build / "bench" / "fast_search_bench"
    if not cli.exists():
        sys.exit(f"build {cli} first")
    ensure_peers()
    only = {int(part) for part in args.only.split(",")}
    runs = args.runs
    table = []

    def count_only(label, first_x, count, goal):
        """A count-only run of primecheck-cli against primesieve over the same Q interval."""
        last_x = first_x + count - 1
        ours, output = median_of(runs, cli_command(cli, first_x, last_x))
        peer, _ = median_of(runs, ["primesieve", str(STEP * first_x + 1),
                                      str(STEP * last_x + 1), "--count", "--quiet"])
        row(table, f"{label} ({prime_like_count(output)} pass)", ours, peer, goal)
        return ours

    if 1 in only:
        count = 10**7
        ours = count_only("1. count-only, 10^7 numbers from X = 10^13", 10**13, count,
                          "≤ 0.4× primesieve")
        sample = benchmark_times(bench, "BM_SampleNear1e14_TrialDivision")
        if sample:
            reference = next(iter(sample.values())) * count
            table.append(("   the same against the trial division (extrapolated from 256 numbers)",
                          ours, reference, "≥ 10^5× faster"))

    if 2 in only:
        count_only("2. count-only, 10^6 numbers from X = 5·10^16", 5 * 10**16, 10**6,
                   "≤ 0.15× primesieve")

    if 3 in only:
        first_x, count = 5 * 10**16, 10**5
        last_x = first_x + count - 1
        with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as numbers:
            for x in range(first_x, last_x + 1):
                numbers.write(f"{STEP * x + 1}\n")
        try:
            ours, output = median_of(runs, cli_command(cli, first_x, last_x, 1, "--factors",
                                                          "--detailed"))
            peer, factored = median_of(runs, ["factor"], numbers.name)
        finally:
            os.unlink(numbers.name)
        primes_by_factor = sum(1 for line in factored.decode().splitlines()
                               if len(line.split()) == 2)
        agree = "agree" if primes_by_factor == prime_like_count(output) else "DISAGREE"
        row(table, f"3. factor mode, detailed, 10^5 numbers from X = 5·10^16 (prime counts {agree})",
            ours, peer, "≤ 0.33× factor")

    if 4 in only:
        residue = LARGEST_PRIME_BELOW_2_64 % STEP
        x = (LARGEST_PRIME_BELOW_2_64 - residue) // STEP
        for mode, flags in (("plain", ["--detailed"]), ("factor", ["--factors", "--detailed"])):
            ours, output = median_of(runs, cli_command(cli, x, x, residue, *flags))
            empty, _ = median_of(runs, [cli, "--version"])
            verdict = "prime" if b"\xd0\xbf\xd1\x80\xd0\xbe\xd1\x81\xd1\x82\xd0\xbe\xd0\xb5" in output \
                else "NOT PRIME"
            table.append((f"4. one prime Q = 2^64 − 59, {mode} mode ({verdict}); "
                          "peer: the same process printing its version", ours, empty, "< 1 ms"))
        search = benchmark_times(bench, "BM_OnePrimeNear2To64")
        for name, seconds in sorted(search.items()):
            table.append((f"   search alone: {name}", seconds, None, "< 1 ms"))

    if 5 in only and Path("/usr/bin/time").exists():
        first_x = 10**13
        small = peak_memory(cli_command(cli, first_x, first_x + 10**6 - 1))
        large = peak_memory(cli_command(cli, first_x, first_x + 10**8 - 1))
        table.append(("5. peak memory, count-only 10^8 numbers against 10^6 (KiB)",
                      large, small, "within 10%"))

    # Each primecount peer by name: Debian's, and the one built from source when given.
    peers = [("primecount", "primecount")]
    if args.primecount:
        version = subprocess.run([args.primecount, "--version"], check=True,
                                 capture_output=True, text=True).stdout.split("\n")[0]
        peers.append((version.strip() or "primecount (source)", args.primecount))

    def primecount(program, x):
        return [program, str(x), "--threads", "2"]

    def counted_run(label, limit, goal, peer_runs):
        last_x = (limit - 1) // STEP
        command = cli_command(cli, 0, last_x)
        if peer_runs == 1:  # hours: time and memory from the same run
            ours, output, our_memory = run_with_memory(command)
        else:
            ours, output = median_of(peer_runs, command)
            our_memory = peak_memory(command) if Path("/usr/bin/time").exists() else None
        for name, program in peers:
            if peer_runs == 1:
                peer, counted, peer_memory = run_with_memory(primecount(program, limit))
            else:
                peer, counted = median_of(peer_runs, primecount(program, limit))
                peer_memory = (peak_memory(primecount(program, limit)) if our_memory else None)
            row(table, f"{label}, against {name} ({prime_like_count(output)} pass; "
                       f"π(x) = {int(counted)})", ours, peer, goal)
            if our_memory:
                table.append(("   peak memory (KiB)", our_memory, peer_memory, "≤ 1.5× the peer"))

    if 6 in only:
        counted_run("6. count-only, every Q ≤ 10^16, A = 1", 10**16, "≤ 1.0× primecount 8.7", runs)

    if 7 in only:
        counted_run("7. count-only, every Q ≤ 10^18, A = 1", 10**18, "≤ 1.0× primecount 8.7",
                    min(runs, 3))

    if 10 in only:
        counted_run("10. count-only, every Q ≤ 10^20, A = 1", 10**20, "≤ 1.0× primecount 8.7", 1)

    if 11 in only:
        # The table's own points, read back from its first column.
        table_command = [cli, "--race-table", "--from", "10", "--to", "1e16", "--points", "100",
                         "--threads", "2"]
        ours, output = median_of(max(1, min(runs, 3)), table_command)
        rows = output.decode().split()[1:]
        points = [int(line.split(",")[0]) for line in rows]
        ours_sum = sum(sum(int(c) for c in line.split(",")[1:]) for line in rows)
        small = sum((x >= 2) + (x >= 3) for x in points)
        for name, program in peers:
            peer = 0.0
            peer_sum = 0
            for x in points:
                seconds, counted = run(primecount(program, x))
                peer += seconds
                peer_sum += int(counted)
            agree = "" if ours_sum + small == peer_sum else ", SUMS DIFFER"
            row(table, f"11. race table, 100 points to 10^16, six classes, against Σ {name} "
                       f"at the points{agree}", ours, peer, "≤ 1.2× primecount 8.7")

    if 8 in only:
        last_x = (2**64 - 1 - 1) // STEP
        command = cli_command(cli, 0, last_x)
        ours, output = run(command)
        table.append((f"8. count-only, every Q < 2^64, A = 1 ({prime_like_count(output)} pass)",
                      ours, None, "completes"))
        if Path("/usr/bin/time").exists():
            table.append(("   peak memory (KiB)", peak_memory(command), None, ""))

    if 9 in only:
        # The run against its own two prime counts at the range's ends, each a whole process of
        # bench/prime_count_driver: what the run adds must stay small.
        first_x, count = 10**15, 10**10
        last_x = first_x + count - 1
        low, high = STEP * first_x + 1 - 1, STEP * last_x + 1
        driver = build / "bench" / "prime_count_driver"
        if driver.exists():
            # The driver counting the one class of A = 1 (class set 1), as the run does.
            both_ends = (median_of(runs, [driver, str(high), "2", "1e300", "1"])[0] +
                         median_of(runs, [driver, str(low), "2", "1e300", "1"])[0])
            for mode, flags in (("plain", []), ("factor", ["--factors"])):
                ours, output = median_of(runs, cli_command(cli, first_x, last_x, 1, *flags))
                row(table, f"9. count-only, 10^10 numbers from X = 10^15, {mode} mode "
                           f"({prime_like_count(output)} pass), against its two prime counts",
                    ours, both_ends, "≤ 1.5×")

    width = max(len(name) for name, *_ in table)
    print(f"{'comparison':<{width}}  {'ours':>12}  {'peer':>12}  {'ratio':>10}  goal")
    for name, ours, peer, goal in table:
        if "KiB" in name and peer is None:
            print(f"{name:<{width}}  {ours:>12.0f}  {'':>12}  {'':>10}  {goal}")
        elif "KiB" in name:
            print(f"{name:<{width}}  {ours:>12.0f}  {peer:>12.0f}  {ours / peer:>9.3f}×  {goal}")
        elif peer is None and ours >= 1:
            print(f"{name:<{width}}  {ours:>11.1f}s  {'':>12}  {'':>10}  {goal}")
        elif peer is None:
            print(f"{name:<{width}}  {ours * 1e6:>10.3f}µs  {'':>12}  {'':>10}  {goal}")
        else:
            print(f"{name:<{width}}  {ours:>11.4f}s  {peer:>11.4f}s  {ours / peer:>9.4g}×  {goal}")


if __name__ == "__main__":
    main()
