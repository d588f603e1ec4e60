/*
 * Fills and reads the 2048-byte bank 1 record through the field table. Numbers go in as 1, 2 or 4
 * little-endian bytes at the field's offset, and addresses and texts go in byte by byte. Close
 * must come after the last change, since the checksum sums the bytes as they stand at that moment.
 */
#include "image/Bank1.h"

#include <algorithm>
#include <stdexcept>

#include "image/LittleEndian.h"

namespace swt {

namespace bank1 {

uint32_t Checksum(std::string_view bytes) {
  uint32_t sum = 0;
  // Only the bytes before the checksum field's offset are summed, so the stored checksum never
  // counts itself. A shorter input is summed to its end, and the unsigned sum wraps modulo 2^32.
  const size_t end = std::min<size_t>(bytes.size(), checksum.offset);
  for (size_t i = 0; i < end; ++i) sum += static_cast<uint8_t>(bytes[i]);
  return sum;
}

}  // namespace bank1

void TBank1_Conf::Reset() {
  using namespace bank1;
  bytes_.assign(kSize, '\0');
  Set(dnet_baudrate, 250000);
  Set(reserved_004, 250000);
  Set(reserved_00C, 9600);
  SetIp(ip_address, {192, 168, 2, 205});
  SetIp(subnet_mask, {255, 255, 255, 0});
  SetIp(gateway, {255, 255, 255, 255});
  Set(reserved_034, 10000);
  Set(reserved_036, 10001);
  Set(reserved_038, 10001);
  for (uint32_t i = 0; i < reserved_1B4.width; ++i) PutU8(bytes_, reserved_1B4.offset + i, 8);
}

void TBank1_Conf::Set(const Bank1Field& f, uint32_t value) {
  switch (f.width) {
    case 1:
      PutU8(bytes_, f.offset, value);
      break;
    case 2:
      PutU16(bytes_, f.offset, value);
      break;
    case 4:
      PutU32(bytes_, f.offset, value);
      break;
    default:
      // Fields of other widths, such as the 8-byte reserved bytes or the 32-byte device_name, are
      // not numbers and throw.
      throw std::logic_error(std::string("bank 1 field ") + f.name + " is not a number");
  }
}

uint32_t TBank1_Conf::Get(const Bank1Field& f) const {
  switch (f.width) {
    case 1:
      return GetU8(bytes_, f.offset);
    case 2:
      return GetU16(bytes_, f.offset);
    case 4:
      return GetU32(bytes_, f.offset);
    default:
      throw std::logic_error(std::string("bank 1 field ") + f.name + " is not a number");
  }
}

void TBank1_Conf::SetIp(const Bank1Field& f, const std::array<uint8_t, 4>& ip) {
  for (uint32_t i = 0; i < 4; ++i) PutU8(bytes_, f.offset + i, ip[i]);
}

void TBank1_Conf::SetFlag(const Bank1Field& f, uint32_t bit, bool on) {
  const uint32_t v = Get(f);
  // Reads the whole field and writes it back, so the other bits are kept: with the field at 0x0100
  // and bit 0x0200 turned on, it becomes 0x0300.
  Set(f, on ? (v | bit) : (v & ~bit));
}

void TBank1_Conf::SetText(const Bank1Field& f, std::string_view text) {
  for (uint32_t i = 0; i < f.width; ++i) PutU8(bytes_, f.offset + i, 0);
  // The field is zeroed first and at most width - 1 bytes are copied, so the text always ends with
  // at least one 0. A 40-byte name in device_name (32 wide) keeps its first 31 bytes.
  const size_t n = std::min<size_t>(text.size(), f.width - 1);
  for (size_t i = 0; i < n; ++i) PutU8(bytes_, f.offset + i, static_cast<uint8_t>(text[i]));
}

void TBank1_Conf::Close() { Set(bank1::checksum, bank1::Checksum(bytes_)); }

}  // namespace swt
