// End-to-end runs of primecheck-cli: whole outputs, exit statuses and encodings.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <process.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

std::string slurp(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

#ifdef _WIN32
// The same command for cmd.exe: the environment through set, double quotes for the POSIX
// shell's single ones, NUL for /dev/null, and the whole line quoted once more for cmd /c.
std::string shellCommand(const std::string& program, std::string arguments,
                         const std::string& environment, const std::filesystem::path& dir) {
  for (char& c : arguments) c = c == '\'' ? '"' : c;
  std::string command;
  std::istringstream assignments(environment);
  for (std::string assignment; assignments >> assignment;)
    command += "set \"" + assignment + "\"&& ";
  command += "\"" + program + "\" " + arguments + " >\"" + (dir / "out").string() + "\" 2>\"" +
             (dir / "err").string() + "\" <NUL";
  return "\"" + command + "\"";
}

int exitStatus(int raw) { return raw; }

// Standard output and error are text streams on Windows: each line ends in CR LF.
std::string withoutCarriageReturns(std::string text) {
  std::string::size_type at = 0;
  while ((at = text.find("\r\n", at)) != std::string::npos) text.erase(at, 1), ++at;
  return text;
}

int processId() { return ::_getpid(); }
#else
std::string shellCommand(const std::string& program, const std::string& arguments,
                         const std::string& environment, const std::filesystem::path& dir) {
  return "env " + environment + " '" + program + "' " + arguments + " >'" + (dir / "out").string() +
         "' 2>'" + (dir / "err").string() + "' </dev/null";
}

int exitStatus(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }

std::string withoutCarriageReturns(std::string text) { return text; }

int processId() { return ::getpid(); }
#endif

// Runs the command line with the given arguments (already shell-quoted) and environment.
Result runCli(const std::string& arguments, const std::string& environment = "LC_ALL=C") {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("primecheck-cli-test-" + std::to_string(processId()));
  std::filesystem::create_directories(dir);
  const std::string command = shellCommand(PRIMECHECK_CLI, arguments, environment, dir);
  Result result;
  result.status = exitStatus(std::system(command.c_str()));
  result.out = withoutCarriageReturns(slurp(dir / "out"));
  result.err = withoutCarriageReturns(slurp(dir / "err"));
  std::filesystem::remove_all(dir);
  return result;
}

const std::string kHeader =
    " ----------------------------------------------- \n Протокол работы программы \n\n";

TEST(Cli, DefaultRunIsTheWindowsInitialRun) {
  const Result r = runCli("");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, kHeader +
                       "Похожих на простые числа из выборки - 45\n"
                       "Чисел, не прошедших проверку - 55\n"
                       "Исключений - 55 % \n");
}

TEST(Cli, ModesAndOptions) {
  EXPECT_EQ(runCli("--start 1 --end 3 --residue 5 --series-only").out,
            kHeader + "Число - 23\nЧисло - 41\nЧисло - 59\n");
  EXPECT_EQ(runCli("--start '' --end 2 --residue 7 --factors --detailed").out,
            kHeader +
                "Число 25 имеет простые делители: 5  5  \nЧисло 43 - простое \n"
                "Похожих на простые числа из выборки - 1\n"
                "Чисел, не прошедших проверку - 1\nИсключений - 50 % \n");
  const Result comma = runCli("--start 0 --end 10 --decimal-separator ,");
  EXPECT_NE(comma.out.find("Исключений - 27,2727272727273 % \n"), std::string::npos);
  EXPECT_EQ(runCli("--start 1,5 --decimal-separator ,").err, "'1,5' is not a whole number.\n");
  EXPECT_EQ(runCli("--start -1 --end 0 --series-only").out, kHeader + "Число - -17\nЧисло - 1\n");
}

TEST(Cli, DecimalSeparatorDefaultsToTheLocale) {
  EXPECT_NE(runCli("--start 0 --end 10", "LC_ALL=C").out.find("27.2727272727273"),
            std::string::npos);
#ifndef _WIN32
  // A locale with a decimal comma (scripts/install-deps.sh generates it). On Windows the locale
  // is the user's regional setting, which no environment variable of a child changes.
  const Result russian = runCli("--start 0 --end 10", "LC_ALL=ru_RU.UTF-8");
  EXPECT_NE(russian.out.find("Исключений - 27,2727272727273 % \n"), std::string::npos)
      << russian.out << russian.err << "(is the locale ru_RU.UTF-8 missing?)";
  EXPECT_EQ(runCli("--start 0,5 --end 2 --series-only", "LC_ALL=ru_RU.UTF-8").out,
            kHeader + "Число - 10\nЧисло - 28\nЧисло - 46\n");
#endif
}

TEST(Cli, ErrorKeepsTheLinesWrittenAndReportsOnStandardError) {
  const Result r = runCli("--start abc");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kHeader);
  EXPECT_EQ(r.err, "'abc' is not a valid floating point value.\n");

  const Result top =
      runCli("--start 1024819115206086200 --end 1024819115206086201 --residue 5 --detailed");
#if PRIMECHECK_BIG_NUMBERS
  // The range goes on past 2^64.
  EXPECT_EQ(top.status, 0);
  EXPECT_EQ(top.out, kHeader +
                         "Число 18446744073709551605 - составное с делителями - 5 и "
                         "3689348814741910321\n"
                         "Число 18446744073709551623 - составное с делителями - 2881943 и "
                         "6400801151761\n"
                         "Похожих на простые числа из выборки - 0\n"
                         "Чисел, не прошедших проверку - 2\nИсключений - 100 % \n");
  EXPECT_EQ(top.err, "");
#else
  // The range ends at 2^64 here: the bound whose Q passes it is refused before any line.
  EXPECT_EQ(top.status, 1);
  EXPECT_EQ(top.out, kHeader);
  EXPECT_EQ(top.err, "'1024819115206086201' is out of range.\n");
#endif
}

TEST(Cli, UsageErrorsExitWithTwo) {
  for (const char* arguments :
       {"--bogus", "--residue 3", "--residue x", "--decimal-separator ab", "--decimal-separator ''",
        "--encoding koi8-r", "--threads 0", "--threads many", "extra"}) {
    const Result r = runCli(arguments);
    EXPECT_EQ(r.status, 2) << arguments;
    EXPECT_EQ(r.out, "") << arguments;
    EXPECT_NE(r.err, "") << arguments;
  }
}

// Each says what is wrong with the value, an empty one too.
TEST(Cli, OptionValuesAreJudgedAsGiven) {
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"--threads ''", "--threads: '' is not a whole number from 1 to 4096"},
      {"--threads 4097", "--threads: '4097' is not a whole number from 1 to 4096"},
      {"--threads +4", "--threads: '+4' is not a whole number from 1 to 4096"},
      {"--threads 0", "--threads: '0' is not a whole number from 1 to 4096"},
      {"--checkpoint ''", "--checkpoint: the file name is empty"},
  };
  for (const auto& c : cases) {
    const Result r = runCli(c.arguments);
    EXPECT_EQ(r.status, 2) << c.arguments;
    EXPECT_EQ(r.out, "") << c.arguments;
    EXPECT_EQ(r.err, std::string("primecheck-cli: ") + c.message +
                         "\nRun with --help for more information.\n");
  }
  EXPECT_EQ(runCli("--end 10 --threads 4096").status, 0);
}

TEST(Cli, HelpAndVersion) {
  const Result help = runCli("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--residue"), std::string::npos);
  // The allowed values as a user spells them, not the parser's inner mapping.
  EXPECT_NE(help.out.find("--encoding utf-8|cp1251"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("The residue A: one of 1, 5, 7, 11, 13, 17"), std::string::npos)
      << help.out;
  EXPECT_EQ(help.out.find("->"), std::string::npos) << help.out;
  const Result version = runCli("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("primecheck-cli ", 0), 0u);
  // --version alone is answered before the parser is built, the same as among other options.
  const Result amongOthers = runCli("--no-progress --version");
  EXPECT_EQ(amongOthers.status, 0);
  EXPECT_EQ(version.out, amongOthers.out);
  EXPECT_EQ(version.err, amongOthers.err);
}

TEST(Cli, Cp1251Encoding) {
  const Result r = runCli("--encoding cp1251");
  EXPECT_EQ(r.status, 0);
  // "Исключений - 55 % " in code page 1251.
  const std::string lastLine = "\xC8\xF1\xEA\xEB\xFE\xF7\xE5\xED\xE8\xE9 - 55 % \n";
  ASSERT_GE(r.out.size(), lastLine.size());
  EXPECT_EQ(r.out.substr(r.out.size() - lastLine.size()), lastLine);
  // " Протокол работы программы " starts the second line.
  EXPECT_EQ(r.out.substr(50, 9), " \xCF\xF0\xEE\xF2\xEE\xEA\xEE\xEB");
  EXPECT_EQ(runCli("--encoding CP1251 --start x").err,
            "'x' is not a valid floating point value.\n");
}

}  // namespace
