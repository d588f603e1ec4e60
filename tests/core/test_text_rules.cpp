/*
 * Checks the rules that turn texts into numbers and back. ParseIntegerText and IntegerText read
 * decimal or prefixed hexadecimal within 32 bits. ParseNumberText and NumberText also accept #x.
 * FlagText reads true or 1, and IndexText formats an index as hexadecimal. The Parse functions
 * return nullopt on refusal, while the others fall back to the caller's default.
 */
#include <gtest/gtest.h>

#include "text/TextRules.h"

namespace swt {
namespace {

struct IntCase {
  const char* text;
  std::optional<int32_t> value;
};

TEST(IntegerText, ReadsDecimalAndHexadecimalAndRefusesTheRest) {
  // Leading spaces are skipped, but a tab or a trailing blank refuses the text. Hex from
  // 0x80000000 to 0xFFFFFFFF wraps to negative, so 0xFFFFFFFF reads as -1, while 0x100000000 needs
  // more than 32 bits and is refused. Decimal 2147483648 is one past INT32_MAX and is refused.
  const IntCase cases[] = {
      {"0", 0},
      {"63", 63},
      {"  7", 7},
      {"+12", 12},
      {"-1", -1},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"$1A", 26},
      {"x1A", 26},
      {"X1a", 26},
      {"0x3F", 63},
      {"0X3f", 63},
      {"-0x10", -16},
      {"0xFFFFFFFF", -1},
      {"0x80000000", INT32_MIN},
      {"0x100000000", std::nullopt},
      {"0x0000000A", 10},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"7 ", std::nullopt},
      {"abc", std::nullopt},
      {"1A00", std::nullopt},
      {"12x", std::nullopt},
      {"0x", std::nullopt},
      {"$", std::nullopt},
      {"-", std::nullopt},
      {"- 5", std::nullopt},
      {"\t5", std::nullopt},
      {"#x10", std::nullopt},
      {"1.5", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseIntegerText(c.text), c.value) << '"' << c.text << '"';
  // IntegerText gives the default only when parsing fails.
  EXPECT_EQ(IntegerText("abc", -1), -1);
  EXPECT_EQ(IntegerText("300", -1), 300);
}

TEST(NumberText, TurnsEsiHexadecimalIntoValues) {
  // #x is accepted here but not by ParseIntegerText, and a bare 1A00 without a prefix is refused
  // by both.
  const IntCase cases[] = {
      {"#x1A00", 6656}, {"#X1a00", 6656}, {"0x1A00", 6656}, {"6656", 6656}, {"4096", 4096},
      {"1A00", std::nullopt}, {"", std::nullopt}, {"#x0x6041", std::nullopt}, {"#x00103", 0x103},
      {"-#x10", -16},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseNumberText(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(NumberText("", 7), 7);
}

TEST(FlagText, TrueForTrueAndOneOnly) {
  struct Case {
    const char* text;
    bool withFalseDefault;
  };
  // Letter case does not matter for true, and blanks around the text are trimmed; 01 is not 1.
  const Case cases[] = {{"true", true},  {"  true  ", true}, {"TRUE", true},   {"1", true},
                        {" 1", true},    {"0", false},       {"false", false}, {"yes", false},
                        {"", false},     {"01", false},      {"True", true}};
  for (const auto& c : cases) EXPECT_EQ(FlagText(c.text, false), c.withFalseDefault) << '"' << c.text << '"';
  // Any other text gives the caller's default, whatever it says.
  EXPECT_TRUE(FlagText("false", true));
}

TEST(IndexText, UpperCaseHexWithAtLeastFourDigits) {
  // There are at least four digits after 0x, padded with zeros, and more when the value needs
  // them.
  EXPECT_EQ(IndexText(6656), "0x1A00");
  EXPECT_EQ(IndexText(0), "0x0000");
  EXPECT_EQ(IndexText(0x10), "0x0010");
  EXPECT_EQ(IndexText(0x1c12), "0x1C12");
  EXPECT_EQ(IndexText(0x12345), "0x12345");
  EXPECT_EQ(IndexText(0xFFFFFFFFu), "0xFFFFFFFF");
}

}  // namespace
}  // namespace swt
