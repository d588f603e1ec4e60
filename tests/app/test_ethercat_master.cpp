// The EtherCAT master dialog and its device selection on a scratch configuration (offscreen): the
// slave list and its buttons, the lower tables following the selected slave, edits reaching their
// own slave, the data check on OK, and the file written only by OK.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "GuiTestSupport.h"
#include "LangForms.h"
#include "Shell.h"
#include "UEtherCATMaster.h"
#include "UEtherCATMaster_SelectDev.h"
#include "UFabbroFirmWare.h"
#include "core/EtherCATTestSupport.h"
#include "lang/TextFill.h"

namespace swt::app {
namespace {

using testing::ClickCell;
using testing::ColumnTexts;

namespace fs = std::filesystem;
using ethercat::DevList;
using testing::EsiDoc;
using testing::ProjectFolder;
using testing::ReadText;
using testing::ScriptedFileDialogs;
using testing::ScriptedMessages;
using testing::TempDir;
using testing::WhenModal;
using testing::WriteText;

QString T(int i) { return QString::fromStdString(TextTable::BuiltIn(i)); }
// Fills the built-in text's placeholders with the values in order, as the dialog's check messages
// are built, e.g. Filled(5406, {1, 1, 1999}).
QString Filled(int i, std::initializer_list<int64_t> values) {
  return QString::fromStdString(FillText(TextTable::BuiltIn(i), values));
}

// Device 0 of the test file: inputs, outputs, slots, CoE objects. Device 1: outputs only, no CoE.
constexpr int kModular = 0;
// In the selection dialog device n sits in row n + 1, since row 0 is the header.
constexpr int kOutputsOnly = 1;

// Each test gets a ProjectFolder as the active project; it holds an ESI folder with the test file,
// and Slave(device) builds a slave of one of its devices.
class EtherCATMasterDialog : public ::testing::Test {
 protected:
  // Set_Files derives the configuration paths, such as G().EtherCAT_Master_File, from the project
  // globals set just before.
  void SetUp() override {
    Globals& g = G();
    g.LangStrings = TextTable();
    g.Project_Name = "Plant";
    g.Project_Dir = project_.dir();
    Set_Files();
  }
  // Clearing the project and running Set_Files again leaves no path into this test's folder.
  void TearDown() override {
    G().Project_Dir.clear();
    G().Project_Name.clear();
    Set_Files();
    G().LangStrings = TextTable();
  }

  // EtherCAT_Master.xml with slaves of the test file's devices, each given `mnemonic` and enabled
  // as said.
  struct SlaveOf {
    int device;
    std::string mnemonic;
    bool enable = true;
  };
  // Builds the slaves in the given order and writes them to G().EtherCAT_Master_File before a
  // dialog is shown, so the dialog loads them; an ASSERT here ends only this helper.
  void WriteMaster(std::initializer_list<SlaveOf> slaves) {
    DevList list;
    for (const SlaveOf& s : slaves) {
      list.push_back(project_.Slave(s.device));
      list.back()->Mnemonic = s.mnemonic;
      list.back()->Enable = s.enable;
    }
    ASSERT_TRUE(ethercat::WriteEtherCATMaster(G().EtherCAT_Master_File, list).ok());
  }
  // Reads back through Load_Configuration on the project folder; a failed load fails the
  // expectation and the list read is returned anyway.
  static DevList ReadMaster() {
    Loaded<DevList> load = ethercat::Load_Configuration(G().Project_Dir);
    EXPECT_TRUE(load.ok());
    return std::move(load.value);
  }

  // The dialog must be the active window so key clicks reach its focus widget; processEvents then
  // delivers any load report.
  static void Show(QDialog& d) {
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    QApplication::processEvents();  // the load report comes after the dialog stands
  }
  // Types `text` into a cell as the user does: the first key opens the editor, the rest go to it;
  // the editor stays open.
  static void Type(TGrid* t, int col, int row, const QString& text) {
    // The text must not be empty: its first character, sent as Latin-1 to the table, must open the
    // editor, and the rest go straight into the editor, left open so each test can see what ends
    // it.
    t->setFocus();
    t->SetCurrentCell(col, row);
    QTest::keyClick(t, text[0].toLatin1());
    ASSERT_TRUE(t->IsEditing());
    QTest::keyClicks(t->ActiveEditor(), text.mid(1));
  }
  // Adds a slave of `file` through the file chooser; with several devices the selection dialog
  // takes `device`.
  static void Add(TFEtherCATMaster& d, const fs::path& file, int device = -1) {
    // The file chooser is answered with `file` and records the folder it opened on; the callback
    // picks row device + 1 and clicks OK. Without `device` no selection dialog is scripted.
    ScriptedFileDialogs files;
    files.Answer(PathToQ(file));
    if (device >= 0) {
      WhenModal([device](QWidget* modal) {
        auto* select = qobject_cast<TFEtherCATMaster_SelectDev*>(modal);
        ASSERT_NE(select, nullptr);
        select->ACG->SelectRow(device + 1);
        select->Btn_OK->click();
      });
    }
    d.Btn_Add_EtherCAT_Slave->click();
    // The chooser must open on the project's ESI folder.
    EXPECT_EQ(files.proposed, std::vector<QString>{PathToQ(ethercat::EsiFilesDir(G().Project_Dir))});
  }
  // Mnemonics in list order, to check the order after moves, deletes and reloads.
  static std::vector<std::string> Mnemonics(const DevList& list) {
    std::vector<std::string> out;
    for (const auto& s : list) out.push_back(s->Mnemonic);
    return out;
  }

  ProjectFolder project_;
};

TEST_F(EtherCATMasterDialog, ANewEnabledSlaveIsRefusedUntilItsPlacesAreSetAndPassesWhenDisabled) {
  TFEtherCATMaster d;
  Show(d);
  Add(d, project_.esiDir() / "test.xml", kModular);
  // The added slave shows its device name in column 2 and is the selected row.
  ASSERT_EQ(d.DevList.size(), 1u);
  EXPECT_EQ(d.EtherCAT_Devices->Cells(2, 1), "Modular Terminal");
  EXPECT_EQ(d.EtherCAT_Devices->Row(), 1) << "the slave just added is the selected one";
  {
    ScriptedMessages boxes;
    // A new slave is enabled with no node address, so the first check, text 5405 for row 1, fails
    // and that cell becomes current.
    boxes.Expect(MsgIcon::Error, Filled(5405, {1}));
    d.Btn_OK->click();
  }
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.EtherCAT_Devices->Col(), ethercat::col::kNodeAddress) << "the failing cell is made current";
  d.EtherCAT_Devices->SetCells(ethercat::col::kNodeAddress, 1, "0x10");
  {
    ScriptedMessages boxes;
    // With an address set the check goes on to the process data places: text 5406 filled with 1, 1
    // and 1999, and the dialog turns to the input page with row 1's position cell current.
    boxes.Expect(MsgIcon::Error, Filled(5406, {1, 1, 1999}));
    d.Btn_OK->click();
  }
  EXPECT_EQ(d.PC_EtherCAT->currentWidget(), d.TS_Process_Data);
  EXPECT_EQ(d.PC_Process_Data->currentWidget(), d.TS_Process_Data_Input);
  EXPECT_EQ(d.ACG_EtherCATM_PD_Input->Row(), 1);
  EXPECT_EQ(d.ACG_EtherCATM_PD_Input->Col(), ethercat::col::kPosition);

  // A slave without inputs fails on its first output; the first slave is disabled meanwhile.
  Add(d, project_.esiDir() / "test.xml", kOutputsOnly);
  // Disabling slave 1 lets the check pass over it; slave 2 gets the highest address, 65535.
  ASSERT_EQ(d.DevList.size(), 2u);
  d.EtherCAT_Devices->SetCells(ethercat::col::kEnable, 1, "N");
  d.EtherCAT_Devices->SetCells(ethercat::col::kNodeAddress, 2, "65535");
  {
    ScriptedMessages boxes;
    // Slave 2 has no inputs, so its first failure is on an output: text 5410, and the selection
    // and output page move to that slave.
    boxes.Expect(MsgIcon::Error, Filled(5410, {2, 1, 1999}));
    d.Btn_OK->click();
  }
  EXPECT_EQ(d.SelectedIndex(), 1);
  EXPECT_EQ(d.PC_Process_Data->currentWidget(), d.TS_Process_Data_Output);
  EXPECT_FALSE(fs::exists(G().EtherCAT_Master_File));

  // With both slaves disabled OK is accepted though their places were never set, and both are
  // written, disabled or not.
  d.EtherCAT_Devices->SetCells(ethercat::col::kEnable, 2, "N");
  d.Btn_OK->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  const DevList saved = ReadMaster();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_FALSE(saved[0]->Enable);
  EXPECT_EQ(saved[0]->NodeAddress, "0x10");
  EXPECT_EQ(saved[1]->DeviceIndex, kOutputsOnly);
  EXPECT_EQ(saved[1]->NodeAddress, "65535");
}

TEST_F(EtherCATMasterDialog, ACoEObjectThatFailsTheCheckIsShownOnItsPage) {
  // Slave 1 is disabled, so the check has only slave 2 to fail.
  WriteMaster({{kOutputsOnly, "first", false}, {kModular, "second"}});
  TFEtherCATMaster d;
  Show(d);
  // DevList is the dialog's working list; its entries are changed directly so every process data
  // place of slave 2 passes.
  TESI_File& s = *d.DevList[1];
  s.NodeAddress = "1";
  for (const auto dir : {ethercat::Direction::Input, ethercat::Direction::Output}) {
    // ProcessDataEntry is asked by index until it returns null, which covers every input and
    // output entry.
    for (size_t i = 0; TPD_Entry_Def* e = ethercat::ProcessDataEntry(s, dir, i); ++i) e->Position = e->StartBit = "0";
  }
  ClickCell(d.EtherCAT_Devices, 2, 2);
  d.PC_EtherCAT->setCurrentWidget(d.TS_CoE_Object);
  d.ACG_EtherCATM_COE_Object->SetCells(ethercat::col::kCoEEnable, 1, "Y");  // "Device Type", read-only
  d.PC_EtherCAT->setCurrentWidget(d.TS_Process_Data);
  // Slave 1 and the process data page are put on view, so the check has to move both the selection
  // and the page.
  ClickCell(d.EtherCAT_Devices, 2, 1);
  {
    ScriptedMessages boxes;
    boxes.Expect(MsgIcon::Error, Filled(5414, {2, 1, 1999}));
    d.Btn_OK->click();
  }
  // The dialog turns to slave 2, the CoE page and its row 1 with the read position cell current.
  EXPECT_EQ(d.SelectedIndex(), 1);
  EXPECT_EQ(d.PC_EtherCAT->currentWidget(), d.TS_CoE_Object);
  EXPECT_EQ(d.ACG_EtherCATM_COE_Object->Row(), 1);
  EXPECT_EQ(d.ACG_EtherCATM_COE_Object->Col(), ethercat::col::kPositionRead);
  d.reject();
}

// The widest value the data check accepts in every cell the user types into is shown whole, and
// so is its header: "1000000000", the longest time, was cut to "10000000..." in "Time Read".
TEST_F(EtherCATMasterDialog, TheWidestAcceptedValuesAreShownWhole) {
  // A cell's widest accepted value and its header must fit the width the dialog gave the column.
  WriteMaster({{kModular, "m"}});
  TFEtherCATMaster d;
  Show(d);
  namespace col = ethercat::col;
  struct Cell {
    TGrid* table;
    int col;
    const char* widest;
  };
  const std::vector<Cell> cells = {
      {d.EtherCAT_Devices, col::kNodeAddress, "65535"},
      {d.ACG_EtherCATM_PD_Input, col::kPosition, "1999"},
      {d.ACG_EtherCATM_PD_Input, col::kStartBit, "7"},
      {d.ACG_EtherCATM_COE_Object, col::kPositionRead, "1999"},
      {d.ACG_EtherCATM_COE_Object, col::kBitAddressRead, "7"},
      {d.ACG_EtherCATM_COE_Object, col::kTimeRead, "1000000000"},
      {d.ACG_EtherCATM_COE_Object, col::kPositionWrite, "1999"},
      {d.ACG_EtherCATM_COE_Object, col::kBitAddressWrite, "8"},
      {d.ACG_EtherCATM_COE_Object, col::kTimeWrite, "1000000000"},
  };
  for (const Cell& c : cells) {
    SCOPED_TRACE(c.table->objectName().toStdString() + " column " + std::to_string(c.col));
    // The CoE table holds rows only while its page is on view, so the page is shown and events
    // processed before the cell is written.
    if (c.table == d.ACG_EtherCATM_COE_Object) d.PC_EtherCAT->setCurrentWidget(d.TS_CoE_Object);
    QApplication::processEvents();
    ASSERT_GE(c.table->RowCount(), 2);
    c.table->SetCells(c.col, 1, c.widest);
    // AutoSizeCol then gives the least width showing text and header, which must not exceed the
    // laid-out width; that width is put back before the next cell.
    const int laidOut = c.table->ColWidth(c.col);
    c.table->AutoSizeCol(c.col);  // as wide as its widest text, header included
    EXPECT_LE(c.table->ColWidth(c.col), laidOut) << c.table->Cells(c.col, 0).toStdString();
    c.table->SetColWidth(c.col, laidOut);
  }
  d.reject();
}

TEST_F(EtherCATMasterDialog, MovesTakeTheCurrentRowWithTheSlaveAndDoNothingAtTheEnds) {
  WriteMaster({{kModular, "a"}, {kOutputsOnly, "b"}, {kModular, "c"}});
  TFEtherCATMaster d;
  Show(d);
  ASSERT_EQ(Mnemonics(d.DevList), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(d.EtherCAT_Devices->Row(), 1) << "the first slave is selected on showing";

  struct Case {
    const char* what;
    int row;
    bool up;
    std::vector<std::string> order;
    int rowAfter;
  };
  // The cases run in order on one dialog, each starting from the order the one before left: after
  // the third it is b, a, c, so the last row then holds c.
  const Case cases[] = {
      {"up on the first row", 1, true, {"a", "b", "c"}, 1},
      {"down on the last row", 3, false, {"a", "b", "c"}, 3},
      {"down from the first row", 1, false, {"b", "a", "c"}, 2},
      {"up from the last row", 3, true, {"b", "c", "a"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Column 7 shows the mnemonic; clicking it lets the case check that the current column
    // survives the move.
    ClickCell(d.EtherCAT_Devices, 7, c.row);
    const TESI_File* moved = d.SelectedSlave();
    (c.up ? d.Btn_Move_Up : d.Btn_Move_Down)->click();
    EXPECT_EQ(Mnemonics(d.DevList), c.order);
    EXPECT_EQ(d.EtherCAT_Devices->Row(), c.rowAfter);
    EXPECT_EQ(d.EtherCAT_Devices->Col(), 7) << "the column stays";
    // The selection follows the moved slave, so SelectedSlave is still the same object.
    EXPECT_EQ(d.SelectedSlave(), moved);
    EXPECT_EQ(d.EtherCAT_Devices->Cells(7, c.rowAfter), QString::fromStdString(moved->Mnemonic));
  }
  d.reject();
}

TEST_F(EtherCATMasterDialog, TheLowerTablesShowTheSelectedSlaveAndHideWhatItLacks) {
  WriteMaster({{kOutputsOnly, "outputs only"}, {kModular, "modular"}});
  TFEtherCATMaster d;
  Show(d);
  // Page indexes are taken once; pages are hidden rather than removed, so they stay valid.
  const int in = d.PC_Process_Data->indexOf(d.TS_Process_Data_Input);
  const int out = d.PC_Process_Data->indexOf(d.TS_Process_Data_Output);
  {
    SCOPED_TRACE("no inputs, no CoE objects: the input page is hidden, the CoE table shows its one \"N\" row");
    // Slave 1 is outputs only, so its input page is hidden and the slots button is off.
    EXPECT_FALSE(d.PC_Process_Data->isTabVisible(in));
    EXPECT_TRUE(d.PC_Process_Data->isTabVisible(out));
    EXPECT_EQ(d.ACG_EtherCATM_PD_Output->RowCount(), 2);
    EXPECT_EQ(d.ACG_EtherCATM_PD_Output->Cells(2, 1), "Output Terminal_Out_Bit");
    EXPECT_EQ(d.ACG_EtherCATM_COE_Object->RowCount(), 2);
    EXPECT_EQ(d.ACG_EtherCATM_COE_Object->Cells(1, 1), "N");
    EXPECT_EQ(d.ACG_EtherCATM_COE_Object->Cells(2, 1), "");
    EXPECT_FALSE(d.ACG_EtherCATM_COE_Object->model()->flags(d.ACG_EtherCATM_COE_Object->model()->index(0, 16)) &
                 Qt::ItemIsEditable);
    EXPECT_FALSE(d.Btn_Slots_Conf_EtherCAT_Slave->isEnabled());
  }
  {
    SCOPED_TRACE("a click on a slave with inputs shows the page again; device entries first, then slot entries");
    ClickCell(d.EtherCAT_Devices, 2, 2);
    EXPECT_TRUE(d.PC_Process_Data->isTabVisible(in));
    // The input page comes back as the current page, since it was current before it was hidden.
    EXPECT_EQ(d.PC_Process_Data->currentWidget(), d.TS_Process_Data_Input) << "the page the user had";
    const TESI_File& s = *d.DevList[1];
    // GetPDInputEntryNum(true) rows plus the header, device entries before slot entries, numbered
    // straight through.
    ASSERT_EQ(d.ACG_EtherCATM_PD_Input->RowCount(), s.GetPDInputEntryNum(true) + 1);
    EXPECT_EQ(d.ACG_EtherCATM_PD_Input->Cells(1, 1), "");
    EXPECT_EQ(d.ACG_EtherCATM_PD_Input->Cells(2, 1), "Modular Terminal_Status_Value");
    const int last = d.ACG_EtherCATM_PD_Input->RowCount() - 1;
    EXPECT_EQ(d.ACG_EtherCATM_PD_Input->Cells(0, last), QString::number(last)) << "numbered across both lists";
    EXPECT_EQ(d.ACG_EtherCATM_PD_Input->Cells(1, last), "Slot");
    // Only the page on view is filled: the CoE table holds its header alone until its page is
    // shown, and showing it empties the input table.
    EXPECT_EQ(d.ACG_EtherCATM_COE_Object->RowCount(), 1) << "a page out of view holds no rows";
    d.PC_EtherCAT->setCurrentWidget(d.TS_CoE_Object);
    EXPECT_EQ(d.ACG_EtherCATM_PD_Input->RowCount(), 1);
    EXPECT_EQ(d.ACG_EtherCATM_COE_Object->RowCount(), static_cast<int>(s.COE_Objects_List.size()) + 1);
    EXPECT_EQ(d.ACG_EtherCATM_COE_Object->Cells(2, 1), "#x1000") << "as the dictionary writes it";
    EXPECT_TRUE(d.Btn_Slots_Conf_EtherCAT_Slave->isEnabled());
  }
  {
    SCOPED_TRACE("the arrow keys move the lower tables too");
    d.EtherCAT_Devices->setFocus();
    // Up on the slave table selects slave 1 and hides the input page again.
    QTest::keyClick(d.EtherCAT_Devices, Qt::Key_Up);
    EXPECT_EQ(d.SelectedIndex(), 0);
    EXPECT_FALSE(d.PC_Process_Data->isTabVisible(in));
  }
  d.reject();
}

TEST_F(EtherCATMasterDialog, AnEditGoesToTheSlaveItWasTypedForWhateverTheUserDoesNext) {
  // Two slaves of the same device, so each edit can be checked against the other slave's same
  // cell.
  WriteMaster({{kModular, "first"}, {kModular, "second"}});
  TFEtherCATMaster d;
  Show(d);
  TESI_File& first = *d.DevList[0];
  TESI_File& second = *d.DevList[1];

  // An input place being typed when another slave is clicked.
  Type(d.ACG_EtherCATM_PD_Input, ethercat::col::kPosition, 1, "12");
  // Ind_Server is the DevList index of the slave the open edit belongs to, 0 here, and -1 once the
  // edit has ended.
  EXPECT_EQ(d.Ind_Server, 0);
  // The click ends the edit, stores "12" under slave 1, then shows slave 2, whose place is still
  // empty.
  ClickCell(d.EtherCAT_Devices, 2, 2);
  EXPECT_EQ(first.PD_In_List[0]->Entry_List[0].Position, "12");
  EXPECT_EQ(second.PD_In_List[0]->Entry_List[0].Position, "");
  EXPECT_EQ(d.Ind_Server, -1);
  EXPECT_EQ(d.ACG_EtherCATM_PD_Input->Cells(5, 1), "");

  // A CoE setting being typed when the page tab changes.
  d.PC_EtherCAT->setCurrentWidget(d.TS_CoE_Object);
  // CoE row 2 is object index 1 of the second slave.
  Type(d.ACG_EtherCATM_COE_Object, ethercat::col::kCoEMnemonic, 2, "set");
  EXPECT_EQ(d.Ind_Server, 1);
  // Changing the page ends the edit and stores it under the slave it was typed for.
  d.PC_EtherCAT->setCurrentWidget(d.TS_Process_Data);
  EXPECT_EQ(second.COE_Objects_List.Settings(1).Mnemonic, "set");

  // A node address being typed when Move Up is pressed: it moves with its slave.
  Type(d.EtherCAT_Devices, ethercat::col::kNodeAddress, 2, "7");
  // The address typed in row 2 is stored before the move, so it moves up to row 1 with its slave
  // while the first slave's address stays empty.
  d.Btn_Move_Up->click();
  EXPECT_EQ(second.NodeAddress, "7");
  EXPECT_EQ(first.NodeAddress, "");
  EXPECT_EQ(d.EtherCAT_Devices->Cells(ethercat::col::kNodeAddress, 1), "7");
  d.reject();
}

TEST_F(EtherCATMasterDialog, AnEditStillOpenWhenOkIsPressedReachesTheSavedFile) {
  // The slave is disabled, so the check passes whatever its places hold and only the open edit
  // decides the saved mnemonic.
  WriteMaster({{kModular, "drive", false}});
  struct Case {
    const char* how;
    bool keyboard;
  };
  for (const Case c : {Case{"OK clicked", false}, Case{"OK pressed by the keyboard", true}}) {
    SCOPED_TRACE(c.how);
    TFEtherCATMaster d;
    Show(d);
    Type(d.EtherCAT_Devices, ethercat::col::kMnemonic, 1, "typed");
    ASSERT_TRUE(d.EtherCAT_Devices->IsEditing());
    // A mouse click and Space on the focused button are both covered; either way the open edit is
    // committed before the save.
    if (c.keyboard) {
      d.Btn_OK->setFocus();
      QTest::keyClick(d.Btn_OK, Qt::Key_Space);
    } else {
      QTest::mouseClick(d.Btn_OK, Qt::LeftButton);
    }
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(ReadMaster()[0]->Mnemonic, "typed");
    // The file is written back for the next case.
    WriteMaster({{kModular, "drive", false}});
  }
}

TEST_F(EtherCATMasterDialog, CancelAfterEditsLeavesTheFileAndTheNextShowingReloadsIt) {
  WriteMaster({{kModular, "kept"}, {kOutputsOnly, "also kept"}});
  const std::string before = ReadText(G().EtherCAT_Master_File);
  TFEtherCATMaster d;
  Show(d);
  // The changes that follow cover a typed mnemonic, an input place, an open CoE edit, a move, an
  // added slave and a delete confirmed with Yes.
  d.EtherCAT_Devices->SetCells(ethercat::col::kMnemonic, 1, "changed");
  d.ACG_EtherCATM_PD_Input->SetCells(ethercat::col::kPosition, 1, "5");
  d.PC_EtherCAT->setCurrentWidget(d.TS_CoE_Object);
  Type(d.ACG_EtherCATM_COE_Object, ethercat::col::kCoEMnemonic, 1, "open edit");
  d.Btn_Move_Down->click();
  Add(d, project_.esiDir() / "test.xml", kModular);
  {
    ScriptedMessages boxes;
    boxes.Expect(MsgIcon::Question, MsgButtons::YesNoCancel, T(5421), MsgAnswer::Yes);
    d.Btn_Delete_EtherCAT_Slave->click();
  }
  d.Btn_Cancel->click();
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_EQ(ReadText(G().EtherCAT_Master_File), before);

  // The next showing reloads the file: order, CoE mnemonic and input place are back as written.
  Show(d);
  EXPECT_EQ(Mnemonics(d.DevList), (std::vector<std::string>{"kept", "also kept"}));
  EXPECT_EQ(d.ACG_EtherCATM_COE_Object->Cells(ethercat::col::kCoEMnemonic, 1), "");
  d.PC_EtherCAT->setCurrentWidget(d.TS_Process_Data);
  EXPECT_EQ(d.ACG_EtherCATM_PD_Input->Cells(ethercat::col::kPosition, 1), "");
  d.reject();
}

TEST_F(EtherCATMasterDialog, RemoveAsksAndOnlyYesRemoves) {
  WriteMaster({{kModular, "a"}, {kOutputsOnly, "b"}});
  TFEtherCATMaster d;
  Show(d);
  ClickCell(d.EtherCAT_Devices, 2, 2);
  // No and Cancel both leave the list alone.
  for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Cancel}) {
    ScriptedMessages boxes;
    boxes.Expect(MsgIcon::Question, MsgButtons::YesNoCancel, T(5421), answer);
    d.Btn_Delete_EtherCAT_Slave->click();
    EXPECT_EQ(d.DevList.size(), 2u);
  }
  {
    ScriptedMessages boxes;
    boxes.Expect(MsgIcon::Question, MsgButtons::YesNoCancel, T(5421), MsgAnswer::Yes);
    d.Btn_Delete_EtherCAT_Slave->click();
  }
  // Yes removes the selected slave b; the slave that stays becomes current and the lower tables
  // show it.
  EXPECT_EQ(Mnemonics(d.DevList), std::vector<std::string>{"a"});
  EXPECT_EQ(d.SelectedIndex(), 0) << "the row that stays is current";
  EXPECT_EQ(d.ACG_EtherCATM_PD_Input->Cells(2, 1), "Modular Terminal_Status_Value");
  {
    ScriptedMessages boxes;
    boxes.Expect(MsgIcon::Question, MsgButtons::YesNoCancel, T(5421), MsgAnswer::Yes);
    d.Btn_Delete_EtherCAT_Slave->click();
  }
  EXPECT_TRUE(d.DevList.empty());
  // With no slave left the table keeps one empty row and nothing is selected.
  EXPECT_EQ(d.EtherCAT_Devices->RowCount(), 2) << "one empty row";
  EXPECT_EQ(d.EtherCAT_Devices->Cells(0, 1), "");
  EXPECT_EQ(d.SelectedIndex(), -1);
  {
    ScriptedMessages none;  // no slave selected: no question
    d.Btn_Delete_EtherCAT_Slave->click();
  }
  // Removing a slave leaves its ESI file in the project.
  EXPECT_TRUE(fs::exists(project_.esiDir() / "test.xml")) << "ESI files stay";
  d.reject();
}

TEST_F(EtherCATMasterDialog, PdoMapAndSlotsConfigNeedASelectedSlaveWithSlots) {
  TFEtherCATMaster d;
  Show(d);
  {
    ScriptedMessages boxes;
    // With no slave selected both the mapping button and Slots_Config warn with text 5423.
    boxes.Expect(MsgIcon::Warning, T(5423)).Expect(MsgIcon::Warning, T(5423));
    d.Btn_PDO_Mapping_EtherCAT_Slave->click();
    d.Slots_Config();
  }
  EXPECT_FALSE(d.Btn_Slots_Conf_EtherCAT_Slave->isEnabled());
  Add(d, project_.esiDir() / "test.xml", kOutputsOnly);
  EXPECT_FALSE(d.Btn_Slots_Conf_EtherCAT_Slave->isEnabled());
  {
    SCOPED_TRACE("a double click on the slave's name asks for its slots");
    ScriptedMessages boxes;
    boxes.Expect(MsgIcon::Warning, T(5422));
    // What a double click delivers: press, release, then the double click itself.
    const QRect cell = d.EtherCAT_Devices->visualRect(d.EtherCAT_Devices->model()->index(0, 2));
    // A double click on column 2, the device name, of a slave without slots warns with text 5422.
    QTest::mouseClick(d.EtherCAT_Devices->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(d.EtherCAT_Devices->viewport(), Qt::LeftButton, {}, cell.center());
  }
  {
    SCOPED_TRACE("a double click on an edit cell edits it");
    ScriptedMessages none;
    const QRect cell =
        d.EtherCAT_Devices->visualRect(d.EtherCAT_Devices->model()->index(0, ethercat::col::kNodeAddress));
    QTest::mouseClick(d.EtherCAT_Devices->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(d.EtherCAT_Devices->viewport(), Qt::LeftButton, {}, cell.center());
    // On an edit column the double click opens the editor; CommitEdits closes it so the next step
    // starts with no edit open.
    EXPECT_TRUE(d.EtherCAT_Devices->IsEditing());
    d.CommitEdits();
  }
  Add(d, project_.esiDir() / "test.xml", kModular);
  // The modular device has slots, so the button turns on.
  EXPECT_TRUE(d.Btn_Slots_Conf_EtherCAT_Slave->isEnabled());
  {
    ScriptedMessages none;  // the slot and mapping dialogs open; Cancel changes nothing
    for (TLbButton* button : {d.Btn_Slots_Conf_EtherCAT_Slave, d.Btn_PDO_Mapping_EtherCAT_Slave}) {
      WhenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
      button->click();
    }
  }
  // After the dialogs close the lower tables are filled again for the selected slave.
  EXPECT_EQ(d.ACG_EtherCATM_PD_Input->Cells(2, 1), "Modular Terminal_Status_Value") << "tables shown again";
  d.reject();
}

TEST_F(EtherCATMasterDialog, HeaderHintsFollowALanguageSwitch) {
  WriteMaster({{kModular, "m"}});
  TFEtherCATMaster d;
  Show(d);
  EXPECT_EQ(d.EtherCAT_Devices->HeaderHint(0), "");
  EXPECT_EQ(d.EtherCAT_Devices->HeaderHint(1), T(5335));
  TextTable texts;
  texts.Set(5335, "Slave ein/aus");
  texts.Set(5350, "Steckplatz");
  texts.Set(5371, "Beschreibung");
  texts.Set(5404, "Objektbeschreibung");
  texts.Set(5329, "Gerätename");
  // SetLangOfAllForms carries the new table to headers, hints and the hint lists ECATM_Dev,
  // ECATM_PD_In and ECATM_CoE; ECATM_Dev index 0 is column 1's hint, ECATM_CoE index 15 column
  // 16's.
  G().LangStrings = texts;
  SetLangOfAllForms();
  EXPECT_EQ(d.EtherCAT_Devices->HeaderHint(1), "Slave ein/aus");
  EXPECT_EQ(d.EtherCAT_Devices->Cells(2, 0), "Gerätename");
  EXPECT_EQ(d.ACG_EtherCATM_PD_Input->HeaderHint(1), "Steckplatz");
  EXPECT_EQ(d.ACG_EtherCATM_PD_Output->HeaderHint(7), "Beschreibung");
  EXPECT_EQ(d.ACG_EtherCATM_COE_Object->HeaderHint(16), "Objektbeschreibung");
  EXPECT_EQ(d.ECATM_Dev.value(0), "Slave ein/aus");
  EXPECT_EQ(d.ECATM_PD_In.size(), 7);
  EXPECT_EQ(d.ECATM_CoE.size(), 16);
  EXPECT_EQ(d.ECATM_CoE.value(15), "Objektbeschreibung");
  d.reject();
}

TEST_F(EtherCATMasterDialog, DeviceSelectionClosesWithOkOnlyWithACurrentRow) {
  TFEtherCATMaster_SelectDev s;
  // The two devices fill rows 1 and 2; row 0 holds the headers.
  s.Fill({{"Coupler", "Maker", "#x1", "#x2"}, {"Terminal", "Maker", "#x3", "#x4"}});
  s.show();
  EXPECT_EQ(s.ACG->Cells(0, 0), T(5506));
  EXPECT_EQ(s.ACG->Cells(3, 2), "#x4");
  EXPECT_EQ(s.SelectedDevice(), 0) << "the first device is current when the dialog opens";
  // With no current index no device is chosen, so OK keeps the dialog open.
  s.ACG->setCurrentIndex(QModelIndex());
  s.Btn_OK->click();
  EXPECT_TRUE(s.isVisible());
  EXPECT_EQ(s.SelectedDevice(), -1);
  // Row 2 is device 1.
  s.ACG->SelectRow(2);
  s.Btn_OK->click();
  EXPECT_FALSE(s.isVisible());
  EXPECT_EQ(s.result(), QDialog::Accepted);
  EXPECT_EQ(s.SelectedDevice(), 1);

  SCOPED_TRACE("through the master dialog: the slave takes the device chosen; Cancel adds nothing");
  TFEtherCATMaster d;
  Show(d);
  Add(d, project_.esiDir() / "test.xml", kOutputsOnly);
  ASSERT_EQ(d.DevList.size(), 1u);
  EXPECT_EQ(d.DevList[0]->DeviceIndex, kOutputsOnly);
  EXPECT_EQ(d.EtherCAT_Devices->Cells(2, 1), "Output Terminal");
  {
    ScriptedFileDialogs files;
    files.Answer(PathToQ(project_.esiDir() / "test.xml"));
    // Rejecting the selection dialog adds nothing.
    WhenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    d.Btn_Add_EtherCAT_Slave->click();
  }
  EXPECT_EQ(d.DevList.size(), 1u);
  {
    ScriptedFileDialogs files;
    // An empty answer stands for a cancelled chooser.
    files.Answer(QString());  // the file chooser cancelled
    d.Btn_Add_EtherCAT_Slave->click();
  }
  EXPECT_EQ(d.DevList.size(), 1u);
  d.reject();
}

TEST_F(EtherCATMasterDialog, AddingAFileFromOutsideCopiesItWithItsModuleFiles) {
  TempDir outside("vendor");
  // The ESI file names its module file through InfoReference, a backslash path relative to its own
  // folder.
  const std::string referencing =
      EsiDoc("<InfoReference>mods\\m.xml</InfoReference><Vendor><Name>V</Name></Vendor><Descriptions><Devices>"
             "<Device><Type ProductCode=\"#x1\" RevisionNo=\"2\">T</Type><Name>Referencing</Name></Device>"
             "</Devices></Descriptions>");
  const std::string modules =
      R"(<EtherCATModule><Modules><Module><Type ModuleIdent="#x1">M</Type><Name>Module</Name></Module></Modules>)"
      R"(</EtherCATModule>)";
  WriteText(outside / "ref.xml", referencing);
  // missing.xml refers to the same module file, which is absent until written later.
  WriteText(outside / "missing.xml", referencing);
  fs::create_directories(outside / "mods");
  WriteText(outside / "broken.xml", "<EtherCATInfo><Descriptions>");

  TFEtherCATMaster d;
  Show(d);
  {
    SCOPED_TRACE("a module file missing: text 5420, the ESI copy stays, no slave");
    ScriptedMessages boxes;
    // A missing module file gives text 5420 with details; the ESI file is copied into the project
    // before that, but no slave is added.
    boxes.ExpectPrefix(MsgIcon::Error, T(5420) + "\n");
    Add(d, outside / "missing.xml");
    EXPECT_TRUE(d.DevList.empty());
    EXPECT_TRUE(fs::exists(project_.esiDir() / "missing.xml"));
  }
  {
    SCOPED_TRACE("a file that does not decode: the decoder's message");
    ScriptedMessages boxes;
    // Only the file name is checked in the decoder's message.
    boxes.ExpectPrefix(MsgIcon::Error, "");
    Add(d, outside / "broken.xml");
    EXPECT_TRUE(d.DevList.empty());
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_TRUE(boxes.texts[0].contains("broken.xml")) << boxes.texts[0].toStdString();
  }
  WriteText(outside / "mods" / "m.xml", modules);
  // ref.xml has one device, so no selection dialog comes up; it and its module file are copied
  // into the project's ESI folder, the module under mods.
  Add(d, outside / "ref.xml");
  ASSERT_EQ(d.DevList.size(), 1u);
  EXPECT_EQ(d.DevList[0]->ESIFileName, "ref.xml");
  EXPECT_EQ(ReadText(project_.esiDir() / "ref.xml"), referencing);
  EXPECT_EQ(ReadText(project_.esiDir() / "mods" / "m.xml"), modules);
  d.reject();
}

TEST_F(EtherCATMasterDialog, ASlaveThatCannotBeReadIsReportedAndTheOldFileKeptOnSave) {
  // A slave of gone.xml is saved and then its ESI file removed, so the configuration refers to a
  // file that can no longer be read.
  project_.WriteEsi("gone.xml", testing::kEtherCATTestEsi);
  DevList list;
  list.push_back(project_.Slave(kModular, "gone.xml"));
  list.push_back(project_.Slave(kOutputsOnly));
  list.back()->Mnemonic = "stays";
  list.back()->Enable = false;
  ASSERT_TRUE(ethercat::WriteEtherCATMaster(G().EtherCAT_Master_File, list).ok());
  fs::remove(project_.esiDir() / "gone.xml");
  const std::string before = ReadText(G().EtherCAT_Master_File);

  TFEtherCATMaster d;
  {
    ScriptedMessages boxes;
    boxes.ExpectPrefix(MsgIcon::Error, "");
    Show(d);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_TRUE(boxes.texts[0].contains("gone.xml")) << boxes.texts[0].toStdString();
    // The report names the missing file and ends with text 5428, the .bak name filled in.
    EXPECT_TRUE(boxes.texts[0].endsWith(QString::fromStdString(
        FillNames(TextTable::BuiltIn(5428), {"EtherCAT_Master.xml.bak"}))));
  }
  EXPECT_EQ(Mnemonics(d.DevList), std::vector<std::string>{"stays"});
  d.Btn_OK->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  // OK keeps the old file as .bak and writes only the slave the dialog holds.
  EXPECT_EQ(ReadText(G().EtherCAT_Master_File.string() + ".bak"), before);
  EXPECT_EQ(Mnemonics(ReadMaster()), std::vector<std::string>{"stays"});
}

TEST_F(EtherCATMasterDialog, StepThreeOfTheMainWindowOpensItOnTheActiveConfiguration) {
  WriteMaster({{kModular, "from the file"}});
  TempDir exe("main");
  // The main window gets its own scratch folder; the project globals are set after CreateForms.
  TFFabbroFirmWare main(exe.path());
  main.CreateForms();
  G().Project_Name = "Plant";
  G().Project_Dir = project_.dir();
  Set_Files();
  ASSERT_NE(main.FEtherCATMaster, nullptr);
  QString seen;
  QString shown;
  // While the dialog is modal its slave table already shows the file's mnemonic, so opening it
  // loads the active configuration.
  WhenModal([&](QWidget* modal) {
    seen = modal->objectName();
    shown = main.FEtherCATMaster->EtherCAT_Devices->Cells(ethercat::col::kMnemonic, 1);
    static_cast<QDialog*>(modal)->reject();
  });
  main.Btn_Click(main.Btn_EtherCAT_Set_Access);
  EXPECT_EQ(seen, "TFEtherCATMaster");
  EXPECT_EQ(shown, "from the file");
  main.close();
}

}  // namespace
}  // namespace swt::app
