#pragma once
// Bank 1 of the configuration image: the converter's general parameters, a record of 2048 bytes
// closed by a checksum. The fields are a table of names, offsets and widths; the record is its
// bytes, written field by field in little-endian order.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace swt {

// How a field's value reads (for the dump) and how wide it is.
enum class Bank1Kind {
  Number,    // u8, u16 or u32
  Address,   // u32 device address
  Flags,     // u16 or u32 bit field
  IPv4,      // 4 bytes in reading order
  Bytes,     // reserved bytes
  Text,      // one byte per character, 0 after the last
  Checksum,  // u32 sum of the bytes before it
};

struct Bank1Field {
  const char* name;
  uint32_t offset;
  uint32_t width;
  Bank1Kind kind;
};

namespace bank1 {

inline constexpr size_t kSize = 2048;

inline constexpr Bank1Field dnet_baudrate{"dnet_baudrate", 0x000, 4, Bank1Kind::Number};
inline constexpr Bank1Field reserved_004{"reserved_004", 0x004, 4, Bank1Kind::Number};
inline constexpr Bank1Field reserved_00C{"reserved_00C", 0x00C, 4, Bank1Kind::Number};
inline constexpr Bank1Field ip_address{"ip_address", 0x028, 4, Bank1Kind::IPv4};
inline constexpr Bank1Field subnet_mask{"subnet_mask", 0x02C, 4, Bank1Kind::IPv4};
inline constexpr Bank1Field gateway{"gateway", 0x030, 4, Bank1Kind::IPv4};
inline constexpr Bank1Field reserved_034{"reserved_034", 0x034, 2, Bank1Kind::Number};
inline constexpr Bank1Field reserved_036{"reserved_036", 0x036, 2, Bank1Kind::Number};
inline constexpr Bank1Field reserved_038{"reserved_038", 0x038, 2, Bank1Kind::Number};
inline constexpr Bank1Field dnet_slave_count{"dnet_slave_count", 0x07C, 4, Bank1Kind::Number};
inline constexpr Bank1Field dnet_master_id{"dnet_master_id", 0x080, 1, Bank1Kind::Number};
inline constexpr Bank1Field dnet_in_map_count{"dnet_in_map_count", 0x088, 4, Bank1Kind::Number};
inline constexpr Bank1Field dnet_out_map_count{"dnet_out_map_count", 0x08C, 4, Bank1Kind::Number};
inline constexpr Bank1Field dnet_in_map_address{"dnet_in_map_address", 0x0D4, 4, Bank1Kind::Address};
inline constexpr Bank1Field dnet_out_map_address{"dnet_out_map_address", 0x0D8, 4, Bank1Kind::Address};
inline constexpr Bank1Field dnet_slave_table_address{"dnet_slave_table_address", 0x0DC, 4, Bank1Kind::Address};
inline constexpr Bank1Field reserved_1B4{"reserved_1B4", 0x1B4, 8, Bank1Kind::Bytes};
inline constexpr Bank1Field eth_flags{"eth_flags", 0x4E8, 2, Bank1Kind::Flags};
inline constexpr Bank1Field device_name{"device_name", 0x514, 32, Bank1Kind::Text};
inline constexpr Bank1Field secondary_dns{"secondary_dns", 0x53C, 4, Bank1Kind::IPv4};
inline constexpr Bank1Field primary_dns{"primary_dns", 0x58C, 4, Bank1Kind::IPv4};
inline constexpr Bank1Field ethercat_flags{"ethercat_flags", 0x5F0, 4, Bank1Kind::Flags};
inline constexpr Bank1Field ethercat_block_address{"ethercat_block_address", 0x664, 4, Bank1Kind::Address};
inline constexpr Bank1Field ethercat_slave_count{"ethercat_slave_count", 0x668, 4, Bank1Kind::Number};
inline constexpr Bank1Field format_version{"format_version", 0x66C, 8, Bank1Kind::Text};
inline constexpr Bank1Field plc_address{"plc_address", 0x6DC, 4, Bank1Kind::Address};
inline constexpr Bank1Field plc_type{"plc_type", 0x6E0, 4, Bank1Kind::Number};
inline constexpr Bank1Field checksum{"checksum", 0x7FC, 4, Bank1Kind::Checksum};

// Every field, by offset.
inline constexpr std::array<Bank1Field, 28> kFields = {
    dnet_baudrate,       reserved_004,         reserved_00C,
    ip_address,          subnet_mask,          gateway,
    reserved_034,        reserved_036,         reserved_038,
    dnet_slave_count,    dnet_master_id,       dnet_in_map_count,
    dnet_out_map_count,  dnet_in_map_address,  dnet_out_map_address,
    dnet_slave_table_address, reserved_1B4,    eth_flags,
    device_name,         secondary_dns,        primary_dns,
    ethercat_flags,      ethercat_block_address, ethercat_slave_count,
    format_version,      plc_address,          plc_type,
    checksum};

// Bits of the flag fields.
inline constexpr uint32_t kEthFlagDhcpCable = 0x0001;
inline constexpr uint32_t kEtherCATClearDataOnFault = 0x0100;
inline constexpr uint32_t kEtherCATAutoResetOnFails = 0x0200;

// Values of plc_type; 0 when the PLC is off or its type is unknown.
inline constexpr std::array<const char*, 3> kPlcTypeNames = {"Local", "Remote", "Local + Remote"};
inline constexpr uint32_t kPlcAddress = 0x000E0000;

// The record's bytes summed as unsigned bytes, the checksum field excluded.
uint32_t Checksum(std::string_view bytes);

}  // namespace bank1

// Bank 1 as the builder fills it: the 2048 bytes of the record, each field at its offset.
class TBank1_Conf {
 public:
  TBank1_Conf() : bytes_(bank1::kSize, '\0') {}

  // Every byte 0, then the reserved values and the defaults of a configuration without
  // communication parameters (IP 192.168.2.205, mask 255.255.255.0, no gateway, 250000 bit/s).
  void Reset();

  // A number into a field of width 1, 2 or 4, keeping its low-order bits.
  void Set(const Bank1Field& f, uint32_t value);
  uint32_t Get(const Bank1Field& f) const;
  void SetIp(const Bank1Field& f, const std::array<uint8_t, 4>& ip);
  void SetFlag(const Bank1Field& f, uint32_t bit, bool on);
  // Bytes of a text field: at most width - 1 bytes, the rest 0.
  void SetText(const Bank1Field& f, std::string_view bytes);

  void Close();  // stores the checksum

  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace swt
