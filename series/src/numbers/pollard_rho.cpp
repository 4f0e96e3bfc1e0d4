// Brent's variant: the tortoise x jumps to the hare y at powers of two, and gcd(∏(x − y), n)
// is taken every kBatch steps. A batch that overshoots (gcd = n) is replayed step by step from
// its saved start. Two sequences with different constants run side by side: each step of one
// waits on its own modular squaring, so the processor overlaps the two, and the first of the
// two to reach a factor needs about 1/√2 of the steps one sequence alone would need.
#include "numbers/pollard_rho.hpp"

#include <algorithm>

#include "numbers/integer_sqrt.hpp"
#include "numbers/montgomery.hpp"

namespace series {
namespace {

std::uint64_t binaryGcd(std::uint64_t a, std::uint64_t b) {
  if (a == 0) return b;
  if (b == 0) return a;
  const int shift = __builtin_ctzll(a | b);
  a >>= __builtin_ctzll(a);
  do {
    b >>= __builtin_ctzll(b);
    if (a > b) std::swap(a, b);
    b -= a;
  } while (b != 0);
  return a << shift;
}

constexpr std::uint64_t kBatch = 128;

struct Sequence {
  std::uint64_t c;         // x → x² + c, c added as it stands
  std::uint64_t y;         // the hare
  std::uint64_t x;         // the tortoise
  std::uint64_t saved;     // the hare at the start of the current batch
  std::uint64_t product;   // ∏(x − y) since the start
  bool collapsed = false;  // met x ≡ y modulo n itself: no use any more
};

class Rho {
 public:
  explicit Rho(std::uint64_t n) : mont_(n) {}

  // A proper factor of n, or n when both sequences collapsed.
  std::uint64_t run(std::uint64_t firstConstant) {
    // The constants are tiny as they stand (not converted to Montgomery form; any constant
    // gives a map of the rho kind), so the reduction of x² + c almost never subtracts and
    // its branch is predicted.
    Sequence a{firstConstant, toForm(2), 0, 0, mont_.one()};
    Sequence b{firstConstant + 1, toForm(3), 0, 0, mont_.one()};
    for (std::uint64_t length = 1;; length *= 2) {
      a.x = a.y;
      b.x = b.y;
      for (std::uint64_t i = 0; i < length; ++i) {
        a.y = step(a, a.y);
        b.y = step(b, b.y);
      }
      for (std::uint64_t done = 0; done < length; done += kBatch) {
        a.saved = a.y;
        b.saved = b.y;
        const std::uint64_t count = std::min(kBatch, length - done);
        for (std::uint64_t i = 0; i < count; ++i) {
          a.y = step(a, a.y);
          b.y = step(b, b.y);
          a.product = mont_.multiply(a.product, mont_.subtract(a.x, a.y));
          b.product = mont_.multiply(b.product, mont_.subtract(b.x, b.y));
        }
        const std::uint64_t fromA = settle(a);
        if (fromA != 1) return fromA;
        const std::uint64_t fromB = settle(b);
        if (fromB != 1) return fromB;
        if (a.collapsed && b.collapsed) return modulus();
      }
    }
  }

 private:
  std::uint64_t modulus() const { return mont_.modulus(); }
  std::uint64_t toForm(std::uint64_t v) const { return mont_.toMontgomery(v % modulus()); }
  std::uint64_t step(const Sequence& s, std::uint64_t v) const {
    return mont_.add(mont_.square(v), s.c);
  }

  // A proper factor after a batch, or 1. On overshoot (gcd n) the batch again one step at a
  // time; a sequence that closes its cycle modulo n itself is marked collapsed.
  std::uint64_t settle(Sequence& s) const {
    if (s.collapsed) return 1;
    std::uint64_t g = binaryGcd(s.product, modulus());
    if (g == 1) return 1;
    if (g == modulus()) {
      std::uint64_t v = s.saved;
      do {
        v = step(s, v);
        g = binaryGcd(mont_.subtract(s.x, v), modulus());
      } while (g == 1);
    }
    if (g != modulus()) return g;
    s.collapsed = true;
    return 1;
  }

  Montgomery mont_;
};

}  // namespace

std::uint64_t pollardBrentFactor(std::uint64_t n) {
  if (const std::uint64_t root = exactSquareRoot(n)) return root;
  Rho rho(n);
  for (std::uint64_t constant = 1;; constant += 2) {
    const std::uint64_t factor = rho.run(constant);
    if (factor != n) return factor;
  }
}

}  // namespace series
