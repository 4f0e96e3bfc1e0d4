/*
 * Reports handled and total to the observer unchanged when the total fits, and otherwise shrinks
 * both alike first.
 */
#include "run/run_progress.hpp"

namespace series {

void tellProgress(RunObserver* observer, const BigWhole& handled, const BigWhole& total) {
  if (!observer) return;
  if (total.fitsWholeNumber()) {
    observer->progress(handled.toWholeNumber(), total.toWholeNumber());
    return;
  }
  BigWhole scaledHandled = handled;
  BigWhole scaledTotal = total;
  // A total of 2^200 takes three rounds, down to 2^104; handled fits afterwards only because it
  // never exceeds the total.
  while (!scaledTotal.fitsWholeNumber()) {
    scaledHandled.divideWithRemainder(std::uint64_t{1} << 32);
    scaledTotal.divideWithRemainder(std::uint64_t{1} << 32);
  }
  observer->progress(scaledHandled.toWholeNumber(), scaledTotal.toWholeNumber());
}

}  // namespace series
