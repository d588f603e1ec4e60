/*
 * Describes the columns of the two DeviceNet dialogs' tables over their row types, with getters
 * and setters that go straight to the rows. ByteRows makes one SlaveByte per byte of one side, and
 * ByteColumns reaches that byte through TSlave_DN's side-indexed accessors. The slave columns read
 * or edit DNetRow fields by member pointer.
 */
#include "devicenet/DeviceNetTables.h"

namespace swt::devicenet {

using grid::Column;

std::vector<SlaveByte> ByteRows(TSlave_DN& slave, ByteSide side) {
  std::vector<SlaveByte> rows(slave.ByteCount(side));
  // Each row keeps a raw pointer to slave, so the rows are usable only while that TSlave_DN stays
  // at its address.
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = {&slave, side, i};
  return rows;
}

std::vector<Column<SlaveByte>> ByteColumns(ByteSide side) {
  // The header texts of input tables start at 3015 and those of output tables at 3018; the three
  // columns take text, text + 1 and text + 2.
  const int text = side == ByteSide::In ? 3015 : 3018;
  return {
      grid::NumberColumn<SlaveByte>(text, 60, 0),
      grid::DropDownColumn<SlaveByte>(
          text + 1, -1, 90, OffsetItems(), [](const SlaveByte& b) { return b.slave->Offset(b.side, b.byte); },
          [](SlaveByte& b, const std::string& t) { b.slave->SetOffset(b.side, b.byte, t); }),
      grid::EditColumn<SlaveByte>(
          text + 2, -1, 270, [](const SlaveByte& b) { return b.slave->Mnemonic(b.side, b.byte); },
          [](SlaveByte& b, const std::string& t) { b.slave->SetMnemonic(b.side, b.byte, t); }),
  };
}

std::vector<Column<DNetRow>> OffsetSlaveColumns() {
  return {
      grid::ReadOnlyColumn(3011, -1, 70, &DNetRow::ID),
      grid::ReadOnlyColumn(3012, -1, 90, &DNetRow::NB_IN),
      grid::ReadOnlyColumn(3013, -1, 90, &DNetRow::NB_OUT),
      grid::ReadOnlyColumn(3014, -1, 196, &DNetRow::Mnemonic),
  };
}

std::vector<Column<DNetRow>> SlaveListColumns() {
  return {
      grid::NumberColumn<DNetRow>(2914, 30, 1),
      grid::EditColumn(2915, 2919, 90, &DNetRow::ID),
      grid::EditColumn(2916, 2920, 110, &DNetRow::NB_IN),
      grid::EditColumn(2917, 2921, 110, &DNetRow::NB_OUT),
      grid::EditColumn(2918, 2922, 262, &DNetRow::Mnemonic),
  };
}

}  // namespace swt::devicenet
