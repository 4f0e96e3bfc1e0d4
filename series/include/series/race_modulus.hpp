// The modulus q of a prime race and its sides: the classes a race sets against each other are the
// residues coprime to q (the others hold at most one prime each), and a side is a set of them.
// The engine counts π(x; q, a) sublinearly for the q whose classes it sieves (those dividing 18
// or 24); for every q up to kMostRaceModulus it walks the primes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace series {

inline constexpr unsigned kDefaultRaceModulus = 18;
inline constexpr unsigned kMostRaceModulus = 1000;

// The residues a with 0 ≤ a < q and gcd(a, q) = 1, ascending (for q = 1, the one residue 0).
std::vector<unsigned> residuesCoprimeTo(unsigned q);

// "1, 5, 7, 11, 13, 17": the residues coprime to q, for a message that lists them.
std::string residuesCoprimeText(unsigned q);

// Whether π(x; q, a) comes from the engine's sublinear count (below 10^22) rather than a walk.
bool isCountedModulus(unsigned q);

// The two sides of a race mod q: each a non-empty set of residues coprime to q, ascending, the
// two disjoint (checked by raceSidesProblem).
struct RaceSides {
  unsigned modulus = kDefaultRaceModulus;
  std::vector<unsigned> leading, trailing;
};

// "" when the sides are a race: 2 ≤ q ≤ kMostRaceModulus (q = 1 and q = 2 have one class), each
// side non-empty, ascending, of residues coprime to q, and no residue on both; else what is wrong.
std::string raceSidesProblem(const RaceSides& sides);

}  // namespace series
