/*
 * Starts a program by fork and execve with its standard output sent to a file, a pipe, /dev/full
 * or nowhere, and later collects what it wrote. Starting returns at once with a Child that holds
 * the process id, the names of the temporary files and the reading end of the pipe. That Child
 * then goes to finish, which drains the pipe, waits for the exit and builds the Result. Give each
 * Child to finish once: it closes the pipe, reaps the process and removes the files.
 */
#include "cli_process.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace cli_test {
namespace {

bool isLocaleVariable(const char* entry) {
  // The equals sign keeps LANG= from matching other names that start with LANG, while LC_ covers
  // the whole family, LC_ALL included.
  return std::strncmp(entry, "LC_", 3) == 0 || std::strncmp(entry, "LANG=", 5) == 0 ||
         std::strncmp(entry, "LANGUAGE=", 9) == 0;
}

std::string temporaryPath(const char* what) {
  // The process id keeps test processes that run at once apart, the counter the calls within one.
  // Only a name is made here; the child creates the file.
  static std::atomic<int> counter{0};
  return (std::filesystem::temp_directory_path() /
          ("primecheck-cli-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
           "." + what))
      .string();
}

}  // namespace

Child startCli(const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment, Output output, long fileSizeLimit) {
  return startProgram(PRIMECHECK_CLI, arguments, environment, output, fileSizeLimit);
}

Child startProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment, Output output, long fileSizeLimit) {
  Child child;
  child.errPath = temporaryPath("err");

  // Everything the child needs is made before fork.
  std::vector<std::string> argumentStore = {program};
  argumentStore.insert(argumentStore.end(), arguments.begin(), arguments.end());
  // The pointers are taken only once the store is complete: a later insertion could move the
  // strings and leave argv dangling. The same holds for envp below.
  std::vector<char*> argv;
  for (std::string& argument : argumentStore) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> environmentStore;
  for (char** entry = environ; *entry; ++entry) {
    if (!isLocaleVariable(*entry)) environmentStore.emplace_back(*entry);
  }
  environmentStore.insert(environmentStore.end(), environment.begin(), environment.end());
  std::vector<char*> envp;
  for (std::string& entry : environmentStore) envp.push_back(entry.data());
  envp.push_back(nullptr);

  // An empty outPath tells finish that there is no output file to read or remove.
  child.outPath = output == Output::File || output == Output::NearLimit ? temporaryPath("out") : "";
  // 268435456 - 128 = 268435328: writing starts there, so 128 bytes fit under the default limit. A
  // different fileSizeLimit would change that room.
  if (output == Output::NearLimit) child.outStart = kFileSizeLimit - kRoomLeft;

  int pipeEnds[2] = {-1, -1};
  if (output == Output::Pipe && ::pipe2(pipeEnds, O_CLOEXEC) != 0) return child;

  child.pid = ::fork();
  if (child.pid != 0) {
    // The parent must give up its copy of the writing end, or its reads would never meet the end
    // of the output.
    if (output == Output::Pipe) {
      ::close(pipeEnds[1]);
      child.outPipe = pipeEnds[0];
    }
    return child;
  }

  // The child: only async-signal-safe calls until execve.
  const rlimit fileSize{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
  ::setrlimit(RLIMIT_FSIZE, &fileSize);
  ::signal(SIGINT, SIG_DFL);
  ::signal(SIGTERM, SIG_DFL);
  // Opened close-on-exec: only the copies dup2 makes reach the program.
  ::dup2(::open("/dev/null", O_RDONLY | O_CLOEXEC), 0);
  ::dup2(::open(child.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600), 2);
  if (output == Output::Closed) {
    ::close(1);
  } else if (output == Output::Pipe) {
    ::dup2(pipeEnds[1], 1);
  } else if (output == Output::NearLimit) {
    // A sparse file: the bytes before the room left take no disk.
    const int out = ::open(child.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // Exit status 126 marks a failed preparation of the file, 127 below a failed execve.
    if (::ftruncate(out, child.outStart) != 0 || ::lseek(out, child.outStart, SEEK_SET) < 0)
      ::_exit(126);
    ::dup2(out, 1);
  } else {
    const int out = output == Output::Full ? ::open("/dev/full", O_WRONLY | O_CLOEXEC)
                                           : ::open(child.outPath.c_str(),
                                                    O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(out, 1);
  }
  ::execve(argv[0], argv.data(), envp.data());
  ::_exit(127);
}

Result finish(const Child& child) {
  Result result;
  // The pipe is emptied before waitpid: a child blocked on a full pipe would never exit, and both
  // sides would wait for ever.
  if (child.outPipe >= 0) {
    char buffer[1 << 16];
    ssize_t got = 0;
    while ((got = ::read(child.outPipe, buffer, sizeof buffer)) > 0)
      result.out.append(buffer, static_cast<std::size_t>(got));
    ::close(child.outPipe);
  }
  int raw = 0;
  ::waitpid(child.pid, &raw, 0);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
  if (!child.outPath.empty()) {
    std::ifstream file(child.outPath, std::ios::binary);
    // Skips the hole before outStart, so that out holds the child's own bytes alone.
    file.seekg(child.outStart);
    std::ostringstream text;
    text << file.rdbuf();
    result.out = text.str();
    std::filesystem::remove(child.outPath);
  }
  result.err = slurp(child.errPath);
  std::filesystem::remove(child.errPath);
  return result;
}

}  // namespace cli_test
