/*
 * Writes and reads the two record kinds of bank 2's DeviceNet tables at a given byte position of
 * the bank's buffer. Each field sits at its offset from bank2::slave or bank2::map, in
 * little-endian order.
 */
#include "image/Bank2.h"

#include "image/LittleEndian.h"

namespace swt {

void PutDNetSlave(std::string& buf, size_t at, const TDNet_Slave_Conf& s) {
  // The whole 16-byte entry is zeroed first, so bytes 1 to 3 and 8 to 9, which belong to no field,
  // are always 0; the fields are then written over it.
  for (size_t i = 0; i < bank2::kDNetSlaveSize; ++i) PutU8(buf, at + i, 0);
  PutU8(buf, at + bank2::slave::id, s.id);
  PutU16(buf, at + bank2::slave::nb_in, s.nb_in);
  PutU16(buf, at + bank2::slave::nb_out, s.nb_out);
  PutU16(buf, at + bank2::slave::flags, s.flags);
  PutU16(buf, at + bank2::slave::in_start, s.in_start);
  PutU16(buf, at + bank2::slave::out_start, s.out_start);
}

TDNet_Slave_Conf GetDNetSlave(std::string_view buf, size_t at) {
  TDNet_Slave_Conf s;
  s.id = GetU8(buf, at + bank2::slave::id);
  s.nb_in = GetU16(buf, at + bank2::slave::nb_in);
  s.nb_out = GetU16(buf, at + bank2::slave::nb_out);
  s.flags = GetU16(buf, at + bank2::slave::flags);
  s.in_start = GetU16(buf, at + bank2::slave::in_start);
  s.out_start = GetU16(buf, at + bank2::slave::out_start);
  return s;
}

void PutDNetByteMap(std::string& buf, size_t at, const TDNet_Byte_Map& m) {
  PutU16(buf, at + bank2::map::key, m.key);
  PutU16(buf, at + bank2::map::offset, m.offset);
}

// A position that was never written reads as whatever bytes are there; Used() on the result tells
// a 0xFFFF/0xFFFF entry from a filled one.
TDNet_Byte_Map GetDNetByteMap(std::string_view buf, size_t at) {
  TDNet_Byte_Map m;
  m.key = GetU16(buf, at + bank2::map::key);
  m.offset = GetU16(buf, at + bank2::map::offset);
  return m;
}

}  // namespace swt
