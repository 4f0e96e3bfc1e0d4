# Single numbers and runs of the series: verdicts and factors against sympy, runs against the
# command line's CSV and protocol for the same run, and bad input.
import random

import pytest
import sympy

import primecheck

BELOW_2_64 = [0, 1, 2, 3, 4, 9, 25, 97, 561, 2**31 - 1, 2**32 + 1, 3215031751, 999_999_999_989,
              18446744073709551557, 18446744073709551615, 2**63, 4_611_686_014_132_420_609]


@pytest.mark.parametrize("n", BELOW_2_64 + [random.Random(7 + i).getrandbits(64) for i in range(40)])
def test_numbers_below_two_to_64_match_sympy(n):
    assert primecheck.is_prime(n) == sympy.isprime(n)
    if n >= 1:
        assert primecheck.factor(n) == sorted(sympy.factorint(n).items())
    if n >= 2:
        assert primecheck.smallest_divisor(n) == min(sympy.factorint(n))


@pytest.mark.parametrize("residue, mode, option", [
    (1, "plain", []), (5, "factors", ["--factors"]), (17, "series", ["--series-only"])])
def test_series_records_match_the_command_lines_csv(cli, residue, mode, option):
    start, end = 10**12, 10**12 + 300
    rows = cli.csv("--start", start, "--end", end, "--residue", residue, "--detailed",
                   "--format", "csv", *option)
    assert rows[0] == ["x", "q", "verdict", "divisor", "cofactor", "factors"]
    records = list(primecheck.series(start, end, residue=residue, mode=mode))
    numbers = [row for row in rows[1:] if row[2] != "summary"]
    assert len(records) == len(numbers) == end - start + 1
    for record, (x, q, verdict, divisor, cofactor, factors) in zip(records, numbers):
        assert (record["x"], record["q"], record["verdict"]) == (int(x), int(q), verdict)
        assert record["divisor"] == (int(divisor) if divisor else None)
        assert record["cofactor"] == (int(cofactor) if cofactor else None)
        expected = None
        if factors:
            expected = [(int(p), int(e or 1)) for p, _, e in
                        (f.partition("^") for f in factors.split("*"))]
        assert record["factors"] == expected


@pytest.mark.parametrize("factors, detailed", [(False, False), (True, True), (False, True)])
def test_protocol_is_the_command_lines(cli, factors, detailed):
    options = (["--factors"] if factors else []) + (["--detailed"] if detailed else [])
    text = cli("--start", 1, "--end", 500, "--residue", 7, *options)
    lines = list(primecheck.protocol(1, 500, residue=7, factors=factors, detailed=detailed))
    assert lines == text.splitlines()


def test_bounds_as_text_are_read_as_the_command_line_reads_them():
    assert [r["x"] for r in primecheck.series("1e1", "1.2e1", mode="series")] == [10, 11, 12]


def test_an_iterator_dropped_early_stops_its_run():
    records = primecheck.series(1, 10**15, mode="plain")
    assert next(records)["q"] == 19
    del records  # the run stops; the test would hang on a run of 10^15 numbers otherwise


@pytest.mark.parametrize("call, message", [
    (lambda: primecheck.is_prime(-7), "must be ≥ 0|is not a whole number"),
    (lambda: primecheck.is_prime(10**100), "is not below 10\\^100"),
    (lambda: primecheck.factor(0), "0 has no factorisation"),
    (lambda: primecheck.smallest_divisor(1), "has no divisor above 1"),
    (lambda: list(primecheck.series(1, 10, residue=3)), "the residue A must be one of 1, 5, 7"),
    (lambda: list(primecheck.series("x", 10)), "'x'"),
    (lambda: list(primecheck.series(1, 10, mode="fast")), "mode must be"),
    (lambda: list(primecheck.protocol(1, 10, residue=2)), "the residue A must be one of"),
])
def test_bad_input_raises_value_error(call, message):
    with pytest.raises(ValueError, match=message):
        call()
