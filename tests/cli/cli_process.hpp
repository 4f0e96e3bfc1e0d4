// Runs primecheck-cli as a child process: exact arguments (any bytes), a chosen locale, standard
// output to a file, to /dev/full or closed. The child may write at most kFileSizeLimit bytes,
// so a run that does not stop fails instead of filling the disk. On Windows
// (cli_process_windows.cpp) the child starts by CreateProcess with its standard handles on
// files; there is no /dev/full nor a file size limit, and the CR LF line ends are read as LF.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace cli_test {

inline constexpr long kFileSizeLimit = 256L << 20;

// NearLimit: standard output to a file that the child's size limit lets grow by kRoomLeft bytes
// only, like a disk that fills (POSIX only); Result::out is what the child wrote. Pipe: into a
// pipe whose reading end the test holds (Child::outPipe, POSIX only); finish reads the rest.
enum class Output { File, Full, Closed, NearLimit, Pipe };
inline constexpr long kRoomLeft = 128;

struct Result {
  int status = -1;  // the exit status, or -1 when the child did not exit normally
  int signal = 0;   // the signal that ended the child, if one did (POSIX only)
  std::string out;
  std::string err;
};

// A child with the environment of this process less its locale variables, plus environment.
struct Child {
#ifdef _WIN32
  void* process = nullptr;  // the process handle
#else
  pid_t pid = -1;
  int outPipe = -1;
#endif
  long outStart = 0;  // where the child's output starts in its file
  std::string outPath;
  std::string errPath;
};

// fileSizeLimit: the largest file the child may write, in bytes (POSIX only).
Child startCli(const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment, Output output,
               long fileSizeLimit = kFileSizeLimit);
// The same for another program, mpirun say (POSIX only).
Child startProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment, Output output,
                   long fileSizeLimit = kFileSizeLimit);
// Waits for the child and reads what it wrote; removes its files.
Result finish(const Child& child);

inline Result runCli(const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment = {"LC_ALL=C"},
                     Output output = Output::File) {
  return finish(startCli(arguments, environment, output));
}

// Everything in the file, as bytes.
inline std::string slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Polls until done() holds, for at most limit; whether it held.
template <typename Done>
bool waitFor(Done done, std::chrono::milliseconds limit = std::chrono::minutes(1)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace cli_test
