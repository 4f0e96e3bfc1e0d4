// The classes of a race modulus by gcd; the counted moduli are the divisors of the count's
// sieved moduli 18 and 24.
#include "series/race_modulus.hpp"

#include <algorithm>
#include <numeric>

namespace series {

// Ascending order matters: the race counts take their columns from it. For 18 it gives 1, 5, 7,
// 11, 13, 17; 0 is left out for every q above 1, since gcd(0, q) = q.
std::vector<unsigned> residuesCoprimeTo(unsigned q) {
  std::vector<unsigned> residues;
  for (unsigned a = 0; a < q; ++a)
    if (std::gcd(a, q) == 1) residues.push_back(a);
  return residues;
}

std::string residuesCoprimeText(unsigned q) {
  const std::vector<unsigned> residues = residuesCoprimeTo(q);
  std::string text;
  for (std::size_t i = 0; i < residues.size(); ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(residues[i]);
  }
  return text;
}

// The test for 0 comes first because a remainder by 0 is undefined. So 9 and 8 are counted, while
// 5 and 36 are not.
bool isCountedModulus(unsigned q) { return q > 0 && (18 % q == 0 || 24 % q == 0); }

// Returns the first problem found as text, or an empty string when the sides are valid.
std::string raceSidesProblem(const RaceSides& sides) {
  const unsigned q = sides.modulus;
  if (q < 3 || q > kMostRaceModulus)
    return "the modulus " + std::to_string(q) + " is not from 3 to " +
           std::to_string(kMostRaceModulus);
  for (const std::vector<unsigned>* side : {&sides.leading, &sides.trailing}) {
    if (side->empty()) return "a side of the race is empty";
    // Sorted with no equal neighbours means strictly ascending, so duplicates are refused too; the
    // binary search below relies on this order.
    if (!std::is_sorted(side->begin(), side->end()) ||
        std::adjacent_find(side->begin(), side->end()) != side->end())
      return "a side's residues are not ascending";
    for (unsigned a : *side)
      if (a >= q || std::gcd(a, q) != 1)
        return std::to_string(a) + " is not a residue coprime to " + std::to_string(q) +
               "; they are " + residuesCoprimeText(q);
  }
  // A shared residue would cancel out in the count but weigh −1 in RaceWeights, where the trailing
  // side is written last.
  for (unsigned a : sides.leading)
    if (std::binary_search(sides.trailing.begin(), sides.trailing.end(), a))
      return std::to_string(a) + " is on both sides of the race";
  return "";
}

}  // namespace series
