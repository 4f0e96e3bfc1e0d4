// π(x; 18, a): the number of primes p ≤ x with p ≡ a (mod 18), for any of the six classes a
// coprime to 18 (one or several at once), for every x < 2^64 and, in 128-bit arithmetic, up to
// 10^22, in O(x^(2/3)) time and about x^(1/3) memory.
//
// Method (Meissel-Lehmer in the form of Lagarias-Miller-Odlyzko, counted per residue class as in
// M. Deléglise, P. Dusart, X.-F. Roblot, "Counting primes in residue classes", Math. Comp. 73
// (2004), 1565-1575). Numbers coprime to 6 fall into the six classes c mod 18, and the class of
// a product is the product of the classes. (The same holds for the classes mod 6, 12 and 24,
// which primeCountsModulo counts: the modulus is a type the terms are compiled for,
// tables/residue_classes.hpp, and 18 below stands for it.) Let p_1 = 2, p_2 = 3, ... and for
// b ≥ 2 let φ(v, b; c) count the n ≤ v, n ≡ c (mod 18), free of the primes p_3 .. p_b. With
// x^(1/3) ≤ y ≤ z ≤ √x (plan/tuning.hpp), a = π(y) and k = 6 (the wheel's primes up to 13):
//   π(x; c) = S1 + S2 + π(y; c) − [c = 1] − P2,
//   S1 = Σ_{n ≤ z, μ(n) ≠ 0, n's primes in (p_k, y]} μ(n) φ(x/n, k; c/n)      ordinary leaves
//   S2 = − Σ_{k < b ≤ a} Σ_{m ≤ z < m·p_b, μ(m) ≠ 0, m's primes in (p_b, y]}
//              μ(m) φ(x/(m·p_b), b − 1; c/(m·p_b))                          special leaves
//   P2 = Σ_{y < p ≤ √x} #{primes q: p ≤ q ≤ x/p, p·q ≡ c}                   two-prime products
// from the recurrence φ(v, b; c) = φ(v, b − 1; c) − φ(v/p_b, b − 1; c/p_b). The folders hold:
//   terms/ordinary_leaves.cpp     S1, φ(·, k) from the wheel table (tables/phi_wheel)
//   terms/easy_leaves.cpp         S2's leaves with m = q prime, p_b² ≥ z and v = x/(m·p_b) < p_b²,
//                                 where φ(v, b − 1; d) = [d = 1] + π(v; d) − π(p_(b−1); d): v ≤ y
//                                 from the table of π up to y, larger v from
//   terms/window_leaves.cpp       windows of the primes beyond y (tables/class_pi_window)
//   terms/sieved_leaves.cpp       the rest of S2 (the hard leaves), from a segmented sieve of
//                                 [1, x/z] in one bit array per class (tables/class_sieve)
//   terms/two_prime_products.cpp  P2, the primes per class up to x/y with the prime iterator
// The tables up to y (tables/leaf_tables) are built once and read by every term; a count's
// progress is kept per term in its state (state/), from which a stopped count resumes; a count
// shared between processes deals out each term's tasks (team/). series/README.md maps each term
// to its test.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "series/count_team.hpp"
#include "series/residue_class.hpp"
#include "tasks/task_pool.hpp"

namespace series {

namespace count {
class SharedCountState;
}

// Told the progress and asked whether to stop, from the calling thread only, every
// kObserverPeriod.
using CountObserver = ProgressObserver;

// Whether this CPU runs the count: on x86-64 its sieve and tables are built for the POPCNT
// instruction (every x86-64 CPU since 2008); a CPU without it must not call primeCountsMod18.
bool primeCountsRunOnThisCpu();

// π(x; 18, a) for the classes asked for (the others read 0); threads = 0 takes
// std::thread::hardware_concurrency(). Empty when the observer asked to stop. Most of the work
// is per class asked for; what several classes cost against one is plan/count_costs.cpp's.
// With a state (count/state/count_state.hpp) the count records its progress there as it goes, and
// one that has begun goes on from where it was stopped; a state of another x or other classes is
// refused with std::invalid_argument. Below 1000, where x is counted directly, it stays unused.
// With a team of more than one member (series/count_team.hpp) the other processes count their
// slices of it at the same time, and the counts come from all the slices; such a count takes
// no state (std::invalid_argument), and a member's failure throws std::runtime_error.
std::optional<ResidueCounts> primeCountsMod18(std::uint64_t x, unsigned threads = 0,
                                              CountObserver* observer = nullptr,
                                              ClassSet classes = kAllClasses,
                                              count::SharedCountState* state = nullptr,
                                              CountTeam* team = nullptr);

// The same for x of 128 bits, up to 10^22: beyond 2^64 x, the leaves' dividends and the sums
// take 128 bits while the tables up to y and the sieve of [1, x/z] stay 64-bit (x/z < 2^50).
std::optional<WideResidueCounts> primeCountsMod18Wide(unsigned __int128 x, unsigned threads = 0,
                                                      CountObserver* observer = nullptr,
                                                      ClassSet classes = kAllClasses,
                                                      count::SharedCountState* state = nullptr,
                                                      CountTeam* team = nullptr);

// π(x; q, a) for every residue a mod q, as counts[a]: the primes p ≤ x with p ≡ a (mod q), 2 and
// 3 included where they fall, for x below 2^64 and the moduli q whose lcm with 6 is 6, 12, 18
// or 24: 1, 2, 3, 4, 6, 8, 9, 12, 18 and 24, which hold the classic prime races (mod 3, 4, 8, 12
// and 24). The classes mod lcm(q, 6) are counted at once and added up into the classes mod q.
// Empty when the observer asked to stop; std::invalid_argument for another q.
std::optional<std::vector<std::uint64_t>> primeCountsModulo(std::uint64_t x, std::uint64_t q,
                                                            unsigned threads = 0,
                                                            CountObserver* observer = nullptr);

// The same below 10^22, x in 128 bits: past 2^64 the classes mod 18 (for q dividing 18) or mod
// 24 (for q dividing 24) are counted in 128-bit arithmetic. std::out_of_range for x ≥ 10^22.
std::optional<std::vector<WideCount>> primeCountsModuloWide(unsigned __int128 x, std::uint64_t q,
                                                            unsigned threads = 0,
                                                            CountObserver* observer = nullptr);

// π(x; 18, a) for the one class a, or nothing when the observer asked to stop.
std::optional<std::uint64_t> primeCountInClass(std::uint64_t x, ResidueClass cls,
                                               unsigned threads = 0,
                                               CountObserver* observer = nullptr,
                                               count::SharedCountState* state = nullptr,
                                               CountTeam* team = nullptr);

}  // namespace series
