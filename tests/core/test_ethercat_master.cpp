// The EtherCAT master dialog's model: moving and removing slaves, the rows of its process data
// tables and the data check run by OK.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "EtherCATTestSupport.h"
#include "lang/TextFill.h"

namespace swt {
namespace {

using namespace ethercat;
using testing::ProjectFolder;

// Collects the mnemonics in list order, so a whole reordering can be checked with one comparison.
std::vector<std::string> Mnemonics(const DevList& list) {
  std::vector<std::string> out;
  for (const auto& s : list) out.push_back(s->Mnemonic);
  return out;
}

TEST(EtherCATMaster, MovingAndRemovingSlaves) {
  const ProjectFolder p;
  // Builds three slaves from p.Slave(1) named a, b and c. Each case calls it again because every
  // move changes its list.
  auto abc = [&p] {
    DevList list;
    for (const char* m : {"a", "b", "c"}) {
      list.push_back(p.Slave(1));
      list.back()->Mnemonic = m;
    }
    return list;
  };
  // up picks Move_Up or Move_Down, row is the 1-based row passed in, current is the row the call
  // must return, and order is the list afterwards. When nothing moves, the call returns the row it
  // was given: 1 up gives 1, 4 up on three slaves gives 4, and 0 gives 0.
  struct Case {
    bool up;
    int row, current;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {true, 1, 1, {"a", "b", "c"}},   // the first row does not move up
      {true, 3, 2, {"a", "c", "b"}},
      {false, 3, 3, {"a", "b", "c"}},  // the last row does not move down
      {false, 1, 2, {"b", "a", "c"}},
      {false, 0, 0, {"a", "b", "c"}},  // no current row
      {true, 4, 4, {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    DevList l = abc();
    // Moving row 3 up returns 2 and swaps b and c. Moving row 1 down returns 2 and swaps a and b.
    EXPECT_EQ(c.up ? EtherCAT_Slave_Move_Up(l, c.row) : EtherCAT_Slave_Move_Down(l, c.row), c.current);
    // Streams the direction and row so a failing case can be told apart from the others.
    EXPECT_EQ(Mnemonics(l), c.order) << (c.up ? "up " : "down ") << c.row;
  }
  DevList list = abc();
  // Remove takes a 0-based index, unlike the rows above. 3 is one past the end of three slaves and
  // -1 is negative, so both are refused and the list keeps a, b, c. That is why removing 1 below
  // takes out b.
  EXPECT_FALSE(Remove_EtherCAT_Slave(list, 3));
  EXPECT_FALSE(Remove_EtherCAT_Slave(list, -1));
  EXPECT_TRUE(Remove_EtherCAT_Slave(list, 1));
  EXPECT_EQ(Mnemonics(list), (std::vector<std::string>{"a", "c"}));
  // Clear_Configuration leaves no slave behind.
  Clear_Configuration(list);
  EXPECT_TRUE(list.empty());
}

// Input rows list the device's own process data before the slot's. Row 0 carries the entry "Value"
// and row 1 the device PDO "Status". From row 2 on the rows are slot rows, ending with "AI Value"
// at row 4.
TEST(EtherCATMaster, ProcessDataRowsDeviceEntriesFirst) {
  const ProjectFolder p;
  auto s = p.Slave();
  const std::vector<PDRow> rows = ProcessDataRows(*s, Direction::Input);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].entry->Name, "Value");
  EXPECT_EQ(rows[1].pdo->Name, "Status");
  EXPECT_FALSE(rows[1].slot);
  EXPECT_TRUE(rows[2].slot);
  EXPECT_EQ(rows[4].entry->Name, "AI Value");
  // ProcessDataEntry counts the same rows and returns the same entry pointer. One past the last
  // row it returns nullptr.
  EXPECT_EQ(ProcessDataEntry(*s, Direction::Input, 4), rows[4].entry);
  EXPECT_EQ(ProcessDataEntry(*s, Direction::Input, 5), nullptr);
  EXPECT_EQ(ProcessDataRows(*s, Direction::Output).size(), 1u);
}

// A slave whose every place passes the check.
void PlaceEverything(TESI_File& s) {
  // Node address 1 and, for every entry, position 0 and start bit 7 all lie inside the bounds the
  // cases below probe, so the unchanged slave passes.
  s.NodeAddress = "1";
  for (Direction d : {Direction::Input, Direction::Output}) {
    // The loop ends at the nullptr that ProcessDataEntry returns past the last row, so it covers
    // device and slot rows of both directions.
    for (size_t r = 0; TPD_Entry_Def* e = ProcessDataEntry(s, d, r); ++r) {
      e->Position = "0";
      e->StartBit = "7";
    }
  }
}

// Describes one check case: the expected text number, the numbers filled into that text, and the
// CheckPlace of the failing cell. That place is its table, 1-based row and column, and owner row,
// and the owner row is -1 for the devices table.
struct CheckCase {
  const char* what;
  std::function<void(TESI_File&)> change;  // on a slave of device 0 whose places all pass
  int text;                                // 0: passes
  std::vector<int64_t> values;             // the %d values of the message
  CheckPlace place;
};

TEST(EtherCATMaster, DataCheckFirstFailure) {
  const ProjectFolder p;
  const TextTable texts;
  // Enables CoE object i with every place at its bound: position 1999, read bit 7, write bit 8 and
  // time 1000000000. set then changes one field before SetSettings stores it. The failing cases
  // step just past these bounds: 2000, read bit 8, write bit 9 and 1000000001.
  auto coe = [](size_t i, std::function<void(TCoESettings&)> set) {
    return [i, set](TESI_File& s) {
      TCoESettings c;
      c.Enable = true;
      c.PositionRead = c.PositionWrite = "1999";
      c.BitAddressRead = "7";
      c.BitAddressWrite = "8";
      c.TimeRead = c.TimeWrite = "1000000000";
      set(c);
      s.COE_Objects_List.SetSettings(i, c);
    };
  };
  // Sets the position and start bit of the 0-based input row. The expected place and message give
  // that row 1-based, so row 1 shows as 2.
  auto in = [](size_t row, const char* position, const char* bit) {
    return [=](TESI_File& s) {
      ProcessDataEntry(s, Direction::Input, row)->Position = position;
      ProcessDataEntry(s, Direction::Input, row)->StartBit = bit;
    };
  };
  // CoE rows: 1 "ro", 2 "rw", 3 "wo", 4 " RW ", 5 "const".
  const std::vector<CheckCase> cases = {
      {"every place set", [](TESI_File&) {}, 0, {}, {}},
      {"node address 65535", [](TESI_File& s) { s.NodeAddress = "65535"; }, 0, {}, {}},
      {"node address in hexadecimal", [](TESI_File& s) { s.NodeAddress = "0x10"; }, 0, {}, {}},
      {"node address 65536", [](TESI_File& s) { s.NodeAddress = "65536"; }, 5405, {1}, {kDevicesTable, 1, 6, -1}},
      {"node address -1", [](TESI_File& s) { s.NodeAddress = "-1"; }, 5405, {1}, {kDevicesTable, 1, 6, -1}},
      {"node address empty", [](TESI_File& s) { s.NodeAddress = ""; }, 5405, {1}, {kDevicesTable, 1, 6, -1}},
      {"node address with a trailing blank", [](TESI_File& s) { s.NodeAddress = "1 "; }, 5405, {1}, {kDevicesTable, 1, 6, -1}},
      {"the node address is checked first", [](TESI_File& s) { s.NodeAddress = ""; ProcessDataEntry(s, Direction::Input, 0)->Position = ""; },
       5405, {1}, {kDevicesTable, 1, 6, -1}},
      {"device input position 2000", in(1, "2000", "0"), 5406, {1, 2, 1999}, {kPDInputTable, 2, 5, 1}},
      {"device input start bit 8", in(1, "1999", "8"), 5407, {1, 2}, {kPDInputTable, 2, 6, 1}},
      {"slot input position empty, counted after the device entries", in(3, "", "0"), 5408, {1, 4, 1999},
       {kPDInputTable, 4, 5, 1}},
      {"slot input start bit -1", in(4, "0", "-1"), 5409, {1, 5}, {kPDInputTable, 5, 6, 1}},
      {"output position", [](TESI_File& s) { ProcessDataEntry(s, Direction::Output, 0)->Position = "x"; }, 5410,
       {1, 1, 1999}, {kPDOutputTable, 1, 5, 1}},
      {"output start bit", [](TESI_File& s) { ProcessDataEntry(s, Direction::Output, 0)->StartBit = "8"; }, 5411,
       {1, 1}, {kPDOutputTable, 1, 6, 1}},
      {"inputs before outputs",
       [](TESI_File& s) {
         // Output row 1 and input row 5 both fail. The input is reported, so inputs are checked
         // before outputs.
         ProcessDataEntry(s, Direction::Output, 0)->Position = "";
         ProcessDataEntry(s, Direction::Input, 4)->Position = "";
       },
       5408, {1, 5, 1999}, {kPDInputTable, 5, 5, 1}},
      {"every CoE place at its bound", coe(1, [](TCoESettings&) {}), 0, {}, {}},
      {"ro needs read places", coe(0, [](TCoESettings& c) { c.PositionRead = "2000"; }), 5414, {1, 1, 1999},
       {kCoETable, 1, 7, 1}},
      {"ro needs no write places", coe(0, [](TCoESettings& c) { c.PositionWrite = c.BitAddressWrite = c.TimeWrite = ""; }),
       0, {}, {}},
      {"start bit 8 refused for reads", coe(0, [](TCoESettings& c) { c.BitAddressRead = "8"; }), 5415, {1, 1},
       {kCoETable, 1, 8, 1}},
      {"read time", coe(0, [](TCoESettings& c) { c.TimeRead = "1000000001"; }), 5416, {1, 1}, {kCoETable, 1, 9, 1}},
      {"rw needs write places", coe(1, [](TCoESettings& c) { c.PositionWrite = ""; }), 5417, {1, 2, 1999},
       {kCoETable, 2, 10, 1}},
      {"start bit 8 accepted for writes, 9 refused", coe(1, [](TCoESettings& c) { c.BitAddressWrite = "9"; }), 5418,
       {1, 2}, {kCoETable, 2, 11, 1}},
      {"write time", coe(1, [](TCoESettings& c) { c.TimeWrite = "-5"; }), 5419, {1, 2}, {kCoETable, 2, 15, 1}},
      {"rw checks reads first", coe(1, [](TCoESettings& c) { c.TimeWrite = c.TimeRead = ""; }), 5416, {1, 2},
       {kCoETable, 2, 9, 1}},
      {"wo needs no read places", coe(2, [](TCoESettings& c) { c.PositionRead = ""; }), 0, {}, {}},
      {"wo needs write places", coe(2, [](TCoESettings& c) { c.BitAddressWrite = ""; }), 5418, {1, 3},
       {kCoETable, 3, 11, 1}},
      {"access trimmed and upper-cased", coe(3, [](TCoESettings& c) { c.PositionRead = ""; }), 5414, {1, 4, 1999},
       {kCoETable, 4, 7, 1}},
      // The image gives any other access read and write, an empty place as byte 0.
      {"any other access needs read places", coe(4, [](TCoESettings& c) { c = TCoESettings{}; c.Enable = true; }), 5414,
       {1, 5, 1999}, {kCoETable, 5, 7, 1}},
      {"any other access needs write places", coe(4, [](TCoESettings& c) { c.TimeWrite = ""; }), 5419, {1, 5},
       {kCoETable, 5, 15, 1}},
      {"any other access with every place", coe(4, [](TCoESettings&) {}), 0, {}, {}},
      {"disabled objects are not looked at", coe(0, [](TCoESettings& c) { c.Enable = false; c.PositionRead = ""; }), 0,
       {}, {}},
  };
  // Each case starts from a fresh single-slave list that first passes, then applies its one
  // change.
  for (const CheckCase& c : cases) {
    DevList list;
    list.push_back(p.Slave());
    PlaceEverything(*list[0]);
    c.change(*list[0]);
    const std::optional<CheckFailure> f = Check_Configuration(list, texts);
    if (c.text == 0) {
      // gtest evaluates the streamed text only when the assertion fails, that is when f holds a
      // failure, so f->message is read only then.
      EXPECT_FALSE(f) << c.what << ": " << f->message;
      continue;
    }
    ASSERT_TRUE(f) << c.what;
    EXPECT_EQ(f->text, c.text) << c.what;
    // The expected message is texts[c.text] with the values filled in order: first the slave row,
    // then the process data or CoE row, then the bound 1999 where the text has one. Each count
    // needs its own call because FillText takes a braced list.
    std::string expected = texts[c.text];
    if (c.values.size() == 1) expected = FillText(expected, {c.values[0]});
    if (c.values.size() == 2) expected = FillText(expected, {c.values[0], c.values[1]});
    if (c.values.size() == 3) expected = FillText(expected, {c.values[0], c.values[1], c.values[2]});
    EXPECT_EQ(f->message, expected) << c.what;
    // On a mismatch, the fields of the actual place are printed one by one.
    EXPECT_EQ(f->place, c.place) << c.what << ": " << f->place.table << " " << f->place.row << " " << f->place.col << " "
                                 << f->place.ownerRow;
  }
}

// An empty list has nothing to check and passes.
TEST(EtherCATMaster, DataCheckOverTheList) {
  const ProjectFolder p;
  const TextTable texts;
  DevList list;
  EXPECT_FALSE(Check_Configuration(list, texts));

  // A slave just added: its node address first, then its first process data row.
  list.push_back(p.Slave(1));
  // A slave fresh from p.Slave(1) fails on its node address before any process data row is looked
  // at.
  auto f = Check_Configuration(list, texts);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->message, "Node Address Error!!! EtherCAT Master Devices List Row 1, the Node Address must be between 0 and 65535");
  // Once the address is valid, the first failure is output row 1's empty position. This slave has
  // no input rows, so text 5410 is used.
  list[0]->NodeAddress = "3";
  f = Check_Configuration(list, texts);
  ASSERT_TRUE(f);
  // No inputs: the outputs' text.
  EXPECT_EQ(f->text, 5410);
  EXPECT_EQ(f->message,
            "EtherCAT Master Devices List Row 1. Process Data Output Row 1. Position Error!!! Position must be between 0 and 1999");
  // A disabled slave is not looked at; the next one's row is its own.
  list[0]->Enable = false;
  // Slave 2 keeps its own 1-based row 2 in the devices table, even though slave 1 before it is
  // skipped.
  list.push_back(p.Slave(0));
  f = Check_Configuration(list, texts);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->place, (CheckPlace{kDevicesTable, 2, col::kNodeAddress, -1}));
  list[1]->Enable = false;
  EXPECT_FALSE(Check_Configuration(list, texts));

  // The texts of the current language.
  TextTable other;
  // Only text 5405 is replaced. The message is built from the table passed in, with %d filled by
  // the slave's row 2.
  other.Set(5405, "Knoten %d falsch");
  list[1]->Enable = true;
  EXPECT_EQ(Check_Configuration(list, other)->message, "Knoten 2 falsch");
}

}  // namespace
}  // namespace swt
