#pragma once
// The places of the DeviceNet bytes in the converter's data array, and their file DNETM_DefOff.xml:
//   <Define_Offset>
//     <Nodo_DNET><ByteIN><row Offset="None|0..1439" Mnemonic=".."/>...</ByteIN><ByteOUT>...</ByteOUT></Nodo_DNET>
//   </Define_Offset><!--SW_VERSION = 1.000-->
// A Nodo_DNET carries no identifier: it belongs to the slave at the same position in DNETM_Net.xml,
// and the j-th row to byte j.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check/CheckFailure.h"
#include "devicenet/DNetNet.h"
#include "lang/TextTable.h"
#include "util/Files.h"
#include "util/Loaded.h"
#include "util/Result.h"

namespace swt::devicenet {

// The DeviceNet side of the data array has this many byte places, 0 to 1439.
constexpr int kDataArrayBytes = 1440;
inline const std::string kNoOffset = "None";

enum class ByteSide { In, Out };

// The bytes of one direction of a slave: each byte's offset ("None" or a place of the data array)
// and mnemonic. A slave has up to 65,535 bytes each way and a configuration 64 slaves, so a byte
// costs two bytes of memory for its offset and nothing for an empty mnemonic: the largest legal
// configuration takes about 17 MB, where a text per offset and mnemonic took over 500 MB.
class ByteList {
 public:
  size_t Count() const { return offsets_.size(); }
  // Bytes added are "None" without a mnemonic; bytes dropped lose theirs.
  void Resize(size_t count);

  // "None" or the decimal place, as the drop-down shows it.
  const std::string& Offset(size_t byte) const;
  // The place, or -1 for "None".
  int OffsetValue(size_t byte) const { return offsets_[byte]; }
  // "None", or a place 0 to 1439 by the integer text rule (kept as its decimal text). Any other
  // text changes nothing and gives false: the drop-down offers no other.
  bool SetOffset(size_t byte, std::string_view text);
  void SetOffsetValue(size_t byte, int place);  // -1 or 0 to 1439

  const std::string& Mnemonic(size_t byte) const;
  void SetMnemonic(size_t byte, std::string text);

  // The bytes up to the last one with an offset or a mnemonic; the bytes after it are unset.
  size_t UsedCount() const;

  bool operator==(const ByteList& o) const { return offsets_ == o.offsets_ && mnemonics_ == o.mnemonics_; }
  bool operator!=(const ByteList& o) const { return !(*this == o); }

 private:
  std::vector<int16_t> offsets_;
  // The bytes with a mnemonic, by byte index.
  std::vector<std::pair<uint32_t, std::string>> mnemonics_;
};

// One DeviceNet slave as the offset definition sees it. SL_ByteIN holds the offset and the
// mnemonic of each input byte (the lists SL_ByteIN and SL_ByteIN_M in one), SL_ByteOUT those of
// each output byte.
struct TSlave_DN {
  int ID = 0;       // node identifier; -1 when DNETM_Net.xml holds no integer
  int ByteIN = 0;   // number of input bytes
  int ByteOUT = 0;  // number of output bytes
  ByteList SL_ByteIN, SL_ByteOUT;

  // One byte's offset and mnemonic. The tables read and write the bytes only through these.
  const ByteList& Bytes(ByteSide side) const { return side == ByteSide::In ? SL_ByteIN : SL_ByteOUT; }
  ByteList& Bytes(ByteSide side) { return side == ByteSide::In ? SL_ByteIN : SL_ByteOUT; }
  size_t ByteCount(ByteSide side) const { return Bytes(side).Count(); }
  const std::string& Offset(ByteSide side, size_t byte) const { return Bytes(side).Offset(byte); }
  bool SetOffset(ByteSide side, size_t byte, std::string_view text) { return Bytes(side).SetOffset(byte, text); }
  const std::string& Mnemonic(ByteSide side, size_t byte) const { return Bytes(side).Mnemonic(byte); }
  void SetMnemonic(ByteSide side, size_t byte, std::string text) { Bytes(side).SetMnemonic(byte, std::move(text)); }
};

// The drop-down's items: "None", then "0" to count - 1 ("1439" for the whole array).
std::vector<std::string> OffsetItems(int count = kDataArrayBytes);

// The slaves of the offset definition: the rows of DNETM_Net.xml for the slave table and one
// slave per row with its bytes placed from DNETM_DefOff.xml.
struct OffsetSlaves {
  std::vector<DNetRow> rows;
  std::vector<TSlave_DN> slaves;
};

// Load_Slave_DN: one slave per row, every byte at "None" with an empty mnemonic. A byte count or
// identifier that is no integer (or a count outside 0 to 65535) is reported and taken as 0 bytes.
std::vector<TSlave_DN> SlavesFromRows(const std::vector<DNetRow>& rows, const std::string& netFileName,
                                      std::vector<std::string>& problems);

// Load_Offset_Slave_DN: places the bytes from DNETM_DefOff.xml; further Nodo_DNET and row
// elements are ignored and bytes without a row stay "None". An offset that is neither "None" nor
// 0 to 1439, a Nodo_DNET without ByteIN or ByteOUT, or a file that cannot be read is reported.
// The largest DNETM_DefOff.xml read for slaves of `slaveBytes` bytes in all: what the dialog writes
// for them, a row per byte with a mnemonic of some thirty characters, and more.
constexpr uint64_t kDefOffBytesPerRow = 64;
FileLimit DefOffFileLimit(uint64_t slaveBytes);

void ApplyDefOff(std::vector<TSlave_DN>& slaves, const std::filesystem::path& defOffFile,
                 std::vector<std::string>& problems);
void ApplyDefOffBytes(std::vector<TSlave_DN>& slaves, std::string_view bytes, const std::string& name,
                      std::vector<std::string>& problems);

// Both files, as the offset dialog shows them. Every problem of either file is reported, and the
// offset file is kept before a save replaces it (the slave list is not written by this dialog).
Loaded<OffsetSlaves> ReadDefOff(const std::filesystem::path& netFile, const std::filesystem::path& defOffFile);

// The file's text: a Nodo_DNET per slave, and in ByteIN and ByteOUT a row per byte up to the last
// byte with an offset or a mnemonic (the bytes after it read as "None" without a row).
std::string DefOffXml(const std::vector<TSlave_DN>& slaves);
Status WriteDefOff(const std::filesystem::path& file, const std::vector<TSlave_DN>& slaves);

// The offset dialog's tables, as CheckPlace numbers them.
constexpr int kSlaveTable = 0;    // ACG_DN_Slaves
constexpr int kByteInTable = 1;   // ACG_ByteIN
constexpr int kByteOutTable = 2;  // ACG_ByteOUT

// No two output bytes, across all slaves, may use the same offset; input bytes may share. The
// failure's place is the second byte's Offset cell of the output table, with its slave's row of
// the slave table as owner row.
std::optional<CheckFailure> Check_Data(const std::vector<TSlave_DN>& slaves, const TextTable& texts);

}  // namespace swt::devicenet
