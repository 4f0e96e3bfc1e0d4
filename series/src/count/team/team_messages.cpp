// A slice's state goes as it is held: the finished flags of the summed terms as bits, the kept
// chunk counts of the slice's own chunks with their indices, each merged run of segments with
// its base and signs per sieving prime.
#include "count/team/team_messages.hpp"

#include <stdexcept>

#include "count/plan/tuning.hpp"
#include "count/team/message_bytes.hpp"

namespace series::count {
namespace {

// Changes whenever a message's layout does.
constexpr std::uint64_t kRequestFormat = 0x7072636b'72657101;  // "prck", "req", 1
constexpr std::uint64_t kSliceFormat = 0x7072636b'73687203;    // "prck", "shr", 3

void requireFormat(MessageReader& in, std::uint64_t format, const char* what) {
  if (in.word() != format)
    throw std::invalid_argument(std::string("not a ") + what + " of this build's count");
}

template <typename Array>
void writeSigned(MessageWriter& out, const Array& values) {
  for (const auto v : values) out.signedWide(v);
}

void writeSummed(MessageWriter& out, const SummedTermState& term) {
  out.word(term.finished.size());
  for (std::size_t i = 0; i < term.finished.size(); i += 64) {
    std::uint64_t bits = 0;
    for (std::size_t j = i; j < std::min(i + 64, term.finished.size()); ++j)
      bits |= std::uint64_t{term.finished[j]} << (j - i);
    out.word(bits);
  }
  writeSigned(out, term.sum);
}

SummedTermState readSummed(MessageReader& in, std::size_t limit) {
  SummedTermState term;
  term.finished.resize(in.size(limit));
  for (std::size_t i = 0; i < term.finished.size(); i += 64) {
    const std::uint64_t bits = in.word();
    for (std::size_t j = i; j < std::min(i + 64, term.finished.size()); ++j)
      term.finished[j] = ((bits >> (j - i)) & 1) != 0;
  }
  for (__int128& v : term.sum) v = in.signedWide();
  return term;
}

void writeMerged(MessageWriter& out, const MergedTermState& term) {
  out.word(term.segments);
  out.word(term.firstSegment);
  out.word(term.nextSegment);
  writeSigned(out, term.total);
  out.word(term.base.size());
  for (const auto& counts : term.base)
    for (const std::uint64_t v : counts) out.word(v);
  out.word(term.signs.size());
  for (const auto& signs : term.signs)
    for (const std::int64_t v : signs) out.word(static_cast<std::uint64_t>(v));
}

MergedTermState readMerged(MessageReader& in, std::size_t limit) {
  MergedTermState term;
  term.segments = in.word();
  term.firstSegment = in.word();
  term.nextSegment = in.word();
  if (term.firstSegment > term.nextSegment || term.nextSegment > term.segments)
    throw std::invalid_argument("a share's sieved leaves lie outside their segments");
  for (__int128& v : term.total) v = in.signedWide();
  term.base.resize(in.size(limit));
  for (auto& counts : term.base)
    for (std::uint64_t& v : counts) v = in.word();
  term.signs.resize(in.size(limit));
  for (auto& signs : term.signs)
    for (std::int64_t& v : signs) v = static_cast<std::int64_t>(in.word());
  return term;
}

void writeKept(MessageWriter& out, const KeptResultsState<ProductChunkCounts>& term) {
  out.word(term.results.size());
  std::uint64_t present = 0;
  for (const auto& r : term.results) present += r.has_value();
  out.word(present);
  for (std::size_t i = 0; i < term.results.size(); ++i) {
    if (!term.results[i]) continue;
    const ProductChunkCounts& c = *term.results[i];
    out.word(i);
    for (const std::uint64_t v : c.qCount) out.word(v);
    for (const std::uint64_t v : c.pCount) out.word(v);
    for (const UInt128 v : c.upper) out.wide(v);
    for (const UInt128 v : c.lower) out.wide(v);
  }
}

KeptResultsState<ProductChunkCounts> readKept(MessageReader& in, std::size_t limit) {
  KeptResultsState<ProductChunkCounts> term;
  term.results.resize(in.size(limit));
  const std::size_t present = in.size(term.results.size());
  for (std::size_t k = 0; k < present; ++k) {
    const std::size_t i = in.size(term.results.size() - 1);
    ProductChunkCounts& c = term.results[i].emplace();
    for (std::uint64_t& v : c.qCount) v = in.word();
    for (std::uint64_t& v : c.pCount) v = in.word();
    for (UInt128& v : c.upper) v = in.wide();
    for (UInt128& v : c.lower) v = in.wide();
  }
  return term;
}

}  // namespace

CountMessage requestMessage(const CountRequest& request) {
  MessageWriter out;
  out.word(kRequestFormat);
  out.wide(request.x);
  out.word(request.y);
  out.word(request.classes);
  out.word(request.planWorkers);
  out.word(request.slices);
  out.word(request.wide ? 1 : 0);
  return out.take();
}

CountRequest readRequest(const CountMessage& message) {
  MessageReader in(message);
  requireFormat(in, kRequestFormat, "request");
  CountRequest request;
  request.x = in.wide();
  request.y = in.word();
  request.classes = static_cast<ClassSet>(in.size(kAllClasses));
  request.planWorkers = static_cast<unsigned>(in.size(kMostPlanWorkers));
  request.slices = static_cast<unsigned>(in.size(kMostPlanWorkers));
  request.wide = in.size(1) == 1;
  in.expectEnd();
  if (!isCountedX(request.x) || !isLegalY(request.x, request.y) || request.classes == 0 ||
      (!request.wide && request.x > ~std::uint64_t{0}) || request.planWorkers == 0 ||
      request.slices == 0)
    throw std::invalid_argument("a count request out of the count's range");
  return request;
}

CountMessage sliceMessage(const CountState& state) {
  if (state.modulus != kSeriesStep)
    throw std::invalid_argument("only a count of the classes mod 18 is shared");
  MessageWriter out;
  out.word(kSliceFormat);
  out.wide(state.x);
  out.word(state.y);
  out.word(state.classes);
  out.word(state.planWorkers);
  out.word(state.slice.index);
  out.word(state.slice.count);
  writeSummed(out, state.ordinaryLeaves);
  writeSummed(out, state.easyLeaves);
  writeMerged(out, state.sievedLeaves);
  out.word(state.sievedRuns.size());
  for (const MergedTermState& run : state.sievedRuns) writeMerged(out, run);
  writeKept(out, state.twoPrimeProducts);
  return out.take();
}

CountState readSlice(const CountMessage& message) {
  // No list holds more entries than the message has bits.
  const std::size_t limit = message.size() * 8;
  MessageReader in(message);
  requireFormat(in, kSliceFormat, "share's state");
  CountState state;
  state.x = in.wide();
  state.y = in.word();
  state.classes = static_cast<ClassSet>(in.size(kAllClasses));
  state.planWorkers = static_cast<unsigned>(in.size(kMostPlanWorkers));
  state.slice.index = static_cast<unsigned>(in.size(kMostPlanWorkers));
  state.slice.count = static_cast<unsigned>(in.size(kMostPlanWorkers));
  state.ordinaryLeaves = readSummed(in, limit);
  state.easyLeaves = readSummed(in, limit);
  state.sievedLeaves = readMerged(in, limit);
  state.sievedRuns.resize(in.size(limit));
  for (MergedTermState& run : state.sievedRuns) run = readMerged(in, limit);
  state.twoPrimeProducts = readKept(in, limit);
  in.expectEnd();
  return state;
}

}  // namespace series::count
