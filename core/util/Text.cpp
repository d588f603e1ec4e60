/*
 * Byte-level text helpers for trimming, ASCII case, prefix tests and splitting, plus
 * case-insensitive comparison that decodes UTF-8 and uppercases a small set of Latin, Greek,
 * Cyrillic and full-width letters. ReplaceAllIgnoreCase folds ASCII only, unlike IEquals and
 * ILess.
 */
#include "util/Text.h"

#include <algorithm>

#include "util/Encoding.h"

namespace swt {

namespace {
// Every byte up to 0x20 counts as blank, control characters included; bytes of multi-byte UTF-8
// sequences are 0x80 or above and are never trimmed.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }
char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

std::string TrimLeft(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && IsBlank(s[b])) ++b;
  return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && IsBlank(s[e - 1])) --e;
  return std::string(s.substr(0, e));
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

std::string UpperAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = UpperChar(c);
  return r;
}

char32_t UpperCodePoint(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;  // Latin-1 letters
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {  // Latin Extended-A: pairs, with a few odd runs
    // In these runs the capital is odd and the small letter even, so 0x13A becomes 0x139;
    // elsewhere in the block the small letter is odd, so 0x101 becomes 0x100.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 0) ? c - 1 : c;
    if (c == 0x131) return 'I';
    if (c == 0x138 || c == 0x149 || c == 0x17F) return c;
    return (c % 2 == 1) ? c - 1 : c;
  }
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;  // Greek
  if (c == 0x3C2) return 0x3A3;
  if (c >= 0x430 && c <= 0x44F) return c - 32;  // Cyrillic
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  if (c >= 0xFF41 && c <= 0xFF5A) return c - 32;  // full-width Latin
  return c;
}

namespace {
std::u32string UpperCodePoints(std::string_view s) {
  std::u32string r;
  r.reserve(s.size());
  size_t pos = 0;
  while (pos < s.size()) r.push_back(UpperCodePoint(NextCodePoint(s, pos)));
  return r;
}
}  // namespace

bool IEquals(std::string_view a, std::string_view b) { return UpperCodePoints(a) == UpperCodePoints(b); }

bool ILess(std::string_view a, std::string_view b) {
  auto ua = UpperCodePoints(a), ub = UpperCodePoints(b);
  if (ua != ub) return ua < ub;
  // Strings equal apart from case are ordered by their bytes, so distinct strings never compare as
  // equivalent.
  return a < b;
}

std::string ReplaceAllIgnoreCase(std::string_view s, std::string_view what, std::string_view with) {
  // An empty pattern would match at every position; the input is returned unchanged instead.
  if (what.empty()) return std::string(s);
  std::string r;
  r.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    bool match = i + what.size() <= s.size();
    // Matches are found left to right without overlap: in "aaa", replacing "aa" with "b" gives
    // "ba".
    for (size_t k = 0; match && k < what.size(); ++k) match = UpperChar(s[i + k]) == UpperChar(what[k]);
    if (match) {
      r.append(with);
      i += what.size();
    } else {
      r.push_back(s[i++]);
    }
  }
  return r;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// n separators give n+1 parts, with empty parts between adjacent separators; an empty input gives
// one empty part.
std::vector<std::string> Split(std::string_view s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t p = s.find(sep, start);
    if (p == std::string_view::npos) {
      parts.emplace_back(s.substr(start));
      return parts;
    }
    parts.emplace_back(s.substr(start, p - start));
    start = p + 1;
  }
}

}  // namespace swt
