# The module under test comes from PYTHONPATH (the build tree's python/ folder); the command line
# whose output each call is checked against from PRIMECHECK_CLI, by default the ci tree's.
import csv
import io
import os
import pathlib
import subprocess

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]


@pytest.fixture(scope="session")
def cli():
    program = os.environ.get("PRIMECHECK_CLI", str(ROOT / "build/ci/cli/primecheck-cli"))
    if not os.access(program, os.X_OK):
        pytest.fail(f"no command line at {program}: build it or set PRIMECHECK_CLI")

    def run(*arguments):
        done = subprocess.run([program, "--no-progress", *map(str, arguments)],
                              capture_output=True, text=True, check=True, timeout=600)
        return done.stdout

    run.csv = lambda *arguments: list(csv.reader(io.StringIO(run(*arguments))))
    return run
