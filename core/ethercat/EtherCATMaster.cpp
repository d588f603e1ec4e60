#include "ethercat/EtherCATMaster.h"

#include <utility>

#include "lang/TextFill.h"
#include "lang/TextTable.h"
#include "text/TextRules.h"
#include "util/Text.h"

namespace swt::ethercat {

void Clear_Configuration(DevList& devList) {
  // Last to first, as the dialog releases them.
  while (!devList.empty()) devList.pop_back();
}

bool Remove_EtherCAT_Slave(DevList& devList, int index) {
  if (index < 0 || static_cast<size_t>(index) >= devList.size()) return false;
  devList.erase(devList.begin() + index);
  return true;
}

int EtherCAT_Slave_Move_Up(DevList& devList, int row) {
  if (row < 2 || static_cast<size_t>(row) > devList.size()) return row;
  std::swap(devList[static_cast<size_t>(row - 1)], devList[static_cast<size_t>(row - 2)]);
  return row - 1;
}

int EtherCAT_Slave_Move_Down(DevList& devList, int row) {
  if (row < 1 || static_cast<size_t>(row) >= devList.size()) return row;
  std::swap(devList[static_cast<size_t>(row - 1)], devList[static_cast<size_t>(row)]);
  return row + 1;
}

namespace {

const std::vector<std::unique_ptr<TPD_Def>>& DeviceList(const TESI_File& s, Direction d) {
  return d == Direction::Input ? s.PD_In_List : s.PD_Out_List;
}
const std::vector<std::unique_ptr<TPD_Def>>& SlotList(const TESI_File& s, Direction d) {
  return d == Direction::Input ? s.PD_In_Slot_List : s.PD_Out_Slot_List;
}

}  // namespace

std::vector<PDRow> ProcessDataRows(const TESI_File& slave, Direction d) {
  std::vector<PDRow> rows;
  rows.reserve(static_cast<size_t>(d == Direction::Input ? slave.GetPDInputEntryNum(true)
                                                          : slave.GetPDOutputEntryNum(true)));
  for (const bool slot : {false, true}) {
    for (const auto& r : slot ? SlotList(slave, d) : DeviceList(slave, d)) {
      for (const TPD_Entry_Def& e : r->Entry_List) rows.push_back(PDRow{r.get(), &e, slot});
    }
  }
  return rows;
}

PDRow ProcessDataRow(const TESI_File& slave, Direction d, size_t row) {
  for (const bool slot : {false, true}) {
    for (const auto& r : slot ? SlotList(slave, d) : DeviceList(slave, d)) {
      if (row < r->Entry_List.size()) return PDRow{r.get(), &r->Entry_List[row], slot};
      row -= r->Entry_List.size();
    }
  }
  return {};
}

TPD_Entry_Def* ProcessDataEntry(TESI_File& slave, Direction d, size_t row) {
  // The slave is the caller's to change: the row's entry is one of its own records.
  return const_cast<TPD_Entry_Def*>(ProcessDataRow(slave, d, row).entry);
}

namespace {

bool InRange(const std::string& text, int32_t low, int32_t high) {
  const int32_t v = IntegerText(text, -1);
  return v >= low && v <= high;
}

constexpr int32_t kMaxTime = 1000000000;

// Texts of the process data checks: position and start bit, of device and of slot entries.
struct PDTexts {
  int position, startBit, slotPosition, slotStartBit;
};
constexpr PDTexts kInputTexts{5406, 5407, 5408, 5409};
constexpr PDTexts kOutputTexts{5410, 5411, 5412, 5413};

std::optional<CheckFailure> CheckProcessData(const TESI_File& slave, int slaveRow, Direction d, const TextTable& texts) {
  const PDTexts& t = d == Direction::Input ? kInputTexts : kOutputTexts;
  const int table = d == Direction::Input ? kPDInputTable : kPDOutputTable;
  int row = 0;
  for (const PDRow& r : ProcessDataRows(slave, d)) {
    ++row;
    if (!InRange(r.entry->Position, 0, kMaxPosition)) {
      const int text = r.slot ? t.slotPosition : t.position;
      return CheckFailure{text, FillText(texts[text], {slaveRow, row, kMaxPosition}),
                          CheckPlace{table, row, col::kPosition, slaveRow}};
    }
    if (!InRange(r.entry->StartBit, 0, 7)) {
      const int text = r.slot ? t.slotStartBit : t.startBit;
      return CheckFailure{text, FillText(texts[text], {slaveRow, row}), CheckPlace{table, row, col::kStartBit, slaveRow}};
    }
  }
  return std::nullopt;
}

std::optional<CheckFailure> CheckCoE(const TESI_File& slave, int slaveRow, const TextTable& texts) {
  const TCOE_ObjectList& list = slave.COE_Objects_List;
  // Only objects with settings can be enabled.
  for (const auto& [i, s] : list.SetObjects()) {
    if (!s.Enable) continue;
    const int row = static_cast<int>(i) + 1;
    TCoEScratch scratch;
    const std::string a = UpperAscii(Trim(list.Describe(i, scratch).Access));
    auto fail = [&](int text, int column, bool withMax) {
      return CheckFailure{text,
                          withMax ? FillText(texts[text], {slaveRow, row, kMaxPosition}) : FillText(texts[text], {slaveRow, row}),
                          CheckPlace{kCoETable, row, column, slaveRow}};
    };
    // The converter is told "RO" as read, "WO" as write and any other access (an empty one, "const")
    // as read and write, with an empty place as byte 0: such an object would read into, and write
    // from, byte 0 unnoticed. So every access but "WO" needs its read places, every one but "RO" its
    // write places.
    if (a != "WO") {
      if (!InRange(s.PositionRead, 0, kMaxPosition)) return fail(5414, col::kPositionRead, true);
      if (!InRange(s.BitAddressRead, 0, 7)) return fail(5415, col::kBitAddressRead, false);
      if (!InRange(s.TimeRead, 0, kMaxTime)) return fail(5416, col::kTimeRead, false);
    }
    if (a != "RO") {
      if (!InRange(s.PositionWrite, 0, kMaxPosition)) return fail(5417, col::kPositionWrite, true);
      // Up to 8, one more than a read start bit: the check has always accepted it.
      if (!InRange(s.BitAddressWrite, 0, 8)) return fail(5418, col::kBitAddressWrite, false);
      if (!InRange(s.TimeWrite, 0, kMaxTime)) return fail(5419, col::kTimeWrite, false);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<CheckFailure> Check_Configuration(const DevList& devList, const TextTable& texts) {
  for (size_t i = 0; i < devList.size(); ++i) {
    const TESI_File& slave = *devList[i];
    if (!slave.Enable) continue;
    const int row = static_cast<int>(i) + 1;
    if (!InRange(slave.NodeAddress, 0, 65535)) {
      return CheckFailure{5405, FillText(texts[5405], {row}), CheckPlace{kDevicesTable, row, col::kNodeAddress}};
    }
    if (auto f = CheckProcessData(slave, row, Direction::Input, texts)) return f;
    if (auto f = CheckProcessData(slave, row, Direction::Output, texts)) return f;
    if (auto f = CheckCoE(slave, row, texts)) return f;
  }
  return std::nullopt;
}

}  // namespace swt::ethercat
