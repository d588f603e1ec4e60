#pragma once
// The places of the DeviceNet bytes in the converter's data array, and their file DNETM_DefOff.xml:
//   <Define_Offset>
//     <Nodo_DNET><ByteIN><row Offset="None|0..1439" Mnemonic=".."/>...</ByteIN><ByteOUT>...</ByteOUT></Nodo_DNET>
//   </Define_Offset><!--SW_VERSION = 1.000-->
// A Nodo_DNET carries no identifier: it belongs to the slave at the same position in DNETM_Net.xml,
// and the j-th row to byte j.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/CheckFailure.h"
#include "devicenet/DNetNet.h"
#include "lang/TextTable.h"
#include "util/Loaded.h"
#include "util/Result.h"

namespace swt::devicenet {

// The DeviceNet side of the data array has this many byte places, 0 to 1439.
constexpr int kDataArrayBytes = 1440;
inline const std::string kNoOffset = "None";

enum class ByteSide { In, Out };

// One DeviceNet slave as the offset definition sees it.
struct TSlave_DN {
  int ID = 0;       // node identifier; -1 when DNETM_Net.xml holds no integer
  int ByteIN = 0;   // number of input bytes
  int ByteOUT = 0;  // number of output bytes
  std::vector<std::string> SL_ByteIN, SL_ByteIN_M;    // offset ("None" or decimal) and mnemonic per input byte
  std::vector<std::string> SL_ByteOUT, SL_ByteOUT_M;  // the same per output byte

  // One byte's offset and mnemonic, as typed. The tables read and write the bytes only through
  // these, so the lists above may change their representation without touching the tables.
  size_t ByteCount(ByteSide side) const { return Offsets(side).size(); }
  const std::string& Offset(ByteSide side, size_t byte) const { return Offsets(side)[byte]; }
  void SetOffset(ByteSide side, size_t byte, std::string text) { Offsets(side)[byte] = std::move(text); }
  const std::string& Mnemonic(ByteSide side, size_t byte) const { return Mnemonics(side)[byte]; }
  void SetMnemonic(ByteSide side, size_t byte, std::string text) { Mnemonics(side)[byte] = std::move(text); }

 private:
  const std::vector<std::string>& Offsets(ByteSide s) const { return s == ByteSide::In ? SL_ByteIN : SL_ByteOUT; }
  std::vector<std::string>& Offsets(ByteSide s) { return s == ByteSide::In ? SL_ByteIN : SL_ByteOUT; }
  const std::vector<std::string>& Mnemonics(ByteSide s) const { return s == ByteSide::In ? SL_ByteIN_M : SL_ByteOUT_M; }
  std::vector<std::string>& Mnemonics(ByteSide s) { return s == ByteSide::In ? SL_ByteIN_M : SL_ByteOUT_M; }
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
void ApplyDefOff(std::vector<TSlave_DN>& slaves, const std::filesystem::path& defOffFile,
                 std::vector<std::string>& problems);
void ApplyDefOffBytes(std::vector<TSlave_DN>& slaves, std::string_view bytes, const std::string& name,
                      std::vector<std::string>& problems);

// Both files, as the offset dialog shows them. Every problem of either file is reported, and the
// offset file is kept before a save replaces it (the slave list is not written by this dialog).
Loaded<OffsetSlaves> ReadDefOff(const std::filesystem::path& netFile, const std::filesystem::path& defOffFile);

std::string DefOffXml(const std::vector<TSlave_DN>& slaves);
Status WriteDefOff(const std::filesystem::path& file, const std::vector<TSlave_DN>& slaves);

// Text of an output offset beyond the array, which the dialog never offers (a file edited by
// hand): "... The offset %d of byte %d of the slave with ID %d lies outside 0 to %d."
constexpr int kTextOffsetOutside = 3026;

// The offset dialog's tables, as CheckPlace numbers them.
constexpr int kSlaveTable = 0;    // ACG_DN_Slaves
constexpr int kByteInTable = 1;   // ACG_ByteIN
constexpr int kByteOutTable = 2;  // ACG_ByteOUT

// No two output bytes, across all slaves, may use the same offset; input bytes may share. The
// failure's place is the second byte's Offset cell of the output table, with its slave's row of
// the slave table as owner row.
std::optional<CheckFailure> Check_Data(const std::vector<TSlave_DN>& slaves, const TextTable& texts);

}  // namespace swt::devicenet
