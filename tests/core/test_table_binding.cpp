// Tables bound to core rows: column descriptors, rows fixed when bound, the DeviceNet tables.

#include <gtest/gtest.h>

#include "ByteListTexts.h"
#include "devicenet/DeviceNetTables.h"
#include "grid/TableBinding.h"

namespace swt::grid {
namespace {

using devicenet::ByteSide;
using devicenet::DNetRow;
using devicenet::SlaveByte;
using devicenet::TSlave_DN;

// Records what the table widget hears; can play an edit that is still open when rows change.
struct Recorder : TableBinding::Listener {
  // The recorder registers itself at once, so it hears every bind that follows.
  explicit Recorder(TableBinding& b) : binding(b) { b.SetListener(this); }
  // A table going before its binding lets go of it, as TGrid does.
  ~Recorder() override {
    // This is skipped once BindingGone has been heard, because the binding is destroyed by then.
    if (!gone) binding.SetListener(nullptr);
  }
  void RowsAboutToChange() override {
    events += "about;";
    // An open edit is committed before the rows change, so the typed text reaches the row it was
    // started on. It is then cleared so it is written only once.
    if (openEdit) {
      binding.SetText(openEdit->first, openEdit->second, typed);
      openEdit.reset();
    }
  }
  void RowsChanged() override { events += "changed;"; }
  void BindingGone() override {
    events += "gone;";
    gone = true;
  }

  // Valid only until BindingGone is heard.
  TableBinding& binding;
  bool gone = false;
  std::string events;
  // Row and column of the cell whose editor is still open, if any.
  std::optional<std::pair<int, int>> openEdit;
  std::string typed;
};

struct Slave {
  std::string name;
  bool enabled = false;
  std::string address;
};

// The columns are: the row number, a check box over enabled, the name read-only, and the address
// editable. The first two numbers of the last column are the header and hint that Info reports;
// NumberColumn has no hint, which Info gives as -1.
std::vector<Column<Slave>> SlaveColumns() {
  return {NumberColumn<Slave>(5327, 30, 1),
          CheckColumn<Slave>(
              5328, 5335, 50, [](const Slave& s) { return s.enabled; }, [](Slave& s, bool on) { s.enabled = on; }),
          ReadOnlyColumn(5329, 5336, 120, &Slave::name), EditColumn(5333, 5340, 80, &Slave::address)};
}

TEST(TableBinding, ReadsAndWritesTheRowsThroughTheColumns) {
  std::vector<Slave> slaves = {{"EK1100", true, "1001"}, {"EL3002", false, ""}};
  RowBinding<Slave> b(SlaveColumns());
  EXPECT_EQ(b.RowCount(), 0);
  // Bind refers to the caller's vector, so the SetText calls below change slaves directly.
  b.Bind(slaves);
  ASSERT_EQ(b.RowCount(), 2);
  ASSERT_EQ(b.ColCount(), 4);
  EXPECT_EQ(b.Info(0).kind, CellKind::Fixed);
  EXPECT_EQ(b.Info(1).kind, CellKind::Check);
  EXPECT_EQ(b.Info(3).header, 5333);
  EXPECT_EQ(b.Info(3).hint, 5340);
  EXPECT_EQ(b.Info(0).hint, -1);

  // The number column counts from 1, and a check box shows Y or N.
  const std::vector<std::vector<std::string>> shown = {{"1", "Y", "EK1100", "1001"}, {"2", "N", "EL3002", ""}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(b.Text(r, c), shown[r][c]) << r << "," << c;

  // Texts are stored exactly as typed; nothing is checked before OK.
  EXPECT_TRUE(b.SetText(1, 3, " 0x10 "));
  EXPECT_EQ(slaves[1].address, " 0x10 ");
  EXPECT_TRUE(b.SetText(1, 1, "y"));
  EXPECT_TRUE(slaves[1].enabled);
  // Any text that is not a Y-like one unchecks the box; IsCheckedText below shows which texts
  // count.
  EXPECT_TRUE(b.SetText(0, 1, "whatever a paste brings"));
  EXPECT_FALSE(slaves[0].enabled);

  // Read-only and numbering cells have no writer; cells outside the table do not exist.
  EXPECT_FALSE(b.SetText(0, 2, "renamed"));
  EXPECT_FALSE(b.SetText(0, 0, "9"));
  // Row 2 and column 4 are each one past the end of this 2-row, 4-column table.
  EXPECT_FALSE(b.SetText(2, 3, "x"));
  EXPECT_FALSE(b.SetText(0, 4, "x"));
  EXPECT_EQ(slaves[0].name, "EK1100");
  EXPECT_EQ(b.Text(-1, 0), "");
  EXPECT_EQ(b.Text(0, 7), "");
  // RowAt gives the bound object itself, or null past the last row.
  EXPECT_EQ(b.RowAt(1), &slaves[1]);
  EXPECT_EQ(b.RowAt(2), nullptr);
}

TEST(TableBinding, AnEditOpenWhenOtherRowsAreBoundReachesTheRowItWasStartedOn) {
  std::vector<Slave> first = {{"A", true, ""}}, second = {{"B", true, ""}};
  RowBinding<Slave> b(SlaveColumns());
  Recorder table(b);
  b.Bind(first);
  // Each bind announces the change before and after it.
  EXPECT_EQ(table.events, "about;changed;");
  table.openEdit = std::make_pair(0, 3);
  table.typed = "typed for A";
  // Binding second first calls RowsAboutToChange, which commits the open edit into first while
  // first is still bound.
  b.Bind(second);
  EXPECT_EQ(first[0].address, "typed for A");
  EXPECT_EQ(second[0].address, "");
  EXPECT_EQ(b.Text(0, 2), "B");

  // Pointers and handed-over rows are bound the same way.
  b.Bind(std::vector<Slave*>{&second[0], &first[0]});
  EXPECT_EQ(b.Text(1, 2), "A");
  // BindOwned takes the rows over, so a temporary list can be bound.
  b.BindOwned({{"C", false, "7"}});
  EXPECT_EQ(b.Text(0, 3), "7");
  b.Refresh();
  b.Unbind();
  EXPECT_EQ(b.RowCount(), 0);
  // Six pairs: the two vector binds, the pointer bind, BindOwned, Refresh and Unbind each announce
  // a change.
  EXPECT_EQ(table.events, "about;changed;about;changed;about;changed;about;changed;about;changed;about;changed;");
}

TEST(TableBinding, TheTableHearsWhenItsBindingGoes) {
  auto b = std::make_unique<RowBinding<Slave>>(SlaveColumns());
  Recorder table(*b);
  // Destroying the binding tells its listener, which then does not unregister in its own
  // destructor.
  b.reset();
  EXPECT_EQ(table.events, "gone;");
}

ColumnInfo OfKind(CellKind kind) {
  ColumnInfo c;
  c.kind = kind;
  return c;
}

TEST(TableBinding, TextRowsKeepTheirTextsWhenRowsComeAndGo) {
  // Two columns over 2 rows of plain texts that are not bound to objects.
  TextRows t({OfKind(CellKind::Fixed), OfKind(CellKind::Edit)}, 2);
  EXPECT_TRUE(t.SetText(1, 0, "2"));  // the program fills any column
  EXPECT_TRUE(t.SetText(1, 1, "kept"));
  t.SetRowCount(5);
  EXPECT_EQ(t.Text(1, 1), "kept");
  EXPECT_EQ(t.Text(4, 1), "");
  // Shrinking drops rows, and a row dropped and then added again starts empty.
  t.SetRowCount(1);
  EXPECT_EQ(t.RowCount(), 1);
  EXPECT_EQ(t.Text(1, 1), "");
  t.SetRowCount(2);
  EXPECT_EQ(t.Text(1, 1), "");  // a row that went comes back empty
  t.SetText(0, 1, "x");
  // The text set in column 1 does not carry over into the new single column.
  t.SetColumns({OfKind(CellKind::Edit)});
  EXPECT_EQ(t.Text(0, 0), "");
}

TEST(TableBinding, CheckBoxTexts) {
  // Y in either case, with blanks or a tab around it, counts as checked; anything else, even Yes,
  // does not.
  for (const char* on : {"Y", "y", " Y ", "\tY"}) EXPECT_TRUE(IsCheckedText(on)) << on;
  for (const char* off : {"N", "", "Yes", "1", "YY"}) EXPECT_FALSE(IsCheckedText(off)) << off;
  EXPECT_EQ(CheckText(true), "Y");
  EXPECT_EQ(CheckText(false), "N");
}

// ---- The DeviceNet tables ----------------------------------------------------------------------

TSlave_DN SlaveWithBytes(int id, size_t in, size_t out) {
  // The byte counts and the byte lists are set to agree.
  TSlave_DN s;
  s.ID = id;
  s.ByteIN = static_cast<int>(in);
  s.ByteOUT = static_cast<int>(out);
  s.SL_ByteIN.Resize(in);
  s.SL_ByteOUT.Resize(out);
  return s;
}

TEST(DeviceNetTables, ByteTablesWriteIntoTheSlaveShownWhenTheyWereBound) {
  std::vector<TSlave_DN> slaves = {SlaveWithBytes(5, 3, 1), SlaveWithBytes(9, 2, 2)};
  // One column set per side; the In and Out tables carry different header numbers.
  RowBinding<SlaveByte> in(devicenet::ByteColumns(ByteSide::In));
  RowBinding<SlaveByte> out(devicenet::ByteColumns(ByteSide::Out));
  EXPECT_EQ(in.Info(0).header, 3015);
  EXPECT_EQ(out.Info(2).header, 3020);
  EXPECT_EQ(in.Info(1).kind, CellKind::DropDown);
  // The offset column is a drop-down of 1441 choices, the last being 1439.
  ASSERT_EQ(in.Info(1).items.size(), 1441u);
  EXPECT_EQ(in.Info(1).items.back(), "1439");

  // ByteRows builds rows tied to slaves[0]; the binding owns them, yet they still write into that
  // slave.
  in.BindOwned(devicenet::ByteRows(slaves[0], ByteSide::In));
  out.BindOwned(devicenet::ByteRows(slaves[0], ByteSide::Out));
  ASSERT_EQ(in.RowCount(), 3);
  EXPECT_EQ(in.Text(2, 0), "2");  // bytes count from 0
  EXPECT_EQ(in.Text(2, 1), "None");
  // The recorder attaches only now, to the In table, with an edit left open on byte 1.
  Recorder table(in);
  table.openEdit = std::make_pair(1, 1);
  table.typed = "123";  // still in its editor when the other slave is clicked
  EXPECT_TRUE(out.SetText(0, 2, "out 0 of ID 5"));
  // Rebinding In to slaves[1] first commits the open 123 into byte 1 of slaves[0], the slave shown
  // when that table was bound.
  in.BindOwned(devicenet::ByteRows(slaves[1], ByteSide::In));
  EXPECT_TRUE(in.SetText(0, 1, "7"));

  // Untouched bytes keep None, and byte 0 of slaves[1] got the 7.
  EXPECT_EQ(testing::Offsets(slaves[0].SL_ByteIN), (std::vector<std::string>{"None", "123", "None"}));
  EXPECT_EQ(testing::Mnemonics(slaves[0].SL_ByteOUT), (std::vector<std::string>{"out 0 of ID 5"}));
  EXPECT_EQ(testing::Offsets(slaves[1].SL_ByteIN), (std::vector<std::string>{"7", "None"}));
}

TEST(DeviceNetTables, SlaveTablesShowTheTextsOfTheFile) {
  // The rows hold the file's texts unchecked, so x and empty texts stay as given.
  std::vector<DNetRow> rows = {{"5", "3", "0", "Pump"}, {"x", "", "1", ""}};
  RowBinding<DNetRow> list(devicenet::SlaveListColumns());
  list.Bind(rows);
  // Column 0 numbers the rows from 1, whatever the row holds.
  EXPECT_EQ(list.Text(1, 0), "2");
  EXPECT_EQ(list.Text(1, 1), "x");
  EXPECT_EQ(list.Info(4).hint, 2922);
  EXPECT_TRUE(list.SetText(1, 2, "4"));
  EXPECT_EQ(rows[1].NB_IN, "4");

  // A second column set over the same rows shows them read-only.
  RowBinding<DNetRow> shown(devicenet::OffsetSlaveColumns());
  shown.Bind(rows);
  EXPECT_EQ(shown.Text(0, 3), "Pump");
  EXPECT_EQ(shown.Info(0).header, 3011);
  EXPECT_FALSE(shown.SetText(0, 0, "6"));  // the offset dialog only shows the list
}

}  // namespace
}  // namespace swt::grid
