// Brent's variant: the tortoise x jumps to the hare y at powers of two, and gcd(∏|x − y|, n)
// is taken every kBatch steps. A batch that overshoots (gcd = n) is replayed step by step from
// its saved start; a sequence that collapses modulo n itself is abandoned for another c.
#include "pollard_rho.hpp"

#include <algorithm>
#include <cmath>

#include "montgomery.hpp"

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

// √n when n is a perfect square, else 0: rho is slow on p² (it must find p modulo p²).
std::uint64_t exactSquareRoot(std::uint64_t n) {
  auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
  while (root > 0xFFFFFFFFu || root * root > n) --root;
  while (root < 0xFFFFFFFFu && (root + 1) * (root + 1) <= n) ++root;
  return root * root == n ? root : 0;
}

constexpr std::uint64_t kBatch = 128;

}  // namespace

std::uint64_t pollardBrentFactor(std::uint64_t n) {
  if (const std::uint64_t root = exactSquareRoot(n)) return root;
  const Montgomery mont(n);
  for (std::uint64_t c = mont.one();; c = mont.add(c, mont.one())) {
    const auto step = [&](std::uint64_t v) { return mont.add(mont.square(v), c); };
    std::uint64_t y = mont.add(mont.one(), mont.one());
    std::uint64_t x = y;
    std::uint64_t saved = y;
    std::uint64_t product = mont.one();
    std::uint64_t g = 1;
    for (std::uint64_t length = 1; g == 1; length *= 2) {
      x = y;
      for (std::uint64_t i = 0; i < length; ++i) y = step(y);
      for (std::uint64_t done = 0; done < length && g == 1; done += kBatch) {
        saved = y;
        const std::uint64_t count = std::min(kBatch, length - done);
        for (std::uint64_t i = 0; i < count; ++i) {
          y = step(y);
          product = mont.multiply(product, mont.subtract(x, y));
        }
        g = binaryGcd(product, n);
      }
    }
    if (g == n) {
      // The batch passed both the factor and n: replay it one gcd at a time.
      do {
        saved = step(saved);
        g = binaryGcd(mont.subtract(x, saved), n);
      } while (g == 1);
    }
    if (g != n) return g;
  }
}

}  // namespace series
