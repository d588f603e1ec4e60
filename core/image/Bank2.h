#pragma once
// Bank 2 of the configuration image: the DeviceNet master tables, then the EtherCAT block. The
// converter maps bank 2 at device address 0x00080000, so a bank 2 offset plus that base is the
// device address of its byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace swt {

namespace bank2 {

inline constexpr uint32_t kDeviceBase = 0x00080000;
// The converter reserves 512 KiB for bank 2; no block may end beyond it.
inline constexpr size_t kCapacity = 0x80000;

inline constexpr size_t kDNetSlaveTable = 0x0000;
inline constexpr size_t kDNetSlaves = 64;
inline constexpr size_t kDNetSlaveSize = 16;
inline constexpr size_t kDNetGap = 0x0400;  // zero bytes up to the input map
inline constexpr size_t kDNetInMap = 0x1000;
inline constexpr size_t kDNetOutMap = 0x2800;
inline constexpr size_t kDNetMapEntries = 1536;
inline constexpr size_t kDNetMapEntrySize = 4;
inline constexpr size_t kEtherCATBlock = 0x4000;

// Offsets inside a slave table entry (TDNet_Slave_Conf).
namespace slave {
inline constexpr size_t id = 0;
inline constexpr size_t nb_in = 4;
inline constexpr size_t nb_out = 6;
inline constexpr size_t flags = 10;
inline constexpr size_t in_start = 12;
inline constexpr size_t out_start = 14;
}  // namespace slave

// Offsets inside a map entry (TDNet_Byte_Map).
namespace map {
inline constexpr size_t key = 0;
inline constexpr size_t offset = 2;
}  // namespace map

inline constexpr uint32_t kFlagResetDeviceNet = 0x0001;
inline constexpr uint32_t kFlagResetPROFINET = 0x0002;
inline constexpr uint32_t kUnusedMapWord = 0xFFFF;

// A map key is the slave's node ID times 1024 plus the byte's index within that slave.
inline constexpr uint32_t kKeyBytesPerSlave = 1024;

}  // namespace bank2

// The DeviceNet side of the converter's data array: byte places 0 to 1439.
inline constexpr int kDeviceNetDataPlaces = 1440;
// Node identifiers of DeviceNet.
inline constexpr int kDeviceNetMaxId = 63;

struct TDNet_Slave_Conf {
  uint32_t id = 0;
  uint32_t nb_in = 0;
  uint32_t nb_out = 0;
  uint32_t flags = 0;
  uint32_t in_start = 0;
  uint32_t out_start = 0;
  bool operator==(const TDNet_Slave_Conf& o) const {
    return id == o.id && nb_in == o.nb_in && nb_out == o.nb_out && flags == o.flags && in_start == o.in_start &&
           out_start == o.out_start;
  }
};

struct TDNet_Byte_Map {
  uint32_t key = bank2::kUnusedMapWord;
  uint32_t offset = bank2::kUnusedMapWord;
  bool Used() const { return !(key == bank2::kUnusedMapWord && offset == bank2::kUnusedMapWord); }
};

// One 16-byte slave table entry at `at`; the reserved bytes are written 0.
void PutDNetSlave(std::string& buf, size_t at, const TDNet_Slave_Conf& s);
TDNet_Slave_Conf GetDNetSlave(std::string_view buf, size_t at);
void PutDNetByteMap(std::string& buf, size_t at, const TDNet_Byte_Map& m);
TDNet_Byte_Map GetDNetByteMap(std::string_view buf, size_t at);

}  // namespace swt
