// primecheck-cli as a new user meets it: output that must not be lost or reported as success,
// characters that must not garble the protocol or the terminal, errors that say what is wrong.
// One table; then the runs that need a signal or a terminal.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_process.hpp"

namespace cli_test {
namespace {

const std::string kHeader =
    " ----------------------------------------------- \n Протокол работы программы \n\n";
// The header in code page 1251.
const std::string kHeaderCp1251 =
    " ----------------------------------------------- \n \xCF\xF0\xEE"
    "\xF2\xEE\xEA\xEE\xEB \xF0\xE0\xE1\xEE\xF2\xFB \xEF\xF0\xEE\xE3"
    "\xF0\xE0\xEC\xEC\xFB \n\n";
const std::string kDiskFull = "primecheck-cli: write error: No space left on device\n";
const std::string kMoreInformation = "\nRun with --help for more information.\n";

const std::string kCheckpointForCountsOnly =
    "primecheck-cli: --checkpoint applies to count-only runs, without --detailed and "
    "--series-only" +
    kMoreInformation;

std::string separatorRefused(const std::string& shown) {
  return "primecheck-cli: --decimal-separator: '" + shown +
         "' cannot be the decimal separator; it must be one visible ASCII character other than "
         "a digit, +, -, E and e" +
         kMoreInformation;
}

std::string notOneOf(const std::string& option, const std::string& shown,
                     const std::string& allowed) {
  return "primecheck-cli: " + option + ": '" + shown + "' is not one of " + allowed +
         kMoreInformation;
}

std::string summary(const std::string& passed, const std::string& failed,
                    const std::string& share) {
  return "Похожих на простые числа из выборки - " + passed + "\nЧисел, не прошедших проверку - " +
         failed + "\nИсключений - " + share + " % \n";
}

std::string repeated(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

struct Case {
  std::string name;
  std::vector<std::string> arguments;
  std::string locale;  // LC_ALL
  Output output;
  int status;
  std::string out;
  std::string err;
};

std::vector<Case> cases() {
  std::string longText(100000, '1');
  longText[50000] = 'x';
  const std::string longTextShown = repeated("1", 90) + "…" + repeated("1", 25) + "x" +
                                    repeated("1", 25) + "…" + repeated("1", 90);
  std::vector<Case> table = {
      // A failed write stops the run at once, says why, and is never a success.
      {"full disk, detailed",
       {"--start", "0", "--end", "1e6", "--detailed"},
       "C",
       Output::Full,
       1,
       "",
       kDiskFull},
      {"full disk, a run of days",
       {"--start", "0", "--end", "1e12", "--detailed"},
       "C",
       Output::Full,
       1,
       "",
       kDiskFull},
      {"full disk, count only",
       {"--start", "0", "--end", "1e12"},
       "C",
       Output::Full,
       1,
       "",
       kDiskFull},
      {"closed output",
       {"--start", "0", "--end", "10"},
       "C",
       Output::Closed,
       1,
       "",
       "primecheck-cli: write error: Bad file descriptor\n"},
      {"help to a full disk", {"--help"}, "C", Output::Full, 1, "", kDiskFull},
      {"progress both on and off",
       {"--progress", "--no-progress"},
       "C",
       Output::File,
       2,
       "",
       "primecheck-cli: --progress excludes --no-progress" + kMoreInformation},
      {"version to a full disk", {"--version"}, "C", Output::Full, 1, "", kDiskFull},
      // Only a count keeps a state to go on from.
      {"checkpoint of a detailed run",
       {"--end", "1e12", "--detailed", "--checkpoint", "run.checkpoint"},
       "C",
       Output::File,
       2,
       "",
       kCheckpointForCountsOnly},
      {"checkpoint of a series",
       {"--series-only", "--checkpoint", "run.checkpoint"},
       "C",
       Output::File,
       2,
       "",
       kCheckpointForCountsOnly},
      {"checkpoint of a race",
       {"--race-table", "--to", "1e6", "--checkpoint", "run.checkpoint"},
       "C",
       Output::File,
       2,
       "",
       "primecheck-cli: --race-table is a race, not a run: --checkpoint does not go with it" +
           kMoreInformation},

      // Decimal separators that a number could hold are refused; the others are used.
      {"separator /",
       {"--start", "0", "--end", "5", "--decimal-separator", "/"},
       "C",
       Output::File,
       0,
       kHeader + "Похожих на простые числа из выборки - 4\nЧисел, не прошедших проверку - 2\n"
                 "Исключений - 33/3333333333333 % \n",
       ""},
      {"separator ;",
       {"--start", "1;5", "--end", "3", "--decimal-separator", ";", "--series-only"},
       "C",
       Output::File,
       0,
       kHeader + "Число - 28\nЧисло - 46\nЧисло - 64\n",
       ""},
  };
  for (const auto& [separator, shown] :
       std::vector<std::pair<std::string, std::string>>{{"5", "5"},
                                                        {"0", "0"},
                                                        {"e", "e"},
                                                        {"E", "E"},
                                                        {"-", "-"},
                                                        {"+", "+"},
                                                        {" ", " "},
                                                        {"\n", "\\x0a"},
                                                        {"\t", "\\x09"},
                                                        {"\x7f", "\\x7f"},
                                                        {"\x80", "\\x80"},
                                                        {",,", ",,"},
                                                        {"", ""}}) {
    table.push_back({"separator '" + shown + "'",
                     {"--start", "1", "--end", "3", "--decimal-separator", separator},
                     "C",
                     Output::File,
                     2,
                     "",
                     separatorRefused(shown)});
  }
  table.push_back({"separator é",
                   {"--decimal-separator", "é"},
                   "C.UTF-8",
                   Output::File,
                   2,
                   "",
                   separatorRefused("é")});
  const std::vector<Case> more = {
    // Errors that say what is wrong and what is allowed.
    {"encoding foo",
     {"--encoding", "foo"},
     "C",
     Output::File,
     2,
     "",
     notOneOf("--encoding", "foo", "utf-8, cp1251")},
    {"encoding 1",
     {"--encoding", "1"},
     "C",
     Output::File,
     2,
     "",
     notOneOf("--encoding", "1", "utf-8, cp1251")},
    {"residue abc",
     {"--residue", "abc"},
     "C",
     Output::File,
     2,
     "",
     notOneOf("--residue", "abc", "1, 5, 7, 11, 13, 17")},
    {"residue 5.0",
     {"--residue", "5.0"},
     "C",
     Output::File,
     2,
     "",
     notOneOf("--residue", "5.0", "1, 5, 7, 11, 13, 17")},
    {"residue 3",
     {"--residue", "3"},
     "C",
     Output::File,
     2,
     "",
     notOneOf("--residue", "3", "1, 5, 7, 11, 13, 17")},

    // Typed texts reach the terminal escaped and, when long, shortened around the fault.
    {"escape sequence in a bound",
     {"--start", "1\x1b[2J"},
     "C",
     Output::File,
     1,
     kHeader,
     "'1\\x1b[2J' is not a valid floating point value.\n"},
    {"100 000 characters",
     {"--start", longText},
     "C.UTF-8",
     Output::File,
     1,
     kHeader,
     "'" + longTextShown + "' is not a valid floating point value.\n"},
    {"escape sequence in an option",
     {"--encoding", "\x1b]0;title\x07"},
     "C",
     Output::File,
     2,
     "",
     notOneOf("--encoding", "\\x1b]0;title\\x07", "utf-8, cp1251")},
    {"escape sequence in an extra argument",
     {"extra\x1b[2J"},
     "C",
     Output::File,
     2,
     "",
     "primecheck-cli: unknown argument 'extra\\x1b[2J'" + kMoreInformation},

    // --encoding is for the protocol; messages follow the locale's character set.
    {"cp1251 protocol, UTF-8 message",
     {"--encoding", "cp1251", "--start", "12й"},
     "C.UTF-8",
     Output::File,
     1,
     kHeaderCp1251,
     "'12й' is not a valid floating point value.\n"},
    {"UTF-8 protocol, cp1251 message",
     {"--start", "12\xE9"},
     "ru_RU.CP1251",
     Output::File,
     1,
     kHeader,
     "'12\xE9' is not a valid floating point value.\n"},

    // Series-only mode takes bounds that are not whole; the check modes do not.
    {"series of 0.5 to 2",
     {"--start", "0.5", "--end", "2", "--series-only"},
     "C",
     Output::File,
     0,
     kHeader + "Число - 10\nЧисло - 28\nЧисло - 46\n",
     ""},
    {"series of 0,25 to 1",
     {"--start", "0,25", "--end", "1", "--series-only", "--residue", "5", "--decimal-separator",
      ","},
     "C",
     Output::File,
     0,
     kHeader + "Число - 9,5\nЧисло - 27,5\n",
     ""},
    {"series with whole bounds stays exact",
     {"--start", "1E15", "--end", "1000000000000000", "--series-only"},
     "C",
     Output::File,
     0,
     kHeader + "Число - 18000000000000001\n",
     ""},
    {"check mode of 0.5 to 2",
     {"--start", "0.5", "--end", "2"},
     "C",
     Output::File,
     1,
     kHeader,
     "'0.5' is not a whole number.\n"},

    // Long count-only runs take their count from prime counts at the range's ends; the
    // summaries are those of sieving every number.
    {"count-only, X from 0 to 10^10",
     {"--start", "0", "--end", "1e10"},
     "C",
     Output::File,
     0,
     kHeader + summary("1206155980", "8793844021", "87.9384402012062"),
     ""},
    {"count-only factor mode, 10^8 numbers from X = 10^9",
     {"--start", "1e9", "--end", "1.1e9", "--residue", "17", "--factors"},
     "C",
     Output::File,
     0,
     kHeader + summary("12678695", "87321306", "87.3213051267869"),
     ""},
    {"count-only, 10^8 numbers from X = 123456789012, comma",
     {"--start", "123456789012", "--end", "123556789012", "--residue", "5", "--decimal-separator",
      ","},
     "C",
     Output::File,
     0,
     kHeader + summary("10551300", "89448701", "89,448700105513"),
     ""},
#if !PRIMECHECK_BIG_NUMBERS
    {"count-only beyond 2^64 is out of range",
     {"--start", "0", "--end", "1.1e18"},
     "C",
     Output::File,
     1,
     kHeader,
     "'1.1e18' is out of range.\n"},
#endif
  };
  table.insert(table.end(), more.begin(), more.end());
  return table;
}

#ifdef _WIN32
// What a Windows run can be given: no /dev/full, no locale from LC_ALL, and arguments that reach
// the program in the ANSI code page, so only ASCII ones keep their bytes.
bool runsOnWindows(const Case& c) {
  if (c.output == Output::Full || c.locale != "C") return false;
  for (const std::string& argument : c.arguments) {
    for (const char byte : argument) {
      if (static_cast<unsigned char>(byte) >= 0x80) return false;
    }
  }
  return true;
}
#endif

TEST(CliEndToEnd, Table) {
  for (const Case& c : cases()) {
#ifdef _WIN32
    if (!runsOnWindows(c)) continue;
#endif
    const Result r = runCli(c.arguments, {"LC_ALL=" + c.locale}, c.output);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
  }
}

#ifndef _WIN32
// Signals and a pseudo-terminal are POSIX's; a Windows child meets neither.

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

bool hasOutput(const Child& child, std::uintmax_t atLeast = 1) {
  std::error_code error;
  const auto size = std::filesystem::file_size(child.outPath, error);
  return !error && size >= atLeast;
}

// A protocol that a signal cut short: the header, K whole lines for the numbers from the first
// one on, in order and none missing, then the stop line with that K and the run's N.
struct StoppedRun {
  std::vector<std::string> arguments;
  unsigned long long firstQ;
  bool seriesOnly;
  std::string total;
};

void expectStoppedProtocol(const StoppedRun& run, const std::string& out) {
  ASSERT_TRUE(out.ends_with('\n'))
      << out.substr(out.size() - std::min<std::size_t>(out.size(), 200));
  const std::vector<std::string> lines = splitLines(out);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[1], " Протокол работы программы ");
  const std::size_t numberLines = lines.size() - 4;
  for (std::size_t i = 0; i < numberLines; ++i) {
    const std::string q = std::to_string(run.firstQ + 18 * i);
    const std::string& line = lines[3 + i];
    if (run.seriesOnly) {
      ASSERT_EQ(line, "Число - " + q);
    } else {
      ASSERT_EQ(line.rfind("Число " + q + " ", 0), 0u) << line;
      ASSERT_TRUE(line.ends_with("простое") || line.ends_with("простое ") || line.ends_with("  ") ||
                  line.find(" и ") != std::string::npos)
          << line;
    }
  }
  EXPECT_EQ(lines.back(), "Расчет остановлен: обработано чисел - " + std::to_string(numberLines) +
                              " из " + run.total);
}

TEST(CliEndToEnd, SignalStopsTheRunAndKeepsEveryLineMade) {
  const StoppedRun run{{"--start", "1", "--end", "1e12", "--detailed"}, 19, false, "1000000000000"};
  for (const int signal : {SIGINT, SIGTERM}) {
    const Child child = startCli(run.arguments, {"LC_ALL=C"}, Output::File);
    ASSERT_TRUE(waitFor([&] { return hasOutput(child, 10000); }));
    ::kill(child.pid, signal);
    const Result r = finish(child);
    EXPECT_EQ(r.status, 128 + signal);
    EXPECT_EQ(r.err, "");
    expectStoppedProtocol(run, r.out);
  }
}

// coreutils' timeout sends its signal to the program and then to the program's group: two
// SIGINTs microseconds apart. A user's kill twice sends them a little further apart. The second
// must not end the program before the lines made and the stop line are written. Whether it
// comes while the run is stopping is a race, so each way is tried a number of times, in every
// kind of run (a count-only run stops between the tasks of its prime count).
TEST(CliEndToEnd, SecondSignalLosesNothing) {
  const std::vector<StoppedRun> runs = {
      {{"--start", "1", "--end", "1e12", "--detailed"}, 19, false, "1000000000000"},
      {{"--start", "1e16", "--end", "2e16", "--factors", "--detailed"},
       180000000000000001ull,
       false,
       "10000000000000001"},
      {{"--start", "1", "--end", "1e15", "--series-only"}, 19, true, "1000000000000000"},
      {{"--start", "0", "--end", "1e16"}, 1, false, "10000000000000001"},
  };
  // Back to back and a little apart; each gap lost the stop line in about half the runs when
  // the second signal had the default action.
  const std::chrono::microseconds gaps[] = {std::chrono::microseconds(0),
                                            std::chrono::microseconds(100),
                                            std::chrono::microseconds(2000)};
  constexpr int kTries = 12;
  for (const StoppedRun& run : runs) {
    for (int attempt = 0; attempt < kTries; ++attempt) {
      const auto gap = gaps[attempt % std::size(gaps)];
      const Child child = startCli(run.arguments, {"LC_ALL=C"}, Output::File);
      // The header's first line is written at once, so the run has its handler by then.
      ASSERT_TRUE(waitFor([&] { return hasOutput(child); }));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ::kill(child.pid, SIGINT);
      std::this_thread::sleep_for(gap);
      ::kill(child.pid, SIGINT);
      const Result r = finish(child);
      SCOPED_TRACE(run.arguments[1] + " … " + run.arguments[3] + ", signals " +
                   std::to_string(gap.count()) + " µs apart, try " + std::to_string(attempt));
      // A signal that comes after the run has written everything and let go of its handler
      // ends the process the default way, which the shell shows as 130 too.
      EXPECT_TRUE(r.status == 128 + SIGINT || r.signal == SIGINT) << r.status << " " << r.signal;
      EXPECT_EQ(r.err, "");
      expectStoppedProtocol(run, r.out);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// Whether the child has ended, without reaping it.
bool hasEnded(const Child& child) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == child.pid;
}

// A count-only run writes its header and then nothing for minutes: the full disk must show at
// the header, not when the count is done. The bound is loose; the faults it catches took minutes.
TEST(CliEndToEnd, FullDiskEndsALongCountAtOnce) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--start", "0", "--end", "1e18"},
        std::vector<std::string>{"--start", "1e16", "--end", "2e16", "--residue", "5",
                                 "--factors"}}) {
    const Child child = startCli(arguments, {"LC_ALL=C"}, Output::Full);
    const bool ended = waitFor([&] { return hasEnded(child); }, std::chrono::seconds(20));
    if (!ended) ::kill(child.pid, SIGKILL);
    const Result r = finish(child);
    EXPECT_TRUE(ended) << arguments[3];
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, kDiskFull);
  }
}

// --progress draws on standard error even into a file, and erases its line before the end;
// standard output keeps the protocol alone.
TEST(CliEndToEnd, ProgressGoesToStandardErrorAndIsErased) {
  const Child child =
      startCli({"--start", "0", "--end", "1e18", "--progress"}, {"LC_ALL=C"}, Output::File);
  ASSERT_TRUE(waitFor([&] { return slurp(child.errPath).find("% done") != std::string::npos; }));
  ::kill(child.pid, SIGINT);
  const Result r = finish(child);
  EXPECT_EQ(r.status, 128 + SIGINT);
  EXPECT_EQ(r.out.rfind(kHeader, 0), 0u);
  EXPECT_EQ(r.out.find("% done"), std::string::npos);
  EXPECT_EQ(r.err.rfind("\r", 0), 0u) << r.err;
  EXPECT_TRUE(r.err.ends_with("\r\033[K")) << r.err;
}

// Standard error on a terminal: the progress shows by default when the protocol goes to a file,
// not when it goes into a pipe, whose reader may be a pager on that terminal (`| less` showed
// "0% done" on its last line). A count-only run writes no line for minutes after its header.
TEST(CliEndToEnd, ProgressKeepsOffAPipesTerminal) {
  for (const bool intoPipe : {false, true}) {
    int protocolPipe[2];
    ASSERT_EQ(::pipe(protocolPipe), 0);
    const std::string outPath = std::filesystem::temp_directory_path() /
                                ("primecheck-cli-test-" + std::to_string(::getpid()) + ".out");
    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::setenv("LC_ALL", "C", 1);
      const int out =
          intoPipe ? protocolPipe[1] : ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(out, 1);
      ::close(protocolPipe[0]);
      ::execl(PRIMECHECK_CLI, PRIMECHECK_CLI, "--start", "0", "--end", "1e18",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(protocolPipe[1]);
    // What the terminal shows: into a file, until the progress line appears (it is drawn from
    // half a second on; the bound only ends a wait that would hang); into a pipe, for three
    // seconds, six times the half second after which the line would be there. A slow machine
    // can only make the second case pass too easily, never fail.
    std::string seen;
    const auto started = std::chrono::steady_clock::now();
    const auto watched = intoPipe ? std::chrono::seconds(3) : std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() - started < watched &&
           seen.find("% done") == std::string::npos) {
      pollfd ready{terminal, POLLIN, 0};
      if (::poll(&ready, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(terminal, buffer, sizeof buffer);
      if (n <= 0) break;
      seen.append(buffer, static_cast<std::size_t>(n));
    }
    ::kill(pid, SIGINT);
    char buffer[4096];
    std::string protocol;
    for (ssize_t n; (n = ::read(protocolPipe[0], buffer, sizeof buffer)) > 0;)
      protocol.append(buffer, static_cast<std::size_t>(n));
    while (::read(terminal, buffer, sizeof buffer) > 0) {
    }
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    ::close(terminal);
    ::close(protocolPipe[0]);
    if (!intoPipe) protocol = slurp(outPath);
    std::filesystem::remove(outPath);
    EXPECT_EQ(seen.find("% done") != std::string::npos, !intoPipe) << intoPipe << seen;
    EXPECT_EQ(protocol.rfind(kHeader, 0), 0u) << protocol;
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 128 + SIGINT) << raw;
  }
}

TEST(CliEndToEnd, TerminalSeesTheHeaderWhileTheRunLasts) {
  // A count-only run over every Q up to 1.8·10^19 writes nothing after its header for minutes.
  int terminal = -1;
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::setenv("LC_ALL", "C", 1);
    ::execl(PRIMECHECK_CLI, PRIMECHECK_CLI, "--start", "0", "--end", "1e18",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::string seen;
  const auto readSome = [&] {
    char buffer[4096];
    const ssize_t n = ::read(terminal, buffer, sizeof buffer);
    if (n > 0) seen.append(buffer, static_cast<std::size_t>(n));
    return n > 0;
  };
  while (seen.find(" Протокол работы программы ") == std::string::npos && readSome()) {
  }
  EXPECT_NE(seen.find(" Протокол работы программы "), std::string::npos) << seen;
  ::kill(pid, SIGINT);
  while (readSome()) {
  }
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  ::close(terminal);
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 128 + SIGINT);
  EXPECT_NE(seen.find("Расчет остановлен: обработано чисел - "), std::string::npos) << seen;
  EXPECT_NE(seen.find(" из 1000000000000000001"), std::string::npos) << seen;
}

#endif

}  // namespace
}  // namespace cli_test
