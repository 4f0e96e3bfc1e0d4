// Written as the state is; read with every bound a count relies on checked (y between x^(1/3)
// and √x, the merged prefix within the segments, ...), so that a state that passes can be handed
// to the count.
#include "checkpoint/count_state_text.hpp"

#include <cstdint>
#include <stdexcept>

#include "count/plan/tuning.hpp"

namespace series::checkpoint {
namespace {

using count::kMostClasses;
// A saved count is of the six classes mod 18: its per-class fields are the first six entries of
// the state's arrays (the rest are 0).
constexpr int kSavedClasses = count::Mod18::kClasses;

// The limit for fields kept in 64 bits, so that narrowing them from UInt128 loses nothing.
constexpr std::uint64_t kLargest64 = ~std::uint64_t{0};

void appendField(std::string& out, UInt128 value) {
  out.push_back(' ');
  appendNumber(out, value);
}

// Widening to UInt128 lets one template write both the 64-bit and the 128-bit arrays. Counts that
// may be negative go through appendSignedCounts instead.
template <typename Counts>
void appendCounts(std::string& out, const Counts& counts) {
  for (int c = 0; c < kSavedClasses; ++c) appendField(out, static_cast<UInt128>(counts[c]));
}

void appendSignedCounts(std::string& out, const count::SignedCounts& counts) {
  for (int c = 0; c < kSavedClasses; ++c) {
    out.push_back(' ');
    appendSignedNumber(out, counts[c]);
  }
}

// Three tasks with the first and last finished give "3 101" after the name, then the six sums.
// With no tasks a "-" stands in for the marks, so that the line has the same number of fields and
// the first sum is not taken for them.
void appendSummedTerm(std::string& out, const char* name, const count::SummedTermState& term) {
  out += name;
  appendField(out, term.finished.size());
  out.push_back(' ');
  if (term.finished.empty()) out.push_back('-');
  for (const bool done : term.finished) out.push_back(done ? '1' : '0');
  appendSignedCounts(out, term.sum);
  out.push_back('\n');
}

count::SignedCounts readSignedCounts(FieldReader& in) {
  count::SignedCounts counts{};
  for (int c = 0; c < kSavedClasses; ++c) counts[c] = in.signedNumber();
  return counts;
}

// The entries past the saved classes stay 0 from the initialisation. The caller's largest has to
// fit Value, since the cast does not check it.
template <typename Value>
std::array<Value, kMostClasses> readCounts(FieldReader& in, UInt128 largest) {
  std::array<Value, kMostClasses> counts{};
  for (int c = 0; c < kSavedClasses; ++c) counts[c] = static_cast<Value>(in.number(largest));
  return counts;
}

count::SummedTermState readSummedTerm(FieldReader& in, const char* name) {
  in.line(name);
  count::SummedTermState term;
  const UInt128 tasks = in.number();
  const std::string_view bits = in.word();
  // The stated number is only compared with the marks present; the vector then grows from the
  // marks themselves, so a huge number costs no memory.
  if (tasks == 0 ? bits != "-" : bits.size() != tasks)
    in.fail("the finished tasks are not marked one by one");
  if (tasks > 0) {
    for (const char bit : bits) {
      if (bit != '0' && bit != '1') in.fail("the finished tasks are not a string of 0 and 1");
      term.finished.push_back(bit == '1');
    }
  }
  term.sum = readSignedCounts(in);
  in.endLine();
  return term;
}

}  // namespace

// The modulus is checked before anything is appended, even for a count not begun. The order of
// lines and fields below is the one readCountState expects, so the two change together.
void appendCountState(std::string& out, const count::CountState& s) {
  if (s.modulus != kSeriesStep)
    throw std::invalid_argument("only a count of the classes mod 18 is saved");
  if (!s.begun()) {
    out += "count none\n";
    return;
  }
  out += "count";
  appendField(out, s.x);
  appendField(out, s.y);
  appendField(out, s.classes);
  appendField(out, s.planWorkers);
  out.push_back('\n');
  appendSummedTerm(out, "ordinary-leaves", s.ordinaryLeaves);
  appendSummedTerm(out, "easy-leaves", s.easyLeaves);

  const count::MergedTermState& sieved = s.sievedLeaves;
  out += "sieved-leaves";
  appendField(out, sieved.segments);
  appendField(out, sieved.nextSegment);
  // The number of base rows is stated ahead of the totals, because the rows follow on lines of
  // their own and the reader must know how many to take.
  appendField(out, sieved.base.size());
  appendSignedCounts(out, sieved.total);
  out.push_back('\n');
  for (const auto& row : sieved.base) {
    out += "base";
    appendCounts(out, row);
    out.push_back('\n');
  }

  out += "two-prime-products";
  appendField(out, s.twoPrimeProducts.results.size());
  out.push_back('\n');
  // A chunk not counted still gets its line, since a chunk is known only by its position.
  for (const auto& chunk : s.twoPrimeProducts.results) {
    out += "chunk";
    if (!chunk) {
      out += " -\n";
      continue;
    }
    appendCounts(out, chunk->qCount);
    appendCounts(out, chunk->pCount);
    appendCounts(out, chunk->upper);
    appendCounts(out, chunk->lower);
    out.push_back('\n');
  }
}

count::CountState readCountState(FieldReader& in) {
  count::CountState s;
  in.line("count");
  // Only peeked at, because in a begun count this word is x and is still to be read as a number.
  if (in.peek() == "none") {
    in.word();
    in.endLine();
    return s;
  }
  s.x = in.number();
  s.y = static_cast<std::uint64_t>(in.number(kLargest64));
  s.classes = static_cast<ClassSet>(in.number(kAllClasses));
  s.planWorkers = static_cast<unsigned>(in.number(count::kMostPlanWorkers));
  in.endLine();
  // x is checked before y, whose legal range depends on it.
  if (!count::isCountedX(s.x)) in.fail("x is outside the counted range");
  if (!count::isLegalY(s.x, s.y))
    in.fail("y is not between the cube root and the square root of x");
  if (s.classes == 0) in.fail("no classes are counted");
  if (s.planWorkers == 0) in.fail("the tasks are cut for no workers");

  s.ordinaryLeaves = readSummedTerm(in, "ordinary-leaves");
  s.easyLeaves = readSummedTerm(in, "easy-leaves");

  count::MergedTermState& sieved = s.sievedLeaves;
  in.line("sieved-leaves");
  sieved.segments = static_cast<std::uint64_t>(in.number(kLargest64));
  // Bounded by the segment count just read; equal to it means that all segments are merged.
  sieved.nextSegment = static_cast<std::uint64_t>(in.number(sieved.segments));
  const UInt128 rows = in.number();
  sieved.total = readSignedCounts(in);
  in.endLine();
  const bool merging = sieved.nextSegment < sieved.segments;
  // With 10 segments, nextSegment 4 needs base rows and nextSegment 10 must have none. A term of 0
  // segments counts as not under way, so it has none either.
  if (merging ? rows == 0 : rows != 0)
    in.fail(merging ? "the counts below the merged segments are missing"
                    : "counts below merged segments of a term not under way");
  // Rows are added as their lines are read, with nothing reserved from the stated number.
  for (UInt128 row = 0; row < rows; ++row) {
    in.line("base");
    sieved.base.push_back(readCounts<std::uint64_t>(in, kLargest64));
    in.endLine();
  }

  in.line("two-prime-products");
  const UInt128 chunks = in.number();
  in.endLine();
  for (UInt128 chunk = 0; chunk < chunks; ++chunk) {
    in.line("chunk");
    // The entry is added empty before the line is looked at, so "-" leaves it uncounted and later
    // chunks keep their index.
    std::optional<count::ProductChunkCounts>& result = s.twoPrimeProducts.results.emplace_back();
    if (in.peek() == "-") {
      in.word();
    } else {
      result.emplace();
      result->qCount = readCounts<std::uint64_t>(in, kLargest64);
      result->pCount = readCounts<std::uint64_t>(in, kLargest64);
      // upper and lower are 128-bit sums, so the limit is the type's whole range, unlike the
      // 64-bit counts before them.
      result->upper = readCounts<UInt128>(in, ~UInt128{0});
      result->lower = readCounts<UInt128>(in, ~UInt128{0});
    }
    in.endLine();
  }
  return s;
}

}  // namespace series::checkpoint
