// The count's checks of its own invariants: every read stays inside its table, window or segment,
// and a quotient's correction leaves it exact. They sit in the innermost loops, so a release build
// leaves them out (the condition is not evaluated); a build with PRIMECHECK_ASSERTIONS, which the
// Debug and sanitizer builds turn on, ends the program at the first one that fails, naming it.
#pragma once

#ifdef PRIMECHECK_ASSERTIONS
#include <cstdio>
#include <cstdlib>

namespace series::count {
[[noreturn]] inline void countAssertionFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: the count's invariant failed: %s\n", file, line, condition);
  std::abort();
}
}  // namespace series::count

#define PRIMECHECK_ASSERT(condition) \
  ((condition) ? void(0) : ::series::count::countAssertionFailed(#condition, __FILE__, __LINE__))
#else
#define PRIMECHECK_ASSERT(condition) static_cast<void>(sizeof((condition) ? 1 : 0))
#endif
