// The race's options end to end: the table's CSV and the first lead's line for fixed inputs
// (counts and leads from a sieve written apart from the engine), the usage errors with their
// words and exit status 2, a full disk, and a signal that stops a race and keeps its rows.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>
#ifndef _WIN32
#include <csignal>
#endif

#include "cli_process.hpp"

namespace cli_test {
namespace {

const std::string kMoreInformation = "\nRun with --help for more information.\n";

struct RaceCase {
  std::vector<std::string> arguments;
  int status;
  std::string out;
  std::string err;
};

TEST(CliRace, TablesAndLeads) {
  const std::vector<RaceCase> cases = {
      {{"--race-table", "--to", "1e6", "--points", "7"},
       0,
       "x,1,5,7,11,13,17\n"
       "10,0,1,1,0,0,0\n"
       "68,2,4,3,3,3,2\n"
       "464,13,16,16,16,14,13\n"
       "3162,73,76,72,79,71,73\n"
       "21544,398,401,402,408,403,403\n"
       "146780,2254,2272,2257,2276,2252,2259\n"
       "1000000,13063,13068,13098,13098,13070,13099\n",
       ""},
      // Ten points between 5 and 7 round to three numbers, each written once.
      {{"--race-table", "--from", "5", "--to", "7", "--points", "10"},
       0,
       "x,1,5,7,11,13,17\n5,0,1,0,0,0,0\n6,0,1,0,0,0,0\n7,0,1,1,0,0,0\n",
       ""},
      // The bounds read as the run's do: a comma as decimal separator, an exponent.
      {{"--race-table", "--from", "1,5e1", "--to", "15", "--decimal-separator", ","},
       0,
       "x,1,5,7,11,13,17\n15,0,1,1,1,1,0\n",
       ""},
      {{"--first-lead", "1:5", "--to", "1e6"},
       0,
       "3727 is the first x at which the primes up to x congruent to 1 mod 18 outnumber those "
       "congruent to 5\n",
       ""},
      {{"--first-lead", "1:5", "--to", "3726"},
       0,
       "No x up to 3726 at which the primes up to x congruent to 1 mod 18 outnumber those "
       "congruent to 5\n",
       ""},
      {{"--first-lead", "13,7,1:17,11,5", "--to", "1e6"},
       0,
       "No x up to 1000000 at which the primes up to x congruent to 1, 7 or 13 mod 18 outnumber "
       "those congruent to 5, 11 or 17\n",
       ""},
      // Other moduli: π(10^12; 4, a) adds up, with the prime 2, to π(10^12) = 37 607 912 018.
      {{"--race-table", "--modulus", "4", "--from", "1e12", "--to", "1e12"},
       0,
       "x,1,3\n1000000000000,18803924340,18803987677\n",
       ""},
      {{"--race-table", "--modulus", "24", "--to", "100", "--points", "2"},
       0,
       "x,1,5,7,11,13,17,19,23\n10,0,1,1,0,0,0,0,0\n100,2,3,3,3,3,3,3,3\n",
       ""},
      // 3k + 1 first leads 3k + 2 at 608 981 813 029 (Bays and Hudson), from a start near it.
      {{"--first-lead", "1:2", "--modulus", "3", "--from", "608981000000", "--to", "608982e6"},
       0,
       "At x = 608981000000 the primes up to x congruent to 1 mod 3 trail those congruent to 2 by "
       "138\n"
       "608981813029 is the first x from 608981000000 on at which the primes up to x congruent "
       "to 1 mod 3 outnumber those congruent to 2\n",
       ""},
      // The changes of leader of 4k − 1 against 4k + 1 (OEIS A007350: 3, 26861, 26879), and the
      // share each led: over [2, 10] 4k − 1 leads at 3, 4, 7 … 10, neither at 2, 5 and 6;
      // ln(5/3) + ln(10/7) of ln 5 in logarithmic measure.
      {{"--leader-changes", "3:1", "--modulus", "4", "--to", "10"},
       0,
       "3\nFrom 2 to 10 the primes congruent to 3 mod 4 led for 66.6667 % of the integers and "
       "53.9008 % in logarithmic measure, those congruent to 1 for 0 % and 0 %, neither for "
       "33.3333 % and 46.0992 %\n",
       ""},
      {{"--leader-changes", "1:3", "--modulus", "4", "--from", "26000", "--to", "26880"},
       0,
       "At x = 26000 the primes up to x congruent to 1 mod 4 trail those congruent to 3 by 13\n"
       "26861\n26879\n"
       // The shares from a plain sieve of [0, 26880], counted integer by integer.
       "From 26000 to 26880 the primes congruent to 1 mod 4 led for 0.227015 % of the integers "
       "and 0.223682 % in logarithmic measure, those congruent to 3 for 95.9137 % and 95.9733 %, "
       "neither for 3.85925 % and 3.80299 %\n",
       ""},
  };
  for (const RaceCase& c : cases) {
    const Result r = runCli(c.arguments);
    EXPECT_EQ(r.status, c.status) << c.arguments[1];
    EXPECT_EQ(r.out, c.out) << c.arguments[1];
    EXPECT_EQ(r.err, c.err) << c.arguments[1];
  }
}

TEST(CliRace, UsageErrorsSayWhatIsWrong) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
    {{"--first-lead", "3:5", "--to", "10"},
     "--first-lead: '3' is not a residue coprime to 18; they are 1, 5, 7, 11, 13, 17"},
    {{"--first-lead", "1,5:5,7", "--to", "10"},
     "--first-lead: 5 is in both sets; they must not overlap"},
    {{"--first-lead", ":5", "--to", "10"}, "--first-lead: the set before ':' is empty"},
    {{"--first-lead", "1:", "--to", "10"}, "--first-lead: the set after ':' is empty"},
    {{"--first-lead", "1,5", "--to", "10"},
     "--first-lead: '1,5' is not two sets of residues joined by ':', such as 1,7,13:5,11,17"},
    {{"--first-lead", "1:5"}, "--first-lead needs --to X, the last x of the race"},
    {{"--race-table", "--to", "1e22"}, "--to: '1e22' is out of range"},
#if PRIMECHECK_BIG_NUMBERS
    {{"--first-lead", "1:5", "--to", "1e20"},
     "--to: '1e20' is out of range for --first-lead, which walks the primes below 2^64"},
#else
    // Where the bounds end at 2^64, the race's x ends there too.
    {{"--race-table", "--to", "1e20"}, "--to: '1e20' is out of range"},
#endif
    {{"--race-table", "--to", "2.5"}, "--to: '2.5' is not a whole number"},
    {{"--race-table", "--to", "0"}, "--to: '0' is below 1"},
    {{"--race-table", "--to", "100", "--from", "-1"}, "--from: '-1' is negative"},
    {{"--race-table", "--to", "100", "--from", "1000"}, "--from '1000' is beyond --to '100'"},
    {{"--race-table", "--to", "100", "--points", "1"},
     "--points: '1' is not a whole number from 2 to 1000000"},
    {{"--race-table", "--to", "100", "--points", "1e2"},
     "--points: '1e2' is not a whole number from 2 to 1000000"},
    {{"--race-table", "--to", "100", "--residue", "5"},
     "--race-table is a race, not a run: --residue does not go with it"},
    {{"--race-table", "--first-lead", "1:5", "--to", "10"}, "--race-table excludes --first-lead"},
    // The table is CSV (--format csv says so again), a first lead a sentence.
    {{"--race-table", "--to", "100", "--format", "jsonl"},
     "--race-table writes its table as CSV: --format jsonl does not go with it"},
    {{"--first-lead", "1:5", "--to", "10", "--format", "csv"},
     "--first-lead writes its answer as a sentence: --format csv does not go with it"},
    {{"--first-lead", "1:5", "--to", "10", "--format", "JSONL"},
     "--first-lead writes its answer as a sentence: --format jsonl does not go with it"},
    {{"--leader-changes", "1:5", "--to", "10", "--format", "csv"},
     "--leader-changes writes its primes and shares as text: --format csv does not go with it"},
    {{"--to", "10"},
     "--to, --from, --points and --modulus belong to --race-table, --first-lead or "
     "--leader-changes"},
    {{"--modulus", "4"},
     "--to, --from, --points and --modulus belong to --race-table, --first-lead or "
     "--leader-changes"},
    {{"--first-lead", "2:1", "--modulus", "4", "--to", "10"},
     "--first-lead: '2' is not a residue coprime to 4; they are 1, 3"},
    {{"--leader-changes", "1:1", "--modulus", "4", "--to", "10"},
     "--leader-changes: 1 is in both sets; they must not overlap"},
    {{"--leader-changes", "1:3", "--modulus", "2", "--to", "10"},
     "--modulus: '2' is not a whole number from 3 to 1000"},
    {{"--race-table", "--modulus", "1e2", "--to", "10"},
     "--modulus: '1e2' is not a whole number from 3 to 1000"},
    {{"--race-table", "--modulus", "7", "--to", "100"},
     "--race-table: the counts mod 7 are not counted sublinearly; the table takes a modulus "
     "that divides 18 or 24 (3, 4, 6, 8, 9, 12, 18, 24); --first-lead and --leader-changes "
     "walk any modulus"},
    {{"--leader-changes", "1:3", "--modulus", "4", "--to", "10", "--points", "3"},
     "--points belongs to --race-table, not to --leader-changes"},
    {{"--first-lead", "1:3", "--modulus", "4", "--to", "10", "--from", "11"},
     "--from '11' is beyond --to '10'"},
    {{"--leader-changes", "1:3", "--first-lead", "1:3", "--to", "10"},
     "--first-lead excludes --leader-changes"},
    // The first argument the parser does not know, in the order given.
    {{"--start", "5", "--frm", "1", "--bar"}, "unknown argument '--frm'"},
  };
  for (const auto& [arguments, message] : cases) {
    const Result r = runCli(arguments);
    EXPECT_EQ(r.status, 2) << message;
    EXPECT_EQ(r.out, "") << message;
    EXPECT_EQ(r.err, "primecheck-cli: " + message + kMoreInformation);
  }
  // The format the table is written in anyway.
  const Result csv = runCli({"--race-table", "--to", "1000", "--points", "3", "--format", "csv"});
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out, runCli({"--race-table", "--to", "1000", "--points", "3"}).out);
}

#ifndef _WIN32
TEST(CliRace, FullDiskIsAnError) {
  const Result r = runCli({"--race-table", "--to", "1e6"}, {"LC_ALL=C"}, Output::Full);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "primecheck-cli: write error: No space left on device\n");
}

TEST(CliRace, SignalStopsARaceAndKeepsItsRows) {
  // The first row comes at once, the second after many minutes, from the count past 2^64.
  const Child table = startCli({"--race-table", "--from", "10", "--to", "1e21", "--points", "2"},
                               {"LC_ALL=C"}, Output::File);
  waitFor(
      [&] {
        std::error_code error;
        const auto size = std::filesystem::file_size(table.outPath, error);
        return !error && size >= 32;  // the header and the row of x = 10
      },
      std::chrono::seconds(20));
  ::kill(table.pid, SIGINT);
  const Result stopped = finish(table);
  EXPECT_EQ(stopped.status, 128 + SIGINT);
  EXPECT_EQ(stopped.out, "x,1,5,7,11,13,17\n10,0,1,1,0,0,0\n");
  EXPECT_EQ(stopped.err, "primecheck-cli: stopped before the race's end\n");

  const Child lead =
      startCli({"--first-lead", "1,7,13:5,11,17", "--to", "1e15"}, {"LC_ALL=C"}, Output::File);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::kill(lead.pid, SIGTERM);
  const Result leadStopped = finish(lead);
  EXPECT_EQ(leadStopped.status, 128 + SIGTERM);
  EXPECT_EQ(leadStopped.out, "");
  EXPECT_EQ(leadStopped.err, "primecheck-cli: stopped before the race's end\n");
}
#endif

}  // namespace
}  // namespace cli_test
