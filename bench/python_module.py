#!/usr/bin/python3
"""The Python module against the command line and against other Python modules, as ratios of
times taken in one run (the machine may be shared; only the ratios mean something):

  1. prime_count(10**16, 18, 1) in this process against the command line's count-only run over
     the same Q (A = 1, X from 1 to (10^16 - 1) / 18, counted from prime counts), whole process;
  2. is_prime on COUNT numbers below 2^64 against gmpy2's is_prime (a probable-prime test);
  3. is_prime, proven, on COUNT / 1000 numbers of 60 digits against sympy's isprime (no proof).
Each figure is the best of --runs runs. Needs Debian's python3-gmpy2 and python3-sympy, and the
module of a build tree with PRIMECHECK_BUILD_PYTHON (the ci tree's by default).

Usage: /usr/bin/python3 bench/python_module.py [--build DIR] [--runs N] [--count N] [--only 1,2,3]
"""

import argparse
import random
import sys
import time
from pathlib import Path

from timing import timed

ROOT = Path(__file__).resolve().parent.parent


def best_of(runs, work):
    best = None
    for _ in range(runs):
        started = time.perf_counter()
        answer = work()
        seconds = time.perf_counter() - started
        best = seconds if best is None else min(best, seconds)
    return best, answer


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(ROOT / "build/ci"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--count", type=int, default=10**6)
    parser.add_argument("--only", default="1,2,3")
    arguments = parser.parse_args()
    sys.path.insert(0, str(Path(arguments.build) / "python"))
    import gmpy2
    import sympy

    import primecheck

    only = {int(part) for part in arguments.only.split(",")}
    generator = random.Random(1)

    if 1 in only:
        x = 10**16
        cli = [Path(arguments.build) / "cli/primecheck-cli", "--no-progress", "--start", 1,
               "--end", (x - 1) // 18, "--residue", 1, "--format", "csv"]
        ours, count = best_of(arguments.runs, lambda: primecheck.prime_count(x, 18, 1))
        theirs = min(timed(cli).seconds for _ in range(arguments.runs))
        last = timed(cli).stdout.splitlines()[-1]
        assert f"prime={count};" in last, (count, last)
        print(f"1. prime_count(10^16, 18, 1): {ours / theirs:.3f} of the command line's time")

    if 2 in only:
        numbers = [generator.getrandbits(64) | 1 for _ in range(arguments.count)]
        ours, mine = best_of(arguments.runs, lambda: [primecheck.is_prime(n) for n in numbers])
        theirs, gmp = best_of(arguments.runs, lambda: [gmpy2.is_prime(n) for n in numbers])
        assert mine == gmp
        print(f"2. is_prime, {arguments.count} numbers below 2^64: {ours / theirs:.3f} of gmpy2's")

    if 3 in only:
        count = max(arguments.count // 1000, 1)
        numbers = [generator.randrange(10**59, 10**60) | 1 for _ in range(count)]
        ours, mine = best_of(arguments.runs, lambda: [primecheck.is_prime(n) for n in numbers])
        theirs, sym = best_of(arguments.runs, lambda: [sympy.isprime(n) for n in numbers])
        assert mine == sym
        print(f"3. is_prime, proven, {count} numbers of 60 digits: {ours / theirs:.3f} of sympy's "
              f"isprime ({sum(mine)} primes)")


if __name__ == "__main__":
    main()
