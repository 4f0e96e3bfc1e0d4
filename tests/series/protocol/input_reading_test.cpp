/*
 * Checks how typed text becomes a number or a series bound, and which message a refused text gets.
 * At the base, tryReadNumber matches the grammar and yields an Extended or nothing, and readNumber
 * turns a refusal into EConvertError. The bound readers add a default for empty text, exact whole
 * values and range limits; some of these limits apply to Q = 18·X + A rather than to the typed X.
 * Expected results differ with PRIMECHECK_BIG_NUMBERS, so a change to a limit has to be checked in
 * both kinds of build.
 */
#include "protocol/input_reading.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "series/errors.hpp"

namespace series {
namespace {

struct ValidCase {
  const char* text;
  Extended value;
};

// Comparisons are exact, with no tolerance. A value too small for Extended becomes 0 instead of an
// error, as in 1E-4999, and a zero mantissa stays 0 under an exponent that would overflow for 1. A
// point without digits on either side reads as 0.
TEST(InputReading, AcceptsTheNumberGrammar) {
  const ValidCase cases[] = {
      {" 7 ", 7},
      {"+5", 5},
      {"-5", -5},
      {"1e", 1},
      {"2E3", 2000},
      {"2e+3", 2000},
      {".5", 0.5L},
      {"5.", 5},
      {".", 0},
      {"1E499", 1e499L},
      {"1E-4999", 0},
      {"0E4999", 0},
      {"1E0500", 1e500L},
      {"12345678901234567890", 12345678901234567890.0L},
      {"18446744073709551615", 18446744073709551615.0L},
      {"-0.000001", -0.000001L},
      {"3.14159265358979323846E-20", 3.14159265358979323846E-20L},
  };
  for (const auto& c : cases) {
    const auto value = tryReadNumber(c.text, '.');
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_EQ(*value, c.value) << c.text;
  }
}

// Only blanks may surround the number: a tab is refused, and so is a blank between the sign, the
// digits and the exponent. A lone sign is no number, although a lone point is.
TEST(InputReading, RejectsEverythingElse) {
  const char* const invalid[] = {
      "1E4999",   // overflow
      "1E5000",   // the exponent stops at 500 with a digit left over
      "1E-5000",  //
      "1,5",      // not the current separator
      "7 8",     "- 5", "1 E5", "   ", "\t5", "+", "-", "", "abc", "1e5x", "0x10", "1..2",
  };
  for (const char* text : invalid) {
    EXPECT_FALSE(tryReadNumber(text, '.').has_value()) << '"' << text << '"';
  }
}

TEST(InputReading, ExponentSignWithoutDigitsMeansExponentZero) {
  // The exponent's digits are optional after its sign just as after the E.
  EXPECT_EQ(tryReadNumber("3E+", '.'), std::optional<Extended>(3));
  EXPECT_EQ(tryReadNumber("3e- ", '.'), std::optional<Extended>(3));
}

TEST(InputReading, FollowsTheDecimalSeparator) {
  EXPECT_EQ(tryReadNumber("1,5", ','), std::optional<Extended>(1.5L));
  EXPECT_FALSE(tryReadNumber("1.5", ',').has_value());
}

// Nineteen digits stay below 10^19 < 2^64, and 10^27 = 2^27 · 5^27 with 5^27 < 2^63. Both
// therefore fit a 64-bit significand exactly, and a single multiplication or division rounds only
// once. Longer digit strings or larger powers lose this guarantee, so they do not belong in this
// table.
TEST(InputReading, RoundsCorrectlyUpToNineteenDigitsAndPowersUpToTwentySeven) {
  // The C library's strtold rounds correctly: an independent reader for these texts.
  const char* const texts[] = {"0.1",
                               "1234567890123456789E-27",
                               "9.999999999999999999E27",
                               "0.3333333333333333333",
                               "7205759403792793.5",
                               "4.9406564584124654E-10",
                               "98765432109876543.21e-8"};
  for (const char* text : texts) {
    EXPECT_EQ(*tryReadNumber(text, '.'), std::strtold(text, nullptr)) << text;
  }
}

TEST(InputReading, ConversionErrorQuotesTheTextAsTyped) {
  try {
    readNumber(" 1,5 ", '.');
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "' 1,5 ' is not a valid floating point value");
  }
}

// A text that ends too early is faulted one past its last character: three blanks give 3. In
// 1E5000 the exponent is full at 500, which leaves the last 0 at index 5 as the fault. 1E4999 fits
// the grammar and fails only by its size, so it has no position to point at.
TEST(InputReading, RefusalPointsAtTheFirstCharacterOutsideTheGrammar) {
  constexpr std::size_t kNone = std::string_view::npos;
  const struct {
    const char* text;
    std::size_t fault;
  } cases[] = {
      {"abc", 0}, {"- 5", 1}, {"1 E5", 2},       {"7 8", 2},         {"1,5", 1},
      {"\t5", 0}, {"5x", 1},  {"1E5000", 5},     {"1e+-2", 3},       {"-", 1},
      {"   ", 3}, {"+", 1},   {"1E4999", kNone}, {"-1E4999", kNone},
  };
  for (const auto& c : cases) {
    // Starts at a value no case expects, so a refusal that leaves the position unwritten fails the
    // comparison, also where npos is expected.
    std::size_t fault = 12345;
    EXPECT_FALSE(tryReadNumber(c.text, '.', &fault).has_value()) << c.text;
    EXPECT_EQ(fault, c.fault) << c.text;
  }
}

TEST(InputReading, ConversionErrorShowsControlCharactersEscapedAndLongTextsShortened) {
  const auto messageOf = [](const std::string& text) {
    try {
      readNumber(text, '.');
    } catch (const EConvertError& e) {
      return std::string(e.what());
    }
    return std::string("accepted");
  };
  // The escape character must appear as the four visible characters \x1b; sent raw, the sequence
  // would switch a terminal to red text.
  EXPECT_EQ(messageOf("12\x1b[31m"), "'12\\x1b[31m' is not a valid floating point value");
  // 100 000 digits with a letter among them: both ends and the letter stay in sight.
  std::string text(100000, '1');
  // The window around the fault is 25 characters on each side, here indices 59975 to 60025,
  // between the first 90 and the last 90 characters.
  text[60000] = 'z';
  EXPECT_EQ(messageOf(text), "'" + std::string(90, '1') + "…" + std::string(25, '1') + "z" +
                                 std::string(25, '1') + "…" + std::string(90, '1') +
                                 "' is not a valid floating point value");
}

TEST(ReadBound, EmptyTextGivesTheDefault) {
  EXPECT_EQ(readBound("", '.', 100, 1), BigWhole(100));
  EXPECT_EQ(readBound(" 1e2 ", '.', 1, 1), BigWhole(100));
  EXPECT_EQ(readBound("-18446744073709551615", '.', 1, 1), BigWhole(-(kTwoTo64 - 1)));
}

// The digits must not pass through Extended, which cannot hold 23 of them. The exponent moves the
// point within the text: 123456789012345678901.2300e2 uses up the 23 and becomes whole, and
// 18446744073709551615000e-3 drops its three zeros.
TEST(ReadBound, ReadsWholeTextsExactly) {
  const std::string ninetyNineDigits =
      "12345678901234567890123456789012345678901234567890"
      "1234567890123456789012345678901234567890123456789";
  const struct {
    std::string text;
    std::string value;
  } cases[] = {
    {"1e30", "1" + std::string(30, '0')},
    {"1E+30", "1" + std::string(30, '0')},
    {"-2.5e1", "-25"},
    {"12345678901234567890123", "12345678901234567890123"},
    {"123456789012345678901.2300e2", "12345678901234567890123"},
    {"0.00000e600", "0"},
    {"18446744073709551615000e-3", "18446744073709551615"},
    {ninetyNineDigits.substr(0, 21), ninetyNineDigits.substr(0, 21)},
#if PRIMECHECK_BIG_NUMBERS
    {ninetyNineDigits, ninetyNineDigits},
#endif
  };
  // 2^64 − 1 has twenty digits, so the size test keeps that row in every build and skips the
  // longer values where big numbers are off.
  for (const auto& c : cases) {
    // Past 2^64 only with big numbers.
    if (c.value.size() > 20 && !PRIMECHECK_BIG_NUMBERS) continue;
    const SeriesBound bound = readSeriesBound(c.text, '.', 1, 1);
    ASSERT_TRUE(bound.whole.has_value()) << c.text;
    EXPECT_EQ(bigWholeText(*bound.whole), c.value) << c.text;
  }
}

TEST(ReadBound, TextsThatAreNotWholeKeepTheirExtendedValue) {
  const SeriesBound fraction = readSeriesBound("2.5", '.', 1, 1);
  EXPECT_FALSE(fraction.whole.has_value());
  EXPECT_EQ(fraction.value, 2.5L);
  // A huge exponent on a fraction: a tiny value in Extended, not whole.
  const SeriesBound tiny = readSeriesBound("1.5E-499", '.', 1, 1);
  EXPECT_FALSE(tiny.whole.has_value());
  // EXPECT_NEAR compares doubles, in which 1.5E-499 would underflow to 0 and match any tiny value.
  // The ratio is formed in Extended first and is close to 1.
  EXPECT_NEAR(tiny.value / 1.5E-499L, 1.0L, 1E-15L);
}

// A bound without a whole part passes its value through. A whole one must lie strictly between
// −2^64 and 2^64.
TEST(ReadBound, WholeBoundsInExtendedStayBelowTwoTo64) {
  const BigWhole twoTo64 = BigWhole(kTwoTo64);
  EXPECT_EQ(seriesBoundInExtended({std::nullopt, 2.5L}, "2.5"), 2.5L);
  EXPECT_EQ(seriesBoundInExtended({twoTo64 - BigWhole(1)}, "x"), 18446744073709551615.0L);
  EXPECT_EQ(seriesBoundInExtended({BigWhole(1) - twoTo64}, "x"), -18446744073709551615.0L);
  for (const BigWhole& whole : {twoTo64, -twoTo64, twoTo64 * 10}) {
    try {
      // The text serves only the message: all three wholes are reported as ' 1E20', blank
      // included.
      seriesBoundInExtended({whole}, " 1E20");
      ADD_FAILURE() << bigWholeText(whole) << " accepted";
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), "' 1E20' is out of range");
    }
  }
}

#if PRIMECHECK_BIG_NUMBERS
TEST(ReadBound, QStaysBelowTenToTheHundred) {
  // 18 · 5…5 = 10 · (10^99 − 1) = 10^100 − 10, so adding A = 1 gives 10^100 − 9. The next X adds
  // 18 and passes the cap.
  const std::string fives(99, '5');  // 18·5…5 + 1 = 10^100 − 9
  EXPECT_EQ(bigWholeText(readBound(fives, '.', 1, 1)), fives);
  EXPECT_EQ(bigWholeText(readBound("-" + fives, '.', 1, 1)), "-" + fives);
  const std::string pastTheCap = std::string(98, '5') + "6";  // 18·X + 1 = 10^100 + 9
  // Counting digits would not be enough: 6E98 has 99 digits like the accepted fives, yet 18 · 6E98
  // = 1.08 · 10^100. The text ending in .5 shows that the range is judged before wholeness.
  for (const std::string& text :
       {pastTheCap, "-" + pastTheCap, pastTheCap + ".5", std::string("1E99"), std::string("1E499"),
        std::string("1.5E499"), std::string("6E98"), std::string("9.99999999999999999999999E98")}) {
    try {
      readBound(text, '.', 1, 1);
      // ADD_FAILURE lets the loop go on to the remaining texts, where FAIL would leave the test.
      ADD_FAILURE() << text << " accepted";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.what(), "'" + text + "' is out of range");
    }
  }
  // The cap is on Q: with A = 0 the same X stays within it.
  EXPECT_EQ(bigWholeText(readBound(fives, '.', 1, 0)), fives);
}
#endif

// The check modes' bounds: where the engine checks no number past 2^64 (the Windows build), a
// bound whose Q = 18·X + A reaches it is out of range at once; elsewhere it is checked.
TEST(ReadCheckBound, ChecksEndWhereTheBuildsNumbersEnd) {
  const std::string lastX = "1024819115206086200";  // Q = 2^64 − 15 with A = 1
  EXPECT_EQ(bigWholeText(readCheckBound(lastX, '.', 1, 1)), lastX);
  // Q is about −1.8 · 10^20 here, far below −2^64, and the bound is still accepted in both builds:
  // the cutoff on Q concerns its upper end.
  EXPECT_EQ(bigWholeText(readCheckBound("-1e19", '.', 1, 1)), "-10000000000000000000");
  // Both texts are below 2^64 themselves and are refused for their Q: the first gives 2^64 + 3,
  // the second about 1.98 · 10^19.
  for (const std::string& text : {std::string("1024819115206086201"), std::string("1.1e18")}) {
#if PRIMECHECK_BIG_NUMBERS
    EXPECT_NO_THROW(readCheckBound(text, '.', 1, 1)) << text;
#else
    try {
      readCheckBound(text, '.', 1, 1);
      ADD_FAILURE() << text << " accepted";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.what(), "'" + text + "' is out of range");
    }
#endif
  }
  // With A = 17 the last X is one less.
  EXPECT_EQ(PRIMECHECK_BIG_NUMBERS != 0, [&] {
    // With A = 17 the same X gives Q = 2^64 + 1, so it must be accepted exactly when big numbers
    // are built in. The lambda turns acceptance into a bool to compare with the macro.
    try {
      readCheckBound(lastX, '.', 1, 17);
      return true;
    } catch (const EConvertError&) {
      return false;
    }
  }());
}

// Fractions are allowed here, and the limit is on the value itself, so no A is passed. 2^64 − 1 is
// accepted and 2^64 refused; a double could not tell the two apart.
TEST(ReadBound, ValuesNeedNotBeWholeBelowTwoTo64) {
  EXPECT_EQ(readBoundValue("0.5", '.', 1), 0.5L);
  EXPECT_EQ(readBoundValue("", '.', 100), 100.0L);
  EXPECT_EQ(readBoundValue("-2,25", ',', 1), -2.25L);
  EXPECT_EQ(readBoundValue("18446744073709551615", '.', 1), 18446744073709551615.0L);
  for (const char* text : {"18446744073709551616", "-1E20", "1E400"}) {
    EXPECT_THROW(readBoundValue(text, '.', 1), EConvertError) << text;
  }
}

// Each text gets one of three messages, decided in order: not a number, out of range, not whole.
// 100000000000000000000.5 is both fractional and past 2^64, so its message depends on the build:
// where big numbers put it in range, the fraction decides.
TEST(ReadBound, RefusesFractionsAndBoundsOutOfRange) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
    {"0.5", "'0.5' is not a whole number"},
    {"-2.25", "'-2.25' is not a whole number"},
    {"1E-5", "'1E-5' is not a whole number"},
    {"1.5E-499", "'1.5E-499' is not a whole number"},
    // Not whole in decimal, though whole once rounded to Extended.
    {"0.99999999999999999999999", "'0.99999999999999999999999' is not a whole number"},
    {"1.00000000000000000000001", "'1.00000000000000000000001' is not a whole number"},
    {"10000000000000000000.5", "'10000000000000000000.5' is not a whole number"},
#if PRIMECHECK_BIG_NUMBERS
    // Not whole, past 2^64 and within the range of bounds.
    {"100000000000000000000.5", "'100000000000000000000.5' is not a whole number"},
    {"-18446744073709551616.5", "'-18446744073709551616.5' is not a whole number"},
#else
    {"100000000000000000000.5", "'100000000000000000000.5' is out of range"},
    {"18446744073709551616", "'18446744073709551616' is out of range"},
    {"-1E20", "'-1E20' is out of range"},
#endif
    {"1E400", "'1E400' is out of range"},
    {"1.5E400", "'1.5E400' is out of range"},
    {"1.5E-400", "'1.5E-400' is not a whole number"},
    // Past what Extended holds: no number, whether the exponent's digits end before 500 or
    // one is left over.
    {"1E4999", "'1E4999' is not a valid floating point value"},
    {"-1E4999", "'-1E4999' is not a valid floating point value"},
    {"1E5000", "'1E5000' is not a valid floating point value"},
    {"x", "'x' is not a valid floating point value"},
  };
  for (const auto& c : cases) {
    try {
      readBound(c.text, '.', 1, 1);
      ADD_FAILURE() << c.text << " accepted";
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace series
