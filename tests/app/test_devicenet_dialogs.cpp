// The DeviceNet slave list and offset dialogs on a scratch configuration (offscreen).

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "../core/ByteListTexts.h"
#include "GuiTestSupport.h"
#include "Shell.h"
#include "UDNet.h"
#include "UDefOffset.h"
#include "UDownloadProgress.h"
#include "LangForms.h"
#include "UFabbroFirmWare.h"
#include "devicenet/DNetNet.h"
#include "devicenet/DefOffset.h"

namespace swt::app {
namespace {

using testing::ClickCell;
using testing::ColumnTexts;

namespace fs = std::filesystem;
using testing::ReadText;
using testing::ScriptedMessages;
using testing::TempDir;
using testing::WhenModal;
using testing::WriteText;

// Expected texts come from the built-in table rather than G().LangStrings, so an expectation names
// the untranslated entry even in tests that replace the language strings.
QString T(int i) { return QString::fromStdString(TextTable::BuiltIn(i)); }

using testing::Mnemonics;
using testing::Offsets;

// Each test gets its own scratch folder holding PROJECTS/Plant as the active project; the dialogs
// read and write the files whose paths Set_Files derives from the project globals, such as
// G().DNETM_Net_File and G().DNETM_DefOff_File.
class DeviceNetDialogs : public ::testing::Test {
 protected:
  // These globals are shared by every dialog and outlive a single test, so each one a test depends
  // on is put back to a known value before any dialog is built.
  void SetUp() override {
    Globals& g = G();
    g.LangStrings = TextTable();
    // Row_Clipboard is the row copy shared between tables; emptying it keeps a row copied in an
    // earlier test out of this one.
    g.Row_Clipboard.clear();
    g.enable_jump_field_tables = false;
    g.Double_Click_Auto_Size = false;
    g.Project_Name = "Plant";
    g.Project_Dir = dir_.path() / "PROJECTS" / "Plant";
    // No DeviceNet file is created here, so a test that writes none starts without a slave list or
    // offset file.
    fs::create_directories(g.Project_Dir);
    Set_Files();
  }
  // Clearing the project and running Set_Files again leaves no path into this test's scratch
  // folder for later tests.
  void TearDown() override {
    G().Project_Dir.clear();
    G().Project_Name.clear();
    Set_Files();
    G().Row_Clipboard.clear();
  }

  // Showing is what loads a dialog's file: tests call Show again after OK or Cancel to see the
  // tables rebuilt from disk.
  static void Show(QDialog& d) {
    d.show();
    QApplication::processEvents();  // the load report comes after the dialog stands
  }
  // Puts the output byte page on view so ACG_ByteOUT can take the focus for typed keys.
  static void PC_SelectOut(TFDefOffset& d) { d.PC_Bytes->setCurrentWidget(d.TS_ByteOUT); }
  // Reads every column including column 0, the row number, so a slave row reads e.g. {"1", "5",
  // "3", "0", "Pump"}.
  static QStringList Row(const TGrid* t, int r) {
    QStringList out;
    for (int c = 0; c < t->ColCount(); ++c) out << t->Cells(c, r);
    return out;
  }
  // Writes from column 1 on and leaves the row-number column alone: SetRow(t, 2, {"63", "0"}) puts
  // "63" in column 1 and "0" in column 2.
  static void SetRow(TGrid* t, int r, const QStringList& texts) {
    for (int i = 0; i < texts.size(); ++i) t->SetCells(i + 1, r, texts[i]);
  }

  TempDir dir_;
};

// ---- TFDNet ------------------------------------------------------------------------------------

TEST_F(DeviceNetDialogs, SlaveListShowsTheFileAndSavesTheListUpToTheFirstEmptyId) {
  // Row 0 is the header and rows 1 to 64 are numbered in column 0, giving 65 rows however many
  // slaves the file holds; the two slaves fill rows 1 and 2.
  ASSERT_TRUE(devicenet::WriteDNetNet(G().DNETM_Net_File, {{"5", "3", "0", "Pump"}, {"9", "1", "2", ""}}).ok());
  TFDNet d;
  Show(d);
  EXPECT_EQ(d.ASG->RowCount(), 65);
  EXPECT_EQ(Row(d.ASG, 1), (QStringList{"1", "5", "3", "0", "Pump"}));
  EXPECT_EQ(Row(d.ASG, 3), (QStringList{"3", "", "", "", ""}));
  EXPECT_EQ(d.ASG->Cells(0, 64), "64");
  EXPECT_EQ(d.ASG->Cells(1, 0), "ID Slave");
  EXPECT_EQ(d.ASG->HeaderHint(3), T(2921));
  EXPECT_EQ(d.ASG->HeaderHint(0), "");

  // Row 2 gets 63 and 65535, values the check accepts; row 3 stays empty.
  SetRow(d.ASG, 2, {"63", "0", "65535", "edited"});
  // Row 4 follows the empty row 3, and saving stops at the first empty ID, so this row is absent
  // from the expected file.
  SetRow(d.ASG, 4, {"20", "1", "1", "after the gap: lost"});
  d.Btn_OK->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(ReadText(G().DNETM_Net_File),
            "<DNET_Net><row ID=\"5\" NB_IN=\"3\" NB_OUT=\"0\" Mnemonic=\"Pump\"/><row ID=\"63\" NB_IN=\"0\" "
            "NB_OUT=\"65535\" Mnemonic=\"edited\"/></DNET_Net><!--SW_VERSION = 1.000-->");
  // A file that loaded without a report is replaced with no .bak copy kept.
  EXPECT_FALSE(fs::exists(G().DNETM_Net_File.string() + ".bak"));
}

TEST_F(DeviceNetDialogs, SlaveListCheckFailureKeepsTheDialogAndItsEdits) {
  TFDNet d;
  Show(d);
  SetRow(d.ASG, 1, {"1", "1", "1", ""});
  // "abc" is refused as an ID; the report names row 2, the first failing row, since row 1 passes.
  SetRow(d.ASG, 2, {"abc", "1", "1", "x"});
  {
    ScriptedMessages boxes;
    boxes.Expect(MsgIcon::Error, "Error in row 2!! ID must be 0 or 63");
    d.Btn_OK->click();
  }
  // After a failed check the dialog stays open with the typed text in place and no file written,
  // so the user can correct the row.
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.ASG->Cells(1, 2), "abc");
  EXPECT_FALSE(fs::exists(G().DNETM_Net_File));
}

TEST_F(DeviceNetDialogs, CancelWritesNothingAndTheNextShowingReloadsTheFile) {
  ASSERT_TRUE(devicenet::WriteDNetNet(G().DNETM_Net_File, {{"5", "3", "0", "Pump"}}).ok());
  const std::string before = ReadText(G().DNETM_Net_File);
  TFDNet d;
  Show(d);
  SetRow(d.ASG, 1, {"6", "6", "6", "changed"});
  SetRow(d.ASG, 2, {"7", "7", "7", "added"});
  d.Btn_Cancel->click();
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_EQ(ReadText(G().DNETM_Net_File), before);
  // The second showing reloads the file: row 1 is back to the file's slave and the added row 2 is
  // empty again.
  Show(d);
  EXPECT_EQ(Row(d.ASG, 1), (QStringList{"1", "5", "3", "0", "Pump"}));
  EXPECT_EQ(Row(d.ASG, 2), (QStringList{"2", "", "", "", ""}));
  d.reject();
}

TEST_F(DeviceNetDialogs, SlaveListRowButtonsFollowTheSharedRowOperations) {
  ASSERT_TRUE(devicenet::WriteDNetNet(G().DNETM_Net_File,
                                      {{"1", "1", "1", "a"}, {"2", "2", "2", "b"}, {"3", "3", "3", "c"}})
                  .ok());
  TFDNet d;
  Show(d);
  {
    SCOPED_TRACE("paste before any copy in this showing");
    // A row left in the shared clipboard by another table does not count; a paste needs a copy
    // made in this dialog during this showing, so text 1502 is reported and row 5 stays empty.
    G().Row_Clipboard = {"9", "9", "9", "from another table"};
    ScriptedMessages boxes;
    boxes.Expect(MsgIcon::Error, T(1502));
    d.ASG->SetCurrentCell(1, 5);
    d.Btn_PasteRow->click();
    EXPECT_EQ(Row(d.ASG, 5), (QStringList{"5", "", "", "", ""}));
  }
  {
    SCOPED_TRACE("a click in column 0 selects the row; copy it, paste into an empty row");
    // A click in column 0 selects the whole row, all 5 cells, and makes row 3 current.
    ClickCell(d.ASG, 0, 3);
    EXPECT_EQ(d.ASG->Row(), 3);
    EXPECT_EQ(d.ASG->selectionModel()->selectedIndexes().size(), 5);
    d.Btn_CopyRow->click();
    // Do_Copy records that a copy was made in this showing; it is what lets the next paste
    // through.
    EXPECT_TRUE(d.Do_Copy);
    d.ASG->SetCurrentCell(2, 7);
    ScriptedMessages boxes;
    // Row 7 is empty, so the paste goes in without a question and takes row 3's values under its
    // own number 7.
    d.Btn_PasteRow->click();
    EXPECT_EQ(Row(d.ASG, 7), (QStringList{"7", "3", "3", "3", "c"}));
  }
  {
    SCOPED_TRACE("paste over a used row asks first");
    d.ASG->SetCurrentCell(1, 1);
    ScriptedMessages boxes;
    // Row 1 holds a slave, so the paste asks first with text 1500; No leaves the row as it was.
    boxes.Expect(MsgIcon::Question, MsgButtons::YesNo, T(1500), MsgAnswer::No);
    d.Btn_PasteRow->click();
    EXPECT_EQ(Row(d.ASG, 1), (QStringList{"1", "1", "1", "1", "a"}));
  }
  {
    SCOPED_TRACE("delete asks with the row number");
    d.ASG->SetCurrentCell(1, 1);
    ScriptedMessages boxes;
    // The delete question is text 2927 followed by the row number; the first answer is No, the
    // second Yes.
    boxes.Expect(MsgIcon::Question, MsgButtons::YesNo, T(2927) + "1", MsgAnswer::No)
        .Expect(MsgIcon::Question, MsgButtons::YesNo, T(2927) + "1", MsgAnswer::Yes);
    d.Btn_DelRow->click();
    EXPECT_EQ(Row(d.ASG, 1), (QStringList{"1", "1", "1", "1", "a"}));
    d.Btn_DelRow->click();
    // Yes removes row 1 and moves every later row up by one: b and c move to rows 1 and 2, the
    // copy pasted in row 7 to row 6, and row 64 is left empty.
    EXPECT_EQ(Row(d.ASG, 1), (QStringList{"1", "2", "2", "2", "b"}));
    EXPECT_EQ(Row(d.ASG, 2), (QStringList{"2", "3", "3", "3", "c"}));
    EXPECT_EQ(Row(d.ASG, 6), (QStringList{"6", "3", "3", "3", "c"}));
    EXPECT_EQ(Row(d.ASG, 64), (QStringList{"64", "", "", "", ""}));
  }
  {
    SCOPED_TRACE("insert opens an empty row without a mark and without a question");
    d.ASG->SetCurrentCell(1, 2);
    // Insert shifts row 2 and all below it down by one and empties row 2, while column 0 keeps its
    // numbering.
    d.Btn_InsRow->click();
    EXPECT_EQ(Row(d.ASG, 2), (QStringList{"2", "", "", "", ""}));
    EXPECT_EQ(Row(d.ASG, 3), (QStringList{"3", "3", "3", "3", "c"}));
  }
  d.reject();

  SCOPED_TRACE("a copy of an earlier showing cannot be pasted");
  // A new showing clears Do_Copy, so the row copied in the showing before cannot be pasted.
  Show(d);
  EXPECT_FALSE(d.Do_Copy);
  ScriptedMessages boxes;
  boxes.Expect(MsgIcon::Error, T(1502));
  d.ASG->SetCurrentCell(1, 10);
  d.Btn_PasteRow->click();
  EXPECT_EQ(Row(d.ASG, 10), (QStringList{"10", "", "", "", ""}));
  d.reject();
}

TEST_F(DeviceNetDialogs, SlaveListFileWithMoreRowsThanTheTableIsReportedAndKeptOnSave) {
  std::string xml = "<DNET_Net>";
  // 70 rows with IDs 1 to 63 then 0 to 6 from i % 64, while the table has room for 64.
  for (int i = 1; i <= 70; ++i) xml += "<row ID=\"" + std::to_string(i % 64) + "\" NB_IN=\"1\" NB_OUT=\"1\" Mnemonic=\"m\"/>";
  xml += "</DNET_Net>";
  WriteText(G().DNETM_Net_File, xml);
  TFDNet d;
  {
    ScriptedMessages boxes;
    // The report is raised when the dialog is shown; it names the file and its row count and tells
    // of the .bak copy that a save will keep.
    boxes.ExpectPrefix(MsgIcon::Error, "The file " + PathToQ(G().DNETM_Net_File) + " holds 70 slave rows");
    Show(d);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_TRUE(boxes.texts[0].contains("DNETM_Net.xml.bak")) << boxes.texts[0].toStdString();
  }
  EXPECT_EQ(d.ASG->Cells(1, 64), "0");  // row 64 of the file has ID 64 % 64
  d.Btn_OK->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  // OK after a reported load first keeps the old content as the .bak file, then writes the 64 rows
  // the table held; rows 65 to 70 survive only in the copy.
  EXPECT_EQ(ReadText(G().DNETM_Net_File.string() + ".bak"), xml);
  EXPECT_EQ(devicenet::ReadDNetNet(G().DNETM_Net_File).value.size(), 64u);
}

TEST_F(DeviceNetDialogs, SlaveListFileThatIsNoXmlShowsAnEmptyTableAndIsKeptOnSave) {
  // The XML stops inside a start tag.
  WriteText(G().DNETM_Net_File, "<DNET_Net><row ID=\"1\"");
  TFDNet d;
  {
    ScriptedMessages boxes;
    boxes.ExpectPrefix(MsgIcon::Error, "The file " + PathToQ(G().DNETM_Net_File) + " is not well-formed XML");
    Show(d);
  }
  EXPECT_EQ(Row(d.ASG, 1), (QStringList{"1", "", "", "", ""}));
  SetRow(d.ASG, 1, {"4", "1", "1", "new"});
  d.Btn_OK->click();
  // The unreadable content survives as the .bak copy; the new file holds only the row typed in.
  EXPECT_EQ(ReadText(G().DNETM_Net_File.string() + ".bak"), "<DNET_Net><row ID=\"1\"");
  EXPECT_EQ(devicenet::ReadDNetNet(G().DNETM_Net_File).value.size(), 1u);
}

TEST_F(DeviceNetDialogs, MessagesOfTheirOwnFollowTheLanguageFile) {
  // The sentences the dialogs add to a report come from the text table, so a language file
  // translates them like every other text; the file's name is filled in, never a printf format.
  G().Language_Dir = dir_.path() / "LANGUAGE";
  // STR2928 holds a %s and a literal "%d%n"; the expectation shows the file name goes into %s and
  // the rest stays as written.
  WriteText(G().Language_Dir / "Italiano.lng",
            "STR2928 = La tabella mostra quanto letto; salvando, il vecchio file resta come %s. %d%n\r\n"
            "STR2929 = L'elenco non \xC3\xA8 stato salvato.\r\n"
            "STR3027 = Le tabelle mostrano quanto letto; il vecchio file resta come %s.\r\n");
  // Switch_Language loads Language_Dir/Italiano.lng into the text table the dialogs read.
  Switch_Language("Italiano");
  WriteText(G().DNETM_Net_File, "<DNET_Net><row ID=\"1\"");
  WriteText(G().DNETM_DefOff_File, "<Define_Offset>");
  TFDNet list;
  TFDefOffset offsets;
  {
    ScriptedMessages boxes;
    // Both dialogs report their file when shown, the slave list first.
    boxes.ExpectPrefix(MsgIcon::Error, "The file ").ExpectPrefix(MsgIcon::Error, "The file ");
    Show(list);
    Show(offsets);
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_TRUE(boxes.texts[0].endsWith(
        "\n\nLa tabella mostra quanto letto; salvando, il vecchio file resta come DNETM_Net.xml.bak. %d%n"))
        << boxes.texts[0].toStdString();
    EXPECT_TRUE(boxes.texts[1].endsWith("\n\nLe tabelle mostrano quanto letto; il vecchio file resta come "
                                        "DNETM_DefOff.xml.bak."))
        << boxes.texts[1].toStdString();
  }
  offsets.reject();
  // A save that cannot be made ends with the translated sentence too.
  SetRow(list.ASG, 1, {"4", "1", "1", ""});
  // The slave list loaded with a report, so OK first keeps the old file as .bak; with a directory
  // at that path the save fails and the report ends with STR2929 from the language file.
  fs::create_directories(G().DNETM_Net_File.string() + ".bak");  // a folder in the way of the kept copy
  {
    ScriptedMessages boxes;
    boxes.ExpectPrefix(MsgIcon::Error, "");
    list.Btn_OK->click();
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_TRUE(boxes.texts[0].endsWith("\nL'elenco non \u00e8 stato salvato.")) << boxes.texts[0].toStdString();
  }
  EXPECT_TRUE(list.isVisible());
  list.reject();
  // English and an empty language folder are restored for the tests that follow.
  Switch_Language("English");
  G().Language_Dir.clear();
}

// ---- TFDefOffset -------------------------------------------------------------------------------

TEST_F(DeviceNetDialogs, OffsetDialogShowsEachSlavesBytes) {
  // Slave 5 has 3 input and 0 output bytes, slave 9 none and 2; the byte tables show the first
  // slave until another is chosen.
  ASSERT_TRUE(devicenet::WriteDNetNet(G().DNETM_Net_File, {{"5", "3", "0", "Valves"}, {"9", "0", "2", ""}}).ok());
  TFDefOffset d;
  Show(d);
  EXPECT_EQ(d.PC_Bytes->currentWidget(), d.TS_ByteIN);
  EXPECT_EQ(d.ACG_DN_Slaves->RowCount(), 3);
  EXPECT_EQ(Row(d.ACG_DN_Slaves, 1), (QStringList{"5", "3", "0", "Valves"}));
  EXPECT_EQ(d.Slave_Before_Select, 0);
  // One row per input byte of slave 5, numbered from 0 in column 0, each offset starting at
  // "None".
  ASSERT_EQ(d.ACG_ByteIN->RowCount(), 4);
  EXPECT_EQ(Row(d.ACG_ByteIN, 1), (QStringList{"0", "None", ""}));
  EXPECT_EQ(Row(d.ACG_ByteIN, 3), (QStringList{"2", "None", ""}));
  EXPECT_EQ(d.ACG_ByteOUT->RowCount(), 1);
  const QStringList items = d.ACG_ByteIN->ComboItems(1);
  // The drop-down holds "None" and the offsets 0 to 1439: 1 + 1440 = 1441 items, the same for
  // inputs and outputs.
  ASSERT_EQ(items.size(), 1441);
  EXPECT_EQ(items.front(), "None");
  EXPECT_EQ(items.back(), "1439");
  EXPECT_EQ(d.ACG_ByteOUT->ComboItems(1), items);
  EXPECT_EQ(d.ACG_ByteIN->Kind(1), CellKind::DropDown);
  d.reject();
}

TEST_F(DeviceNetDialogs, BytesEditedBeforeChangingTheSlaveAreSavedWithTheOthers) {
  ASSERT_TRUE(devicenet::WriteDNetNet(G().DNETM_Net_File, {{"5", "3", "1", "a"}, {"9", "2", "2", "b"}}).ok());
  TFDefOffset d;
  Show(d);

  // First slave: one offset picked in the drop-down editor, one mnemonic typed.
  d.ACG_ByteIN->SetCurrentCell(1, 2);
  // Opening the editor on the offset cell gives the drop-down; choosing "100" and emitting
  // activated is what a user's pick delivers.
  d.ACG_ByteIN->edit(d.ACG_ByteIN->currentIndex());
  auto* combo = qobject_cast<QComboBox*>(d.ACG_ByteIN->ActiveEditor());
  ASSERT_NE(combo, nullptr);
  combo->setCurrentIndex(combo->findText("100"));
  emit combo->activated(combo->currentIndex());
  d.ACG_ByteIN->SetCells(2, 2, "valve 2");
  d.ACG_ByteOUT->SetCells(1, 1, "7");

  // A click on slave 9 in row 2 stores slave 5's edited bytes and fills the tables with slave 9's,
  // whose byte 1 is still "None".
  ClickCell(d.ACG_DN_Slaves, 1, 2);
  EXPECT_EQ(d.Slave_Before_Select, 1);
  EXPECT_EQ(Row(d.ACG_ByteIN, 2), (QStringList{"1", "None", ""}));
  d.ACG_ByteOUT->SetCells(1, 2, "8");
  d.ACG_ByteOUT->SetCells(2, 2, "out 1");

  // OK saves every slave, the one on view and the one left earlier.
  d.Btn_OK->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  const Loaded<devicenet::OffsetSlaves> load = devicenet::ReadDefOff(G().DNETM_Net_File, G().DNETM_DefOff_File);
  const devicenet::OffsetSlaves& saved = load.value;
  ASSERT_EQ(saved.slaves.size(), 2u);
  // Byte rows map to list positions: the "100" picked in row 2 is byte 1 of slave 5.
  EXPECT_EQ(Offsets(saved.slaves[0].SL_ByteIN), (std::vector<std::string>{"None", "100", "None"}));
  EXPECT_EQ(Mnemonics(saved.slaves[0].SL_ByteIN), (std::vector<std::string>{"", "valve 2", ""}));
  EXPECT_EQ(Offsets(saved.slaves[0].SL_ByteOUT), (std::vector<std::string>{"7"}));
  EXPECT_EQ(Offsets(saved.slaves[1].SL_ByteOUT), (std::vector<std::string>{"None", "8"}));
  EXPECT_EQ(Mnemonics(saved.slaves[1].SL_ByteOUT), (std::vector<std::string>{"", "out 1"}));

  // Clicking back shows the first slave's edits again.
  Show(d);
  // The showing reloads the saved file with the first slave selected.
  EXPECT_EQ(d.ACG_ByteIN->Cells(1, 2), "100");
  d.reject();
}

TEST_F(DeviceNetDialogs, TypedOffsetIsTheOffsetSaved) {
  ASSERT_TRUE(devicenet::WriteDNetNet(G().DNETM_Net_File, {{"5", "2", "1", ""}}).ok());
  TFDefOffset d;
  Show(d);
  // Key clicks go to QApplication::focusWidget, which belongs to the active window, so the dialog
  // is activated and awaited first.
  d.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  // Each character goes to whichever widget holds the focus at that moment, so after the first key
  // opens the editor the rest land in it; an ASSERT inside the lambda ends only the lambda.
  auto type = [](const char* keys) {
    for (const char* k = keys; *k; ++k) {
      QWidget* focus = QApplication::focusWidget();
      ASSERT_NE(focus, nullptr) << "no widget takes the keys";
      QTest::keyClick(focus, *k);
    }
  };
  auto press = [](Qt::Key key) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no widget takes the keys";
    QTest::keyClick(focus, key);
  };
  // Typed as a user types: the first key opens the cell's editor, the others go into it.
  d.ACG_ByteIN->setFocus();
  d.ACG_ByteIN->SetCurrentCell(1, 1);
  type("123");
  // Return ends the edit and stores "123" as byte 0's offset.
  press(Qt::Key_Return);
  d.ACG_ByteIN->SetCurrentCell(1, 2);
  type("1439");
  press(Qt::Key_Tab);  // on to the mnemonic
  // The output page must be on view before ACG_ByteOUT takes the focus.
  PC_SelectOut(d);
  d.ACG_ByteOUT->SetCells(1, 1, "5");
  d.ACG_ByteOUT->setFocus();
  d.ACG_ByteOUT->SetCurrentCell(1, 1);
  // The cell already holds "5"; typing "n" replaces it, and the check below shows it is saved as
  // "None".
  type("n");
  press(Qt::Key_Return);
  // Lets the last edit's events finish before OK is clicked.
  QApplication::processEvents();
  d.Btn_OK->click();
  ASSERT_EQ(d.result(), QDialog::Accepted);
  const Loaded<devicenet::OffsetSlaves> load = devicenet::ReadDefOff(G().DNETM_Net_File, G().DNETM_DefOff_File);
  const devicenet::OffsetSlaves& saved = load.value;
  ASSERT_EQ(saved.slaves.size(), 1u);
  EXPECT_EQ(Offsets(saved.slaves[0].SL_ByteIN), (std::vector<std::string>{"123", "1439"}));
  EXPECT_EQ(Offsets(saved.slaves[0].SL_ByteOUT), (std::vector<std::string>{"None"}));
}

TEST_F(DeviceNetDialogs, AnEditOpenWhenAnotherSlaveIsClickedStaysWithItsSlave) {
  ASSERT_TRUE(devicenet::WriteDNetNet(G().DNETM_Net_File, {{"5", "2", "0", "a"}, {"9", "2", "0", "b"}}).ok());
  TFDefOffset d;
  Show(d);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  d.ACG_ByteIN->SetCurrentCell(2, 2);
  d.ACG_ByteIN->edit(d.ACG_ByteIN->currentIndex());
  auto* line = qobject_cast<QLineEdit*>(d.ACG_ByteIN->ActiveEditor());
  ASSERT_NE(line, nullptr);
  line->setText("typed for ID 5");  // the editor is still open when the other slave is clicked
  // Clicking slave 9 while the mnemonic editor of byte 1 is open ends the edit and files its text
  // under slave 5, not under the slave shown next.
  ClickCell(d.ACG_DN_Slaves, 1, 2);
  EXPECT_EQ(d.Slave_Before_Select, 1);
  EXPECT_FALSE(d.ACG_ByteIN->IsEditing());
  // List_Slaves_DN holds each slave's bytes by list index: 0 is ID 5, 1 is ID 9.
  EXPECT_EQ(d.List_Slaves_DN[0].Mnemonic(devicenet::ByteSide::In, 1), "typed for ID 5");
  EXPECT_EQ(d.List_Slaves_DN[1].Mnemonic(devicenet::ByteSide::In, 1), "");
  EXPECT_EQ(d.ACG_ByteIN->Cells(2, 2), "");
  // The same with the keyboard: the slave table takes the focus, the edit ends, the row moves.
  d.ACG_ByteIN->SetCurrentCell(2, 1);
  d.ACG_ByteIN->edit(d.ACG_ByteIN->currentIndex());
  line = qobject_cast<QLineEdit*>(d.ACG_ByteIN->ActiveEditor());
  ASSERT_NE(line, nullptr);
  line->setText("typed for ID 9");
  // Giving the slave table the focus closes the editor; Up then moves the selection from row 2 to
  // row 1.
  d.ACG_DN_Slaves->setFocus();
  QTest::keyClick(d.ACG_DN_Slaves, Qt::Key_Up);
  EXPECT_EQ(d.Slave_Before_Select, 0);
  EXPECT_EQ(d.List_Slaves_DN[1].Mnemonic(devicenet::ByteSide::In, 0), "typed for ID 9");
  EXPECT_EQ(d.List_Slaves_DN[0].Mnemonic(devicenet::ByteSide::In, 0), "");
  // The table shows slave 5 again, with the text kept from the first half.
  EXPECT_EQ(d.ACG_ByteIN->Cells(2, 2), "typed for ID 5");
  d.reject();
}

TEST_F(DeviceNetDialogs, OffsetClashKeepsTheDialogOpenAndCancelWritesNothing) {
  ASSERT_TRUE(devicenet::WriteDNetNet(G().DNETM_Net_File, {{"5", "0", "3", ""}, {"9", "0", "1", ""}}).ok());
  TFDefOffset d;
  Show(d);
  // Slave 5's output byte 2, in row 3, gets offset 10; the click in column 0 of row 2 then selects
  // slave 9, whose byte 0 gets the same offset.
  d.ACG_ByteOUT->SetCells(1, 3, "10");
  ClickCell(d.ACG_DN_Slaves, 0, 2);
  d.ACG_ByteOUT->SetCells(1, 1, "10");
  {
    ScriptedMessages boxes;
    // The clash message is text 3021 followed by "\n\r" and both slaves' IDs and byte numbers.
    boxes.Expect(MsgIcon::Error,
                 T(3021) + "\n\r( First ID = 5 Byte = 2, Second ID = 9 Byte = 0)");
    d.Btn_OK->click();
  }
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.ACG_ByteOUT->Cells(1, 1), "10");
  d.Btn_Cancel->click();
  // Cancel after a failed check writes no offset file.
  EXPECT_FALSE(fs::exists(G().DNETM_DefOff_File));
}

TEST_F(DeviceNetDialogs, OffsetDialogReportsWhatItCannotShowAndKeepsTheOldFile) {
  ASSERT_TRUE(devicenet::WriteDNetNet(G().DNETM_Net_File, {{"5", "2", "0", ""}, {"7", "abc", "1", ""}}).ok());
  // The first node has offset 3000, beyond 1439, and the second node lacks a ByteOUT element;
  // slave 7's NB_IN "abc" is unreadable too.
  const std::string def =
      "<Define_Offset><Nodo_DNET><ByteIN><row Offset=\"3000\" Mnemonic=\"kept\"/><row Offset=\"4\"/></ByteIN>"
      "<ByteOUT/></Nodo_DNET><Nodo_DNET><ByteIN><row Offset=\"1\"/></ByteIN></Nodo_DNET></Define_Offset>";
  WriteText(G().DNETM_DefOff_File, def);
  TFDefOffset d;
  {
    ScriptedMessages boxes;
    boxes.ExpectPrefix(MsgIcon::Error, "The file ");
    Show(d);
    ASSERT_EQ(boxes.texts.size(), 1u);
    const QString text = boxes.texts[0];
    // All three problems come in one report, each with where it was found, then the note on the
    // .bak copy.
    EXPECT_TRUE(text.contains(PathToQ(G().DNETM_Net_File) + ", slave row 2: NB_IN \"abc\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("input byte 0: the offset \"3000\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("slave 2 (ID 7): there is no ByteOUT element")) << text.toStdString();
    EXPECT_TRUE(text.contains("DNETM_DefOff.xml.bak")) << text.toStdString();
  }
  // The out-of-range offset is shown as "None" while its mnemonic "kept" stays; byte 1's valid
  // offset 4 is kept.
  EXPECT_EQ(Row(d.ACG_ByteIN, 1), (QStringList{"0", "None", "kept"}));
  EXPECT_EQ(Row(d.ACG_ByteIN, 2), (QStringList{"1", "4", ""}));
  d.Btn_OK->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(ReadText(G().DNETM_DefOff_File.string() + ".bak"), def);

  // Saved once, the file holds only what the dialog shows: the next showing has nothing to report.
  WriteText(G().DNETM_Net_File, devicenet::DNetNetXml({{"5", "2", "0", ""}}));
  // No box is scripted here, so the showing is meant to raise none.
  ScriptedMessages quiet;
  Show(d);
  d.reject();
}

TEST_F(DeviceNetDialogs, OffsetDialogWithoutSlavesSavesAnEmptyDefinition) {
  TFDefOffset d;
  Show(d);
  // Without a slave list file every table holds only its header row.
  EXPECT_EQ(d.ACG_DN_Slaves->RowCount(), 1);
  EXPECT_EQ(d.ACG_ByteIN->RowCount(), 1);
  EXPECT_EQ(d.ACG_ByteOUT->RowCount(), 1);
  d.Btn_OK->click();
  EXPECT_EQ(ReadText(G().DNETM_DefOff_File), "<Define_Offset/><!--SW_VERSION = 1.000-->");
}

TEST_F(DeviceNetDialogs, WindowsHaveTheirControlsSizesAndTexts) {
  TFDNet dnet;
  TFDefOffset offsets;
  TFDownloadProgress progress;
  // Each window's expected size and the object names of the controls it must contain, looked up
  // with findChild.
  struct Case {
    QWidget* window;
    QSize client;
    std::vector<const char*> controls;
  } cases[] = {
      {&dnet, {745, 337}, {"P_Title", "L_SW_Code", "L_SW_Desc", "ASG", "Btn_DelRow", "Btn_InsRow", "Btn_CopyRow",
                           "Btn_PasteRow", "P_Button", "Btn_OK", "Btn_Cancel"}},
      {&offsets, {482, 610}, {"P_Title", "L_SW_Code", "L_SW_Desc", "ACG_DN_Slaves", "ACG_ByteIN", "ACG_ByteOUT",
                              "P_Button", "Btn_OK", "Btn_Cancel"}},
      {&progress, {300, 47}, {"ProgressBar1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window->objectName().toStdString());
    EXPECT_EQ(c.window->size(), c.client);
    for (const char* name : c.controls) EXPECT_NE(c.window->findChild<QWidget*>(name), nullptr) << name;
  }
  EXPECT_EQ(dnet.windowTitle(), "DeviceNet Network");
  EXPECT_EQ(offsets.windowTitle(), "Define Offset");
  EXPECT_EQ(progress.windowTitle(), "Download Progress");
  EXPECT_EQ(progress.ProgressBar1->geometry(), QRect(8, 16, 284, 17));
  EXPECT_EQ(progress.ProgressBar1->maximum(), 100);
  EXPECT_EQ(offsets.L_None->text(), "Use \"None\" to not pass the byte from DeviceNet to EtherCAT");
  EXPECT_EQ(offsets.ACG_ByteOUT->Cells(1, 0), "Offset");

  // A language switch reaches the headers and their hints.
  G().LangStrings.Set(2915, "Nodo");
  G().LangStrings.Set(2919, "Inserire il nodo");
  G().LangStrings.Set(3006, "Byte ingresso");
  // Setting entries in G().LangStrings and calling SetLangOfAllForms re-texts the open forms:
  // ASG's column 1 header takes 2915, its hint and Hint_DeviceNet take 2919, the offset dialog's
  // first tab 3006.
  SetLangOfAllForms();
  EXPECT_EQ(dnet.ASG->Cells(1, 0), "Nodo");
  EXPECT_EQ(dnet.ASG->HeaderHint(1), "Inserire il nodo");
  EXPECT_EQ(dnet.Hint_DeviceNet.front(), "Inserire il nodo");
  EXPECT_EQ(offsets.PC_Bytes->tabText(0), "Byte ingresso");
  G().LangStrings = TextTable();
}

// ---- Main window -------------------------------------------------------------------------------

TEST_F(DeviceNetDialogs, MainWindowOpensBothDialogsModally) {
  // The main window is built on the scratch folder, and CreateForms makes its dialogs, FDNet and
  // FDefOffset among them; the project globals are set after it.
  TFFabbroFirmWare main(dir_.path());
  main.CreateForms();
  G().Project_Name = "Plant";
  G().Project_Dir = dir_.path() / "PROJECTS" / "Plant";
  fs::create_directories(G().Project_Dir);
  Set_Files();
  ASSERT_NE(main.FDNet, nullptr);
  ASSERT_NE(main.FDefOffset, nullptr);
  for (auto [button, expected] : {std::pair<QObject*, const char*>{main.Btn_DNet_Net, "TFDNet"},
                                  std::pair<QObject*, const char*>{main.Btn_DNet_Offset, "TFDefOffset"}}) {
    QString seen;
    // The callback runs once a modal window is up; it records the window's object name and rejects
    // it, so Btn_Click returns.
    WhenModal([&seen](QWidget* modal) {
      seen = modal->objectName();
      static_cast<QDialog*>(modal)->reject();
    });
    main.Btn_Click(button);
    EXPECT_EQ(seen, expected);
  }
  main.close();
}

}  // namespace
}  // namespace swt::app
