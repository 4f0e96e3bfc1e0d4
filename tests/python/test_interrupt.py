# The engine and Python's threads and signals: SIGINT to a child process in the middle of a long
# count, a race walk or a run raises KeyboardInterrupt there and ends it (the signal goes once the
# engine's worker threads are running, so it lands inside the work, not before it); and Python
# runs on while the engine counts.
import os
import pathlib
import signal
import subprocess
import sys
import threading
import time

import pytest

import primecheck

CHILD = """
import primecheck, sys
print("counting", flush=True)
try:
    {call}
except KeyboardInterrupt:
    print("interrupted", flush=True)
    sys.exit(3)
print("finished", flush=True)
"""


def thread_count(pid):
    status = pathlib.Path(f"/proc/{pid}/status").read_text()
    return int(next(line.split()[1] for line in status.splitlines() if line.startswith("Threads:")))


@pytest.mark.parametrize("call", [
    "primecheck.prime_count(10**20)",
    "primecheck.first_lead({1}, {3}, 10**18, q=4, start=10**17)",
    "for record in primecheck.series(1, 10**17): pass",
])
def test_sigint_raises_keyboard_interrupt_in_the_middle_of_the_work(call):
    child = subprocess.Popen([sys.executable, "-c", CHILD.format(call=call)],
                             stdout=subprocess.PIPE, text=True, env=os.environ)
    try:
        assert child.stdout.readline().strip() == "counting"
        # The engine's threads start with the work: wait for them (an event, however slow).
        while thread_count(child.pid) < 2:
            assert child.poll() is None, "the work ended before it could be interrupted"
            time.sleep(0.01)
        child.send_signal(signal.SIGINT)
        assert child.wait(timeout=60) == 3
        assert child.stdout.read().strip() == "interrupted"
    finally:
        child.kill()
        child.wait()


def test_python_runs_while_the_engine_counts():
    # The engine's worker threads live only during a call: seeing them from this thread while
    # another is inside the call shows that the call does not hold the GIL.
    counting = threading.Thread(target=primecheck.prime_count, args=(10**16, 18, 1))
    counting.start()
    seen = False
    while counting.is_alive() and not seen:
        seen = thread_count(os.getpid()) >= 3  # this thread, the caller, a worker
    counting.join()
    assert seen
