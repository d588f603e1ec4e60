#include <gtest/gtest.h>

#include "lang/TextFill.h"
#include "lang/TextTable.h"

namespace swt {
namespace {

struct FillCase {
  const char* text;
  std::initializer_list<int64_t> values;
  const char* expected;
};

TEST(FillText, ReplacesEachPercentDInOrderAndNothingElse) {
  const FillCase cases[] = {
      {"Row %d. Process Data Input Row %d. must be between 0 and %d", {3, 12, 1999},
       "Row 3. Process Data Input Row 12. must be between 0 and 1999"},
      // A translated text is user input: printf directives other than %d stay literal.
      {"%s%s%n", {1, 2}, "%s%s%n"},
      {"%s%d%n%d", {-1, 7}, "%s-1%n7"},
      // More %d than values: the rest stay; more values than %d: dropped.
      {"a %d b %d", {5}, "a 5 b %d"},
      {"no number", {1, 2, 3}, "no number"},
      {"%%d", {4}, "%4"},
      {"%", {1}, "%"},
      {"", {}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FillText(c.text, c.values), c.expected) << c.text;
}

TEST(FillText, NamesFillOnlyTheirOwnPlaces) {
  EXPECT_EQ(FillNames("The file %s is kept as %s.", {"a.xml", "a.xml.bak"}), "The file a.xml is kept as a.xml.bak.");
  EXPECT_EQ(FillNames("%d%n%s%s", {"x"}), "%d%nx%s");
  EXPECT_EQ(FillNames("%s", {"%s%d"}), "%s%d");  // a name is never read as a directive
  EXPECT_EQ(FillNames("no place", {"x"}), "no place");
}

TEST(FillText, ALanguageFileTextIsNeverAFormat) {
  // A translator (or anyone who can write the LANGUAGE folder) puts printf directives into a text
  // that takes numbers: they are shown as they stand.
  TextTable texts;
  texts.LoadLngText("STR5405 = %s%s%n\r\nSTR5406 = Riga %d. %s%n%x Riga %d.\r\n");
  EXPECT_EQ(FillText(texts[5405], {3}), "%s%s%n");
  EXPECT_EQ(FillText(texts[5406], {2, 7, 1999}), "Riga 2. %s%n%x Riga 7.");
}

}  // namespace
}  // namespace swt
