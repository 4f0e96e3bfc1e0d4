# Numbers past 2^64: verdicts, least divisors and factors against sympy, and a run's records
# against the command line's CSV. The module finds the engine's PARI module beside the library
# it is linked to, not from the program (python3) that loaded it.
import random

import pytest
import sympy

import primecheck

GENERATOR = random.Random(11)
# Primes from sympy; their products' factors are known by construction.
PRIMES = [sympy.nextprime(GENERATOR.getrandbits(bits) | 1 << (bits - 1))
          for bits in (20, 33, 45, 64, 70, 90, 120)]
PRODUCTS = [(p * q, [p, q]) for p in PRIMES for q in PRIMES if p * q >= 2**64 and p <= q < 2**100]
PRIME_NEAR_10_99 = 18 * int("5" * 96 + "95") + 1


@pytest.mark.parametrize("n, primes", PRODUCTS + [(2**64 + 1, [274177, 67280421310721]),
                                                   (2 * 3**50, [2] + [3] * 50)])
def test_numbers_past_two_to_64_factor_as_built(n, primes):
    expected = sorted((p, primes.count(p)) for p in set(primes))
    assert primecheck.is_prime(n) == (primes == [n])
    assert primecheck.factor(n) == expected
    assert primecheck.smallest_divisor(n) == min(primes)
    assert all(sympy.isprime(p) for p, _ in expected)


@pytest.mark.parametrize("n", PRIMES[3:] + [2**89 - 1, 2**127 - 1])
def test_primes_past_two_to_64_are_proven(n):
    assert primecheck.is_prime(n)
    assert primecheck.factor(n) == [(n, 1)]


def test_a_prime_of_a_hundred_digits_is_proven():
    assert len(str(PRIME_NEAR_10_99)) == 100
    assert primecheck.is_prime(PRIME_NEAR_10_99)
    assert primecheck.factor(PRIME_NEAR_10_99) == [(PRIME_NEAR_10_99, 1)]


def test_series_past_two_to_64_matches_the_command_lines_csv(cli):
    start, end = 10**30, 10**30 + 40
    rows = cli.csv("--start", start, "--end", end, "--residue", 11, "--detailed", "--factors",
                   "--format", "csv")
    records = list(primecheck.series(start, end, residue=11, mode="factors"))
    numbers = [row for row in rows[1:] if row[2] != "summary"]
    assert [(r["x"], r["q"], r["verdict"]) for r in records] == \
        [(int(x), int(q), verdict) for x, q, verdict, *_ in numbers]
    for record, row in zip(records, numbers):
        if row[5]:
            assert "*".join(f"{p}^{e}" if e > 1 else str(p) for p, e in record["factors"]) == row[5]
