/*
 * Tracks under one mutex what each worker is busy with: a worker enrols once, then brackets every
 * number with start and finish, while slowest scans the busy slots.
 */
#include "run/slow_numbers.hpp"

namespace series {

std::size_t SlowNumbers::enrol() {
  const std::lock_guard lock(mutex_);
  slots_.emplace_back();
  // Slots are never removed, so an index stays valid when the vector grows and moves its elements.
  return slots_.size() - 1;
}

void SlowNumbers::start(std::size_t slot, const BigWhole& q, Clock::time_point now) {
  const std::lock_guard lock(mutex_);
  slots_[slot] = Slot{q, now, true};
}

void SlowNumbers::finish(std::size_t slot) {
  const std::lock_guard lock(mutex_);
  slots_[slot].busy = false;
}

std::optional<SlowNumbers::Slowest> SlowNumbers::slowest(Clock::duration threshold,
                                                         Clock::time_point now) {
  const std::lock_guard lock(mutex_);
  std::optional<Slowest> found;
  for (const Slot& slot : slots_) {
    if (!slot.busy || now - slot.started < threshold) continue;
    if (!found || now - slot.started > found->elapsed) found = Slowest{slot.q, now - slot.started};
  }
  return found;
}

}  // namespace series
