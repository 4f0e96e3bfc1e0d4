# Counts and races: each call against the command line's output for the same work, and the sums
# of the classes against libprimecount's pi (primecountpy).
import re

import pytest
from primecountpy import prime_pi

import primecheck

COUNTED = [1, 2, 3, 4, 6, 8, 9, 12, 18, 24]


@pytest.mark.parametrize("x", [0, 1, 2, 3, 100, 10**6 + 3, 12_345_678_901, 10**13])
@pytest.mark.parametrize("q", COUNTED)
def test_classes_sum_to_libprimecounts_pi(x, q):
    counts = primecheck.prime_counts(x, q)
    assert sorted(counts) == list(range(q))
    assert sum(counts.values()) == prime_pi(x)
    if x <= 10**9:  # each call counts every class again
        assert all(primecheck.prime_count(x, q, a) == counts[a] for a in range(q))
    if q == 1:
        assert primecheck.prime_count(x) == prime_pi(x)


@pytest.mark.parametrize("x", [100, 10**7, 10**12 + 39])
@pytest.mark.parametrize("a", [1, 5, 7, 11, 13, 17])
def test_class_count_matches_a_count_only_run(cli, x, a):
    # The run over Q = a + 18 X while Q <= x counts the primes of the class; it starts past
    # Q = 1, which the protocol counts as passing (no divisor found).
    rows = cli.csv("--start", 1 if a == 1 else 0, "--end", (x - a) // 18, "--residue", a, "--format", "csv")
    figures = dict(field.split("=") for field in rows[-1][-1].split(";"))
    assert primecheck.prime_count(x, 18, a) == int(figures["prime"])


@pytest.mark.parametrize("q, to, points, start", [(18, 10**9, 7, 10), (4, 10**13, 5, 1000),
                                                  (24, 10**6, 30, 1), (3, 10**12, 4, 10)])
def test_race_table_matches_the_command_line(cli, q, to, points, start):
    rows = cli.csv("--race-table", "--modulus", q, "--to", to, "--points", points,
                   "--from", start)
    residues = [int(a) for a in rows[0][1:]]
    expected = [(int(row[0]), dict(zip(residues, map(int, row[1:])))) for row in rows[1:]]
    table = primecheck.race_table(to, q=q, points=points, start=start)
    assert iter(table) is table
    assert list(table) == expected


@pytest.mark.parametrize("a_set, b_set, q, to, start", [
    ({1}, {3}, 4, 10**6, None), ({3}, {1}, 4, 100, 50), ({1, 7, 13}, {5, 11, 17}, 18, 10**7, None),
    ({2}, {1}, 3, 10**9, None), ({1}, {3}, 4, 26860, None)])
def test_first_lead_matches_the_command_line(cli, a_set, b_set, q, to, start):
    sides = ",".join(map(str, sorted(a_set))) + ":" + ",".join(map(str, sorted(b_set)))
    text = cli("--first-lead", sides, "--modulus", q, "--to", to,
               *(["--from", start] if start is not None else []))
    found = [line.split()[0] for line in text.splitlines() if "is the first x" in line]
    expected = int(found[0]) if found else None
    assert primecheck.first_lead(a_set, b_set, to, q=q, start=start) == expected


def test_leader_changes_match_the_command_line(cli):
    text = cli("--leader-changes", "1:3", "--modulus", 4, "--to", 10**7)
    primes = [int(line) for line in text.splitlines() if line.strip().isdigit()]
    walk = primecheck.leader_changes([1], [3], 10**7, q=4)
    assert [prime for prime, _ in walk["changes"]] == primes
    # The sides alternate from 4k + 3, ahead at 3.
    assert [side for _, side in walk["changes"]][:3] == ["b", "a", "b"]
    assert sum(walk["integers"].values()) == 10**7 - 1
    assert walk["difference_at_start"] == 0


@pytest.mark.parametrize("call, message", [
    (lambda: primecheck.prime_count(-1), "x must be ≥ 0"),
    (lambda: primecheck.prime_count(10**22), "x must be below 10^22"),
    (lambda: primecheck.prime_count(100, 5, 1), "the modulus 5 is not one of"),
    (lambda: primecheck.prime_count(100, 4, 4), "the residue 4 is not below the modulus 4"),
    (lambda: primecheck.prime_counts(100, 0), "the modulus 0 is not one of"),
    (lambda: primecheck.race_table(100, q=5), "the race's modulus 5"),
    (lambda: primecheck.race_table(100, start=0), "1 <= from <= to"),
    (lambda: primecheck.first_lead({1}, {1}, 100, q=4), "1 is on both sides of the race"),
    (lambda: primecheck.first_lead({1}, {2}, 100, q=4), "2 is not a residue coprime to 4"),
    (lambda: primecheck.leader_changes({1}, [], 100, q=4), "a side of the race is empty"),
    (lambda: primecheck.leader_changes({1}, {3}, 2**64, q=4), "to must be below 2^64"),
])
def test_bad_input_raises_value_error(call, message):
    with pytest.raises(ValueError, match=re.escape(message)):
        call()
