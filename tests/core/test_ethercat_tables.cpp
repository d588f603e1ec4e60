// The EtherCAT master dialog's four tables bound to the slaves: every column's texts and kind, and
// every cell read from and written into the slave it shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EtherCATTestSupport.h"
#include "ethercat/EtherCATTables.h"

namespace swt {
namespace {

using namespace ethercat;
using grid::CellKind;
using grid::RowBinding;
using testing::ProjectFolder;

// Maps each column's kind to one letter by using the enum value as an index into "NRECD". The
// string's order has to follow the order of CellKind's enumerators.
template <class Row>
std::string Kinds(const std::vector<grid::Column<Row>>& columns) {
  std::string out;
  for (const auto& c : columns) out += "NRECD"[static_cast<int>(c.kind)];
  return out;
}

// The header number of each column, in column order.
template <class Row>
std::vector<int> Headers(const std::vector<grid::Column<Row>>& columns) {
  std::vector<int> out;
  for (const auto& c : columns) out.push_back(c.header);
  return out;
}

// The hint number of each column, in column order.
template <class Row>
std::vector<int> Hints(const std::vector<grid::Column<Row>>& columns) {
  std::vector<int> out;
  for (const auto& c : columns) out.push_back(c.hint);
  return out;
}

// Reads through the untyped TableBinding base, so the same helper serves every row type.
std::vector<std::string> RowTexts(const grid::TableBinding& b, int row) {
  std::vector<std::string> out;
  for (int c = 0; c < b.ColCount(); ++c) out.push_back(b.Text(row, c));
  return out;
}

TEST(EtherCATTables, ColumnsTextsAndKinds) {
  // Headers run consecutively, and the first column has no hint. The DevicesColumns hints continue
  // right after the last header, 5334 followed by 5335.
  EXPECT_EQ(Headers(DevicesColumns()), (std::vector<int>{5327, 5328, 5329, 5330, 5331, 5332, 5333, 5334}));
  EXPECT_EQ(Hints(DevicesColumns()), (std::vector<int>{-1, 5335, 5336, 5337, 5338, 5339, 5340, 5341}));
  EXPECT_EQ(Kinds(DevicesColumns()), "NCRRRREE");
  EXPECT_EQ(Headers(ProcessDataColumns(Direction::Input)),
            (std::vector<int>{5342, 5343, 5344, 5345, 5346, 5347, 5348, 5349}));
  EXPECT_EQ(Hints(ProcessDataColumns(Direction::Input)), (std::vector<int>{-1, 5350, 5351, 5352, 5353, 5354, 5355, 5356}));
  EXPECT_EQ(Headers(ProcessDataColumns(Direction::Output)),
            (std::vector<int>{5357, 5358, 5359, 5360, 5361, 5362, 5363, 5364}));
  EXPECT_EQ(Hints(ProcessDataColumns(Direction::Output)), (std::vector<int>{-1, 5365, 5366, 5367, 5368, 5369, 5370, 5371}));
  EXPECT_EQ(Kinds(ProcessDataColumns(Direction::Output)), "NRRRREEE");
  const auto coe = CoEColumns();
  for (size_t c = 0; c < coe.size(); ++c) {
    // CoE headers start at 5372 and hints start at 5389 for column 1, because column 0's hint is
    // -1 and 5388 + 1 = 5389.
    EXPECT_EQ(coe[c].header, 5372 + static_cast<int>(c));
    EXPECT_EQ(coe[c].hint, c == 0 ? -1 : 5388 + static_cast<int>(c));
  }
  EXPECT_EQ(Kinds(coe), "NCRRRRREEEEECCCEE");
  // The data check points at the columns that hold what it checks.
  EXPECT_EQ(DevicesColumns()[col::kNodeAddress].header, 5333);
  EXPECT_EQ(ProcessDataColumns(Direction::Input)[col::kPosition].header, 5347);
  EXPECT_EQ(ProcessDataColumns(Direction::Input)[col::kStartBit].header, 5348);
  for (const int c : {col::kPositionRead, col::kBitAddressRead, col::kTimeRead, col::kPositionWrite,
                      col::kBitAddressWrite, col::kTimeWrite}) {
    EXPECT_EQ(coe[static_cast<size_t>(c)].kind, CellKind::Edit) << c;
  }
}

TEST(EtherCATTables, CellsReadAndWriteTheSlaves) {
  const ProjectFolder p;
  DevList list;
  // The list holds Slave(1) first, so s, the second element, is Slave(0) and appears as row 1 with
  // "2" in its number column.
  list.push_back(p.Slave(1));
  list.push_back(p.Slave(0));
  TESI_File& s = *list[1];

  RowBinding<TESI_File> devices(DevicesColumns());
  devices.Bind(SlaveRows(list));
  ASSERT_EQ(devices.RowCount(), 2);
  EXPECT_EQ(RowTexts(devices, 1),
            (std::vector<std::string>{"2", "Y", "Modular Terminal", "Test & Co", "#x0bb83052", "#X00100000", "", ""}));
  EXPECT_TRUE(devices.SetText(1, 1, "N"));
  // The node address is stored exactly as typed, leading space included.
  EXPECT_TRUE(devices.SetText(1, 6, " 0x10"));
  EXPECT_TRUE(devices.SetText(1, 7, "label"));
  // Column 2 is read-only, so the write is refused and the slave keeps its value.
  EXPECT_FALSE(devices.SetText(1, 2, "not written"));
  EXPECT_FALSE(s.Enable);
  EXPECT_EQ(s.NodeAddress + "|" + s.Mnemonic, " 0x10|label");

  RowBinding<ProcessDataEntryRow> in(ProcessDataColumns(Direction::Input));
  in.BindOwned(ProcessDataEntryRows(s, Direction::Input));
  ASSERT_EQ(in.RowCount(), 5);
  EXPECT_EQ(RowTexts(in, 1), (std::vector<std::string>{"2", "", "Modular Terminal_Status_State", "USINT", "8", "", "", ""}));
  EXPECT_EQ(RowTexts(in, 4), (std::vector<std::string>{"5", "Slot", "Modular Terminal_AI_AI Value", "INT", "16", "", "", ""}));
  for (int c = 5; c <= 7; ++c) EXPECT_TRUE(in.SetText(4, c, "v" + std::to_string(c)));
  const TPD_Entry_Def& e = s.PD_In_Slot_List[2]->Entry_List[0];
  EXPECT_EQ(e.Position + e.StartBit + e.Mnemonic, "v5v6v7");
  RowBinding<ProcessDataEntryRow> out(ProcessDataColumns(Direction::Output));
  out.BindOwned(ProcessDataEntryRows(*list[0], Direction::Output));
  EXPECT_EQ(RowTexts(out, 0), (std::vector<std::string>{"1", "", "Output Terminal_Out_Bit", "BOOL", "1", "", "", ""}));

  RowBinding<CoEObjectRow> coe(CoEColumns());
  coe.BindOwned(CoEObjectRows(s));
  ASSERT_EQ(coe.RowCount(), 8);
  EXPECT_EQ(RowTexts(coe, 7), (std::vector<std::string>{"8", "N", "#x3000", "3", "Buffer", "16", "ro", "", "", "", "", "",
                                                        "N", "N", "N", "", ""}));
  for (int c = 1; c < coe.ColCount(); ++c) {
    // Check cells are written "Y" and edit cells "t" plus their column, so each value shows which
    // column wrote it. Read-only columns are skipped.
    if (coe.Info(c).Editable()) coe.SetText(7, c, coe.Info(c).kind == CellKind::Check ? "Y" : "t" + std::to_string(c));
  }
  EXPECT_EQ(RowTexts(coe, 7), (std::vector<std::string>{"8", "Y", "#x3000", "3", "Buffer", "16", "ro", "t7", "t8", "t9",
                                                        "t10", "t11", "Y", "Y", "Y", "t15", "t16"}));
  // Only the written object has settings; clearing every cell leaves none.
  EXPECT_EQ(s.COE_Objects_List.SetObjects().size(), 1u);
  for (int c = 1; c < coe.ColCount(); ++c) {
    // Unchecking every check cell and emptying every edit cell returns the object to having no
    // settings at all.
    if (coe.Info(c).Editable()) coe.SetText(7, c, coe.Info(c).kind == CellKind::Check ? "N" : "");
  }
  EXPECT_TRUE(s.COE_Objects_List.SetObjects().empty());
}

}  // namespace
}  // namespace swt
