#include "cli_options.hpp"

#include <CLI/CLI.hpp>
#include <clocale>
#include <cstring>
#include <iostream>
#include <map>

namespace cli {

char localeDecimalSeparator() {
  char separator = '.';
  if (std::setlocale(LC_NUMERIC, "")) {
    const char* point = std::localeconv()->decimal_point;
    if (point && std::strlen(point) == 1) separator = point[0];
  }
  std::setlocale(LC_NUMERIC, "C");
  return separator;
}

ParseResult parseCommandLine(int argc, char** argv) {
  CliOptions options;
  series::RunInputs& inputs = options.inputs;
  std::string separator;
  const std::map<std::string, OutputEncoding> encodings{{"utf-8", OutputEncoding::Utf8},
                                                        {"cp1251", OutputEncoding::Cp1251}};

  CLI::App app{"Checks the numbers Q = A + 18·X of a series for primality and writes a protocol.",
               "primecheck-cli"};
  app.set_version_flag("--version", std::string("primecheck-cli ") + PRIMECHECK_VERSION);
  app.add_option("--start", inputs.startText, "Start value of X; empty means 1")
      ->capture_default_str();
  app.add_option("--end", inputs.endText, "End value of X; empty means 100")->capture_default_str();
  app.add_option("--residue", inputs.residue, "The residue A")
      ->check(CLI::IsMember({1, 5, 7, 11, 13, 17}))
      ->capture_default_str();
  app.add_flag("--factors", inputs.factorMode, "Factor mode: list the prime factors");
  app.add_flag("--detailed", inputs.detailedReport, "Detailed report: one line per number");
  app.add_flag("--series-only", inputs.seriesOnly, "List the series without any test");
  app.add_option("--decimal-separator", separator,
                 "Decimal separator, one ASCII character (default: the locale's)")
      ->check(CLI::Validator(
          [](std::string& value) {
            return value.size() == 1 && static_cast<unsigned char>(value[0]) < 0x80
                       ? std::string()
                       : std::string("must be a single ASCII character");
          },
          "CHAR"));
  app.add_option("--encoding", options.encoding, "Encoding of the output")
      ->transform(CLI::CheckedTransformer(encodings, CLI::ignore_case))
      ->default_str("utf-8");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return {std::nullopt, app.exit(e)};
  } catch (const CLI::CallForVersion& e) {
    return {std::nullopt, app.exit(e)};
  } catch (const CLI::ParseError& e) {
    std::cerr << "primecheck-cli: " << e.what() << "\n"
              << "Run with --help for more information.\n";
    return {std::nullopt, 2};
  }
  inputs.decimalSeparator = separator.empty() ? localeDecimalSeparator() : separator[0];
  return {options, 0};
}

}  // namespace cli
