/*
 * Turns argv into checked options in two stages: the CLI11 parser gathers values, several of them
 * as plain text, and helper functions then judge that text and fill the options. The first failure
 * becomes a usage error with status 2, so later checks may rely on earlier ones having passed.
 * Help and version requests end early with text and no options; options are present in the result
 * only when every check succeeded. The decimal separator must be settled before the race options
 * are read, since they take it as an input.
 */
#include "cli_options.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cctype>
#include <clocale>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "series/decimal_separator.hpp"
#include "series/residue_class.hpp"
#include "series/shown_text.hpp"

namespace cli {
namespace {

// Names are matched without regard to case. The lists in the help texts and error messages are
// written out by hand, so a new entry here or in kFormats needs them changed as well.
constexpr std::array<std::pair<std::string_view, OutputEncoding>, 2> kEncodings = {
    {{"utf-8", OutputEncoding::Utf8}, {"cp1251", OutputEncoding::Cp1251}}};
constexpr std::array<std::pair<std::string_view, OutputFormat>, 3> kFormats = {
    {{"protocol", OutputFormat::Protocol},
     {"csv", OutputFormat::Csv},
     {"jsonl", OutputFormat::JsonLines}}};

std::string inQuotes(std::string_view text) { return "'" + series::shownText(text) + "'"; }

// Leaves the options empty, which is how a caller tells an error from a successful parse.
ParseResult usageError(const std::string& message) {
  ParseResult result;
  result.exitStatus = 2;
  result.message = "primecheck-cli: " + message + "\nRun with --help for more information.";
  return result;
}

// The four-iterator std::equal also compares lengths, so "UTF-8" matches "utf-8" but "utf8" does
// not. The casts matter because std::tolower is undefined for negative char values, which bytes
// above 127 can be.
bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// Takes the values of --residue, --encoding and --decimal-separator into options. Gives "" when
// every one is allowed, otherwise the usage error.
std::string readValues(const std::string& residue, const std::string& encoding, bool separatorGiven,
                       const std::string& separator, CliOptions& options) {
  // Exactly the residue's digits: "05" or "5.0" are refused like any other text.
  const auto residueFound =
      std::find_if(series::kSeriesResidues.begin(), series::kSeriesResidues.end(),
                   [&](unsigned a) { return std::to_string(a) == residue; });
  if (residueFound == series::kSeriesResidues.end()) {
    return "--residue: " + inQuotes(residue) + " is not one of " +
           std::string(series::kSeriesResiduesText);
  }
  // Options are filled as each value passes, so after an error they may be half set; the caller
  // then drops them.
  options.inputs.residue = static_cast<int>(*residueFound);

  const auto encodingFound =
      std::find_if(kEncodings.begin(), kEncodings.end(),
                   [&](const auto& entry) { return equalIgnoringCase(entry.first, encoding); });
  if (encodingFound == kEncodings.end()) {
    return "--encoding: " + inQuotes(encoding) + " is not one of utf-8, cp1251";
  }
  options.encoding = encodingFound->second;

  if (!separatorGiven) {
    // The locale is consulted only when the option is absent. An explicitly empty separator goes
    // to the next branch and is refused for its length.
    options.inputs.decimalSeparator = localeDecimalSeparator();
  } else if (separator.size() != 1 || !series::isUsableDecimalSeparator(separator[0])) {
    return "--decimal-separator: " + inQuotes(separator) +
           " cannot be the decimal separator; it must be one visible ASCII character other than "
           "a digit, +, -, E and e";
  } else {
    options.inputs.decimalSeparator = separator[0];
  }
  return "";
}

// readThreads also limits the text to four characters, so a maximum above 9999 would need that
// limit raised too.
constexpr unsigned kMostThreads = 4096;

// Decimal digits alone, 1 to kMostThreads.
bool readThreads(const std::string& text, unsigned& threads) {
  // The length check comes before the conversion, so std::stoul cannot overflow, and the digit
  // check means it cannot throw for lack of a number. "0007" gives 7, "00007" is refused for its
  // length, and "9999" passes here but fails the range check below.
  if (text.empty() || text.size() > 4 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const unsigned value = static_cast<unsigned>(std::stoul(text));
  if (value < 1 || value > kMostThreads) return false;
  threads = value;
  return true;
}

}  // namespace

char localeDecimalSeparator() {
  char separator = '.';
  // Adopts the environment's numeric locale just long enough to read its decimal point. If that
  // locale cannot be set, the null result keeps the full stop.
  if (std::setlocale(LC_NUMERIC, "")) {
    separator = series::decimalSeparatorFromLocale(std::localeconv()->decimal_point);
  }
  // The locale is process-wide, so it is put back for number formatting and parsing elsewhere.
  // This comes after the separator is read, because another setlocale call may overwrite what
  // localeconv returned.
  std::setlocale(LC_NUMERIC, "C");
  return separator;
}

ParseResult parseCommandLine(int argc, char** argv) {
  const std::string version = std::string("primecheck-cli ") + PRIMECHECK_VERSION;
  // The version alone, which scripts and package checks ask for, is answered before the parser
  // is built: building it and its exception for --version were a sixth of that process's work.
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    ParseResult result;
    result.output = version + "\n";
    return result;
  }
  CliOptions options;
  // Refers into options, so the parser stores these values directly in the result. It must not be
  // used once options has been moved from at the end.
  series::RunInputs& inputs = options.inputs;
  // These defaults pass through the same checks as typed values, so each must stay a value the
  // checks accept.
  std::string residue = "1";
  std::string encoding = "utf-8";
  std::string format = "protocol";
  std::string separator;
  // A build without big numbers (the Windows one) says where its range ends.
  static constexpr const char* kDescription =
#if PRIMECHECK_BIG_NUMBERS
      "Checks the numbers Q = A + 18·X of a series for primality and writes a protocol. Every "
      "Q below 10^100 is judged exactly, primes proven.";
#else
      "Checks the numbers Q = A + 18·X of a series for primality and writes a protocol. This "
      "build judges Q below 2^64 only: a larger bound is out of range, and the first Q from 2^64 "
      "on ends the run.";
#endif

  CLI::App app{kDescription, "primecheck-cli"};
  app.set_version_flag("--version", version);
  app.add_option("--start", inputs.startText, "Start value of X; empty means 1")
      ->capture_default_str();
  app.add_option("--end", inputs.endText, "End value of X; empty means 100")->capture_default_str();
  app.add_option("--residue", residue,
                 "The residue A: one of " + std::string(series::kSeriesResiduesText))
      ->type_name("A")
      ->capture_default_str();
  app.add_flag("--factors", inputs.factorMode, "Factor mode: list the prime factors");
  app.add_flag("--detailed", inputs.detailedReport, "Detailed report: one line per number");
  app.add_flag("--series-only", inputs.seriesOnly, "List the series without any test");
  // The pointer is kept so that count() can later tell an absent option from one given an empty
  // value. The parser owns the option, so the pointer is good only while app lives.
  const CLI::Option* separatorOption =
      app.add_option("--decimal-separator", separator,
                     "Decimal separator: one visible ASCII character other than a digit, +, -, E "
                     "and e (default: the locale's where it is one, otherwise a full stop)")
          ->type_name("C");
  app.add_option("--encoding", encoding,
                 "Encoding of the protocol on standard output; messages on standard error "
                 "follow the locale")
      ->type_name("utf-8|cp1251")
      ->capture_default_str();
  app.add_option("--format", format,
                 "The Russian protocol, or the same run as data: CSV (x,q,verdict,divisor,"
                 "cofactor,factors) or JSON lines, one record a number of a detailed run and a "
                 "last one with the summary")
      ->type_name("protocol|csv|jsonl")
      ->capture_default_str();

  const CLI::Option* checkpointOption =
      app.add_option("--checkpoint", options.checkpoint,
                     "Count-only runs: save how far the count got in FILE, every minute and when "
                     "stopped, and go on from FILE when it is there (the same bounds and residue); "
                     "removed once the summary is written. Long ranges only, those counted from "
                     "prime counts at their two ends; a shorter one runs as without it")
          ->type_name("FILE");

  // Two flags give three states: neither leaves the display automatic, and giving both is a parse
  // error through excludes.
  bool progressOn = false;
  bool progressOff = false;
  CLI::Option* progressFlag = app.add_flag(
      "--progress", progressOn,
      "Show the share done and the time left on standard error (default: when it is a terminal, "
      "the protocol does not go to the same screen line by line, and not into a pipe, whose "
      "reader may be a pager)");
  app.add_flag("--no-progress", progressOff, "Never show the progress")->excludes(progressFlag);

  // Read as text so that readThreads alone decides what counts as a number, with one wording for
  // every refusal.
  std::string threads;
  const CLI::Option* threadsOption =
      app.add_option("--threads", threads, "Worker threads, 1 to 4096 (default: one per core)")
          ->type_name("N");

  RaceOptionTexts raceTexts;
  addRaceOptions(app, raceTexts);
  // Arguments the parser does not know are gathered, so that the message names the first.
  app.allow_extras();

  std::ostringstream out;
  std::ostringstream err;
  // CLI::Success derives from CLI::ParseError, so its handler must come first; otherwise --help
  // would be reported as a usage error with status 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {  // --help, --version
    ParseResult result;
    // Given string streams, exit writes the help or version text into out instead of printing it,
    // and returns the status.
    result.exitStatus = app.exit(e, out, err);
    result.output = out.str();
    return result;
  } catch (const CLI::ParseError& e) {
    // The parser's message can quote the user's arguments, so it goes through shownText as a
    // whole.
    return usageError(series::shownText(e.what()));
  }
  if (!app.remaining().empty()) {
    return usageError("unknown argument " + inQuotes(app.remaining().front()));
  }
  // An empty string means success here and in the race check below.
  if (const std::string problem =
          readValues(residue, encoding, separatorOption->count() > 0, separator, options);
      !problem.empty()) {
    return usageError(problem);
  }
  const auto formatFound = std::find_if(kFormats.begin(), kFormats.end(), [&](const auto& entry) {
    return equalIgnoringCase(entry.first, format);
  });
  if (formatFound == kFormats.end()) {
    return usageError("--format: " + inQuotes(format) + " is not one of protocol, csv, jsonl");
  }
  options.format = formatFound->second;
  // Without the option, threads stays 0, meaning one per core; a typed 0 is refused.
  if (threadsOption->count() > 0) {
    if (!readThreads(threads, options.threads))
      return usageError("--threads: " + inQuotes(threads) + " is not a whole number from 1 to " +
                        std::to_string(kMostThreads));
  }
  // An empty name would mean no file: a run the user meant to keep would not be kept.
  if (checkpointOption->count() > 0 && options.checkpoint.empty())
    return usageError("--checkpoint: the file name is empty");
  if (const std::string problem =
          readRaceOptions(app, raceTexts, options.inputs.decimalSeparator, options.race);
      !problem.empty()) {
    return usageError(problem);
  }
  // The race's table is CSV whatever the format, and a first lead a sentence: a format they do
  // not write is refused rather than passed over.
  if (options.race && options.format != OutputFormat::Protocol) {
    // A race table passes with csv and is refused with jsonl; the other kinds are refused with
    // both. The message takes the format's name from the table, so a typed "JSONL" appears as
    // "jsonl".
    const bool table = options.race->kind == RaceRequest::Kind::Table;
    if (!table || options.format != OutputFormat::Csv)
      return usageError(std::string(table ? "--race-table writes its table as CSV"
                                    : options.race->kind == RaceRequest::Kind::FirstLead
                                        ? "--first-lead writes its answer as a sentence"
                                        : "--leader-changes writes its primes and shares as text") +
                        ": --format " + std::string(formatFound->first) + " does not go with it");
  }
  // Only a count keeps a state worth saving; a run that writes lines would start its protocol
  // over, so a file given to it would mislead.
  if (!options.checkpoint.empty() && (inputs.detailedReport || inputs.seriesOnly)) {
    return usageError(
        "--checkpoint applies to count-only runs, without --detailed and "
        "--series-only");
  }
  if (progressOn) options.progress = ProgressDisplay::On;
  if (progressOff) options.progress = ProgressDisplay::Off;
  return {std::move(options), 0, "", ""};
}

}  // namespace cli
