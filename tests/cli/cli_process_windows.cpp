// The child process on Windows: CreateProcess with a command line quoted as the C runtime
// splits it again, standard input from NUL, standard output and error to files.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli_process.hpp"

namespace cli_test {
namespace {

std::string temporaryPath(const char* what) {
  static std::atomic<int> counter{0};
  return (std::filesystem::temp_directory_path() /
          ("primecheck-cli-test-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(counter++) + "." + what))
      .string();
}

// One argument as the C runtime reads it back: within double quotes, a quote is \", and the
// backslashes just before a quote (or the closing one) are doubled.
std::string quoted(const std::string& argument) {
  std::string text = "\"";
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    text.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    text.push_back(c);
  }
  text.append(2 * backslashes, '\\');
  text.push_back('"');
  return text;
}

HANDLE inheritable(const std::string& path, DWORD access, DWORD creation) {
  SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, TRUE};
  return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes,
                     creation, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string withoutCarriageReturns(std::string text) {
  std::string::size_type at = 0;
  while ((at = text.find("\r\n", at)) != std::string::npos) text.erase(at, 1), ++at;
  return text;
}

}  // namespace

// The environment is this process's: a Windows program takes its locale from the user's
// settings, not from variables such as LC_ALL.
Child startCli(const std::vector<std::string>& arguments, const std::vector<std::string>&,
               Output output, long) {
  Child child;
  child.outPath = output == Output::File ? temporaryPath("out") : "";
  child.errPath = temporaryPath("err");
  std::string commandLine = quoted(PRIMECHECK_CLI);
  for (const std::string& argument : arguments) {
    commandLine.push_back(' ');
    commandLine += quoted(argument);
  }

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
  startup.hStdOutput = output == Output::File
                           ? inheritable(child.outPath, GENERIC_WRITE, CREATE_ALWAYS)
                           : INVALID_HANDLE_VALUE;  // closed: the child has no standard output
  startup.hStdError = inheritable(child.errPath, GENERIC_WRITE, CREATE_ALWAYS);
  PROCESS_INFORMATION started{};
  // Under wine a process start fails now and then while the machine is busy (seen once in
  // many runs): try again a few times, and say why if it never starts.
  for (int attempt = 0; attempt < 5 && child.process == nullptr; ++attempt) {
    if (attempt > 0) Sleep(200);
    if (CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &started)) {
      CloseHandle(started.hThread);
      child.process = started.hProcess;
    }
  }
  if (child.process == nullptr)
    std::fprintf(stderr, "CreateProcess failed: error %lu\n",
                 static_cast<unsigned long>(GetLastError()));
  for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  return child;
}

Result finish(const Child& child) {
  Result result;
  if (child.process != nullptr) {
    WaitForSingleObject(child.process, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(child.process, &code)) result.status = static_cast<int>(code);
    CloseHandle(child.process);
  }
  if (!child.outPath.empty()) {
    result.out = withoutCarriageReturns(slurp(child.outPath));
    std::filesystem::remove(child.outPath);
  }
  result.err = withoutCarriageReturns(slurp(child.errPath));
  std::filesystem::remove(child.errPath);
  return result;
}

}  // namespace cli_test
