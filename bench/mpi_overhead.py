#!/usr/bin/env python3
"""The MPI build's cost on one machine: a count-only run of every Q ≤ X (A = 1) under
`mpirun -np 2 primecheck-cli --threads 1` against the plain build's `--threads 2`, the same
cores either way. Each time is the median of --runs runs; the protocols must agree. Each
rank runs under GNU time, which gives its processor time: the ranks' imbalance is the spread
of those times over their mean (the slices are cut by estimated weights, not handed out as
they finish). The plain run's processor time too: on a machine that other work shares, the
processor times compare where the wall-clock ones wander.

Usage: bench/mpi_overhead.py [--plain build/ci] [--mpi build/mpi] [--runs 3] [--powers 15,17]
"""

import argparse
import os
import re
import statistics
import sys
import tempfile
from dataclasses import astuple
from pathlib import Path

from timing import timed

ROOT = Path(__file__).resolve().parent.parent
RANK_TIME = "rank-seconds %U %S"


def rank_seconds(stderr):
    """The processor seconds of each rank, from GNU time's lines."""
    return [float(u) + float(s) for u, s in re.findall(r"rank-seconds ([\d.]+) ([\d.]+)", stderr)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--plain", default=str(ROOT / "build" / "ci"))
    parser.add_argument("--mpi", default=str(ROOT / "build" / "mpi"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--powers", default="15,17")
    args = parser.parse_args()
    plain = Path(args.plain) / "cli" / "primecheck-cli"
    mpi = Path(args.mpi) / "cli" / "mpi" / "primecheck-cli"
    environment = dict(os.environ, LC_ALL="C", OMPI_ALLOW_RUN_AS_ROOT="1",
                       OMPI_ALLOW_RUN_AS_ROOT_CONFIRM="1")

    print("| X | plain, 2 threads | mpirun -np 2, 1 thread each | ratio | processor s, plain / "
          "ranks | processor ratio | imbalance |")
    print("|---|---|---|---|---|---|---|")
    for power in (int(p) for p in args.powers.split(",")):
        last_x = (10**power - 1) // 18  # the last Q = 18·X + 1 ≤ 10^power
        run = ["--start", "0", "--end", str(last_x), "--no-progress"]
        plain_command = ["/usr/bin/time", "-f", RANK_TIME, str(plain), *run, "--threads", "2"]
        # Each rank's time to a file of its own: their standard errors interleave.
        times = tempfile.mkdtemp()
        rank_file = f"{times}/rank.$OMPI_COMM_WORLD_RANK"
        mpi_command = ["mpirun", "-np", "2", "--mca", "btl", "self,vader", "sh", "-c",
                       f'exec /usr/bin/time -f "{RANK_TIME}" -o "{rank_file}" "$0" "$@"',
                       str(mpi), *run, "--threads", "1"]
        plain_times, mpi_times, spreads, cpu, plain_cpu = [], [], [], [], []
        for _ in range(args.runs):
            seconds, plain_out, plain_err = astuple(timed(plain_command, environment=environment))
            plain_times.append(seconds)
            plain_cpu.append(sum(rank_seconds(plain_err)))
            seconds, mpi_out, _ = astuple(timed(mpi_command, environment=environment))
            mpi_err = "".join(Path(f).read_text() for f in sorted(Path(times).glob("rank.*")))
            mpi_times.append(seconds)
            if mpi_out != plain_out:
                sys.exit(f"10^{power}: the protocols differ\n{plain_out}\n{mpi_out}")
            ranks = rank_seconds(mpi_err)
            if len(ranks) != 2:
                sys.exit(f"10^{power}: no processor times of the ranks\n{mpi_err}")
            cpu.append(ranks)
            spreads.append((max(ranks) - min(ranks)) / statistics.mean(ranks))
        p, m = statistics.median(plain_times), statistics.median(mpi_times)
        ranks = cpu[mpi_times.index(sorted(mpi_times)[len(mpi_times) // 2])]
        plain_seconds = statistics.median(plain_cpu)
        ranks_seconds = statistics.median(sum(r) for r in cpu)
        print(f"| 10^{power} | {p:.2f} s | {m:.2f} s | {m / p:.3f} | {plain_seconds:.2f} / "
              f"{ranks[0]:.2f} + {ranks[1]:.2f} | {ranks_seconds / plain_seconds:.3f} | "
              f"{100 * statistics.median(spreads):.1f} % |", flush=True)


if __name__ == "__main__":
    main()
