/*
 * Converts text between UTF-8, UTF-16, Latin-1, Windows-1252 and the system's wide characters.
 * NextCodePoint is the UTF-8 decoder used by the validity scan, WideFromUtf8 and LowBytes.
 * AppendUtf8 is the encoder that the conversions write through. DecodeTextFile picks a decoder
 * from a byte-order mark, then from whether the bytes are valid UTF-8. RepairUtf8 keeps valid runs
 * and turns each bad byte into its Windows-1252 character.
 */
#include "util/Encoding.h"

#include <cstdint>
#include <cstring>

namespace swt {

char32_t NextCodePoint(std::string_view s, size_t& pos) {
  // The caller must keep pos below s.size(). The lead byte alone gives the sequence length.
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int len = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    // For C3 A9, the lead gives len 2 and cp 0x03, and the loop then makes (0x03 << 6) | 0x29 =
    // 0xE9.
    len = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    // A continuation byte, or a byte from F8 up, cannot start a sequence.
    ++pos;
    return 0xFFFD;
  }
  if (pos + static_cast<size_t>(len) > s.size()) {
    ++pos;
    return 0xFFFD;
  }
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[pos + static_cast<size_t>(k)]);
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  static const char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  // For C0 80, cp is 0, below kMin[2] = 0x80, so this overlong form gives U+FFFD.
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return 0xFFFD;
  }
  pos += static_cast<size_t>(len);
  return cp;
}

// Runs of ASCII are skipped 32 bytes at a time: this check runs over every file read.
size_t FirstInvalidUtf8(std::string_view s, size_t pos) {
  // kHigh selects the top bit of each byte. The OR of the four words has none of these bits set
  // only when all 32 bytes are ASCII, and memcpy reads them at any alignment.
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  while (pos < s.size()) {
    if (pos + 32 <= s.size()) {
      uint64_t w[4];
      std::memcpy(w, s.data() + pos, 32);
      if (((w[0] | w[1] | w[2] | w[3]) & kHigh) == 0) {
        pos += 32;
        continue;
      }
    }
    if (static_cast<unsigned char>(s[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const size_t before = pos;
    // A literal U+FFFD (EF BF BD) is valid; a decoding failure advances by one byte only.
    if (NextCodePoint(s, pos) == 0xFFFD && pos - before != 3) return before;
  }
  return std::string_view::npos;
}

bool IsValidUtf8(std::string_view bytes) { return FirstInvalidUtf8(bytes) == std::string_view::npos; }

std::string RepairUtf8(std::string_view s) {
  size_t pos = FirstInvalidUtf8(s);
  // Valid text is returned as a single copy, with no per-byte work.
  if (pos == std::string_view::npos) return std::string(s);
  std::string out;
  out.reserve(s.size() + s.size() / 16);
  out.append(s.substr(0, pos));
  while (pos < s.size()) {
    const size_t next = FirstInvalidUtf8(s, pos);
    if (next == std::string_view::npos) {
      out.append(s.substr(pos));
      break;
    }
    out.append(s.substr(pos, next - pos));
    // A lone E9 followed by ASCII fails to decode and becomes C3 A9. The scan resumes one byte
    // later, so each byte of a broken sequence is converted on its own.
    out += Cp1252ToUtf8(s.substr(next, 1));
    pos = next + 1;
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    // For 0xE9 this gives C0 | 0x03 = C3 and 0x80 | 0x29 = A9.
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char c : bytes) AppendUtf8(out, static_cast<unsigned char>(c));
  return out;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  // 0x80..0x9F differ from Latin-1; the five unassigned positions map to the C1 controls.
  static const char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // Only 0x80..0x9F go through the table; every other byte is its own code point.
    AppendUtf8(out, (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : b);
  }
  return out;
}

namespace {

// UTF-16 code units to UTF-8; `unit(i)` is the i-th of `units`.
template <typename UnitAt>
std::string Utf16UnitsToUtf8(size_t units, UnitAt unit) {
  std::string out;
  out.reserve(units);
  for (size_t i = 0; i < units; ++i) {
    const char16_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      const char16_t v = unit(i + 1);
      if (v >= 0xDC00 && v <= 0xDFFF) {
        // For D83D DE00: (0x3D << 10) + 0x200 + 0x10000 = 0x1F600.
        AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (v - 0xDC00));
        ++i;
        continue;
      }
    }
    // A high surrogate with no low one after it, or a lone low one, gives U+FFFD.
    AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
  }
  return out;
}

}  // namespace

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  // Halving the size drops an odd last byte.
  return Utf16UnitsToUtf8(bytes.size() / 2, [&](size_t i) -> char16_t {
    const auto a = static_cast<unsigned char>(bytes[2 * i]);
    const auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
    return static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  });
}

std::wstring WideFromUtf8(std::string_view utf8) {
  std::wstring out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t cp = NextCodePoint(utf8, pos);
    // For U+1F600, 0xF600 splits into 0xD800 + 0x3D and 0xDC00 + 0x200.
    if (sizeof(wchar_t) == 2 && cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<wchar_t>(cp));
    }
  }
  return out;
}

std::string Utf8FromWide(std::wstring_view wide) {
  if constexpr (sizeof(wchar_t) == 2) {
    return Utf16UnitsToUtf8(wide.size(), [&](size_t i) { return static_cast<char16_t>(wide[i]); });
  } else {
    std::string out;
    out.reserve(wide.size());
    for (wchar_t c : wide) AppendUtf8(out, static_cast<char32_t>(c));
    return out;
  }
}

std::string DecodeTextFile(std::string_view bytes) {
  // A file marked as UTF-8 may still hold bytes of the Windows code page.
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") return RepairUtf8(bytes.substr(3));
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") return Utf16ToUtf8(bytes.substr(2), false);
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF") return Utf16ToUtf8(bytes.substr(2), true);
  if (IsValidUtf8(bytes)) return std::string(bytes);
  // A single invalid byte sends the whole text here, so any valid multi-byte sequences in it are
  // also read as Windows-1252 bytes, unlike in RepairUtf8.
  return Cp1252ToUtf8(bytes);
}

// Each character yields one byte, so out.size() counts characters. For example, U+20AC keeps only
// 0xAC.
std::string LowBytes(std::string_view utf8, size_t maxCharacters) {
  std::string out;
  size_t pos = 0;
  while (pos < utf8.size() && out.size() < maxCharacters)
    out.push_back(static_cast<char>(NextCodePoint(utf8, pos) & 0xFF));
  return out;
}

}  // namespace swt
