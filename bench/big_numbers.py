#!/usr/bin/env python3
"""Whole-process benchmarks past 2^64: primecheck-cli against PARI/GP's gp on the same numbers.

  1. factor mode, detailed, COUNT numbers from X = 10^29 (A = 1), against gp factoring each
     (`factor`, whose factors are BPSW probable primes; ours are proven);
  2. plain mode, detailed, COUNT numbers from X = 10^40, against gp finding the smallest prime
     factor of each (`factor(q)[1,1]`);
  3. count-only, COUNT numbers from X = 10^24, against gp counting the proven primes among them
     in its fastest form (`forprimestep` over the progression, then `isprime` to prove each);
  4. one proven prime Q near 10^99 (the first of A = 1 past 10^99), plain mode, whole process.
The counts default to the issue's (10^4, 10^4, 10^7); --scale divides them for a quicker look.
Each figure is the median of --runs runs (gp's of one run when its time passes a minute).

Usage: bench/big_numbers.py [--build DIR] [--runs N] [--scale K] [--only 1,2,3,4]
"""

import argparse
import statistics
import sys
from pathlib import Path

from timing import timed

ROOT = Path(__file__).resolve().parent.parent
PRIME_X_NEAR_10_99 = "5" * 96 + "95"  # 18·X + 1 is the first prime of A = 1 past 10^99


def median_time(command, runs, stdin_text=None):
    first = timed(command, stdin_text)
    times = [first.seconds]
    if first.seconds < 60:
        times += [timed(command, stdin_text).seconds for _ in range(runs - 1)]
    return statistics.median(times), first.stdout


def gp(script, runs):
    return median_time(["gp", "-q", "-s", "1G", "-f"], runs, script + "\nquit\n")


def cli(build, arguments, runs):
    return median_time([str(build / "cli" / "primecheck-cli"), "--no-progress"] + arguments, runs)


def row(name, ours, theirs, peer):
    ratio = f"{ours / theirs:.2f}×" if theirs else ""
    print(f"| {name} | {ours:.3f} s | {peer} {theirs:.3f} s | {ratio} |" if theirs
          else f"| {name} | {ours:.3f} s | | |", flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=ROOT / "build" / "release", type=Path)
    parser.add_argument("--runs", default=3, type=int)
    parser.add_argument("--scale", default=1, type=int)
    parser.add_argument("--only", default="1,2,3,4")
    options = parser.parse_args()
    only = {int(part) for part in options.only.split(",")}
    runs, scale = options.runs, options.scale

    print("| comparison | primecheck-cli | gp | ratio |\n|---|---|---|---|")
    if 1 in only:
        count = 10**4 // scale
        first = 10**29
        ours, _ = cli(options.build, ["--start", str(first), "--end", str(first + count - 1),
                                      "--factors", "--detailed"], runs)
        theirs, _ = gp(f"forstep(q=18*{first}+1,18*{first + count - 1}+1,18,factor(q))", runs)
        row(f"1. factor mode, detailed, {count} numbers from X = 10^29", ours, theirs,
            "`factor`")
    if 2 in only:
        count = 10**4 // scale
        first = 10**40
        ours, _ = cli(options.build, ["--start", str(first), "--end", str(first + count - 1),
                                      "--detailed"], runs)
        theirs, _ = gp(f"forstep(q=18*{first}+1,18*{first + count - 1}+1,18,factor(q)[1,1])",
                       runs)
        row(f"2. plain mode, detailed, {count} numbers from X = 10^40", ours, theirs,
            "`factor(q)[1,1]`")
    if 3 in only:
        count = 10**7 // scale
        first = 10**24
        ours, protocol = cli(options.build, ["--start", str(first), "--end",
                                             str(first + count - 1)], runs)
        theirs, counted = gp(
            f"c=0;forprimestep(p=18*{first}+1,18*{first + count - 1}+1,Mod(1,18),"
            f"c+=isprime(p));print(c)", runs)
        if f"выборки - {counted.strip()}\n" not in protocol:
            sys.exit(f"the counts differ: gp {counted.strip()}\n{protocol}")
        row(f"3. count-only, {count} numbers from X = 10^24 ({counted.strip()} pass)", ours,
            theirs, "`forprimestep` + `isprime`")
    if 4 in only:
        ours, protocol = cli(options.build, ["--start", PRIME_X_NEAR_10_99, "--end",
                                             PRIME_X_NEAR_10_99, "--detailed"], runs)
        if "простое" not in protocol:
            sys.exit("the prime near 10^99 is not reported prime")
        row("4. one proven prime Q near 10^99, plain mode, whole process", ours, 0, "")


if __name__ == "__main__":
    main()
