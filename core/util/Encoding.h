#pragma once
// Character encodings met in the files the program reads.

#include <string>
#include <string_view>

namespace swt {

bool IsValidUtf8(std::string_view bytes);

// Appends the UTF-8 form of a code point (invalid code points become U+FFFD).
void AppendUtf8(std::string& out, char32_t cp);

std::string Latin1ToUtf8(std::string_view bytes);
std::string Cp1252ToUtf8(std::string_view bytes);
// UTF-16 code units to UTF-8; unpaired surrogates become U+FFFD, an odd last byte is dropped.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

// The text of a file: a byte-order mark decides UTF-8, UTF-16 LE or UTF-16 BE (the mark is
// removed); without a mark the bytes are UTF-8 when they are valid UTF-8, else Windows-1252.
std::string DecodeTextFile(std::string_view bytes);

// Decodes the next code point of a UTF-8 text starting at `pos` and advances `pos`. Invalid
// sequences give U+FFFD and advance by one byte.
char32_t NextCodePoint(std::string_view s, size_t& pos);

// The first `maxCharacters` characters of a UTF-8 text, each as the low byte of its code point:
// the one-byte texts of the configuration image.
std::string LowBytes(std::string_view utf8, size_t maxCharacters = std::string_view::npos);

}  // namespace swt
