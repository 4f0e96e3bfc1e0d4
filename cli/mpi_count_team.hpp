// The prime counts shared over the ranks of an MPI job. Rank 0 runs the program and leads
// (MpiCountTeam); every other rank serves it (serveCountTeam): it waits for a count's request,
// runs its slice with its own threads, sends the partial count back, and waits again until rank
// 0 says the end. Bytes go by MPI_Send and MPI_Recv; every wait polls with short sleeps, since
// Open MPI's blocking calls spin and would take a core from the ranks that count.
#pragma once

#include <optional>
#include <vector>

#include "series/count_team.hpp"

namespace cli {

class MpiCountTeam final : public series::CountTeam {
 public:
  // Within MPI_Init and MPI_Finalize, on rank 0 of MPI_COMM_WORLD.
  MpiCountTeam();
  ~MpiCountTeam() override;  // ends the other ranks, if end() was not called
  MpiCountTeam(const MpiCountTeam&) = delete;
  MpiCountTeam& operator=(const MpiCountTeam&) = delete;

  unsigned members() const override { return members_; }
  void start(const series::CountMessage& request) override;
  std::optional<std::vector<series::CountMessage>> collect(
      series::ProgressObserver* observer) override;
  void drop() noexcept override;

  // Tells the other ranks that no count follows; they leave serveCountTeam.
  void end() noexcept;

  // The signal that stopped another rank's part of a count, or 0: that rank replied that it
  // stopped, and this one stops as if the signal had come here. Polls the replies that have
  // come, which wait for collect() or drop().
  int stopOfAMember();

 private:
  struct Reply;
  std::optional<Reply> tryReceiveReply();  // the replies kept first, then a new one
  std::optional<Reply> receiveReply();     // a new one, if any: marks its rank idle
  bool anyBusy() const;
  void sendDrops() noexcept;

  unsigned members_;
  std::vector<bool> busy_;    // per rank: a request started and not yet answered
  std::vector<Reply> early_;  // replies taken by stopOfAMember, in the order they came
  int memberSignal_ = 0;
  bool ended_ = false;
};

// The loop of ranks 1 … N − 1 until rank 0 ends it; threads as --threads (0: one per core).
// SIGINT and SIGTERM stop the slice being counted (mpirun passes a stop on to every rank as
// SIGTERM); the rank then waits for rank 0's end like after any count. Writes nothing.
int serveCountTeam(unsigned threads);

}  // namespace cli
