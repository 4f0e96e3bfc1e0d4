// Factor mode: the smallest-divisor split, the factor list and its refinement passes. The first
// split stores [cofactor, divisor]; each pass splits every entry present at its start again
// and appends the divisor found, until a pass splits nothing. With exact splits the list ends
// as the largest prime factor first, then the others ascending (1225 gives 7 5 5 7).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "protocol/report_lines.hpp"
#include "search/divisor_search.hpp"

namespace series {

struct Split {
  std::uint64_t divisor = 0;  // 0: no divisor found
  std::uint64_t cofactor = 0;
};

// The smallest candidate of x other than x itself, with x ÷ divisor.
Split smallestDivisorSplit(std::uint64_t x, DivisorSearcher& searcher);

class FactorList {
 public:
  // Sizes the list for a composite q: ⌊log₂ q⌋ + 1 slots (slot 0 unused), no entries.
  // log₂ 0 is a division by zero: throws EZeroDivide.
  void resizeFor(std::uint64_t q);
  // Stores the first split of q as [cofactor, divisor]; a split without divisor stores nothing.
  void storeFirstSplit(Split split);
  // Runs refinement passes until one splits nothing; returns the number of passes.
  int refine(DivisorSearcher& searcher);
  std::span<const std::uint64_t> entries() const;

 private:
  void append(std::uint64_t entry);
  std::vector<std::uint64_t> slots_;
  std::size_t count_ = 0;
};

}  // namespace series
