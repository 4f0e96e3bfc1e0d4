/*
 * Copies the magnitude limb by limb, least significant first, and carries the sign separately, in
 * both directions.
 */
#include "big/pari_integers.hpp"

namespace series {

GEN pariInteger(const BigWhole& value) {
  const bool negative = value.isNegative();
  const BigWhole magnitude = negative ? -value : value;
  // PARI's integers have no leading zero limbs, so they are trimmed here: 2^64 keeps two limbs, 0
  // keeps none.
  long length = BigWhole::kLimbs;
  while (length > 0 && magnitude.limbs()[static_cast<std::size_t>(length - 1)] == 0) --length;
  if (length == 0) return gen_0;
  // Two code words precede the limbs, hence the + 2 here and the − 2 when reading back.
  GEN integer = cgeti(length + 2);
  integer[1] = evalsigne(negative ? -1 : 1) | evallgefint(length + 2);
  for (long i = 0; i < length; ++i) {
    *int_W(integer, i) = static_cast<long>(magnitude.limbs()[static_cast<std::size_t>(i)]);
  }
  return integer;
}

BigWhole bigWholeFromPari(GEN integer) {
  BigWhole::Limbs limbs{};
  const long length = lgefint(integer) - 2;
  for (long i = 0; i < length && i < BigWhole::kLimbs; ++i) {
    limbs[static_cast<std::size_t>(i)] = static_cast<std::uint64_t>(*int_W(integer, i));
  }
  const BigWhole magnitude = BigWhole::fromLimbs(limbs);
  return signe(integer) < 0 ? -magnitude : magnitude;
}

}  // namespace series
