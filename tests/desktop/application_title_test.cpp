// The application title's rule from a program file's path, with either system's separators: the
// toolkit's lower case stands in here as ASCII's, and the test sees what it is given.
#include "desktop/application_title.hpp"

#include <gtest/gtest.h>

#include <string>

#include "desktop/utf16.hpp"

namespace {

struct Case {
  std::u16string path;
  std::u16string separators;
  std::u16string title;
};

TEST(ApplicationTitleTest, NameAfterTheLastSeparatorCutAtItsFullStopTheRestInLowerCase) {
  const Case cases[] = {
      {u"/usr/local/bin/primecheck", u"/", u"primecheck"},
      {u"/opt/PRIMES.EXE", u"/", u"Primes"},
      {u"C:\\Programs\\PRIMES.EXE", u"\\/", u"Primes"},
      {u"C:/Programs\\sub/Tool.exe", u"\\/", u"Tool"},
      // A backslash is no separator on Linux: it is part of the file's name.
      {u"/x/A\\B.exe", u"/", u"A\\b"},
      {u"/x/prime.check.exe", u"/", u"prime"},
      {u"/home/a.b/PrimeCheck", u"/", u"Primecheck"},
      {u"TOOL", u"/", u"Tool"},
      {u"/x/.hidden", u"/", u""},
      {u"/x/", u"/", u""},
      // The first character stays whole, both of its units.
      {u"/x/\U00010400AB", u"/", u"\U00010400ab"},
  };
  std::u16string given;
  const auto asciiLowerCase = [&given](std::u16string_view text) {
    given = std::u16string(text);
    std::u16string lower(text);
    for (char16_t& unit : lower) {
      if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit - u'A' + u'a');
    }
    return lower;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(desktop::utf8FromUtf16(c.path));
    EXPECT_EQ(desktop::applicationTitle(c.path, c.separators, asciiLowerCase), c.title);
  }
  desktop::applicationTitle(u"/x/\U00010400\U00010400", u"/", asciiLowerCase);
  EXPECT_EQ(given, u"\U00010400");
}

}  // namespace
