// A slice's state goes as it is held: the finished flags of the summed terms as bits, the kept
// chunk counts of the slice's own chunks with their indices, each merged run of segments with
// its base and signs per sieving prime. Each part's fields are listed once, for both directions.
#include "count/team/team_messages.hpp"

#include <algorithm>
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

// The fields of each part of a message, listed once for both directions: Channel is a
// MessageWriter (and the parts const) or a MessageReader. A list's length is bounded by limit
// when read, so that a damaged message cannot make a reader allocate wildly.
template <typename Channel, typename Values>
void transferEach(Channel& channel, Values& values) {
  for (auto& value : values) channel.field(value);
}

template <typename Channel, typename List>
void transferLength(Channel& channel, List& list, std::size_t limit) {
  std::size_t length = list.size();
  channel.bounded(length, limit);
  if constexpr (Channel::kReads) list.resize(length);
}

// The finished flags as bits, 64 to a word, then the sums.
template <typename Channel, typename Term>
void transferSummed(Channel& channel, Term& term, std::size_t limit) {
  transferLength(channel, term.finished, limit);
  for (std::size_t i = 0; i < term.finished.size(); i += 64) {
    const std::size_t end = std::min(i + 64, term.finished.size());
    std::uint64_t bits = 0;
    for (std::size_t j = i; j < end; ++j) bits |= std::uint64_t{term.finished[j]} << (j - i);
    channel.field(bits);
    if constexpr (Channel::kReads)
      for (std::size_t j = i; j < end; ++j) term.finished[j] = ((bits >> (j - i)) & 1) != 0;
  }
  transferEach(channel, term.sum);
}

template <typename Channel, typename Term>
void transferMerged(Channel& channel, Term& term, std::size_t limit) {
  channel.field(term.segments);
  channel.field(term.firstSegment);
  channel.field(term.nextSegment);
  if constexpr (Channel::kReads)
    if (term.firstSegment > term.nextSegment || term.nextSegment > term.segments)
      throw std::invalid_argument("a share's sieved leaves lie outside their segments");
  transferEach(channel, term.total);
  transferLength(channel, term.base, limit);
  for (auto& counts : term.base) transferEach(channel, counts);
  transferLength(channel, term.signs, limit);
  for (auto& signs : term.signs) transferEach(channel, signs);
}

template <typename Channel, typename Counts>
void transferChunkCounts(Channel& channel, Counts& counts) {
  transferEach(channel, counts.qCount);
  transferEach(channel, counts.pCount);
  transferEach(channel, counts.upper);
  transferEach(channel, counts.lower);
}

// The number of tasks, then the results there are, each with its task's index.
template <typename Channel, typename Term>
void transferKept(Channel& channel, Term& term, std::size_t limit) {
  transferLength(channel, term.results, limit);
  std::size_t present = 0;
  for (const auto& result : term.results) present += result.has_value();
  channel.bounded(present, term.results.size());
  if constexpr (Channel::kReads) {
    for (std::size_t k = 0; k < present; ++k) {
      std::size_t index = 0;
      channel.bounded(index, term.results.size() - 1);
      transferChunkCounts(channel, term.results[index].emplace());
    }
  } else {
    for (std::size_t i = 0; i < term.results.size(); ++i) {
      if (!term.results[i]) continue;
      channel.bounded(i, 0);
      transferChunkCounts(channel, *term.results[i]);
    }
  }
}

template <typename Channel, typename Request>
void transferRequest(Channel& channel, Request& request) {
  channel.field(request.x);
  channel.field(request.y);
  channel.bounded(request.classes, kAllClasses);
  channel.bounded(request.planWorkers, kMostPlanWorkers);
  channel.bounded(request.slices, kMostPlanWorkers);
  channel.bounded(request.wide, 1);
}

template <typename Channel, typename State>
void transferSlice(Channel& channel, State& state, std::size_t limit) {
  channel.field(state.x);
  channel.field(state.y);
  channel.bounded(state.classes, kAllClasses);
  channel.bounded(state.planWorkers, kMostPlanWorkers);
  channel.bounded(state.slice.index, kMostPlanWorkers);
  channel.bounded(state.slice.count, kMostPlanWorkers);
  transferSummed(channel, state.ordinaryLeaves, limit);
  transferSummed(channel, state.easyLeaves, limit);
  transferMerged(channel, state.sievedLeaves, limit);
  transferLength(channel, state.sievedRuns, limit);
  for (auto& run : state.sievedRuns) transferMerged(channel, run, limit);
  transferKept(channel, state.twoPrimeProducts, limit);
}

}  // namespace

CountMessage requestMessage(const CountRequest& request) {
  MessageWriter out;
  out.word(kRequestFormat);
  transferRequest(out, request);
  return out.take();
}

CountRequest readRequest(const CountMessage& message) {
  MessageReader in(message);
  requireFormat(in, kRequestFormat, "request");
  CountRequest request;
  transferRequest(in, request);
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
  transferSlice(out, state, 0);
  return out.take();
}

CountState readSlice(const CountMessage& message) {
  // No list holds more entries than the message has bits.
  const std::size_t limit = message.size() * 8;
  MessageReader in(message);
  requireFormat(in, kSliceFormat, "share's state");
  CountState state;
  transferSlice(in, state, limit);
  in.expectEnd();
  return state;
}

}  // namespace series::count
