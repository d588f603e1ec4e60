#pragma once
// The EtherCAT block of bank 2: one 140-byte header per enabled slave, then, slave by slave, its
// input PDOs, their entries, its output PDOs, their entries, the EDS file name, the CoE objects,
// the init commands and their data bytes. Little-endian, no padding anywhere (pieces may start at odd
// addresses). Every header and list refers to its variable-length pieces by device address, so
// the converter walks the block without parsing it.
//
// One walk decides the layout: LayOutEtherCATBlock gives each piece its address when it reaches
// it and, given a buffer, writes it there. Measuring and writing run the same code, so an address
// can never differ from the place its piece is written.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace swt {

namespace ecat {

// Sizes of the block's pieces.
inline constexpr size_t kHeaderSize = 140;
inline constexpr size_t kPdSize = 16;
inline constexpr size_t kEntrySize = 12;
inline constexpr size_t kObjectSize = 28;
inline constexpr size_t kInitCommandSize = 12;

// type_ codes of the PDO entries; every Datatype text not listed gives kTypeBit.
inline constexpr uint8_t kTypeBit = 1;
inline constexpr const char* kTypeNames[] = {"BIT",  "SINT",  "INT",     "DINT",  "USINT",
                                             "UINT", "UDINT", "FLOAT32", "STRING"};  // codes 1 to 9

// access codes: bit 0 write access, bit 1 read access.
inline constexpr uint8_t kAccessWO = 1;
inline constexpr uint8_t kAccessRO = 2;
inline constexpr uint8_t kAccessRW = 3;

// Bits of options_write.
inline constexpr uint8_t kOnChangeWrite = 0x01;
inline constexpr uint8_t kOnCMDWrite = 0x02;
inline constexpr uint8_t kOnTimerWrite = 0x04;

// Number of CoE settings in a header (SdoInfo to TimeDistribution).
inline constexpr size_t kCoESettings = 9;

}  // namespace ecat

// The records of the block, with the widths they have in it: a value read from the file keeps
// its low-order bits when it is stored here.

struct TEtherCAT_Master_SM_Conf {
  uint32_t start_address_in = 0, start_address_out = 0;
  uint32_t min_size_in = 0, max_size_in = 0, min_size_out = 0, max_size_out = 0;
  uint32_t def_size_in = 0, def_size_out = 0;
  uint8_t control_byte_in = 0, control_byte_out = 0, enable_in = 0, enable_out = 0;
  bool operator==(const TEtherCAT_Master_SM_Conf& o) const;
};

struct TEtherCAT_Master_Entry {
  uint16_t index = 0;
  uint8_t subindex = 0;
  uint8_t type_ = ecat::kTypeBit;
  uint16_t bit_length = 0;
  uint16_t position = 0;
  uint8_t bit_address = 0;
  bool operator==(const TEtherCAT_Master_Entry& o) const;
};

struct TEtherCAT_Master_PD {
  uint8_t fixed = 0, is_slot = 0, mandatory = 0, Alignment = 0;
  uint16_t index = 0;
  uint32_t n_entry = 0;
  std::vector<TEtherCAT_Master_Entry> entry;
  uint32_t entry_Address = 0;
  bool operator==(const TEtherCAT_Master_PD& o) const;
};

struct TEtherCAT_Master_Object {
  uint16_t index = 0;
  uint8_t subindex = 0;
  uint8_t access = ecat::kAccessRW;
  uint32_t bit_size = 0, bit_offset = 0;
  uint16_t position_read = 0, position_write = 0;
  uint8_t bit_address_read = 0, bit_address_write = 0;
  uint8_t options_write = 0;
  uint32_t time_read = 0, time_write = 0;
  bool operator==(const TEtherCAT_Master_Object& o) const;
};

struct TEtherCAT_Master_Init_Command {
  uint16_t index = 0;
  uint8_t subindex = 0;
  uint32_t data_length = 0;
  std::vector<uint8_t> data;
  uint32_t dataAddress = 0;
  bool operator==(const TEtherCAT_Master_Init_Command& o) const;
};

struct TEtherCAT_Master_CoE {
  // SdoInfo, PdoAssign, PdoConfig, PdoUpload, CompleteAccess, SegmentedSdo, DiagHistory,
  // SdoUploadWithMaxLength, TimeDistribution.
  uint8_t settings[ecat::kCoESettings] = {};
  std::string EdsFile;  // one byte per character, without its closing 0
  bool EdsFileExists = false;
  uint32_t EdeFileAddress = 0;
  uint32_t DS402Channels = 0;
  uint32_t n_object = 0;
  std::vector<TEtherCAT_Master_Object> ObjectList;
  uint32_t ObjectListAddress = 0;
  uint32_t n_init_command = 0;
  std::vector<TEtherCAT_Master_Init_Command> init_command;
  uint32_t init_command_address = 0;
  bool operator==(const TEtherCAT_Master_CoE& o) const;
};

struct TEtherCAT_Master_Device {
  uint32_t vendor_id = 0, product_code = 0, revision_number = 0, node_address = 0;
  TEtherCAT_Master_SM_Conf pd_conf, mailbox_conf;
  uint32_t n_pd_in = 0, n_pd_out = 0;
  std::vector<TEtherCAT_Master_PD> ProcessDataIn, ProcessDataOut;
  uint32_t ProcessDataInAdd = 0, ProcessDataOutAdd = 0;
  TEtherCAT_Master_CoE CoE;
  bool operator==(const TEtherCAT_Master_Device& o) const;
};

// ----- The pure conversions of the file's texts.

// Datatype text to type_: the upper-cased text looked up among kTypeNames; anything else is BIT.
uint8_t EtherCAT_Type_Code(std::string_view datatype);
// Access text, trimmed and upper-cased: "RO" 2, "WO" 1, anything else 3 (also "RW" and empty).
uint8_t EtherCAT_Access_Code(std::string_view access);
// "TRUE" (trimmed, any case) gives 1; otherwise the untrimmed text as integer text, or `fallback`.
int32_t EtherCAT_Bool_Or_Int(std::string_view text, int32_t fallback);
// Init command data: hexadecimal digit pairs without prefix, (characters + 1) / 2 bytes; an odd
// number of characters gets a leading "0"; a pair that is not two hexadecimal digits gives 0.
std::vector<uint8_t> EtherCAT_Init_Data(std::string_view text);

// ----- Layout and writing.

// Lays the block out from bank 2 offset `offset` on: every address and count of every record is
// set from where the walk places it, the headers first (140 x slaves), then each slave's pieces in
// the block's order. With `bank2`, every piece is also written there; the buffer must hold the
// whole block (writing outside it throws, a fault of the caller). Returns the offset just past
// the block. The addresses are bank2::kDeviceBase plus the offset.
size_t LayOutEtherCATBlock(std::vector<TEtherCAT_Master_Device>& slaves, size_t offset, std::string* bank2);

// ----- Reading a written block back, for the bank listing and the checks.

struct EtherCATBlockDecode {
  std::vector<TEtherCAT_Master_Device> slaves;  // lists that could not be read stay empty
  // Where the number of slaves came from, for the listing; empty when it is not known.
  std::string slaveCountSource;
  // Every address that points outside the block, whose piece does not fit into it or overlaps a
  // piece read before (such pieces are not read), and other inconsistencies; empty for a sound
  // block.
  std::vector<std::string> problems;
  // Bytes of the block that no piece holds, and the first of them (bank 2 offset).
  size_t unreached = 0;
  size_t firstUnreached = 0;
};

// Decodes the block that starts at bank 2 offset `offset` and ends at the end of `bank2`. The
// number of slaves is `slaveCount` when given (bank 1's ethercat_slave_count), else it follows
// from the first header's input PDO list address, which lies just past the headers.
EtherCATBlockDecode DecodeEtherCATBlock(std::string_view bank2, size_t offset,
                                        std::optional<uint32_t> slaveCount = std::nullopt);

}  // namespace swt
