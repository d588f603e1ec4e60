#pragma once
// Explicit little-endian access to the bytes of a bank. Every field of an image is written and
// read through these at its named offset; no structure is ever laid over a buffer.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace swt {

namespace detail {
inline void CheckRange(size_t size, size_t offset, size_t width) {
  // Callers check their tables' bounds; reaching this is a fault of the program, not of the input.
  if (offset > size || width > size - offset) throw std::out_of_range("bank write outside its buffer");
}
}  // namespace detail

inline void PutU8(std::string& buf, size_t offset, uint32_t v) {
  detail::CheckRange(buf.size(), offset, 1);
  buf[offset] = static_cast<char>(v & 0xFF);
}

inline void PutU16(std::string& buf, size_t offset, uint32_t v) {
  detail::CheckRange(buf.size(), offset, 2);
  buf[offset] = static_cast<char>(v & 0xFF);
  buf[offset + 1] = static_cast<char>((v >> 8) & 0xFF);
}

inline void PutU32(std::string& buf, size_t offset, uint32_t v) {
  detail::CheckRange(buf.size(), offset, 4);
  for (size_t i = 0; i < 4; ++i) buf[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline uint32_t GetU8(std::string_view buf, size_t offset) {
  detail::CheckRange(buf.size(), offset, 1);
  return static_cast<uint8_t>(buf[offset]);
}

inline uint32_t GetU16(std::string_view buf, size_t offset) {
  detail::CheckRange(buf.size(), offset, 2);
  return static_cast<uint32_t>(static_cast<uint8_t>(buf[offset])) |
         (static_cast<uint32_t>(static_cast<uint8_t>(buf[offset + 1])) << 8);
}

inline uint32_t GetU32(std::string_view buf, size_t offset) {
  detail::CheckRange(buf.size(), offset, 4);
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(buf[offset + i])) << (8 * i);
  return v;
}

}  // namespace swt
