// The checkpoint's text: a progress written and read back is the same, numbers at the ends of
// their ranges included; a text of another run, program version or format, one cut short or
// changed, and one sealed over content that no count can go on from are refused with a reason
// that says which.
#include "checkpoint/checkpoint_text.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace series::checkpoint {
namespace {

using count::UInt128;
// All 128 bits set, shifted right by one, leave the sign bit clear: 2^127 − 1. The smallest signed
// value is then written −kLargestSigned − 1, since 2^127 itself does not fit the type and could
// not be negated.
constexpr __int128 kLargestSigned = static_cast<__int128>(~UInt128{0} >> 1);

constexpr std::string_view kVersion = "1.2.3";
// The one is widened before the shift: shifting a 64-bit one by 64 places would be undefined.
constexpr UInt128 kTwoTo64 = UInt128{1} << 64;
// The bounds below are built from WholeNumber products because 9·10^21 + 1 is past what a 64-bit
// literal can hold.
const ResidueClass kOne = *ResidueClass::ofResidue(1);
// Q = 18·X + 1 for X from 1 to 5·10^20: the upper end past 2^64.
const RangeIdentity kRange{19, WholeNumber{500'000'000'000} * 18'000'000'000 + 1, kOne};

// A count of the upper end part way through each term, with values at the ends of their types.
count::CountState upperCount() {
  count::CountState s;
  // x has to be the range's upper end: a count at another x is refused as not of this run's ends.
  s.x = static_cast<UInt128>(kRange.lastQ);
  s.y = 30'000'000;  // between x^(1/3) ≈ 2.1·10^7 and √x
  s.classes = classSetOf(kOne);
  s.planWorkers = 3;
  // Written as the marks 101, one digit per task, which an edit further down shortens to 10.
  s.ordinaryLeaves.finished = {true, false, true};
  // Both signs past 64 bits, −2^100 and 2^127 − 1, beside the small values around zero.
  s.ordinaryLeaves.sum = {-(static_cast<__int128>(1) << 100), 0, 1, -1, 0, kLargestSigned};
  s.easyLeaves.finished = {false, true};
  s.easyLeaves.sum = {-kLargestSigned - 1, 7, 0, 0, 0, 0};
  s.sievedLeaves.segments = 10;
  // Segments 0 to 3 are merged into the total, so the term is still under way and may keep base
  // rows.
  s.sievedLeaves.nextSegment = 4;
  s.sievedLeaves.total = {-5, 0, 0, 0, 0, static_cast<__int128>(kTwoTo64 * 3)};
  s.sievedLeaves.base = {{}, {1, 2, 3, 4, 5, 6}, {~std::uint64_t{0}, 0, 0, 0, 0, 1}};
  count::ProductChunkCounts chunk;
  chunk.qCount = {~std::uint64_t{0}, 1, 2, 3, 4, 5};
  chunk.pCount = {6, 7, 8, 9, 10, 11};
  chunk.upper = {~UInt128{0}, 0, 0, 0, 0, kTwoTo64};
  chunk.lower = {12, 0, 0, 0, 0, 13};
  // One finished chunk between two open ones: a reader that shifted results or dropped empty
  // places would show.
  s.twoPrimeProducts.results = {std::nullopt, chunk, std::nullopt};
  return s;
}

struct Sample {
  const char* what;
  RangeProgress progress;
};

// The order matters at the front: the refusal cases take samples()[0] as their text with a count
// under way at the upper end.
std::vector<Sample> samples() {
  RangeProgress upperRunning{std::nullopt, std::nullopt, upperCount()};
  // The upper end counted past 2^64; the lower end's x = 18 is counted directly, no state.
  RangeProgress lowerRunning{WholeNumber{123'456'789} * 100'000'000'000'000 + 7, std::nullopt, {}};
  RangeProgress bothDone{WholeNumber{5}, WholeNumber{2}, {}};
  // Every segment merged: the counts below them are let go.
  count::CountState merged = upperCount();
  merged.sievedLeaves.nextSegment = merged.sievedLeaves.segments;
  // Base rows may not stay once nextSegment reaches segments; the reader refuses them, as the case
  // "base rows of merged segments" shows.
  merged.sievedLeaves.base.clear();
  RangeProgress sievedDone{std::nullopt, std::nullopt, merged};
  RangeProgress notBegun{std::nullopt, std::nullopt, {}};
  return {{"upper end under way", upperRunning},
          {"lower end under way", lowerRunning},
          {"both ends done", bothDone},
          {"sieved leaves done", sievedDone},
          {"nothing begun", notBegun}};
}

TEST(CheckpointText, ReadsBackWhatItWrote) {
  for (const Sample& sample : samples()) {
    const std::string text = checkpointText(kRange, sample.progress, kVersion);
    const RangeProgress read = readCheckpointText(text, kRange, kVersion);
    EXPECT_EQ(read.upper, sample.progress.upper) << sample.what;
    EXPECT_EQ(read.lower, sample.progress.lower) << sample.what;
    EXPECT_TRUE(read.running == sample.progress.running) << sample.what;
  }
}

// FNV-1a as the format defines it, to seal edited texts: a changed field must be refused for
// what it says, not for a check line that no longer fits.
std::string sealed(std::string text) {
  // The last "check " starts the check line, and the hash covers everything before it, the
  // preceding newline included. The text must hold one: erase would throw on npos.
  text.erase(text.rfind("check "));
  std::uint64_t hash = 14695981039346656037ull;
  // The cast keeps a byte above 127 from being sign-extended into the upper bits of the hash. The
  // product wraps modulo 2^64, as FNV-1a wants.
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  // Sixteen hex digits, padded with zeros, and the terminating null.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return text + "check " + hex + "\n";
}

// Changes the first occurrence only, so the text sought must be long enough to hit the intended
// line. If it is missing, the test fails here and the text comes back unchanged, as replace would
// throw on npos.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(CheckpointText, RefusesWhatItCannotGoOnFrom) {
  const std::string upper = checkpointText(kRange, samples()[0].progress, kVersion);
  RangeIdentity longer = kRange;
  // One step of 18 on, so the residue stays 1 and only the bound differs.
  longer.lastQ += 18;
  RangeIdentity otherClass = kRange;
  otherClass.cls = *ResidueClass::ofResidue(7);
  std::string digitChanged = upper;
  // Offset 7 in "base 1 2 3" is the 2, giving "base 1 9 3". The text is not sealed again, so the
  // check line must catch it.
  digitChanged[digitChanged.find("base 1 2 3") + 7] = '9';
  // The whole count line, ending in y, the class set and the planned workers. Replacing " 1 3"
  // within it rather than in the full text makes sure that the class set is what changes.
  const std::string upperCountLine = "count " + wholeNumberText(kRange.lastQ) + " 30000000 1 3";

  // Cases without sealed() either fail before the content is looked at or come from the writer
  // itself; the sealed ones pass the check line and must fail on their content. For example, y =
  // 20000000 has the cube 8·10^21, below x ≈ 9·10^21, while 30000000 has 2.7·10^22.
  const struct {
    const char* what;
    std::string text;
    // A part of the expected message, line number included where there is one: a change to the
    // sample's number of lines moves these numbers.
    const char* reason;
  } cases[] = {
      {"empty", "", "not a checkpoint of this program"},
      {"another kind of file", "primecheck 1.0\n", "not a checkpoint of this program"},
      {"another format", replaced(upper, "primecheck-checkpoint 1", "primecheck-checkpoint 2"),
       "of another checkpoint format ('primecheck-checkpoint 2'"},
      {"other bounds", checkpointText(longer, samples()[0].progress, kVersion),
       "of another run (Q from 19 to 9000000000000000000019, residue 1; this run: Q from 19 to "
       "9000000000000000000001, residue 1)"},
      {"another residue", checkpointText(otherClass, samples()[0].progress, kVersion),
       "of another run (Q from 19 to 9000000000000000000001, residue 7;"},
      {"another program version", checkpointText(kRange, samples()[0].progress, "1.2.4"),
       "from version '1.2.4' of the program (this is 1.2.3)"},
      {"cut in its middle", upper.substr(0, upper.size() / 2), "damaged: its check line"},
      {"cut before its check line", upper.substr(0, upper.rfind("check ")),
       "damaged: its check line"},
      {"cut in its check line", upper.substr(0, upper.size() - 2), "damaged: its check line"},
      {"a digit changed", digitChanged, "damaged: its check line"},
      {"y below x^(1/3)", sealed(replaced(upper, " 30000000 ", " 20000000 ")),
       "damaged: line 6: y is not between the cube root and the square root of x"},
      {"a task unmarked",
       sealed(replaced(upper, "ordinary-leaves 3 101 ", "ordinary-leaves 3 10 ")),
       "damaged: line 7: the finished tasks are not marked one by one"},
      {"a base row missing", sealed(replaced(upper, "base 1 2 3 4 5 6\n", "")),
       "damaged: line 12: 'base' was due"},
      {"base rows of merged segments",
       sealed(replaced(upper, "sieved-leaves 10 4 ", "sieved-leaves 10 10 ")),
       "damaged: line 9: counts below merged segments of a term not under way"},
      {"merged past the segments",
       sealed(replaced(upper, "sieved-leaves 10 4 ", "sieved-leaves 10 11 ")),
       "damaged: line 9: 11 is out of range"},
      {"a count past 64 bits",
       sealed(replaced(upper, "base 1 2 3", "base 18446744073709551616 2 3")),
       "damaged: line 11: 18446744073709551616 is out of range"},
      {"a leading zero", sealed(replaced(upper, "base 1 2 3", "base 01 2 3")),
       "damaged: line 11: '01' has a leading zero"},
      {"a field too many", sealed(replaced(upper, "upper open", "upper open 1")),
       "damaged: line 4: '1' is one field too many"},
      {"a line too many", sealed(replaced(upper, "check ", "chunk -\ncheck ")),
       "damaged: line 17: one line more than the text has"},
      {"lower end done first", sealed(replaced(upper, "lower open", "lower done 3")),
       "damaged: line 5: the lower end is done before the upper one"},
      {"the count of the other end", sealed(replaced(upper, "upper open", "upper done 1000")),
       "damaged: its count is not of this run's ends"},
      {"a count of other classes",
       sealed(replaced(upper, upperCountLine, replaced(upperCountLine, " 1 3", " 3 3"))),
       "damaged: its count is not of this run's ends"},
  };
  for (const auto& c : cases) {
    try {
      // The result is dropped: only the exception counts. A text that is read records a failure
      // and the loop goes on to the next case.
      readCheckpointText(c.text, kRange, kVersion);
      ADD_FAILURE() << c.what << ": read";
    } catch (const UnusableCheckpoint& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos)
          << c.what << ": " << error.what();
    }
  }
}

}  // namespace
}  // namespace series::checkpoint
