// primecheck-cli built with MPI, under mpirun with two and three ranks: count-only runs write the
// protocol the same program writes alone, and their counts over the six residues add up to
// libprimecount's π; a stop, through mpirun or on rank 0 alone, leaves the stop line and no rank
// behind; a usage error on rank 0 ends the others too. Only standard output is compared: mpirun
// adds its own lines on standard error when a rank ends with a status other than 0.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <primecount.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_process.hpp"

namespace cli_test {
namespace {

// Shared memory between the ranks, all on this machine; a third rank shares two cores.
const std::vector<std::string> kMpirunOptions = {"--oversubscribe", "--mca", "btl", "self,vader"};
// mpirun kills the ranks one second after it hands them a stop unless told to wait longer: a
// loaded machine may need more than that to write the stop line, as docs/mpi.md tells users.
// Only for the stops: mpirun also waits that long before it ends after a rank's error.
const std::string kStopGrace = "OMPI_MCA_odls_base_sigkill_timeout=10";
const std::vector<std::string> kEnvironment = {"LC_ALL=C", "OMPI_ALLOW_RUN_AS_ROOT=1",
                                               "OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1"};
const std::string kPrimeLikeCount = "Похожих на простые числа из выборки - ";
const std::string kStopLine = "Расчет остановлен: обработано чисел - ";

std::vector<std::string> underMpirun(int ranks, const std::vector<std::string>& arguments) {
  std::vector<std::string> all = {"-np", std::to_string(ranks)};
  all.insert(all.end(), kMpirunOptions.begin(), kMpirunOptions.end());
  all.push_back(PRIMECHECK_CLI);
  all.insert(all.end(), arguments.begin(), arguments.end());
  return all;
}

Child startUnderMpirun(int ranks, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& extraEnvironment = {}) {
  std::vector<std::string> environment = kEnvironment;
  environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
  return startProgram(PRIMECHECK_MPIRUN, underMpirun(ranks, arguments), environment, Output::File);
}

std::uint64_t primeLikeCount(const std::string& protocol) {
  const std::size_t at = protocol.find(kPrimeLikeCount);
  if (at == std::string::npos) return ~std::uint64_t{0};
  return std::stoull(protocol.substr(at + kPrimeLikeCount.size()));
}

struct Range {
  std::int64_t firstX, lastX;
};

// Over the six residues the runs count the primes from 18·firstX to 18·lastX + 17, less 2 and
// 3, plus Q = 1 when the range starts at X = 0.
std::int64_t primesOverAllResidues(const Range& range) {
  const std::int64_t upper = primecount::pi(18 * range.lastX + 17);
  if (range.firstX == 0) return upper - 2 + 1;
  return upper - primecount::pi(18 * range.firstX - 1);
}

// Two and three ranks take turns over the residues and the ranges, so that each residue and
// each range meets both splits (every mpirun start costs most of a second).
TEST(MpiCli, CountOnlyRunsMatchTheProgramAloneAndPrimecount) {
  // Q up to about 10^9, 3·10^10 and 10^12, and a range whose two ends are both large.
  const Range ranges[] = {
      {0, 55'555'555}, {0, 1'666'666'666}, {0, 55'555'555'555}, {30'000'000'000, 55'555'555'555}};
  const int residues[] = {1, 5, 7, 11, 13, 17};
  for (std::size_t r = 0; r < std::size(ranges); ++r) {
    const Range& range = ranges[r];
    std::int64_t total = 0;
    for (std::size_t i = 0; i < std::size(residues); ++i) {
      const int ranks = 2 + static_cast<int>((r + i) % 2);
      const std::vector<std::string> arguments = {
          "--start",   std::to_string(range.firstX), "--end",     std::to_string(range.lastX),
          "--residue", std::to_string(residues[i]),  "--threads", "1"};
      SCOPED_TRACE(arguments[1] + " … " + arguments[3] + ", A = " + arguments[5] + ", " +
                   std::to_string(ranks) + " ranks");
      const Result alone = runCli(arguments, kEnvironment);
      ASSERT_EQ(alone.status, 0) << alone.err;
      ASSERT_NE(primeLikeCount(alone.out), ~std::uint64_t{0}) << alone.out;
      total += static_cast<std::int64_t>(primeLikeCount(alone.out));
      const Result shared = finish(startUnderMpirun(ranks, arguments));
      EXPECT_EQ(shared.status, 0) << shared.err;
      EXPECT_EQ(shared.out, alone.out);
    }
    EXPECT_EQ(total, primesOverAllResidues(range)) << range.firstX << " … " << range.lastX;
  }
}

// The processes whose environment holds entry (mpirun and its ranks carry the test's marker).
std::vector<pid_t> processesWith(const std::string& entry, const std::string& also = "") {
  std::vector<pid_t> found;
  DIR* proc = ::opendir("/proc");
  while (const dirent* item = proc ? ::readdir(proc) : nullptr) {
    const pid_t pid = static_cast<pid_t>(std::atoi(item->d_name));
    if (pid <= 0) continue;
    std::ifstream file("/proc/" + std::string(item->d_name) + "/environ", std::ios::binary);
    const std::string environment{std::istreambuf_iterator<char>(file), {}};
    auto holds = [&](const std::string& wanted) {
      return wanted.empty() || environment.find('\0' + wanted + '\0') != std::string::npos ||
             environment.rfind(wanted + '\0', 0) == 0;
    };
    if (holds(entry) && holds(also)) found.push_back(pid);
  }
  if (proc) ::closedir(proc);
  return found;
}

// The processor time a process has used so far, in seconds.
double cpuSeconds(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  const std::string stat{std::istreambuf_iterator<char>(file), {}};
  // Past the command's parentheses: state is field 3, utime and stime are fields 14 and 15.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i >= 14) ticks += std::stod(field);
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// How long a rank may take to start, or to get to work.
constexpr std::chrono::seconds kRankLimit{30};

// A count that takes minutes on three ranks, stopped once every rank is at work: by SIGINT to
// mpirun, as Ctrl-C sends it (mpirun hands every rank SIGTERM and kills them a second later),
// by SIGINT to rank 0 alone, which must end the others by itself, and by SIGINT or SIGHUP to
// rank 1 alone, which rank 0 must hear of while it counts its own part (it used to count that
// part to its end, minutes, and end with status 128). A rank at work has used half a second of
// processor time; one that only waits for rank 0 uses a few milliseconds a second.
TEST(MpiCli, StopEndsEveryRankAndKeepsTheStopLine) {
  static std::atomic<int> runs{0};
  struct Stop {
    const char* name;
    int target;  // -1: mpirun, else the rank
    int signal;
  };
  for (const Stop stop :
       {Stop{"SIGINT to mpirun", -1, SIGINT}, Stop{"SIGINT to rank 0", 0, SIGINT},
        Stop{"SIGINT to rank 1", 1, SIGINT}, Stop{"SIGHUP to rank 1", 1, SIGHUP}}) {
    SCOPED_TRACE(stop.name);
    const std::string marker =
        "PRIMECHECK_MPI_TEST=" + std::to_string(::getpid()) + "-" + std::to_string(runs++);
    const Child child = startUnderMpirun(3, {"--start", "0", "--end", "1e17", "--threads", "1"},
                                         {marker, kStopGrace});
    // A rank's environment names it from its start (a process mpirun has forked and not yet
    // started the program in shows mpirun's).
    std::vector<pid_t> ranks;
    for (const char* rank : {"0", "1", "2"}) {
      std::vector<pid_t> found;
      ASSERT_TRUE(waitFor(
          [&] {
            found = processesWith(marker, std::string("OMPI_COMM_WORLD_RANK=") + rank);
            return found.size() == 1;
          },
          kRankLimit))
          << "rank " << rank;
      ranks.push_back(found[0]);
    }
    EXPECT_TRUE(waitFor(
        [&] {
          return std::all_of(ranks.begin(), ranks.end(),
                             [](pid_t pid) { return cpuSeconds(pid) >= 0.5; });
        },
        kRankLimit))
        << "a rank did not take part in the count";
    const auto stopped = std::chrono::steady_clock::now();
    ::kill(stop.target < 0 ? child.pid : ranks[static_cast<std::size_t>(stop.target)], stop.signal);
    const Result r = finish(child);
    const auto took = std::chrono::steady_clock::now() - stopped;
    // Loose, for a loaded machine (three ranks on two cores): the fault it catches is a rank
    // that waits for ever.
    EXPECT_LT(took, std::chrono::seconds(90));
    EXPECT_NE(r.out.find("\n" + kStopLine), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(kPrimeLikeCount), std::string::npos) << r.out;
    // The signal's own status, whichever rank it reached (mpirun passes SIGTERM on).
    if (stop.target >= 0) {
      EXPECT_EQ(r.status, 128 + stop.signal) << r.err;
    }
    EXPECT_TRUE(waitFor([&] { return processesWith(marker).empty(); }, std::chrono::seconds(5)));
  }
}

TEST(MpiCli, UsageErrorOnRankZeroEndsTheOthers) {
  const Result r = finish(startUnderMpirun(3, {"--residue", "4"}));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("primecheck-cli: --residue: '4' is not one of"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace cli_test
