// Checked in the order that gives the clearest reason: the format line, the check line (a
// damaged file says so before any of its fields is believed), the program's version, the run,
// then the count, whose x and classes must be those of the end it belongs to.
#include "checkpoint/checkpoint_text.hpp"

#include <cstdint>

#include "checkpoint/count_state_text.hpp"

namespace series::checkpoint {
namespace {

// The number at the end is the format's own. readCheckpointText matches the words before it first
// and the whole line second, so a text with another number is reported as another format, not as a
// foreign file.
constexpr std::string_view kFormatLine = "primecheck-checkpoint 1";
constexpr std::string_view kCheckName = "check ";

// The multiplication wraps modulo 2^64, as FNV-1a needs. Without the cast to unsigned char, a byte
// from 0x80 up would be sign-extended where char is signed, and the same text would hash
// differently there.
std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// Fills the digits from the last to the first, keeping leading zeros: 255 gives 00000000000000ff.
// The fixed width matters because the check line is compared as text.
std::string hex16(std::uint64_t value) {
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i, value >>= 4) text[i] = "0123456789abcdef"[value & 15];
  return text;
}

std::string rangeText(const RangeIdentity& range) {
  return "Q from " + wholeNumberText(range.firstQ) + " to " + wholeNumberText(range.lastQ) +
         ", residue " + std::to_string(range.cls.residue());
}

// Gives "upper done 1234" or "upper open". The word keeps a finished count of 0 apart from an end
// not counted yet.
void appendEnd(std::string& out, const char* name, const std::optional<WholeNumber>& count) {
  out += name;
  if (count) {
    out += " done ";
    appendSignedNumber(out, *count);
  } else {
    out += " open";
  }
  out.push_back('\n');
}

std::optional<WholeNumber> readEnd(FieldReader& in, const char* name) {
  in.line(name);
  std::optional<WholeNumber> count;
  if (const std::string_view state = in.word(); state == "done") {
    // The limit is 2^127 − 1, the largest value of a signed 128-bit integer.
    count = static_cast<WholeNumber>(in.number(~UInt128{0} >> 1));
  } else if (state != "open") {
    in.fail(quotedField(state) + " is neither done nor open");
  }
  in.endLine();
  return count;
}

}  // namespace

// The lower end stops one short of firstQ so that the difference of the two counts still includes
// firstQ: for Q from 100 to 200 the ends are 200 and 99.
WholeNumber countedX(const RangeIdentity& range, RangeEnd end) {
  return end == RangeEnd::Upper ? range.lastQ : range.firstQ - 1;
}

std::string checkpointText(const RangeIdentity& range, const RangeProgress& progress,
                           std::string_view programVersion) {
  std::string out(kFormatLine);
  out += "\nprogram ";
  out += programVersion;
  out += "\nrange ";
  appendSignedNumber(out, range.firstQ);
  out.push_back(' ');
  appendSignedNumber(out, range.lastQ);
  out += ' ' + std::to_string(range.cls.residue()) + '\n';
  appendEnd(out, "upper", progress.upper);
  appendEnd(out, "lower", progress.lower);
  appendCountState(out, progress.running);
  // Taken before the check line's name is added, so it covers every byte up to and including the
  // newline before it. The reader hashes the same stretch.
  const std::uint64_t check = fnv1a(out);
  out += kCheckName;
  out += hex16(check);
  out.push_back('\n');
  return out;
}

RangeProgress readCheckpointText(std::string_view text, const RangeIdentity& range,
                                 std::string_view programVersion) {
  const std::size_t formatEnd = text.find('\n');
  if (formatEnd == std::string_view::npos || !text.starts_with("primecheck-checkpoint "))
    throw UnusableCheckpoint("not a checkpoint of this program");
  if (text.substr(0, formatEnd) != kFormatLine)
    throw UnusableCheckpoint("of another checkpoint format (" +
                             quotedField(text.substr(0, formatEnd)) + ", this program writes " +
                             quotedField(kFormatLine) + ")");
  // The check line is the last; a file cut short has none, or one that does not match.
  const std::size_t checkAt = text.rfind(kCheckName);
  // The name must start a line, and everything from there to the end must equal the expected line,
  // so a lost final newline or bytes added after it also count as damage.
  if (checkAt == std::string_view::npos || (checkAt > 0 && text[checkAt - 1] != '\n') ||
      text.substr(checkAt) !=
          std::string(kCheckName) + hex16(fnv1a(text.substr(0, checkAt))) + '\n')
    throw UnusableCheckpoint("damaged: its check line is missing or does not match its content");

  // The fields lie between the format line and the check line; reading starts on the text's second
  // line, hence the 2.
  FieldReader in(text.substr(formatEnd + 1, checkAt - formatEnd - 1), 2);
  try {
    in.line("program");
    // UnusableCheckpoint is not a BadText, so when thrown inside this try it leaves with its own
    // phrase, without "damaged: " in front.
    if (const std::string_view version = in.word(); version != programVersion)
      throw UnusableCheckpoint("from version " + quotedField(version) +
                               " of the program (this is " + std::string(programVersion) + ")");
    in.endLine();
    in.line("range");
    const auto firstQ = static_cast<WholeNumber>(in.signedNumber());
    const auto lastQ = static_cast<WholeNumber>(in.signedNumber());
    const auto cls = ResidueClass::ofResidue(static_cast<std::uint64_t>(in.number(18)));
    if (!cls) in.fail("the residue is not one of " + std::string(kSeriesResiduesText));
    in.endLine();
    const RangeIdentity saved{firstQ, lastQ, *cls};
    if (saved.firstQ != range.firstQ || saved.lastQ != range.lastQ || saved.cls != range.cls)
      throw UnusableCheckpoint("of another run (" + rangeText(saved) +
                               "; this run: " + rangeText(range) + ")");
    RangeProgress progress;
    progress.upper = readEnd(in, "upper");
    progress.lower = readEnd(in, "lower");
    // The upper end is counted first, and runningEnd() looks at upper alone, so this order must
    // hold before it is asked.
    if (progress.lower && !progress.upper) in.fail("the lower end is done before the upper one");
    progress.running = readCountState(in);
    in.endText();
    const count::CountState& running = progress.running;
    const RangeEnd end = progress.runningEnd();
    // With the lower end done, both are, and no count may be under way. Otherwise a begun count
    // must be of the first open end: for Q from 100 to 200 with upper done, its x must be 99. A
    // count not begun has nothing to compare.
    if (running.begun() &&
        (progress.lower || running.x != static_cast<UInt128>(countedX(range, end)) ||
         running.classes != classSetOf(range.cls)))
      throw UnusableCheckpoint("damaged: its count is not of this run's ends");
    return progress;
  } catch (const BadText& error) {
    throw UnusableCheckpoint(std::string("damaged: ") + error.what());
  }
}

}  // namespace series::checkpoint
