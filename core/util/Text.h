#pragma once
// Plain text helpers on UTF-8 strings.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace swt {

// Removes every character up to and including the blank (control characters and spaces) at both
// ends, the way the program trims texts everywhere.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// Upper case of the ASCII letters; other bytes unchanged.
std::string UpperAscii(std::string_view s);

// Simple upper case of a code point (Latin, Greek and Cyrillic letters), for comparisons that
// ignore letter case the way Windows file names do.
char32_t UpperCodePoint(char32_t c);

// Compares two UTF-8 texts ignoring letter case.
bool IEquals(std::string_view a, std::string_view b);
// Orders two UTF-8 texts ignoring letter case (ties broken by the exact text).
bool ILess(std::string_view a, std::string_view b);

// Replaces every occurrence of `what` (compared ignoring ASCII letter case) by `with`.
std::string ReplaceAllIgnoreCase(std::string_view s, std::string_view what, std::string_view with);

bool StartsWith(std::string_view s, std::string_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);

// Splits at every occurrence of `sep`.
std::vector<std::string> Split(std::string_view s, char sep);

}  // namespace swt
