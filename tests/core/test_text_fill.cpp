#include <gtest/gtest.h>

#include "lang/TextFill.h"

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

}  // namespace
}  // namespace swt
