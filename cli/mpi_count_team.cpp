// Rank 0 sends each other rank the request (tag kRequest) and later, if it gives the count up,
// a drop (kDrop); every request gets exactly one reply (kReply): a kind byte, then the partial
// count or an error's text. Messages between two ranks arrive in the order sent, so a drop that
// crosses a reply already under way reaches the rank before any later request, and it discards
// it. At the end rank 0 sends kEnd. A rank stopped by a signal of its own replies Stopped with
// the signal's number: rank 0 takes that reply while it counts its own part too, and stops as if
// the signal had come to it, so that a stop that reaches one rank ends the job.
#include "mpi_count_team.hpp"

#include <mpi.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "stop_signals.hpp"

namespace cli {
namespace {

enum Tag : int { kRequest = 1, kDrop = 2, kEnd = 3, kReply = 4 };
enum class ReplyKind : std::uint8_t { Done, Stopped, Failed };

constexpr int kLeader = 0;
// Waits within a count poll MPI this often, a thousand cheap calls a second; a rank waiting for
// the next count, perhaps for hours, ten times less often (measured: 1.7 % of a core at 1 ms).
constexpr auto kPollPause = std::chrono::milliseconds(1);
constexpr auto kIdlePause = std::chrono::milliseconds(10);

int worldRank() {
  int rank = 0;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  return rank;
}

int worldSize() {
  int size = 1;
  MPI_Comm_size(MPI_COMM_WORLD, &size);
  return size;
}

int byteCount(std::size_t size) {
  if (size > static_cast<std::size_t>(INT_MAX))
    throw std::length_error("a count's message exceeds MPI's 2 GiB");
  return static_cast<int>(size);
}

// A small message (a request, a drop, the end): MPI sends it eagerly, without waiting.
void sendSmall(const series::CountMessage& bytes, int rank, int tag) {
  MPI_Send(bytes.data(), byteCount(bytes.size()), MPI_BYTE, rank, tag, MPI_COMM_WORLD);
}

series::CountMessage textOf(std::string_view text) { return {text.begin(), text.end()}; }

struct Message {
  int source = 0;
  int tag = 0;
  series::CountMessage bytes;
};

// The next message from source with tag, if one has arrived.
std::optional<Message> tryReceive(int source, int tag) {
  int arrived = 0;
  MPI_Status status;
  MPI_Iprobe(source, tag, MPI_COMM_WORLD, &arrived, &status);
  if (!arrived) return std::nullopt;
  int size = 0;
  MPI_Get_count(&status, MPI_BYTE, &size);
  Message message{status.MPI_SOURCE, status.MPI_TAG, series::CountMessage(size)};
  MPI_Recv(message.bytes.data(), size, MPI_BYTE, status.MPI_SOURCE, status.MPI_TAG, MPI_COMM_WORLD,
           MPI_STATUS_IGNORE);
  return message;
}

// The other ranks' slice: stopped by a signal or by any message from the leader, which during
// a count can only be its drop (left for the idle loop to take).
class LeaderWatch final : public series::ProgressObserver {
 public:
  void progress(double) override {}
  bool stopRequested() override {
    if (StopSignals::received() != 0) return true;
    int arrived = 0;
    MPI_Iprobe(kLeader, MPI_ANY_TAG, MPI_COMM_WORLD, &arrived, MPI_STATUS_IGNORE);
    return arrived != 0;
  }
};

series::CountMessage replyOf(ReplyKind kind, const void* payload = nullptr, std::size_t size = 0) {
  series::CountMessage reply(size + 1);
  reply[0] = static_cast<std::uint8_t>(kind);
  if (size > 0) std::memcpy(reply.data() + 1, payload, size);
  return reply;
}

series::CountMessage sliceReply(const series::CountMessage& request, int rank, unsigned threads) {
  try {
    LeaderWatch watch;
    const auto partial = series::countSlice(request, static_cast<unsigned>(rank), threads, &watch);
    if (!partial) {
      // Stopped by a signal here, or by the leader's drop (no signal).
      const auto signal = static_cast<std::uint8_t>(StopSignals::received());
      return signal != 0 ? replyOf(ReplyKind::Stopped, &signal, 1) : replyOf(ReplyKind::Stopped);
    }
    return replyOf(ReplyKind::Done, partial->data(), partial->size());
  } catch (const std::exception& error) {
    const std::string text = error.what();
    return replyOf(ReplyKind::Failed, text.data(), text.size());
  }
}

// A reply may be large: sent without blocking, then polled, so that the wait does not spin.
void sendReply(const series::CountMessage& reply) {
  MPI_Request pending;
  MPI_Isend(reply.data(), byteCount(reply.size()), MPI_BYTE, kLeader, kReply, MPI_COMM_WORLD,
            &pending);
  for (int done = 0;;) {
    MPI_Test(&pending, &done, MPI_STATUS_IGNORE);
    if (done) return;
    std::this_thread::sleep_for(kPollPause);
  }
}

}  // namespace

struct MpiCountTeam::Reply {
  int rank;
  ReplyKind kind;
  series::CountMessage payload;
};

MpiCountTeam::MpiCountTeam()
    : members_(static_cast<unsigned>(worldSize())), busy_(static_cast<std::size_t>(members_)) {}

MpiCountTeam::~MpiCountTeam() { end(); }

void MpiCountTeam::start(const series::CountMessage& request) {
  for (unsigned rank = 1; rank < members_; ++rank) {
    sendSmall(request, static_cast<int>(rank), kRequest);
    busy_[rank] = true;
  }
}

std::optional<MpiCountTeam::Reply> MpiCountTeam::tryReceiveReply() {
  if (!early_.empty()) {
    Reply reply = std::move(early_.front());
    early_.erase(early_.begin());
    return reply;
  }
  return receiveReply();
}

std::optional<MpiCountTeam::Reply> MpiCountTeam::receiveReply() {
  std::optional<Message> message = tryReceive(MPI_ANY_SOURCE, kReply);
  if (!message) return std::nullopt;
  busy_[static_cast<std::size_t>(message->source)] = false;
  if (message->bytes.empty() || message->bytes[0] > static_cast<std::uint8_t>(ReplyKind::Failed))
    return Reply{message->source, ReplyKind::Failed, textOf("a reply that cannot be read")};
  const auto kind = static_cast<ReplyKind>(message->bytes[0]);
  message->bytes.erase(message->bytes.begin());
  if (kind == ReplyKind::Stopped && message->bytes.size() == 1 && memberSignal_ == 0)
    memberSignal_ = message->bytes[0];
  return Reply{message->source, kind, std::move(message->bytes)};
}

bool MpiCountTeam::anyBusy() const {
  return !early_.empty() || std::find(busy_.begin(), busy_.end(), true) != busy_.end();
}

int MpiCountTeam::stopOfAMember() {
  // The replies that came meanwhile are kept, in order, for collect() or drop().
  if (memberSignal_ == 0 && std::find(busy_.begin(), busy_.end(), true) != busy_.end())
    while (std::optional<Reply> reply = receiveReply()) early_.push_back(std::move(*reply));
  return memberSignal_;
}

std::optional<std::vector<series::CountMessage>> MpiCountTeam::collect(
    series::ProgressObserver* observer) {
  std::vector<series::CountMessage> partials(members_ - 1);
  bool stopped = false;
  std::string failure;
  auto nextStopCheck = std::chrono::steady_clock::now() + series::kObserverPeriod;
  while (anyBusy()) {
    if (std::optional<Reply> reply = tryReceiveReply()) {
      if (reply->kind == ReplyKind::Done) {
        partials[static_cast<std::size_t>(reply->rank) - 1] = std::move(reply->payload);
        continue;
      }
      // The others' partials are of no use now: they drop the count, and their replies are
      // still taken so that nothing is left under way.
      if (!stopped && failure.empty()) sendDrops();
      if (reply->kind == ReplyKind::Stopped) stopped = true;
      if (reply->kind == ReplyKind::Failed && failure.empty())
        failure = "rank " + std::to_string(reply->rank) + ": " +
                  std::string(reply->payload.begin(), reply->payload.end());
      continue;
    }
    if (observer && !stopped && failure.empty() &&
        std::chrono::steady_clock::now() >= nextStopCheck) {
      nextStopCheck = std::chrono::steady_clock::now() + series::kObserverPeriod;
      if (observer->stopRequested()) {
        stopped = true;
        sendDrops();
      }
    }
    std::this_thread::sleep_for(kPollPause);
  }
  if (!failure.empty()) throw std::runtime_error(failure);
  if (stopped) return std::nullopt;
  return partials;
}

void MpiCountTeam::sendDrops() noexcept {
  for (unsigned rank = 1; rank < members_; ++rank)
    if (busy_[rank]) sendSmall({}, static_cast<int>(rank), kDrop);
}

void MpiCountTeam::drop() noexcept {
  sendDrops();
  while (anyBusy())
    if (!tryReceiveReply()) std::this_thread::sleep_for(kPollPause);
}

void MpiCountTeam::end() noexcept {
  if (ended_) return;
  ended_ = true;
  drop();
  for (unsigned rank = 1; rank < members_; ++rank) sendSmall({}, static_cast<int>(rank), kEnd);
}

int serveCountTeam(unsigned threads) {
  const StopSignals signals;
  const int rank = worldRank();
  for (;;) {
    std::optional<Message> message;
    while (!(message = tryReceive(kLeader, MPI_ANY_TAG))) std::this_thread::sleep_for(kIdlePause);
    if (message->tag == kEnd) return 0;
    // A drop that crossed this rank's reply finds it idle: there is nothing left to drop.
    if (message->tag != kRequest) continue;
    sendReply(sliceReply(message->bytes, rank, threads));
  }
}

}  // namespace cli
