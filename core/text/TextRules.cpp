/*
 * Parses integer, number and flag texts into values and formats index texts. ParseIntegerText does
 * the parsing; NumberText rewrites "#x" before calling it, and each -Text variant returns its
 * fallback when there is no value.
 */
#include "text/TextRules.h"

#include <cstdio>

#include "util/Text.h"

namespace swt {

std::optional<int32_t> ParseIntegerText(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    negative = s[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // A sign or a hexadecimal prefix with no digit after it, such as "-" or "$", is no integer.
  if (i >= s.size()) return std::nullopt;

  uint64_t value = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    value = value * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
    // The limit is checked after each digit, so value stays far below 2^64 and cannot overflow;
    // the decimal limit allows 2147483648 only for the negative minimum.
    if (hex ? value > 0xFFFFFFFFull : value > 2147483648ull) return std::nullopt;
  }
  if (hex) {
    auto pattern = static_cast<uint32_t>(value);
    // Negation works on the unsigned pattern: "-$1" gives 0xFFFFFFFF, which is -1.
    if (negative) pattern = 0u - pattern;
    return static_cast<int32_t>(pattern);
  }
  // 2147483648 passes only with a minus sign, where it gives INT32_MIN.
  if (!negative && value > 2147483647ull) return std::nullopt;
  const int64_t signedValue = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
  return static_cast<int32_t>(signedValue);
}

int32_t IntegerText(std::string_view s, int32_t fallback) {
  return ParseIntegerText(s).value_or(fallback);
}

std::optional<int32_t> ParseNumberText(std::string_view s) {
  return ParseIntegerText(ReplaceAllIgnoreCase(s, "#x", "0x"));
}

int32_t NumberText(std::string_view s, int32_t fallback) { return ParseNumberText(s).value_or(fallback); }

bool FlagText(std::string_view s, bool fallback) {
  const std::string t = UpperAscii(Trim(s));
  // Any other text, "FALSE" and "0" included, gives fallback rather than false.
  if (t == "TRUE" || t == "1") return true;
  return fallback;
}

std::string IndexText(uint32_t value) {
  char buf[16];
  // %04X pads to four digits but writes more when needed: 0x1A gives "0x001A", and 0x12345 gives
  // "0x12345".
  std::snprintf(buf, sizeof buf, "0x%04X", static_cast<unsigned>(value));
  return buf;
}

}  // namespace swt
