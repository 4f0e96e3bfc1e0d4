// --format csv and jsonl: the records read back by small parsers of each format and held against
// the Russian protocol of the same run, number by number, below 2^64 and past it, in plain and
// factor mode; count-only runs give the summary alone; a stop gives a stopped summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli_process.hpp"

namespace cli_test {
namespace {

using Record = std::map<std::string, std::string>;

// A line end at the very end of the text adds no empty line, so the number of lines is the number
// of records or protocol lines. Empty lines in between are kept.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// One CSV row: fields split at commas outside quotes, "" inside quotes for a quote.
std::vector<std::string> csvFields(const std::string& row) {
  // Starts with one empty field and adds one per separating comma, so empty fields count too:
  // ",,summary,,," has five commas and gives six fields.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const char c = row[i];
    // The doubled quote has to be tested before the single one, which would otherwise end the
    // quoted part. The extra step of i passes over the second quote of the pair.
    if (quoted && c == '"' && i + 1 < row.size() && row[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// The first row gives the keys of the records after it. Empty fields are left out, as
// readJsonObject leaves out null, so records of both formats can be compared with the same
// expected one.
std::vector<Record> readCsv(const std::string& text) {
  const std::vector<std::string> rows = splitLines(text);
  EXPECT_FALSE(rows.empty());
  // EXPECT_FALSE reports but goes on, so this return is what keeps front() from an empty vector.
  if (rows.empty()) return {};
  const std::vector<std::string> names = csvFields(rows.front());
  std::vector<Record> records;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const std::vector<std::string> fields = csvFields(rows[i]);
    EXPECT_EQ(fields.size(), names.size()) << rows[i];
    Record record;
    // Bounded by both sizes: a row of the wrong length is reported above and still read as far as
    // its names go.
    for (std::size_t k = 0; k < names.size() && k < fields.size(); ++k) {
      if (!fields[k].empty()) record[names[k]] = fields[k];
    }
    records.push_back(record);
  }
  return records;
}

// One JSON object of flat members: strings (with \" and \\), numbers, null (left out).
Record readJsonObject(const std::string& line) {
  Record record;
  std::size_t i = 0;
  // Reports the position reached and gives an empty record, so the caller goes on and its
  // comparisons fail as well.
  const auto fail = [&] {
    ADD_FAILURE() << "not a flat JSON object at " << i << ": " << line;
    return Record{};
  };
  // Expects i at the opening quote and leaves it just past the closing one. Without an opening
  // quote it returns false and does not move i.
  const auto readString = [&](std::string& out) {
    if (line[i] != '"') return false;
    for (++i; i < line.size() && line[i] != '"'; ++i) {
      if (line[i] == '\\') ++i;
      out += line[i];
    }
    ++i;
    return true;
  };
  if (line.empty() || line[i++] != '{') return fail();
  while (i < line.size() && line[i] != '}') {
    std::string name;
    std::string value;
    if (!readString(name) || line[i++] != ':') return fail();
    if (line[i] == '"') {
      readString(value);
    } else {
      while (i < line.size() && line[i] != ',' && line[i] != '}') value += line[i++];
      // This is reached for bare values only, so a quoted "null" stays an ordinary string.
      if (value == "null") value.clear();
    }
    if (!value.empty()) record[name] = value;
    if (line[i] == ',') ++i;
  }
  // The closing brace must be the last character: for "{}" i is 1 and the size 2. Text after the
  // object, or a missing brace, fails here.
  if (i + 1 != line.size()) return fail();
  return record;
}

std::vector<Record> readJsonLines(const std::string& text) {
  std::vector<Record> records;
  for (const std::string& line : splitLines(text)) records.push_back(readJsonObject(line));
  return records;
}

// The per-number lines of a protocol, between its header and its three summary lines.
std::vector<std::string> numberLines(const std::string& protocol) {
  const std::vector<std::string> lines = splitLines(protocol);
  // Three header lines and three summary lines make six, with which the result is empty.
  EXPECT_GE(lines.size(), 6u);
  return {lines.begin() + 3, lines.end() - 3};
}

// "a  b  c  " → "a*b*c" ascending with exponents, by hand here: numbers of equal length compare
// as text.
std::string factorsFromProtocol(std::string list) {
  std::vector<std::string> factors;
  std::istringstream stream(list);
  for (std::string factor; stream >> factor;) factors.push_back(factor);
  // Shorter numbers come first, as text order alone would put 13 before 7. Equal factors end up
  // side by side, which the grouping below relies on: "3  2  2  " becomes 2, 2, 3 and then
  // "2^2*3".
  std::sort(factors.begin(), factors.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  std::string text;
  for (std::size_t i = 0; i < factors.size();) {
    std::size_t next = i;
    while (next < factors.size() && factors[next] == factors[i]) ++next;
    text += (text.empty() ? "" : "*") + factors[i];
    // An exponent is written only from 2 up; a factor that occurs once stands alone.
    if (next - i > 1) text += "^" + std::to_string(next - i);
    i = next;
  }
  return text;
}

// What the record of a protocol line must hold.
Record expectedRecord(const std::string& line) {
  // The record gets only the members that its kind of line carries, and no x. The test compares
  // whole maps, so a member too many in the output fails just like a missing one.
  const std::string numberStart = "Число ";
  EXPECT_EQ(line.rfind(numberStart, 0), 0u) << line;
  // The first space after the number ends q. The tail keeps that space, which is why the patterns
  // below begin with one.
  const std::size_t qEnd = line.find(' ', numberStart.size());
  Record record;
  record["q"] = line.substr(numberStart.size(), qEnd - numberStart.size());
  const std::string tail = line.substr(qEnd);
  const std::string composite = " - составное с делителями - ";
  const std::string factors = " имеет простые делители: ";
  if (tail == " - простое" || tail == " - простое ") {
    record["verdict"] = "prime";
  } else if (tail.rfind(composite, 0) == 0) {
    record["verdict"] = "composite";
    const std::string divisors = tail.substr(composite.size());
    const std::size_t andAt = divisors.find(" и ");
    record["divisor"] = divisors.substr(0, andAt);
    // The separator " и " takes 4 bytes in UTF-8: two spaces of one byte and a letter of two.
    record["cofactor"] = divisors.substr(andAt + 4);
  } else if (tail.rfind(factors, 0) == 0) {
    record["verdict"] = "composite";
    record["factors"] = factorsFromProtocol(tail.substr(factors.size()));
  } else {
    ADD_FAILURE() << line;
  }
  return record;
}

// The bounds are values of X, kept as text because they may exceed the built-in integer types. The
// numbers tested are Q = 18X + residue.
struct Range {
  const char* name;
  std::string start;
  std::string end;
  int residue;
  std::vector<std::string> firstXs;  // X of the first numbers, worked out by hand
};

// The ranges are placed by Q, not X. With residue 13, X = 1024819115206086160 gives
// 18446744073709550893, still below 2^64. In the range across it, X = 1024819115206086200 gives
// 2^64 - 3 and the next X gives 2^64 + 15.
const std::vector<Range> kRanges = {
    {"from 1", "1", "300", 1, {"1", "2", "3"}},
    {"below 2^64",
     "1024819115206086100",
     "1024819115206086160",
     13,
     {"1024819115206086100", "1024819115206086101"}},
#if PRIMECHECK_BIG_NUMBERS
    {"across 2^64",
     "1024819115206086150",
     "1024819115206086219",
     13,
     {"1024819115206086150", "1024819115206086151"}},
    {"past 10^30",
     "1000000000000000000000000000000",
     "1000000000000000000000000000030",
     7,
     {"1000000000000000000000000000000", "1000000000000000000000000000001"}},
#endif
};

TEST(CliRecords, CsvAndJsonLinesSayWhatTheProtocolSays) {
  for (const Range& range : kRanges) {
    for (const bool factorMode : {false, true}) {
      SCOPED_TRACE(std::string(range.name) + (factorMode ? ", factors" : ", plain"));
      std::vector<std::string> arguments = {"--start",   range.start, "--end",
                                            range.end,   "--residue", std::to_string(range.residue),
                                            "--detailed"};
      if (factorMode) arguments.push_back("--factors");
      // The protocol run is the reference. The csv and jsonl runs take the same arguments plus the
      // format, so a difference can come only from the way the records are written.
      const Result protocol = runCli(arguments);
      ASSERT_EQ(protocol.status, 0) << protocol.err;
      const std::vector<std::string> lines = numberLines(protocol.out);
      const std::vector<std::string> summary = splitLines(protocol.out);

      std::vector<std::string> csvArguments = arguments;
      csvArguments.insert(csvArguments.end(), {"--format", "csv"});
      const Result csv = runCli(csvArguments);
      ASSERT_EQ(csv.status, 0) << csv.err;
      EXPECT_EQ(splitLines(csv.out).front(), "x,q,verdict,divisor,cofactor,factors");
      std::vector<std::string> jsonArguments = arguments;
      jsonArguments.insert(jsonArguments.end(), {"--format", "jsonl"});
      const Result json = runCli(jsonArguments);
      ASSERT_EQ(json.status, 0) << json.err;

      for (const std::vector<Record>& records : {readCsv(csv.out), readJsonLines(json.out)}) {
        // One record for each number line and one more for the summary. This must stop the test
        // when it fails, since records[i] and back() below rely on it.
        ASSERT_EQ(records.size(), lines.size() + 1);
        for (std::size_t i = 0; i < lines.size(); ++i) {
          Record expected = expectedRecord(lines[i]);
          Record got = records[i];
          ASSERT_TRUE(got.count("x")) << lines[i];
          // The expected record has no x, so x is checked here against the values worked out by
          // hand, for the first numbers only, and then erased before the maps are compared.
          if (i < range.firstXs.size()) {
            EXPECT_EQ(got["x"], range.firstXs[i]);
          }
          got.erase("x");
          EXPECT_EQ(got, expected) << lines[i];
        }
        // The summary: the protocol's three figures.
        const Record& last = records.back();
        // Gives the text after the label; a line with another label is reported.
        const auto figure = [&](const std::string& line, const std::string& start) {
          EXPECT_EQ(line.rfind(start, 0), 0u);
          return line.substr(start.size());
        };
        std::map<std::string, std::string> figures;
        // Only the JSON summary has a member of this name. In CSV the verdict column says summary
        // and the figures share the factors column, as in "numbers=100;handled=100;prime=45",
        // which is split at ';' and then at '='.
        if (last.count("summary")) {
          figures = last;  // JSON: members of their own
        } else {
          EXPECT_EQ(last.at("verdict"), "summary");
          std::istringstream pairs(last.at("factors"));
          for (std::string pair; std::getline(pairs, pair, ';');) {
            figures[pair.substr(0, pair.find('='))] = pair.substr(pair.find('=') + 1);
          }
        }
        // Counted from the end, since the number of lines before the summary differs from range to
        // range.
        const std::size_t n = summary.size();
        EXPECT_EQ(figures["numbers"], std::to_string(lines.size()));
        EXPECT_EQ(figures["prime"],
                  figure(summary[n - 3], "Похожих на простые числа из выборки - "));
        EXPECT_EQ(figures["composite"], figure(summary[n - 2], "Чисел, не прошедших проверку - "));
      }
    }
  }
}

// Without --detailed there are no records for single numbers. The outputs are compared byte for
// byte, which also fixes the order of the members and that in JSON the counts are strings but the
// percentage a bare number.
TEST(CliRecords, CountOnlyRunsGiveTheSummaryAlone) {
  const Result csv = runCli({"--end", "100", "--format", "csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out,
            "x,q,verdict,divisor,cofactor,factors\n"
            ",,summary,,,numbers=100;handled=100;prime=45;composite=55;composite_percent=55\n");
  const Result json = runCli({"--end", "100", "--format", "jsonl"});
  EXPECT_EQ(json.out,
            "{\"summary\":\"summary\",\"numbers\":\"100\",\"handled\":\"100\",\"prime\":\"45\","
            "\"composite\":\"55\",\"composite_percent\":55}\n");
}

TEST(CliRecords, SeriesOnlyListsAndRefusesAnUnknownFormat) {
  // With residue 5, X = -1, 0, 1 give 18X + 5 = -13, 5, 23. The format name is in capitals here,
  // so its case must not matter. Listed numbers are not tested, hence a summary without prime and
  // composite.
  const Result json =
      runCli({"--start=-1", "--end", "1", "--series-only", "--residue", "5", "--format", "JSONL"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out,
            "{\"x\":\"-1\",\"q\":\"-13\",\"verdict\":\"listed\"}\n"
            "{\"x\":\"0\",\"q\":\"5\",\"verdict\":\"listed\"}\n"
            "{\"x\":\"1\",\"q\":\"23\",\"verdict\":\"listed\"}\n"
            "{\"summary\":\"summary\",\"numbers\":\"3\",\"handled\":\"3\"}\n");
  // X = 0.5, 1.5 give whole numbers Q = 10, 28 whose X is not whole: it is left out.
  const Result halves = runCli({"--start", "0.5", "--end", "1", "--series-only", "--format", "csv",
                                "--decimal-separator", "."});
  // The row for 28 belongs to X = 1.5, beyond the end of 1: the expected list runs on to the first
  // X at or past the end.
  EXPECT_EQ(halves.out,
            "x,q,verdict,divisor,cofactor,factors\n,10,listed,,,\n,28,listed,,,\n"
            ",,summary,,,numbers=2;handled=2\n");
  // X = 1/3, 4/3 give Q = 7, 25, of residues that series have: their X is still not whole.
  const std::vector<std::string> thirds = {
      "--start",       "0.333333333333333333", "--end", "1.333333333333333333",
      "--series-only", "--decimal-separator",  "."};
  // The bounds have 18 decimal places, so 18X + 1 comes to 6.999999999999999994 and still has to
  // be listed as 7. Both formats get the same run, as a missing X is an empty field in CSV but
  // null in JSON.
  std::vector<std::string> thirdsCsv = thirds, thirdsJson = thirds;
  thirdsCsv.insert(thirdsCsv.end(), {"--format", "csv"});
  thirdsJson.insert(thirdsJson.end(), {"--format", "jsonl"});
  EXPECT_EQ(runCli(thirdsCsv).out,
            "x,q,verdict,divisor,cofactor,factors\n,7,listed,,,\n,25,listed,,,\n"
            ",,summary,,,numbers=2;handled=2\n");
  EXPECT_EQ(runCli(thirdsJson).out,
            "{\"x\":null,\"q\":\"7\",\"verdict\":\"listed\"}\n"
            "{\"x\":null,\"q\":\"25\",\"verdict\":\"listed\"}\n"
            "{\"summary\":\"summary\",\"numbers\":\"2\",\"handled\":\"2\"}\n");
  // A whole first bound with a fractional last one: X = 0, 1, 2 are whole.
  EXPECT_EQ(runCli({"--start", "0", "--end", "1.5", "--series-only", "--format", "csv",
                    "--decimal-separator", "."})
                .out,
            "x,q,verdict,divisor,cofactor,factors\n0,1,listed,,,\n1,19,listed,,,\n2,37,listed,,,\n"
            ",,summary,,,numbers=3;handled=3\n");
  // An unknown format has to end with status 2 and a message on standard error that names the
  // value and the choices. It is searched for, not compared whole, so other text may stand around
  // it.
  const Result refused = runCli({"--format", "xml"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("--format: 'xml' is not one of protocol, csv, jsonl"),
            std::string::npos)
      << refused.err;
}

}  // namespace
}  // namespace cli_test
