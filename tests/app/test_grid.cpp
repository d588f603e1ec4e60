// The table widget and the shared row operations on real tables (offscreen).

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include "GridOps.h"
#include "GuiTestSupport.h"
#include "Shell.h"
#include "TGrid.h"

namespace swt::app {
namespace {

using testing::ScriptedMessages;

// Keeps the shared state of one test apart from the next.
class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    G().LangStrings = TextTable();
    G().Row_Clipboard.clear();
    G().Double_Click_Auto_Size = false;
    G().enable_jump_field_tables = false;
  }
  void TearDown() override {
    G().Row_Clipboard.clear();
    G().Double_Click_Auto_Size = false;
    G().enable_jump_field_tables = false;
  }

  // N | Enable (check) | Name (edit) | Kind (drop-down) | Note (edit) | Secret (edit, hidden), 8 data rows.
  std::unique_ptr<TGrid> MakeTable(bool hideSecret = true) {
    auto t = std::make_unique<TGrid>(nullptr, "ASG");
    t->SetColumns({{CellKind::Fixed, 30, "N"},
                   {CellKind::Check, 50, "Enable", "Enable the row"},
                   {CellKind::Edit, 80, "Name", "Type a name"},
                   {CellKind::DropDown, 70, "Kind", "", {"None", "A", "B"}},
                   {CellKind::Edit, 80, "Note"},
                   {CellKind::Edit, 60, "Secret", "", {}, hideSecret}});
    t->SetRowCount(9);
    for (int r = 1; r < 9; ++r) t->SetCells(0, r, QString::number(r));
    t->resize(420, 240);
    return t;
  }

  static QStringList RowOf(const TGrid& t, int r) {
    QStringList out;
    for (int c = 0; c < t.ColCount(); ++c) out << t.Cells(c, r);
    return out;
  }
  static void Fill(TGrid& t, int r, const QStringList& texts) {
    for (int i = 0; i < texts.size(); ++i) t.SetCells(i + 1, r, texts[i]);
  }
};

TEST_F(GridTest, DescribesItsColumnsAndHoldsTexts) {
  auto t = MakeTable();
  EXPECT_EQ(t->ColCount(), 6);
  EXPECT_EQ(t->RowCount(), 9);
  EXPECT_EQ(t->FixedCols(), 1);
  EXPECT_EQ(t->VisibleColCount(), 5);
  EXPECT_EQ(t->Cells(2, 0), "Name");
  EXPECT_EQ(t->HeaderHint(2), "Type a name");
  EXPECT_EQ(t->HeaderHint(0), "");
  EXPECT_EQ(t->ComboItems(3), (QStringList{"None", "A", "B"}));
  t->SetCells(5, 3, "hidden text");
  EXPECT_EQ(t->Cells(5, 3), "hidden text");
  t->SetRowCount(3);
  EXPECT_EQ(t->RowCount(), 3);
  EXPECT_EQ(t->Cells(0, 2), "2");
  t->SetRowCount(0);  // the header row always stays
  EXPECT_EQ(t->RowCount(), 1);
  EXPECT_EQ(t->Row(), -1);
}

struct Node {
  std::string name, place;
  bool on = false;
};

TEST_F(GridTest, ABoundTableShowsItsRowsAndKeepsItsColumnsWhenOtherRowsAreBound) {
  G().LangStrings.Set(5329, "Nome");
  std::vector<Node> first = {{"A", "1", true}, {"B", "2", false}}, second = {{"C", "3", false}};
  grid::RowBinding<Node> rows({grid::NumberColumn<Node>(5327, 30, 1),
                               grid::CheckColumn<Node>(
                                   5328, 5335, 40, [](const Node& n) { return n.on; }, [](Node& n, bool on) { n.on = on; }),
                               grid::ReadOnlyColumn(5329, 5336, 90, &Node::name), grid::EditColumn(5333, -1, 70, &Node::place)});
  TGrid t(nullptr, "EtherCAT_Devices");
  t.SetBinding(&rows);
  rows.Bind(first);
  t.resize(400, 200);
  t.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
  EXPECT_EQ(t.RowCount(), 3);
  EXPECT_EQ(RowOf(t, 1), (QStringList{"1", "Y", "A", "1"}));
  EXPECT_EQ(t.Cells(2, 0), "Nome");
  EXPECT_EQ(t.HeaderHint(1), TextTable::BuiltIn(5335).c_str());
  EXPECT_EQ(t.HeaderHint(3), "");
  EXPECT_EQ(t.ColWidth(2), 90);
  EXPECT_EQ(t.Kind(1), CellKind::Check);
  EXPECT_FALSE(t.model()->flags(t.model()->index(0, 2)) & Qt::ItemIsEditable);

  // Edits, check boxes and the row operations reach the records.
  t.SetCells(3, 2, "0x10 ");
  EXPECT_EQ(first[1].place, "0x10 ");
  const QRect check = t.visualRect(t.model()->index(1, 1));
  QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, check.center());
  EXPECT_TRUE(first[1].on);
  t.SetColWidth(3, 123);
  t.SetColHidden(2, true);

  rows.Bind(second);
  EXPECT_EQ(t.RowCount(), 2);
  EXPECT_EQ(RowOf(t, 1), (QStringList{"1", "N", "C", "3"}));
  EXPECT_EQ(t.ColWidth(3), 123);
  EXPECT_TRUE(t.IsColHidden(2));

  // Headers are looked up when shown: a language switch is one refresh, which the header hears.
  G().LangStrings.Set(5329, "Name des Geräts");
  QSignalSpy headers(t.model(), &QAbstractItemModel::headerDataChanged);
  t.RefreshTexts();
  ASSERT_EQ(headers.count(), 1);
  EXPECT_EQ(headers[0][1].toInt(), 0);
  EXPECT_EQ(headers[0][2].toInt(), 3);
  EXPECT_EQ(t.Cells(2, 0), "Name des Geräts");
}

TEST_F(GridTest, MarkedRowsAreColouredAndSeveralRowsCanBeSelected) {
  std::vector<Node> nodes = {{"A", "1"}, {"B", "2", true}, {"C", "3"}, {"D", "4"}, {"E", "5"}};
  grid::RowBinding<Node> rows({grid::NumberColumn<Node>(-1, 30, 1), grid::ReadOnlyColumn(-1, -1, 90, &Node::name)});
  rows.SetMarks([](const Node& n) { return n.on ? grid::RowMark::Fault : grid::RowMark::None; });
  rows.Bind(nodes);
  TGrid t(nullptr, "ACG");
  t.SetBinding(&rows);
  t.SetMultiRowSelect(true);
  t.resize(300, 200);
  t.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
  auto colour = [&t](int row, int col) { return t.model()->index(row - 1, col).data(Qt::BackgroundRole).value<QColor>(); };
  EXPECT_EQ(colour(2, 1), TGrid::MarkColour(grid::RowMark::Fault));
  EXPECT_FALSE(colour(1, 1).isValid());
  EXPECT_FALSE(colour(2, 0).isValid()) << "the fixed column keeps its own look";
  // A mark follows its record: read when the row is drawn.
  nodes[1].on = false;
  nodes[3].on = true;
  EXPECT_FALSE(colour(2, 1).isValid());
  EXPECT_EQ(colour(4, 1), TGrid::MarkColour(grid::RowMark::Fault));

  t.SelectRows(2, 4);
  EXPECT_EQ(t.SelectedRows(), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(t.Row(), 2);
  // The user extends and narrows it as in a file list: Shift with the keys, Ctrl with a click.
  t.setFocus();
  QTest::keyClick(&t, Qt::Key_Down);
  EXPECT_EQ(t.SelectedRows(), (std::vector<int>{3}));
  QTest::keyClick(&t, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(&t, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(t.SelectedRows(), (std::vector<int>{3, 4, 5}));
  QTest::mouseClick(t.viewport(), Qt::LeftButton, Qt::ControlModifier, t.visualRect(t.model()->index(3, 1)).center());
  EXPECT_EQ(t.SelectedRows(), (std::vector<int>{3, 5}));
  t.SelectRows(4, 2);  // no such range: the selection stays
  EXPECT_EQ(t.SelectedRows(), (std::vector<int>{3, 5}));
}

TEST_F(GridTest, ATableWhoseBindingGoesIsEmptyAndSafe) {
  std::vector<Node> nodes = {{"A", "1", true}};
  TGrid t(nullptr, "ACG");
  {
    grid::RowBinding<Node> rows({grid::EditColumn(5333, -1, 70, &Node::place)});
    rows.Bind(nodes);
    t.SetBinding(&rows);
    t.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
    t.SetCurrentCell(0, 1);
    t.edit(t.currentIndex());
    ASSERT_TRUE(t.IsEditing());
  }
  EXPECT_FALSE(t.IsEditing());
  EXPECT_EQ(t.RowCount(), 1);
  EXPECT_EQ(t.ColCount(), 0);
  EXPECT_EQ(nodes[0].place, "1");
  t.viewport()->repaint();
}

TEST_F(GridTest, CheckBoxCellsToggleBetweenYAndN) {
  auto t = MakeTable();
  t->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(t.get()));
  QSignalSpy spy(t.get(), &TGrid::CheckBoxChange);
  const QRect cell = t->visualRect(t->model()->index(1, 1));  // row 2, column 1
  QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(t->Cells(1, 2), "Y");
  QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(t->Cells(1, 2), "N");
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy[0][0].toInt(), 1);
  EXPECT_EQ(spy[0][1].toInt(), 2);
  EXPECT_TRUE(spy[0][2].toBool());
  EXPECT_FALSE(spy[1][2].toBool());
  // The check box shows no text of its own.
  EXPECT_FALSE(t->model()->data(t->model()->index(1, 1), Qt::DisplayRole).isValid());
}

TEST_F(GridTest, DropDownEditorExistsOnlyWhileACellIsEdited) {
  auto t = MakeTable();
  t->SetRowCount(2001);
  t->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(t.get()));
  EXPECT_TRUE(t->findChildren<QComboBox*>().isEmpty());

  t->SetCells(3, 5, "A");
  t->SetCurrentCell(3, 5);
  t->edit(t->currentIndex());
  auto combos = t->findChildren<QComboBox*>();
  ASSERT_EQ(combos.size(), 1);
  QComboBox* combo = combos.front();
  EXPECT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->currentText(), "A");
  EXPECT_EQ(combo->model(), t->ComboModel(3));  // items are shared, not copied per editor
  // A choice from the open list ends the edit.
  combo->showPopup();
  combo->view()->setCurrentIndex(combo->model()->index(2, 0));
  QTest::keyClick(combo->view(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(t->Cells(3, 5), "B");
  EXPECT_FALSE(t->IsEditing());

  // A text that is none of the items survives an edit that picks nothing.
  t->SetCells(3, 6, "5000");
  t->SetCurrentCell(3, 6);
  t->edit(t->currentIndex());
  t->CommitEdit();
  EXPECT_EQ(t->Cells(3, 6), "5000");
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(t->findChildren<QComboBox*>().isEmpty());
}

TEST_F(GridTest, CopyAndPasteCarryHiddenColumns) {
  auto t = MakeTable();
  Fill(*t, 3, {"Y", "Pump", "A", "note", "secret-3"});
  ASSERT_TRUE(Grid_Copy_Row(t.get(), 3));
  EXPECT_EQ(G().Row_Clipboard, (std::vector<std::string>{"Y", "Pump", "A", "note", "secret-3"}));
  ScriptedMessages boxes;  // an empty row takes the paste without a question
  EXPECT_TRUE(Grid_Paste_Row(t.get(), 7, true));
  EXPECT_EQ(RowOf(*t, 7), (QStringList{"7", "Y", "Pump", "A", "note", "secret-3"}));
}

TEST_F(GridTest, PasteAsksOnlyForRowsWithRealText) {
  auto t = MakeTable();
  Fill(*t, 1, {"Y", "Valve", "B", "", ""});
  G().Row_Clipboard = {"N", "Pump", "A", "n", "s"};
  const QString ask = TextTable::BuiltIn(1500).c_str();
  struct Case {
    const char* what;
    QStringList before;
    bool asks;
    MsgAnswer answer;
    bool written;
  } cases[] = {
      {"only the check box set", {"Y", "", "", "", ""}, false, MsgAnswer::Ok, true},
      {"a blank in an edit cell", {"", " ", "", "", ""}, false, MsgAnswer::Ok, true},
      {"text in a hidden column", {"", "", "", "", "x"}, true, MsgAnswer::Yes, true},
      {"text in an edit column, No", {"", "Valve", "", "", ""}, true, MsgAnswer::No, false},
      {"a drop-down choice, Yes", {"", "", "None", "", ""}, true, MsgAnswer::Yes, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fill(*t, 4, c.before);
    ScriptedMessages boxes;
    if (c.asks) boxes.Expect(MsgIcon::Question, MsgButtons::YesNo, ask, c.answer);
    EXPECT_EQ(Grid_Paste_Row(t.get(), 4, true), c.written);
    QStringList expected = QStringList{"4"} + (c.written ? QStringList{"N", "Pump", "A", "n", "s"} : c.before);
    EXPECT_EQ(RowOf(*t, 4), expected);
  }
}

TEST_F(GridTest, PasteRefusals) {
  auto t = MakeTable();
  Fill(*t, 2, {"", "keep", "", "", ""});
  {
    ScriptedMessages boxes;
    boxes.Expect(MsgIcon::Error, TextTable::BuiltIn(1502).c_str());
    G().Row_Clipboard = {"N", "Pump", "A", "n", "s"};
    EXPECT_FALSE(Grid_Paste_Row(t.get(), 2, false));
  }
  {
    ScriptedMessages boxes;
    boxes.Expect(MsgIcon::Error, TextTable::BuiltIn(1501).c_str());
    G().Row_Clipboard = {"from", "a", "narrower", "table"};
    EXPECT_FALSE(Grid_Paste_Row(t.get(), 2, true));
  }
  EXPECT_EQ(RowOf(*t, 2), (QStringList{"2", "", "keep", "", "", ""}));
}

TEST_F(GridTest, InsertAtTheLastRowAndDeleteAtTheFirst) {
  auto t = MakeTable();
  for (int r = 1; r <= 3; ++r) Fill(*t, r, {"Y", "n" + QString::number(r), "A", "", "s" + QString::number(r)});
  Fill(*t, 8, {"N", "last", "B", "", ""});

  Grid_Insert_Row(8, t.get(), false);
  EXPECT_EQ(RowOf(*t, 8), (QStringList{"8", "", "", "", "", ""}));
  EXPECT_EQ(RowOf(*t, 3), (QStringList{"3", "Y", "n3", "A", "", "s3"}));

  Grid_Delete_Row(1, t.get());
  EXPECT_EQ(RowOf(*t, 1), (QStringList{"1", "Y", "n2", "A", "", "s2"}));
  EXPECT_EQ(RowOf(*t, 2), (QStringList{"2", "Y", "n3", "A", "", "s3"}));
  EXPECT_EQ(RowOf(*t, 3), (QStringList{"3", "", "", "", "", ""}));
  EXPECT_EQ(RowOf(*t, 8), (QStringList{"8", "", "", "", "", ""}));

  Grid_Insert_Row(1, t.get(), true);  // the marking variant puts "Y" into column 1
  EXPECT_EQ(RowOf(*t, 1), (QStringList{"1", "Y", "", "", "", ""}));
  EXPECT_EQ(RowOf(*t, 2), (QStringList{"2", "Y", "n2", "A", "", "s2"}));
}

TEST_F(GridTest, EnterJumpsThroughVisibleCellsOnlyWithTheOption) {
  auto t = MakeTable();
  WireSharedTableEvents(t.get());
  t->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(t.get()));

  G().enable_jump_field_tables = true;
  t->SetCurrentCell(2, 8);
  QTest::keyClick(t.get(), Qt::Key_Return);
  EXPECT_EQ(t->Col(), 3);
  EXPECT_EQ(t->Row(), 8);
  t->SetCurrentCell(4, 8);  // last visible column of the last row; column 5 is hidden
  QTest::keyClick(t.get(), Qt::Key_Return);
  EXPECT_EQ(t->Col(), 1);
  EXPECT_EQ(t->Row(), 1);
  t->SetCurrentCell(4, 3);
  QTest::keyClick(t.get(), Qt::Key_Enter);
  EXPECT_EQ(t->Col(), 1);
  EXPECT_EQ(t->Row(), 4);

  // Typed text is kept and the Enter key never reaches the editor.
  t->SetCurrentCell(2, 5);
  t->edit(t->currentIndex());
  auto* line = qobject_cast<QLineEdit*>(t->ActiveEditor());
  ASSERT_NE(line, nullptr);
  line->setText("typed");
  QSignalSpy returns(line, &QLineEdit::returnPressed);
  QTest::keyClick(line, Qt::Key_Return);
  EXPECT_EQ(returns.count(), 0);
  EXPECT_EQ(t->Cells(2, 5), "typed");
  EXPECT_EQ(t->Col(), 3);
  EXPECT_EQ(t->Row(), 5);

  // Option off: Enter is the table's own and the cursor stays.
  G().enable_jump_field_tables = false;
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  EXPECT_FALSE(Grid_Key_Press(t.get(), &enter));
  QTest::keyClick(t.get(), Qt::Key_Return);
  EXPECT_EQ(t->Col(), 3);
  EXPECT_EQ(t->Row(), 5);
}

TEST_F(GridTest, EnterWithTheOptionIsConsumedEvenOutsideDataCells) {
  auto t = MakeTable();
  G().enable_jump_field_tables = true;
  t->SetCurrentCell(0, 2);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  EXPECT_TRUE(Grid_Key_Press(t.get(), &enter));
  EXPECT_EQ(t->Col(), 0);
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  EXPECT_FALSE(Grid_Key_Press(t.get(), &letter));
}

TEST_F(GridTest, DoubleClickFitsAColumnOnlyOnTheHeaderAndWithTheOption) {
  auto t = MakeTable();
  WireSharedTableEvents(t.get());
  t->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(t.get()));
  const QString wide = "A rather long name that does not fit";
  t->SetCells(2, 6, wide);
  const int before = t->ColWidth(2);

  auto dblClickHeader = [&] {
    QHeaderView* h = t->horizontalHeader();
    const QPoint p(h->sectionViewportPosition(2) + h->sectionSize(2) / 2, h->height() / 2);
    QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, p);
  };
  dblClickHeader();  // option off
  EXPECT_EQ(t->ColWidth(2), before);

  G().Double_Click_Auto_Size = true;
  const QRect cell = t->visualRect(t->model()->index(5, 2));
  QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, cell.center());
  t->CommitEdit();
  EXPECT_EQ(t->ColWidth(2), before);

  dblClickHeader();
  const int fitted = t->ColWidth(2);
  EXPECT_GT(fitted, QFontMetrics(t->font()).horizontalAdvance(wide));
  EXPECT_LT(fitted, QFontMetrics(t->font()).horizontalAdvance(wide) + 12);
}

// The drop-down cells of the offset tables: "None", then 0 to 1439.
QStringList OffsetItems() {
  QStringList items{"None"};
  for (int i = 0; i < 1440; ++i) items << QString::number(i);
  return items;
}

// Keys go where the user's keys go: to the widget that has the focus.
void Type(const QString& keys) {
  for (const QChar c : keys) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}
void Press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

TEST_F(GridTest, TypingInADropDownCellGivesTheTypedItem) {
  TGrid t(nullptr, "ACG_ByteIN");
  t.SetColumns({{CellKind::Fixed, 60, "Byte"}, {CellKind::DropDown, 90, "Offset", "", OffsetItems()},
                {CellKind::Edit, 200, "Mnemonic"}});
  t.SetRowCount(12);
  for (int r = 1; r < 12; ++r) t.SetCells(1, r, "None");
  t.resize(400, 300);
  t.show();
  t.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&t));

  struct Case {
    const char* what;
    int row;
    std::function<void()> keys;
    const char* expected;
  };
  const Case cases[] = {
      // The drop-down took each digit as a choice of its own and kept only the last: 123 gave 3.
      {"a number and Enter", 1, [] { Type("123"); Press(Qt::Key_Return); }, "123"},
      {"a number and Tab", 2, [] { Type("45"); Press(Qt::Key_Tab); }, "45"},
      {"n for None", 3, [] { Type("n"); Press(Qt::Key_Return); }, "None"},
      {"keys that give no item are refused", 4, [] { Type("x2000"); Press(Qt::Key_Return); }, "200"},
      {"a cleared cell is None", 5, [] { Press(Qt::Key_F2); Press(Qt::Key_Delete); Press(Qt::Key_Return); }, "None"},
      {"Escape keeps the cell", 6, [] { Type("99"); Press(Qt::Key_Escape); }, "17"},
      {"the last offset", 7, [] { Type("1439"); Press(Qt::Key_Return); }, "1439"},
  };
  t.SetCells(1, 5, "100");
  t.SetCells(1, 6, "17");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    t.setFocus();
    t.SetCurrentCell(1, c.row);
    c.keys();
    QApplication::processEvents();
    EXPECT_EQ(t.Cells(1, c.row), c.expected);
    if (t.IsEditing() && t.Col() != 2) ADD_FAILURE() << "the editor stayed open";
    t.CommitEdit();
  }

  // Leaving the cell with the mouse commits what was typed.
  t.setFocus();
  t.SetCurrentCell(1, 8);
  Type("88");
  ASSERT_TRUE(t.IsEditing());
  QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, t.visualRect(t.model()->index(9, 2)).center());
  QApplication::processEvents();
  EXPECT_EQ(t.Cells(1, 8), "88");
}

TEST_F(GridTest, TypingRightAfterAClickOnTheSelectedCellKeepsWhatWasTyped) {
  // A click on the cell already selected opens its editor. Qt opens it only once the double-click
  // interval has passed, to tell the click from a double click; keys typed before that opened an
  // editor of their own, which the late one then reset: "12" typed quickly after the click was lost.
  TGrid t(nullptr, "ACG_ByteIN");
  t.SetColumns({{CellKind::Fixed, 60, "Byte"}, {CellKind::DropDown, 90, "Offset", "", OffsetItems()},
                {CellKind::Edit, 200, "Mnemonic"}});
  t.SetRowCount(3);
  for (int r = 1; r < 3; ++r) t.SetCells(1, r, "None");
  t.resize(400, 200);
  t.show();
  t.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
  const int interval = QApplication::doubleClickInterval();
  QApplication::setDoubleClickInterval(50);
  for (const int col : {1, 2}) {
    SCOPED_TRACE(col);
    t.SetCurrentCell(col, 1);
    t.setFocus();
    ASSERT_FALSE(t.IsEditing());
    QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, t.visualRect(t.model()->index(0, col)).center());
    Type("12");
    // What a late editor would do, it does within the double-click interval: let it pass.
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(QTest::qWaitFor([&clock] { return clock.elapsed() > 200; }, 1000));
    Press(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&t] { return !t.IsEditing(); }));
    EXPECT_EQ(t.Cells(col, 1), "12");
  }
  QApplication::setDoubleClickInterval(interval);
}

TEST_F(GridTest, OpenDropDownListShowsAScreenfulAndAChoiceEndsTheEdit) {
  TGrid t(nullptr, "ACG_ByteOUT");
  t.SetColumns({{CellKind::Fixed, 60, "Byte"}, {CellKind::DropDown, 90, "Offset", "", OffsetItems()}});
  t.SetRowCount(3);
  t.SetCells(1, 1, "700");
  t.resize(300, 200);
  t.show();
  t.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
  t.setFocus();
  t.SetCurrentCell(1, 1);
  Press(Qt::Key_F2);
  auto* combo = qobject_cast<QComboBox*>(t.ActiveEditor());
  ASSERT_NE(combo, nullptr);
  combo->showPopup();
  QAbstractItemView* list = combo->view();
  ASSERT_TRUE(list->isVisible());
  const int rowHeight = list->sizeHintForRow(0);
  ASSERT_GT(rowHeight, 0);
  EXPECT_LE(list->viewport()->height(), 20 * rowHeight + rowHeight / 2) << "not a screenful of 1,441 items";
  EXPECT_EQ(list->currentIndex().data().toString(), "700");  // opens at the cell's item
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(t.Cells(1, 1), "701");
  EXPECT_FALSE(t.IsEditing());
}

// Fitting a column shows its widest text whole. Checked by what is drawn: the cells of the fitted
// column look the same as when the column is much wider, so nothing was cut to "...".
TEST_F(GridTest, DoubleClickOnTheHeaderShowsTheWidestTextWholeInEveryFont) {
  G().Double_Click_Auto_Size = true;
  struct Case {
    const char* family;
    int points;
    bool bold;
  };
  const Case fonts[] = {{"Verdana", 8, false},     {"DejaVu Sans", 8, false}, {"DejaVu Sans", 9, true},
                        {"DejaVu Serif", 11, false}, {"DejaVu Sans Mono", 10, false}, {"DejaVu Sans", 14, false},
                        {"DejaVu Sans Condensed", 7, false}};
  const QStringList texts = {"Valve island", "Drive 1", "Pressure sensor", "ID Slave", "Mnemonic", "Wj", "ffi ll"};
  for (const Case& f : fonts) {
    QFont font(QString::fromLatin1(f.family));
    font.setPointSize(f.points);
    font.setBold(f.bold);
    for (const QString& widest : texts) {
      SCOPED_TRACE(std::string(f.family) + " " + std::to_string(f.points) + " " + widest.toStdString());
      TGrid t(nullptr, "ASG");
      t.setFont(font);
      t.SetColumns({{CellKind::Fixed, 30, "N"}, {CellKind::Edit, 20, "M"}, {CellKind::Edit, 20, widest}});
      t.SetRowCount(4);
      t.SetCells(1, 1, "i");
      t.SetCells(1, 2, widest);
      t.SetCells(1, 3, "ii");
      t.SetCells(2, 1, "x");
      t.resize(500, 160);
      WireSharedTableEvents(&t);
      t.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
      t.clearSelection();
      t.setCurrentIndex({});

      QHeaderView* h = t.horizontalHeader();
      for (int col : {1, 2}) {
        QTest::mouseDClick(h->viewport(), Qt::LeftButton, {},
                           QPoint(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2));
      }
      t.setCurrentIndex({});
      auto shot = [&](int col) {
        const int fitted = t.ColWidth(col);
        // The cell of the widest text (column 1) or the header (column 2), without the right edge.
        const QRect cell = t.visualRect(t.model()->index(1, col));
        const QImage cellImage = t.viewport()->grab(QRect(cell.left(), cell.top(), fitted - 1, cell.height())).toImage();
        const QRect section(h->sectionViewportPosition(col), 0, fitted - 3, h->height());
        const QImage headImage = h->viewport()->grab(section).toImage();
        return std::make_pair(cellImage, headImage);
      };
      const int fitted1 = t.ColWidth(1), fitted2 = t.ColWidth(2);
      const auto cell1 = shot(1);
      const auto head2 = shot(2);
      t.SetColWidth(1, fitted1 + 150);
      t.SetColWidth(2, fitted2 + 150);
      QApplication::processEvents();
      t.SetColWidth(1, fitted1 + 150);
      const QRect cell = t.visualRect(t.model()->index(1, 1));
      const QImage wideCell = t.viewport()->grab(QRect(cell.left(), cell.top(), fitted1 - 1, cell.height())).toImage();
      const QImage wideHead =
          h->viewport()->grab(QRect(h->sectionViewportPosition(2), 0, fitted2 - 3, h->height())).toImage();
      EXPECT_TRUE(cell1.first == wideCell) << "the cell's text was cut at width " << fitted1;
      EXPECT_TRUE(head2.second == wideHead) << "the header's text was cut at width " << fitted2;
    }
  }
}


// Tab walks the cells and goes on to the next control from the last cell (Shift+Tab back from the
// first); Ctrl+Tab leaves from anywhere, an open edit kept; a whole-row table is left by Tab at once.
// The view wrapped Tab from the last cell to the first and moved a cell on Ctrl+Tab, so the
// keyboard never got out of a table to the dialog's buttons.
TEST_F(GridTest, TheKeyboardLeavesATableByTab) {
  QWidget window;
  auto* before = new QPushButton("Before", &window);
  before->setObjectName("Before");
  TGrid* t = MakeTable().release();  // columns 0 to 4 shown (5, the secret, hidden), 8 rows
  t->setParent(&window);  // the window owns it
  auto* after = new QPushButton("After", &window);
  after->setObjectName("After");
  auto focusName = [] {
    QWidget* w = QApplication::focusWidget();
    while (w && w->objectName().isEmpty()) w = w->parentWidget();  // an editor: its table
    return w ? w->objectName().toStdString() : std::string("nothing");
  };
  auto* lay = new QVBoxLayout(&window);
  lay->addWidget(before);
  lay->addWidget(t);
  lay->addWidget(after);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  struct Case {
    const char* what;
    int col, row;  // the current cell
    const char* typed;  // typed into it first, the editor left open
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QWidget* focus;  // null: the table keeps the focus
  };
  const Case cases[] = {
      {"Tab inside the table moves a cell", 2, 3, nullptr, Qt::Key_Tab, Qt::NoModifier, nullptr},
      {"Shift+Tab inside the table", 2, 3, nullptr, Qt::Key_Backtab, Qt::ShiftModifier, nullptr},
      {"Tab from the last cell", 4, 8, nullptr, Qt::Key_Tab, Qt::NoModifier, after},
      {"Shift+Tab from the first cell", 0, 1, nullptr, Qt::Key_Backtab, Qt::ShiftModifier, before},
      {"Ctrl+Tab from a cell inside", 2, 3, nullptr, Qt::Key_Tab, Qt::ControlModifier, after},
      {"Ctrl+Shift+Tab from a cell inside", 2, 3, nullptr, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier,
       before},
      {"Ctrl+Tab from an open edit", 2, 4, "typed", Qt::Key_Tab, Qt::ControlModifier, after},
      {"Tab from an open edit in the last cell", 4, 8, "last", Qt::Key_Tab, Qt::NoModifier, after},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    t->setFocus();
    t->SetCurrentCell(c.col, c.row);
    if (c.typed) {
      Type(c.typed);
      ASSERT_TRUE(t->IsEditing());
    }
    QTest::keyClick(QApplication::focusWidget(), c.key, c.mods);
    QApplication::processEvents();
    EXPECT_EQ(focusName(), c.focus ? c.focus->objectName().toStdString() : "ASG");
    if (!c.focus) {
      EXPECT_NE(t->Col(), c.col);
    }
    if (c.typed) {
      EXPECT_EQ(t->Cells(c.col, c.row), c.typed) << "the edit was lost";
    }
    EXPECT_FALSE(t->IsEditing());
  }

  // A whole-row table has no cells to walk.
  t->SetRowSelect(true);
  t->setFocus();
  t->SelectRow(2);
  QTest::keyClick(t, Qt::Key_Tab);
  EXPECT_EQ(focusName(), "After");
}

// A cell whose text does not fit its column shows the whole text as its tooltip; a text that fits,
// a check box and the fixed column show none. The module names of the slot dialog, the process data
// and CoE names and the data array's writers were cut with "..." and nothing showed them whole.
TEST_F(GridTest, ACutCellShowsItsWholeTextAsItsTooltip) {
  const QString module = "GL20(GL20S)-3200END(32 channels Digital Input, 24 V DC)";
  TGrid t(nullptr, "ACG_Modules");
  t.SetColumns({{CellKind::Fixed, 16, "N"},
                {CellKind::ReadOnly, 120, "Module"},
                {CellKind::Edit, 90, "Name"},
                {CellKind::Check, 8, "On"},
                {CellKind::DropDown, 60, "Kind", "", {"None", "Pressure sensor of tank 4"}}});
  t.SetRowCount(4);
  t.resize(500, 200);
  t.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
  auto tip = [&t](int col, int row) { return t.model()->index(row - 1, col).data(Qt::ToolTipRole).toString(); };

  struct Case {
    const char* what;
    int col, row;
    QString text;
    bool cut;
  };
  const Case cases[] = {
      {"a cut read-only cell", 1, 1, module, true},
      {"a read-only cell that fits", 1, 2, "GL20", false},
      {"an empty cell", 1, 3, "", false},
      {"a cut edit cell", 2, 1, "Valve island of the filling line", true},
      {"an edit cell that fits", 2, 2, "Drive 1", false},
      {"a cut drop-down cell", 4, 1, "Pressure sensor of tank 4", true},
      {"a drop-down cell that fits", 4, 2, "None", false},
      {"a check box narrower than its text", 3, 1, "Y", false},
      {"the fixed column", 0, 1, "65535", false},
  };
  for (const Case& c : cases) t.SetCells(c.col, c.row, c.text);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(t.IsCellTextCut(c.col, c.row), c.cut);
    EXPECT_EQ(tip(c.col, c.row).toStdString(), c.cut ? c.text.toStdString() : "");
  }

  // Hovering shows it: the view asks the model when the pointer rests on a cell. The text shown, or
  // empty when the cell gave none.
  auto hover = [&t](int col, int row) {
    const QPoint at = t.visualRect(t.model()->index(row - 1, col)).center();
    QHelpEvent help(QEvent::ToolTip, at, t.viewport()->mapToGlobal(at));
    QApplication::sendEvent(t.viewport(), &help);
    return help.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  EXPECT_EQ(hover(1, 1).toStdString(), module.toStdString());
  EXPECT_EQ(hover(1, 2).toStdString(), "");
  QToolTip::hideText();

  // The user widens the column by dragging its header's right edge: the text fits and the tooltip goes.
  QHeaderView* h = t.horizontalHeader();
  const int edge = h->sectionViewportPosition(1) + h->sectionSize(1) - 1;
  const int y = h->height() / 2;
  QTest::mousePress(h->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
  QMouseEvent drag(QEvent::MouseMove, QPointF(edge + 300, y), h->viewport()->mapToGlobal(QPointF(edge + 300, y)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(h->viewport(), &drag);
  QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, QPoint(edge + 300, y));
  ASSERT_GT(t.ColWidth(1), 400) << "the drag did not widen the column";
  EXPECT_FALSE(t.IsCellTextCut(1, 1));
  EXPECT_EQ(tip(1, 1).toStdString(), "");
  EXPECT_EQ(hover(1, 1).toStdString(), "");
  t.SetColWidth(1, 120);
  EXPECT_EQ(tip(1, 1).toStdString(), module.toStdString());
  QToolTip::hideText();
}

// Cut means what the table draws: at every width about the text's own, the tooltip is there exactly
// when the cell looks different from the same cell in a much wider column, in several fonts.
TEST_F(GridTest, ATooltipIsThereExactlyWhenTheDrawnTextIsCut) {
  const QString text = "Valve island";
  struct Font {
    const char* family;
    int points;
    bool bold;
  };
  const Font fonts[] = {{"DejaVu Sans", 9, false}, {"DejaVu Serif", 11, false}, {"DejaVu Sans Mono", 10, true}};
  for (const Font& f : fonts) {
    SCOPED_TRACE(f.family);
    QFont font(QString::fromLatin1(f.family));
    font.setPointSize(f.points);
    font.setBold(f.bold);
    TGrid t(nullptr, "ACG_EtherCATM_PD");
    t.setFont(font);
    t.SetColumns({{CellKind::Fixed, 30, "N"}, {CellKind::ReadOnly, 400, "Name"}});
    t.SetRowCount(2);
    t.SetCells(1, 1, text);
    t.resize(600, 120);
    t.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
    t.clearSelection();
    t.setCurrentIndex({});
    const QModelIndex cell = t.model()->index(0, 1);
    const QImage wide = t.viewport()->grab(t.visualRect(cell)).toImage();

    const int advance = QFontMetrics(font).horizontalAdvance(text);
    int cutWidths = 0, wholeWidths = 0;
    for (int width = advance - 4; width <= advance + 16; ++width) {
      SCOPED_TRACE(width);
      t.SetColWidth(1, width);
      QApplication::processEvents();
      const QRect r = t.visualRect(cell);
      const bool drawnCut = t.viewport()->grab(r).toImage() != wide.copy(QRect(QPoint(0, 0), r.size()));
      EXPECT_EQ(t.IsCellTextCut(1, 1), drawnCut);
      (drawnCut ? cutWidths : wholeWidths)++;
    }
    EXPECT_GT(cutWidths, 0);
    EXPECT_GT(wholeWidths, 0);
  }
}

// Minimising the window while a cell is being edited, or going to another window, leaves the edit
// open: back in the window, the next key goes on where the user left the cursor. Qt closed the
// editor when its window stopped being the active one, and the first key after the return opened a
// new editor that replaced the cell: "1234", minimise, restore, "5" left "5".
TEST_F(GridTest, AnEditGoesOnAfterItsWindowWasMinimisedOrLeft) {
  QWidget window;
  auto* t = new TGrid(&window, "ACG_ByteIN");
  t->SetColumns({{CellKind::Fixed, 60, "Byte"}, {CellKind::DropDown, 90, "Offset", "", OffsetItems()},
                 {CellKind::Edit, 200, "Mnemonic"}});
  t->SetRowCount(9);
  for (int r = 1; r < 9; ++r) t->SetCells(1, r, "None");
  auto* lay = new QVBoxLayout(&window);
  lay->addWidget(t);
  window.resize(400, 300);
  QWidget elsewhere;  // the window the window manager activates instead
  elsewhere.resize(100, 100);
  elsewhere.show();

  auto activate = [](QWidget& w) {
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
  };
  struct Case {
    const char* what;
    int col, row;
    std::function<void()> typed;
    bool minimise;  // else another window is chosen
    const char* then;
    const char* expected;
  };
  const Case cases[] = {
      {"an edit, minimised", 2, 1, [] { Type("1234"); }, true, "5", "12345"},
      {"the cursor moved back, minimised", 2, 2, [] { Type("1234"); Press(Qt::Key_Left); Press(Qt::Key_Left); }, true,
       "5", "12534"},
      {"an edit, another window chosen", 2, 3, [] { Type("1234"); }, false, "5", "12345"},
      {"a drop-down, minimised", 1, 4, [] { Type("12"); }, true, "3", "123"},
      {"a drop-down, another window chosen", 1, 5, [] { Type("14"); }, false, "3", "143"},
  };
  window.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(activate(window));
    t->setFocus();
    t->SetCurrentCell(c.col, c.row);
    c.typed();
    ASSERT_TRUE(t->IsEditing());
    if (c.minimise) window.showMinimized();
    ASSERT_TRUE(activate(elsewhere));
    if (c.minimise) window.showNormal();
    ASSERT_TRUE(activate(window));
    EXPECT_TRUE(t->IsEditing()) << "the edit was ended";
    Type(c.then);
    Press(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([t] { return !t->IsEditing(); }));
    EXPECT_EQ(t->Cells(c.col, c.row).toStdString(), c.expected);
  }

  // A window closed while it is minimised ends the edit and keeps what was typed.
  ASSERT_TRUE(activate(window));
  t->setFocus();
  t->SetCurrentCell(2, 6);
  Type("77");
  window.showMinimized();
  ASSERT_TRUE(activate(elsewhere));
  window.hide();
  EXPECT_FALSE(t->IsEditing());
  EXPECT_EQ(t->Cells(2, 6).toStdString(), "77");
}

}  // namespace
}  // namespace swt::app
