"""The wall time of one whole process, shared by the benchmark scripts of this folder."""

import subprocess
import sys
import time
from dataclasses import dataclass


@dataclass
class Timed:
    seconds: float
    stdout: str | bytes
    stderr: str | bytes


def timed(command, stdin_text=None, stdin_path=None, environment=None, text=True):
    """Runs command to its end and times it; a failing command ends the benchmark with its
    standard error. stdin_text or the file at stdin_path is its input (else none)."""
    stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
    try:
        started = time.perf_counter()
        process = subprocess.run(
            [str(word) for word in command],
            input=stdin_text,
            stdin=stdin if stdin_text is None else None,
            capture_output=True,
            text=text,
            env=environment,
        )
        seconds = time.perf_counter() - started
    finally:
        if stdin_path:
            stdin.close()
    if process.returncode != 0:
        error = process.stderr if text else process.stderr.decode(errors="replace")
        sys.exit(f"failed: {' '.join(map(str, command))}\n{error}")
    return Timed(seconds, process.stdout, process.stderr)
