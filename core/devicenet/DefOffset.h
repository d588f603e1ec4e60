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

#include "devicenet/DNetNet.h"
#include "lang/TextTable.h"
#include "util/Result.h"

namespace swt::devicenet {

// The DeviceNet side of the data array has this many byte places, 0 to 1439.
constexpr int kDataArrayBytes = 1440;
inline const std::string kNoOffset = "None";

// One DeviceNet slave as the offset definition sees it.
struct TSlave_DN {
  int ID = 0;       // node identifier; -1 when DNETM_Net.xml holds no integer
  int ByteIN = 0;   // number of input bytes
  int ByteOUT = 0;  // number of output bytes
  std::vector<std::string> SL_ByteIN, SL_ByteIN_M;    // offset ("None" or decimal) and mnemonic per input byte
  std::vector<std::string> SL_ByteOUT, SL_ByteOUT_M;  // the same per output byte
};

// The drop-down's items: "None", then "0" to "1439".
std::vector<std::string> OffsetItems();

struct SlaveLoad {
  std::vector<DNetRow> rows;      // every slave row of DNETM_Net.xml, for the slave table
  std::vector<TSlave_DN> slaves;  // one per row, bytes placed from DNETM_DefOff.xml
  // What the dialog cannot show as the files hold it; each message names the file.
  std::vector<std::string> problems;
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

// Both files, as the offset dialog shows them.
SlaveLoad LoadSlaves(const std::filesystem::path& netFile, const std::filesystem::path& defOffFile);

std::string DefOffXml(const std::vector<TSlave_DN>& slaves);
Status WriteDefOff(const std::filesystem::path& file, const std::vector<TSlave_DN>& slaves);

// No two output bytes, across all slaves, may use the same offset; input bytes may share.
std::optional<CheckFailure> Check_Data(const std::vector<TSlave_DN>& slaves, const TextTable& texts);

}  // namespace swt::devicenet
