// The EtherCAT master dialog's four tables over the slaves: every column's texts and kind, and
// every cell read from and written into the slave it shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EtherCATTestSupport.h"
#include "ethercat/EtherCATTables.h"

namespace swt {
namespace {

using namespace ethercat;
using testing::ProjectFolder;

template <size_t N>
std::vector<std::string> Cells(const std::array<Column, N>& columns, const TESI_File& s, size_t row) {
  std::vector<std::string> out;
  for (const Column& c : columns) out.push_back(c.get(s, row));
  return out;
}

template <size_t N>
std::string Kinds(const std::array<Column, N>& columns) {
  std::string out;
  for (const Column& c : columns) out += "NREC"[static_cast<int>(c.kind)];
  return out;
}

TEST(EtherCATTables, ColumnsTextsAndKinds) {
  struct Case {
    const char* table;
    std::vector<int> headers, hints;
    std::string kinds;
  };
  auto texts = [](const auto& columns) {
    std::pair<std::vector<int>, std::vector<int>> out;
    for (const Column& c : columns) {
      out.first.push_back(c.header);
      out.second.push_back(c.hint);
      // Exactly the edited columns can be written.
      EXPECT_EQ(c.set != nullptr, c.kind == ColumnKind::Edit || c.kind == ColumnKind::Check);
    }
    return out;
  };
  const auto devices = texts(DevicesColumns());
  EXPECT_EQ(devices.first, (std::vector<int>{5327, 5328, 5329, 5330, 5331, 5332, 5333, 5334}));
  EXPECT_EQ(devices.second, (std::vector<int>{0, 5335, 5336, 5337, 5338, 5339, 5340, 5341}));
  EXPECT_EQ(Kinds(DevicesColumns()), "NCRRRREE");
  const auto in = texts(ProcessDataColumns(Direction::Input));
  EXPECT_EQ(in.first, (std::vector<int>{5342, 5343, 5344, 5345, 5346, 5347, 5348, 5349}));
  EXPECT_EQ(in.second, (std::vector<int>{0, 5350, 5351, 5352, 5353, 5354, 5355, 5356}));
  const auto out = texts(ProcessDataColumns(Direction::Output));
  EXPECT_EQ(out.first, (std::vector<int>{5357, 5358, 5359, 5360, 5361, 5362, 5363, 5364}));
  EXPECT_EQ(out.second, (std::vector<int>{0, 5365, 5366, 5367, 5368, 5369, 5370, 5371}));
  EXPECT_EQ(Kinds(ProcessDataColumns(Direction::Output)), "NRRRREEE");
  const auto coe = texts(CoEColumns());
  for (size_t c = 0; c < coe.first.size(); ++c) {
    EXPECT_EQ(coe.first[c], 5372 + static_cast<int>(c));
    EXPECT_EQ(coe.second[c], c == 0 ? 0 : 5388 + static_cast<int>(c));
  }
  EXPECT_EQ(Kinds(CoEColumns()), "NCRRRRREEEEECCCEE");
  // The data check points at the columns that hold what it checks.
  EXPECT_EQ(DevicesColumns()[col::kNodeAddress].header, 5333);
  EXPECT_EQ(ProcessDataColumns(Direction::Input)[col::kPosition].header, 5347);
  EXPECT_EQ(ProcessDataColumns(Direction::Input)[col::kStartBit].header, 5348);
  for (const int c : {col::kPositionRead, col::kBitAddressRead, col::kTimeRead, col::kPositionWrite,
                      col::kBitAddressWrite, col::kTimeWrite}) {
    EXPECT_EQ(CoEColumns()[static_cast<size_t>(c)].kind, ColumnKind::Edit) << c;
  }
}

TEST(EtherCATTables, CellsReadAndWriteTheSlave) {
  const ProjectFolder p;
  auto s = p.Slave();
  EXPECT_EQ(Cells(DevicesColumns(), *s, 2),
            (std::vector<std::string>{"3", "Y", "Modular Terminal", "Test & Co", "#x0bb83052", "#X00100000", "", ""}));
  DevicesColumns()[1].set(*s, 2, "N");
  DevicesColumns()[6].set(*s, 2, " 0x10");
  DevicesColumns()[7].set(*s, 2, "label");
  EXPECT_FALSE(s->Enable);
  EXPECT_EQ(s->NodeAddress + "|" + s->Mnemonic, " 0x10|label");

  ASSERT_EQ(ProcessDataRowCount(*s, Direction::Input), 5u);
  EXPECT_EQ(Cells(ProcessDataColumns(Direction::Input), *s, 1),
            (std::vector<std::string>{"2", "", "Modular Terminal_Status_State", "USINT", "8", "", "", ""}));
  EXPECT_EQ(Cells(ProcessDataColumns(Direction::Input), *s, 4),
            (std::vector<std::string>{"5", "Slot", "Modular Terminal_AI_AI Value", "INT", "16", "", "", ""}));
  for (size_t c = 5; c <= 7; ++c) ProcessDataColumns(Direction::Input)[c].set(*s, 4, "v" + std::to_string(c));
  const TPD_Entry_Def& e = s->PD_In_Slot_List[2]->Entry_List[0];
  EXPECT_EQ(e.Position + e.StartBit + e.Mnemonic, "v5v6v7");
  // Past the last row nothing is read or written.
  ProcessDataColumns(Direction::Output)[5].set(*s, 9, "x");
  EXPECT_EQ(ProcessDataColumns(Direction::Output)[2].get(*s, 9), "");

  ASSERT_EQ(CoERowCount(*s), 8u);
  EXPECT_EQ(Cells(CoEColumns(), *s, 7), (std::vector<std::string>{"8", "N", "#x3000", "3", "Buffer", "16", "ro", "", "",
                                                                  "", "", "", "N", "N", "N", "", ""}));
  for (size_t c = 1; c < CoEColumns().size(); ++c) {
    const Column& col = CoEColumns()[c];
    if (col.set) col.set(*s, 7, col.kind == ColumnKind::Check ? "Y" : "t" + std::to_string(c));
  }
  EXPECT_EQ(Cells(CoEColumns(), *s, 7), (std::vector<std::string>{"8", "Y", "#x3000", "3", "Buffer", "16", "ro", "t7",
                                                                  "t8", "t9", "t10", "t11", "Y", "Y", "Y", "t15", "t16"}));
  // Only the written object has settings; clearing every cell leaves none.
  EXPECT_EQ(s->COE_Objects_List.SetObjects().size(), 1u);
  for (const Column& col : CoEColumns()) {
    if (col.set) col.set(*s, 7, col.kind == ColumnKind::Check ? "N" : "");
  }
  EXPECT_TRUE(s->COE_Objects_List.SetObjects().empty());
}

}  // namespace
}  // namespace swt
