#pragma once
// The rules by which every dialog check and every file reader turns texts into values.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace swt {

// Integer text: leading spaces are skipped; an optional "-" or "+" follows; then decimal digits,
// or hexadecimal digits after "$", "x", "X", "0x" or "0X". A hexadecimal value must fit 32 bits
// and gives that bit pattern ("0xFFFFFFFF" is -1); a decimal value must fit a signed 32-bit
// integer. Anything else (empty text, any trailing character, a trailing blank too) is no integer.
std::optional<int32_t> ParseIntegerText(std::string_view s);
int32_t IntegerText(std::string_view s, int32_t fallback);

// Number text: every "#x" (any letter case) becomes "0x" first, then the integer text rule.
std::optional<int32_t> ParseNumberText(std::string_view s);
int32_t NumberText(std::string_view s, int32_t fallback);

// Flag text: trimmed and upper-cased, "TRUE" and "1" are true; any other text gives `fallback`.
bool FlagText(std::string_view s, bool fallback);

// Index text: "0x" and the value in upper-case hexadecimal, at least four digits.
std::string IndexText(uint32_t value);

}  // namespace swt
