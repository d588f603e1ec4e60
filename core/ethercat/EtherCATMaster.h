#pragma once
// The EtherCAT master dialog's model without the dialog: the configured slaves (DevList), their
// operations, the rows of the dialog's four tables as the core sees them, and the data check run
// by OK. The file (EtherCAT_Master.xml) is in ethercat/EtherCATMasterFile.h, adding a slave in
// ethercat/AddSlave.h.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "check/CheckFailure.h"
#include "esi/EsiFile.h"

namespace swt {
class TextTable;
}

namespace swt::ethercat {

// The configured slaves, in network order; row r of the slave table shows entry r - 1.
using DevList = std::vector<std::unique_ptr<TESI_File>>;

// The dialog's tables (CheckPlace::table) and the columns the data check points at, as the tables
// number them (column 0 is the row number).
enum Table : int { kDevicesTable = 0, kPDInputTable = 1, kPDOutputTable = 2, kCoETable = 3 };
namespace col {
constexpr int kEnable = 1;
constexpr int kNodeAddress = 6;
constexpr int kMnemonic = 7;
// The two process data tables.
constexpr int kPosition = 5;
constexpr int kStartBit = 6;
constexpr int kPDMnemonic = 7;
// The CoE table.
constexpr int kCoEEnable = 1;
constexpr int kPositionRead = 7;
constexpr int kBitAddressRead = 8;
constexpr int kTimeRead = 9;
constexpr int kPositionWrite = 10;
constexpr int kBitAddressWrite = 11;
constexpr int kOnChangeWrite = 12;
constexpr int kOnCMDWrite = 13;
constexpr int kOnTimerWrite = 14;
constexpr int kTimeWrite = 15;
constexpr int kCoEMnemonic = 16;
}  // namespace col

// The data array of the EtherCAT side: byte positions 0 to kMaxPosition.
constexpr int kMaxPosition = 1999;

// Releases every slave (Clear_Configuration).
void Clear_Configuration(DevList& devList);

// Removes the slave at `index` (0-based); false when there is none. The caller asks first
// (text 5421); the ESI files stay in ESI_Files.
bool Remove_EtherCAT_Slave(DevList& devList, int index);

// Moves the slave of the slave table's current row `row` (1-based) one place up or down and gives
// the row that becomes current; `row` itself when nothing moves (the first row up, the last down,
// no slave).
int EtherCAT_Slave_Move_Up(DevList& devList, int row);
int EtherCAT_Slave_Move_Down(DevList& devList, int row);

// The process data tables: one row per entry, the entries of the device's own PDOs first
// (PD_In_List or PD_Out_List), then those that slot modules bring (the slot lists).
enum class Direction { Input, Output };
struct PDRow {
  const TPD_Def* pdo = nullptr;
  const TPD_Entry_Def* entry = nullptr;
  bool slot = false;  // brought by a slot module ("Slot" in the table's Slot column)
};
std::vector<PDRow> ProcessDataRows(const TESI_File& slave, Direction d);
// Row `row` (0-based) alone; empty past the last row.
PDRow ProcessDataRow(const TESI_File& slave, Direction d, size_t row);
// The entry of row `row`, to write the places the user typed; null past the last row.
TPD_Entry_Def* ProcessDataEntry(TESI_File& slave, Direction d, size_t row);

// The data check run by OK (Check_Configuration): the first failure over the enabled slaves, in
// list order, with texts 5405 to 5419 filled and the place of the failing cell. Numbers are read
// by the integer text rule; a text that is no integer counts as -1. Rows count from 1; the place's
// ownerRow is the slave's row when the cell is in one of its lower tables.
std::optional<CheckFailure> Check_Configuration(const DevList& devList, const TextTable& texts);

}  // namespace swt::ethercat
