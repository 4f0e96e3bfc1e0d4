// primecheck-cli built with MPI. Under mpirun, rank 0 is the program as the plain build runs it,
// and the other ranks share its prime counts (mpi_count_team.hpp); started alone it is the
// plain program.
#include <mpi.h>

#include <clocale>
#include <csignal>
#include <cstdlib>

#include "cli_options.hpp"
#include "mpi_count_team.hpp"
#include "program.hpp"
#include "stop_signals.hpp"

namespace {

// --threads of the command line, which every rank is given; 0 (one per core) when it does not
// parse, since rank 0 then ends at once with the usage error.
unsigned threadsOption(int argc, char** argv) {
  const cli::ParseResult parsed = cli::parseCommandLine(argc, argv);
  return parsed.options ? parsed.options->threads : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "");
  // A file that reaches its size limit fails its write, reported as any write error.
  std::signal(SIGXFSZ, SIG_IGN);
  // Only the main thread calls MPI: the engine's workers never see it.
  int provided = 0;
  MPI_Init_thread(&argc, &argv, MPI_THREAD_FUNNELED, &provided);
  int rank = 0;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  int status = 0;
  if (rank != 0) {
    status = cli::serveCountTeam(threadsOption(argc, argv));
  } else {
    cli::MpiCountTeam team;
    // A signal that stops another rank stops this one's run too, with its status and stop line.
    cli::StopSignals::listenToOthers([&team] { return team.stopOfAMember(); });
    status = cli::runProgram(argc, argv, {}, cli::makeOutputEncoder, &team);
    cli::StopSignals::listenToOthers({});
    team.end();
  }
  // mpirun stops a job by SIGTERM to every rank and kills them a second later, and meanwhile
  // MPI_Finalize waits for ranks that are stopping too: a rank that has written all it had to
  // leaves without it.
  if (cli::StopSignals::received() == SIGTERM) std::_Exit(status);
  MPI_Finalize();
  return status;
}
