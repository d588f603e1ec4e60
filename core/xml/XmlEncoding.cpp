// The character encodings of XML files written by other programs.

#include "xml/XmlEncoding.h"

#include <initializer_list>
#include <string_view>

#include "util/Encoding.h"

namespace swt {

namespace {

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// `lower` must already be in lower case: only `s` is folded, and only its ASCII letters.
bool EqualsLower(std::string_view s, std::string_view lower) {
  if (s.size() != lower.size()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (LowerAscii(s[i]) != lower[i]) return false;
  }
  return true;
}

// An empty `s` matches no listed name, so a file without a declared encoding falls through every
// check below.
bool IsOneOf(std::string_view s, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names) {
    if (EqualsLower(s, n)) return true;
  }
  return false;
}

bool IsAscii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The value of the encoding pseudo-attribute of an XML declaration at the start of `s`, or empty.
std::string_view DeclaredEncoding(std::string_view s) {
  // Requires a blank after "<?xml", so that "<?xml-stylesheet" is not taken for the declaration.
  if (s.substr(0, 5) != "<?xml" || s.size() < 6 || !IsAsciiSpace(s[5])) return {};
  // The closing "?>" is searched for only in the first 1024 bytes.
  const size_t end = s.substr(0, 1024).find("?>");
  if (end == std::string_view::npos) return {};
  const std::string_view decl = s.substr(0, end);
  const size_t at = decl.find("encoding");
  if (at == std::string_view::npos) return {};
  // Skips the eight letters of "encoding", then blanks, '=', blanks and the opening quote;
  // example: encoding = 'latin1' gives latin1.
  size_t i = at + 8;
  while (i < decl.size() && IsAsciiSpace(decl[i])) ++i;
  if (i >= decl.size() || decl[i] != '=') return {};
  ++i;
  while (i < decl.size() && IsAsciiSpace(decl[i])) ++i;
  if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\'')) return {};
  const char quote = decl[i++];
  const size_t close = decl.find(quote, i);
  if (close == std::string_view::npos) return {};
  return decl.substr(i, close - i);
}

}  // namespace

Result<PreparedXmlBytes> PrepareXmlEncoding(std::string bytes, const std::string& name) {
  const std::string_view b = bytes;
  // Any index past the end gives 0x100, which equals no byte, so a file of one to three bytes
  // matches no pattern that needs more bytes.
  auto at = [&](size_t i) { return i < b.size() ? static_cast<unsigned char>(b[i]) : 0x100u; };

  // UTF-32 (with or without mark) is rare enough to leave to the parser's own detection.
  if ((at(0) == 0xFF && at(1) == 0xFE && at(2) == 0 && at(3) == 0) ||
      (at(0) == 0 && at(1) == 0 && at(2) == 0xFE && at(3) == 0xFF) ||
      (at(0) == '<' && at(1) == 0 && at(2) == 0 && at(3) == 0) ||
      (at(0) == 0 && at(1) == 0 && at(2) == 0 && at(3) == '<')) {
    return PreparedXmlBytes{std::move(bytes), pugi::encoding_auto};
  }
  // UTF-16 with a mark, or without one when the document starts with "<".
  if (at(0) == 0xFF && at(1) == 0xFE) return PreparedXmlBytes{Utf16ToUtf8(b.substr(2), false), pugi::encoding_utf8};
  if (at(0) == 0xFE && at(1) == 0xFF) return PreparedXmlBytes{Utf16ToUtf8(b.substr(2), true), pugi::encoding_utf8};
  // Without a mark, the position of the zero byte beside "<" tells the byte order.
  if (at(0) == '<' && at(1) == 0) return PreparedXmlBytes{Utf16ToUtf8(b, false), pugi::encoding_utf8};
  if (at(0) == 0 && at(1) == '<') return PreparedXmlBytes{Utf16ToUtf8(b, true), pugi::encoding_utf8};

  const bool utf8Mark = at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF;
  const std::string_view body = utf8Mark ? b.substr(3) : b;
  // A UTF-8 mark overrides whatever encoding the declaration names.
  if (!utf8Mark) {
    const std::string_view declared = DeclaredEncoding(body);
    if (IsOneOf(declared, {"iso-8859-1", "iso8859-1", "iso_8859-1", "iso_8859-1:1987", "latin1", "latin-1", "l1",
                           "iso-ir-100", "cp819", "ibm819", "csisolatin1"})) {
      // Latin-1 bytes go to pugixml unchanged with that encoding named, so no converted copy is
      // made here.
      return PreparedXmlBytes{std::move(bytes), pugi::encoding_latin1};
    }
    if (IsOneOf(declared, {"windows-1252", "cp1252", "x-cp1252"})) {
      return PreparedXmlBytes{Cp1252ToUtf8(body), pugi::encoding_utf8};
    }
    // A name outside the lists is refused only when the body holds a byte outside ASCII. A file
    // declaring UTF-16 that reaches here has no UTF-16 pattern, and it is read as UTF-8.
    if (!declared.empty() &&
        !IsOneOf(declared, {"utf-8", "utf8", "us-ascii", "ascii", "utf-16", "utf-16le", "utf-16be", "unicode"}) &&
        !IsAscii(body)) {
      return Error{"The file " + name + " uses the character encoding \"" + std::string(declared) +
                   "\", which cannot be read. Save it as UTF-8 or ISO-8859-1."};
    }
  }
  // The repaired text is built from `body` and so lacks the UTF-8 mark. Valid input keeps the
  // original bytes, mark included.
  if (FirstInvalidUtf8(body) != std::string_view::npos) return PreparedXmlBytes{RepairUtf8(body), pugi::encoding_utf8};
  return PreparedXmlBytes{std::move(bytes), pugi::encoding_utf8};
}

}  // namespace swt
