// The command line past 2^64: whole protocols across 2^64 checked line by line against FLINT,
// and Ctrl-C while PARI factors a number that takes it half a minute.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_process.hpp"
#include "flint_oracle.hpp"

namespace cli_test {
namespace {

namespace oracle = series::oracle;

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// X = 1024819115206086180 + i with A = 13: Q from 2^64 − 363 on, in 128 bits.
std::string seriesNumber(int i) {
  __extension__ typedef unsigned __int128 Wide;
  Wide q = (Wide{1024819115206086180u} + static_cast<unsigned>(i)) * 18 + 13;
  std::string text;
  for (; q != 0; q /= 10) text.insert(text.begin(), static_cast<char>('0' + q % 10));
  return text;
}

TEST(CliBigNumbers, ProtocolsAcrossTwoTo64MatchTheOracle) {
  oracle::ScratchFolder scratch;
  constexpr int kCount = 40;
  const std::vector<std::string> range = {
      "--start", "1024819115206086180", "--end", "1024819115206086219", "--residue", "13"};
  std::vector<std::vector<std::string>> factors;
  int primes = 0;
  for (int i = 0; i < kCount; ++i) {
    factors.push_back(oracle::primeFactors(seriesNumber(i)));
    primes += factors.back().size() == 1;
  }
  const std::string summary = "Похожих на простые числа из выборки - " + std::to_string(primes);

  for (const bool factorMode : {false, true}) {
    std::vector<std::string> arguments = range;
    arguments.push_back("--detailed");
    if (factorMode) arguments.push_back("--factors");
    const Result r = runCli(arguments);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = splitLines(r.out);
    ASSERT_EQ(lines.size(), 3u + kCount + 3u);
    for (int i = 0; i < kCount; ++i) {
      const std::string q = seriesNumber(i);
      const std::vector<std::string>& f = factors[static_cast<std::size_t>(i)];
      std::string expected;
      if (f.size() == 1) {
        expected = "Число " + q + (factorMode ? " - простое " : " - простое");
      } else if (!factorMode) {
        expected = "Число " + q + " - составное с делителями - " + f.front() + " и " +
                   oracle::product(std::vector<std::string>(f.begin() + 1, f.end()));
      } else {
        expected = "Число " + q + " имеет простые делители: " + f.back() + "  ";
        for (std::size_t k = 0; k + 1 < f.size(); ++k) expected += f[k] + "  ";
      }
      EXPECT_EQ(lines[3 + static_cast<std::size_t>(i)], expected);
    }
    EXPECT_EQ(lines[3 + kCount], summary);
    EXPECT_EQ(lines[4 + kCount],
              "Чисел, не прошедших проверку - " + std::to_string(kCount - primes));
  }
  // Without the detailed report: the same count.
  const Result counted = runCli(range);
  EXPECT_EQ(splitLines(counted.out).at(3), summary);
}

TEST(CliBigNumbers, InterruptStopsALongFactorisation) {
  // Q = p·q with two 35-digit primes (A = 13).
  const std::string hardX = "148542840190420345848905470114064099181264304567462332095238451328507";
  const Child child =
      startCli({"--start", hardX, "--end", hardX, "--residue", "13", "--detailed", "--factors"},
               {"LC_ALL=C"}, Output::File);
  // Long enough for PARI to be well into the number, a thirtieth of what it needs.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ::kill(child.pid, SIGINT);
  const Result r = finish(child);
  EXPECT_EQ(r.status, 128 + SIGINT);
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> lines = splitLines(r.out);
  ASSERT_EQ(lines.size(), 4u) << r.out;
  EXPECT_EQ(lines.back(), "Расчет остановлен: обработано чисел - 0 из 1");
}

// Plain mode needs only the smallest prime factor: one a little above the sieve's 2^16, past
// 2^21 or near 2^30 comes in seconds although the cofactor, a product of two primes of over 40
// digits, could not be factored in hours. Factors and cofactors from gp. The limit is for a
// loaded machine.
TEST(CliBigNumbers, SmallFactorOfAHundredDigitsComesAtOnce) {
  struct Case {
    std::string x;
    std::string residue;
    std::string q;
    std::string smallest;
    std::string cofactor;
  };
  const Case cases[] = {
      {"5872883865567555583104032241056804692154935927228454029761770587924022137458207697550784568"
       "3"
       "759",
       "17",
       "10571190958021600049587258033902248445878884669011217253571187058263239847424773855591412"
       "22307679",
       "65537",
       "16130111170821978500064479658669527817689068265271857505792433370864152841028386797673699"
       "167"},
      {"16666761111111111111111111111111111111111116479474865000000000000000000000000000000000062"
       "5170209",
       "5",
       "30000170000000000000000000000000000000000009663054757000000000000000000000000000000000112"
       "53063767",
       "3000017",
       "10000000000000000000000000000000000000000003221000000000000000000000000000000000000000037"
       "51"},
      // Past the trial bounds: rho finds 1073754191 (near 2^30), trial division up to it proves
      // it the smallest.
      {"5965301061111111111111111111111111111111119516220306216666666666666666666666666666668698985"
       "0"
       "85176",
       "11",
       "1073754191000000000000000000000000000000001512919655119000000000000000000000000000000365817"
       "3"
       "1533179",
       "1073754191",
       "10000000000000000000000000000000000000000014090000000000000000000000000000000000000003406"
       "9"},
  };
  for (const Case& c : cases) {
    const Result r = finish(startProgram(
        "/usr/bin/timeout",
        {"120", PRIMECHECK_CLI, "--start", c.x, "--end", c.x, "--residue", c.residue, "--detailed"},
        {"LC_ALL=C"}, Output::File));
    ASSERT_EQ(r.status, 0) << "timed out or failed: " << r.err;
    const std::vector<std::string> lines = splitLines(r.out);
    ASSERT_EQ(lines.size(), 7u) << r.out;
    EXPECT_EQ(lines[3],
              "Число " + c.q + " - составное с делителями - " + c.smallest + " и " + c.cofactor);
  }
}

// A number that holds the run up for seconds is named on the progress line, with its time so far;
// the same number as above, half a minute of factoring.
TEST(CliBigNumbers, ProgressNamesANumberThatTakesLong) {
  const std::string hardX = "148542840190420345848905470114064099181264304567462332095238451328507";
  const Child child = startCli({"--start", hardX, "--end", hardX, "--residue", "13", "--detailed",
                                "--factors", "--progress"},
                               {"LC_ALL=C"}, Output::File);
  // Named from 3 s on: the test waits until the line names it (the factoring takes half a
  // minute, so the number is still under way), then stops the run.
  const std::string named = "; on Q = 26737711…23913139 (70 digits) for ";
  EXPECT_TRUE(waitFor([&] { return slurp(child.errPath).find(named) != std::string::npos; },
                      std::chrono::seconds(25)));
  ::kill(child.pid, SIGINT);
  const Result r = finish(child);
  EXPECT_EQ(r.status, 128 + SIGINT);
  EXPECT_NE(r.err.find(named), std::string::npos) << r.err;
}

// PARI lives in a module that the engine loads for the first number past 2^64 only: the
// loader's own account of the files it maps (LD_DEBUG=files) names libpari for such a run and
// for no other, the largest numbers below 2^64 in every mode included.
TEST(CliBigNumbers, LoadsPariOnlyForNumbersPastTwoTo64) {
  const std::vector<std::string> environment{"LC_ALL=C", "LD_DEBUG=files"};
  const std::string lastBelow = "1024819115206086200";  // Q = 2^64 − 3 with A = 13
  const std::vector<std::vector<std::string>> belowTwoTo64{
      {"--version"},
      {"--start", "10000000000000", "--end", "10000000100000"},
      {"--start", "1024819115206086100", "--end", lastBelow, "--residue", "13", "--detailed",
       "--factors"},
      {"--start", "1024819115206086100", "--end", lastBelow, "--residue", "13", "--detailed"},
  };
  for (const auto& arguments : belowTwoTo64) {
    const Result r = runCli(arguments, environment);
    EXPECT_EQ(r.status, 0) << arguments.front();
    EXPECT_EQ(r.err.find("libpari"), std::string::npos) << arguments.front() << "\n" << r.err;
  }
  const Result past =
      runCli({"--start", "1024819115206086190", "--end", "1024819115206086210", "--residue", "13"},
             environment);
  EXPECT_EQ(past.status, 0);
  EXPECT_NE(past.err.find("libpari"), std::string::npos) << past.err;
  EXPECT_NE(past.out.find("Похожих на простые числа из выборки - "), std::string::npos);
}

TEST(CliBigNumbers, ReadsBigBoundsExactlyAndRefusesTheCap) {
  const Result r = runCli({"--start", "1E+30", "--end", "1000000000000000000000000000001",
                           "--series-only", "--residue", "7"});
  EXPECT_EQ(
      splitLines(r.out),
      (std::vector<std::string>{
          " ----------------------------------------------- ", " Протокол работы программы ", "",
          "Число - 18" + std::string(29, '0') + "7", "Число - 18" + std::string(28, '0') + "25"}));
  const Result cap = runCli({"--start", "1", "--end", "6e98"});
  EXPECT_EQ(cap.status, 1);
  EXPECT_EQ(cap.err, "'6e98' is out of range.\n");
}

}  // namespace
}  // namespace cli_test
