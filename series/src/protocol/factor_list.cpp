// Factor mode. Every split is exact, so the list's entries always multiply to Q and each is at
// least 2: at most ⌊log₂ Q⌋ of them fit the slots 1 … ⌊log₂ Q⌋.
#include "protocol/factor_list.hpp"

#include <bit>
#include <cassert>

#include "series/errors.hpp"

namespace series {

Split smallestDivisorSplit(std::uint64_t x, DivisorSearcher& searcher) {
  const std::uint64_t divisor = searcher.smallestProperDivisor(x);
  if (divisor == 0) return {};
  return {divisor, x / divisor};
}

void FactorList::resizeFor(std::uint64_t q) {
  if (q == 0) throw EZeroDivide();  // log₂ 0
  const int floorLog2 = static_cast<int>(std::bit_width(q)) - 1;
  slots_.resize(static_cast<std::size_t>(floorLog2) + 1);
  count_ = 0;
}

void FactorList::append(std::uint64_t entry) {
  ++count_;
  assert(count_ < slots_.size() && "the entries multiply to Q, so they fit");
  slots_[count_] = entry;
}

void FactorList::storeFirstSplit(Split split) {
  if (split.divisor == 0) return;
  append(split.cofactor);
  append(split.divisor);
}

int FactorList::refine(DivisorSearcher& searcher) {
  int passes = 0;
  bool splitSomething = true;
  while (splitSomething) {
    splitSomething = false;
    ++passes;
    // Entries appended by this pass wait for the next one.
    const std::size_t entriesAtStart = count_;
    for (std::size_t i = 1; i <= entriesAtStart; ++i) {
      const Split split = smallestDivisorSplit(slots_[i], searcher);
      if (split.divisor == 0) continue;
      slots_[i] = split.cofactor;
      append(split.divisor);
      splitSomething = true;
    }
  }
  return passes;
}

std::span<const std::uint64_t> FactorList::entries() const {
  return count_ == 0 ? std::span<const std::uint64_t>{}
                     : std::span<const std::uint64_t>(slots_).subspan(1, count_);
}

}  // namespace series
