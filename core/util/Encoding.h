#pragma once
// Character encodings met in the files the program reads.

#include <string>
#include <string_view>

namespace swt {

bool IsValidUtf8(std::string_view bytes);
// Offset of the first byte from `pos` on that does not start a valid UTF-8 sequence; npos when
// there is none.
size_t FirstInvalidUtf8(std::string_view s, size_t pos = 0);
// Valid UTF-8 sequences stay; every other byte is taken as Windows-1252, the usual origin of such
// bytes in files that claim UTF-8.
std::string RepairUtf8(std::string_view s);

// Appends the UTF-8 form of a code point (invalid code points become U+FFFD).
void AppendUtf8(std::string& out, char32_t cp);

std::string Latin1ToUtf8(std::string_view bytes);
std::string Cp1252ToUtf8(std::string_view bytes);
// UTF-16 code units to UTF-8; unpaired surrogates become U+FFFD, an odd last byte is dropped.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

// UTF-8 text as the wide characters of the system's interfaces (UTF-16 on Windows, UTF-32
// elsewhere) and back; invalid sequences and unpaired surrogates become U+FFFD.
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

// The text of a file, always valid UTF-8: a byte-order mark decides UTF-8, UTF-16 LE or UTF-16 BE
// (the mark is removed; bytes that are not UTF-8 after a UTF-8 mark are taken as Windows-1252);
// without a mark the bytes are UTF-8 when they are valid UTF-8, else Windows-1252.
std::string DecodeTextFile(std::string_view bytes);

// Decodes the next code point of a UTF-8 text starting at `pos` and advances `pos`. Invalid
// sequences give U+FFFD and advance by one byte.
char32_t NextCodePoint(std::string_view s, size_t& pos);

// The first `maxCharacters` characters of a UTF-8 text, each as the low byte of its code point:
// the one-byte texts of the configuration image.
std::string LowBytes(std::string_view utf8, size_t maxCharacters = std::string_view::npos);

}  // namespace swt
