#pragma once
// The DeviceNet slave list and its file DNETM_Net.xml:
//   <DNET_Net><row ID=".." NB_IN=".." NB_OUT=".." Mnemonic=".."/>...</DNET_Net><!--SW_VERSION = 1.000-->
// Readers take the document's first node as the root and its element children by position.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/CheckFailure.h"
#include "lang/TextTable.h"
#include "util/Loaded.h"
#include "util/Result.h"

namespace swt::devicenet {

// Data rows of the slave table; no list is longer.
constexpr int kDNetTableRows = 64;

// One row of the list, texts as typed.
struct DNetRow {
  std::string ID, NB_IN, NB_OUT, Mnemonic;
  bool operator==(const DNetRow& o) const {
    return ID == o.ID && NB_IN == o.NB_IN && NB_OUT == o.NB_OUT && Mnemonic == o.Mnemonic;
  }
};

// The element children of the root, in document order, up to the table's 64 rows; more rows are a
// problem (they have no place in any dialog, the builder refuses them, and they are not kept in
// memory). What the dialogs cannot take as it is becomes a problem naming the file; row attributes
// that only other tools write (Reset_DeviceNet, Reset_PROFINET) set keepBeforeSave without a
// problem. A missing file gives no rows and no problems.
Loaded<std::vector<DNetRow>> ReadDNetNet(const std::filesystem::path& file);
Loaded<std::vector<DNetRow>> ParseDNetNet(std::string_view bytes, const std::string& name);

// The slave list: the rows from the first one up to, not including, the first with an empty ID.
std::vector<DNetRow> SlaveList(const std::vector<DNetRow>& tableRows);

std::string DNetNetXml(const std::vector<DNetRow>& slaves);
Status WriteDNetNet(const std::filesystem::path& file, const std::vector<DNetRow>& slaves);

// The slave list's check: for each row of the list, ID 0 to 63, NB_IN and NB_OUT 0 to 65535,
// read by the integer text rule. `tableRows` are the table's data rows from row 1. The failure's
// place is in table kSlaveListTable, row and column as the table shows them.
constexpr int kSlaveListTable = 0;
std::optional<CheckFailure> controllo_dati(const std::vector<DNetRow>& tableRows, const TextTable& texts);

}  // namespace swt::devicenet
