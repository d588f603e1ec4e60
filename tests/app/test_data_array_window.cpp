// The "Data Array" window: its rows marked by their findings, choosing a finding selects its bytes,
// narrowing to a slave, every byte, automatic placing, and how it follows the saved configuration.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>
#include <QTest>

#include "../core/DataArrayTestSupport.h"
#include "GuiTestSupport.h"
#include "Shell.h"
#include "UDataArray.h"
#include "UDefOffset.h"
#include "UFabbroFirmWare.h"
#include "Widgets.h"
#include "devicenet/DNetNet.h"
#include "ethercat/EtherCATMasterFile.h"

namespace swt::testing {
namespace {

namespace fs = std::filesystem;
using app::G;
using app::TFDataArray;
using app::TGrid;

class DataArrayWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    main = std::make_unique<app::TFFabbroFirmWare>(exe.path());
    main->CreateForms();
    G().Project_Name = "Plant";
    G().Project_Dir = project.dir();
    app::Set_Files();
    main->ShowConfigurationLines();
    window = main->FDataArray.get();
  }
  void TearDown() override {
    main.reset();
    G().Project_Dir.clear();
    G().Project_Name.clear();
    app::Set_Files();
  }

  // Slave 1: input A at 0.0, W (16 bits) at byte 10; slave 2: W at byte 10 too. One conflict on
  // bytes 10 and 11; A and both W are unused.
  void WriteConflict() const {
    ASSERT_TRUE(ethercat::WriteEtherCATMaster(
                    project.masterFile(),
                    project.Slaves({{true, {{"0", "0"}, {}, {"10", "0"}}}, {true, {{}, {}, {"10", "0"}}}}))
                    .ok());
  }

  void Open() {
    ScriptedMessages none;
    main->Btn_Data_Array->click();
    ASSERT_TRUE(window->isVisible());
    QApplication::processEvents();
  }

  // The bytes the table shows, in its order.
  std::vector<int> Bytes() const {
    std::vector<int> out;
    for (int r = 1; r < window->ACG_Bytes->RowCount(); ++r) out.push_back(window->ByteOfRow(r));
    return out;
  }
  std::vector<int> SelectedBytes() const {
    std::vector<int> out;
    for (int r : window->ACG_Bytes->SelectedRows()) out.push_back(window->ByteOfRow(r));
    return out;
  }
  // The colour a row of a table is drawn with.
  static QColor RowColour(const TGrid* t, int row) {
    return t->model()->index(row - 1, 2).data(Qt::BackgroundRole).value<QColor>();
  }

  TempDir exe;
  DataArrayProject project;
  std::unique_ptr<app::TFFabbroFirmWare> main;
  TFDataArray* window = nullptr;
};

TEST_F(DataArrayWindow, AConflictMarksItsBytesAndChoosingItSelectsThem) {
  WriteConflict();
  Open();
  TGrid* bytes = window->ACG_Bytes;
  TGrid* findings = window->ACG_Findings;
  EXPECT_EQ(Bytes(), (std::vector<int>{0, 10, 11}));
  EXPECT_EQ(window->L_Summary->text(), "3 placed items: 1 conflict(s), 0 out of the array, 0 unfed, 3 unused");
  // Byte 0: only an unused input; bytes 10 and 11: the conflict.
  EXPECT_EQ(bytes->Cells(1, 1), "unused");
  EXPECT_EQ(RowColour(bytes, 1), TGrid::MarkColour(grid::RowMark::Note));
  for (int row : {2, 3}) {
    EXPECT_EQ(bytes->Cells(1, row), "conflict");
    EXPECT_EQ(RowColour(bytes, row), TGrid::MarkColour(grid::RowMark::Fault)) << row;
  }
  EXPECT_EQ(bytes->Cells(2, 2), "EtherCAT slave 1 \"Acme IO\", input row 3 \"Acme IO_In_W\"; EtherCAT slave 2 "
                                "\"Acme IO\", input row 3 \"Acme IO_In_W\"");

  ASSERT_EQ(findings->RowCount(), 1 + 4);
  EXPECT_EQ(findings->Cells(0, 1), "conflict");
  EXPECT_EQ(findings->Cells(1, 1), "10.0-11.7");
  EXPECT_EQ(RowColour(findings, 1), TGrid::MarkColour(grid::RowMark::Fault));

  // A click on the conflict selects both its bytes and shows the first one whole.
  ClickCell(findings, 1, 1);
  EXPECT_EQ(SelectedBytes(), (std::vector<int>{10, 11}));
  EXPECT_EQ(window->ByteOfRow(bytes->Row()), 10);
  const QString detail = window->M_Byte->toPlainText();
  EXPECT_TRUE(detail.startsWith("Byte 10: conflict\nWritten by:\n    10.0-11.7  EtherCAT slave 1")) << detail.toStdString();
  EXPECT_TRUE(detail.contains("10.0-11.7  EtherCAT slave 2")) << detail.toStdString();

  // The keys choose too: the next finding is the unused input A on byte 0.
  findings->setFocus();
  QTest::keyClick(findings, Qt::Key_Down);
  EXPECT_EQ(findings->Row(), 2);
  EXPECT_EQ(findings->Cells(1, 2), "0.0");
  EXPECT_EQ(SelectedBytes(), (std::vector<int>{0}));
  // Back to the conflict with a click on the finding already current after a click elsewhere.
  ClickCell(findings, 1, 1);
  ClickCell(bytes, 1, 1);
  EXPECT_EQ(SelectedBytes(), (std::vector<int>{0}));
  ClickCell(findings, 1, 1);
  EXPECT_EQ(SelectedBytes(), (std::vector<int>{10, 11}));
}

TEST_F(DataArrayWindow, NarrowsToASlaveAndShowsEveryByte) {
  WriteConflict();
  Open();
  ASSERT_EQ(window->CB_Filter->count(), 3);
  EXPECT_EQ(window->CB_Filter->itemText(0), "Every slave and node");
  EXPECT_EQ(window->CB_Filter->itemText(2), "EtherCAT slave 2 \"Acme IO\"");
  window->CB_Filter->setCurrentIndex(2);
  EXPECT_EQ(Bytes(), (std::vector<int>{10, 11}));
  // Slave 2's findings: the conflict it shares with slave 1, and its own unused input.
  ASSERT_EQ(window->ACG_Findings->RowCount(), 1 + 2);
  EXPECT_EQ(window->ACG_Findings->Cells(0, 1), "conflict");
  EXPECT_TRUE(window->ACG_Findings->Cells(2, 2).contains("EtherCAT slave 2")) << window->ACG_Findings->Cells(2, 2).toStdString();

  window->CB_All_Bytes->setChecked(true);
  ASSERT_EQ(window->ACG_Bytes->RowCount(), 1 + 2000);
  EXPECT_EQ(window->ACG_Bytes->Cells(0, 2000), "1999");
  ClickCell(window->ACG_Findings, 1, 1);
  EXPECT_EQ(SelectedBytes(), (std::vector<int>{10, 11}));
  EXPECT_FALSE(RowColour(window->ACG_Bytes, 2).isValid()) << "an unused byte is not coloured";

  // Refresh keeps the choices; a new showing starts over with every item and the bytes in use.
  window->Btn_Refresh->click();
  EXPECT_EQ(window->CB_Filter->currentIndex(), 2);
  EXPECT_TRUE(window->CB_All_Bytes->isChecked());
  window->Btn_Close->click();
  EXPECT_FALSE(window->isVisible());
  Open();
  EXPECT_EQ(window->CB_Filter->currentIndex(), 0);
  EXPECT_EQ(Bytes(), (std::vector<int>{0, 10, 11}));

  // A window of its own, which the main window can come in front of; the program still ends with
  // the main window.
  EXPECT_EQ(window->parentWidget(), nullptr);
  main->close();
  EXPECT_FALSE(window->isVisible());
}

TEST_F(DataArrayWindow, FollowsTheOffsetDialogsOkAndTheActiveConfiguration) {
  // Node 5 with one input byte not placed yet; slave 1's input A at 0.0.
  ASSERT_TRUE(ethercat::WriteEtherCATMaster(project.masterFile(), project.Slaves({{true, {{"0", "0"}}}})).ok());
  ASSERT_TRUE(devicenet::WriteDNetNet(G().DNETM_Net_File, {{"5", "1", "0", ""}}).ok());
  ASSERT_TRUE(devicenet::WriteDefOff(G().DNETM_DefOff_File, MakeDeviceNet({{5, {"None"}, {}}})).ok());
  EXPECT_TRUE(main->Btn_Data_Array->isEnabled());
  Open();
  EXPECT_EQ(Bytes(), (std::vector<int>{0}));

  // The offset dialog places node 5's byte on byte 0 and closes with OK: the window shows the conflict.
  WhenModal([](QWidget* modal) {
    auto* offsets = qobject_cast<app::TFDefOffset*>(modal);
    ASSERT_NE(offsets, nullptr);
    offsets->ACG_ByteIN->SetCells(1, 1, "0");
    offsets->Btn_OK->click();
  });
  {
    ScriptedMessages none;
    main->Btn_DNet_Offset->click();
  }
  ASSERT_TRUE(window->isVisible());
  EXPECT_EQ(window->ACG_Bytes->Cells(1, 1), "conflict");
  EXPECT_TRUE(window->ACG_Bytes->Cells(2, 1).endsWith("DeviceNet node 5 (slave row 1), input byte 0"));

  // A configuration file that cannot be read whole is said, not hidden.
  WriteText(project.masterFile(), "<EtherCAT_Master><broken");
  window->Btn_Refresh->click();
  EXPECT_TRUE(window->L_Problems->isVisibleTo(window));
  EXPECT_FALSE(window->L_Problems->toolTip().isEmpty());

  // No configuration active: the window goes, its button is off.
  G().Project_Dir.clear();
  app::Set_Files();
  main->ShowConfigurationLines();
  main->Refresh_Data_Array();
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(main->Btn_Data_Array->isEnabled());
}

TEST_F(DataArrayWindow, PlaceUnplacedAsksThenSavesAndShowsTheNewPlaces) {
  // One slave, nothing placed: four inputs, two outputs, and the CoE objects stay disabled.
  ASSERT_TRUE(ethercat::WriteEtherCATMaster(project.masterFile(), project.Slaves({{true}})).ok());
  Open();
  EXPECT_EQ(window->ACG_Bytes->RowCount(), 1);
  const std::string before = ReadText(project.masterFile());
  {
    ScriptedMessages boxes;
    boxes.ExpectPrefix(MsgIcon::Question, MsgButtons::YesNo, "Give every unplaced EtherCAT entry", MsgAnswer::No);
    window->Btn_Place->click();
  }
  EXPECT_EQ(ReadText(project.masterFile()), before) << "No: nothing saved";
  {
    ScriptedMessages boxes;
    boxes.ExpectPrefix(MsgIcon::Question, MsgButtons::YesNo, "Give every unplaced EtherCAT entry", MsgAnswer::Yes);
    boxes.Expect(MsgIcon::Information, "6 item(s) placed, 0 not placed.\n\nThe EtherCAT configuration was saved.");
    window->Btn_Place->click();
  }
  // A and B packed into byte 0, W on 1-2, D on 3-6; output Q takes a free bit of byte 0, O bytes 7-8.
  EXPECT_EQ(Bytes(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(window->ACG_Bytes->Cells(3, 1), ".2 EtherCAT slave 1 \"Acme IO\", output row 1 \"Acme IO_Out_Q\"");
  const Loaded<ethercat::DevList> saved = ethercat::Load_Configuration(project.dir());
  ASSERT_TRUE(saved.problems.empty());
  EXPECT_EQ(saved.value[0]->PD_In_List[0]->Entry_List[1].Position, "0");
  EXPECT_EQ(saved.value[0]->PD_In_List[0]->Entry_List[1].StartBit, "1");
}

TEST(DataArrayWindowPlace, StandsBesideTheMainWindowWhereTheScreenHasRoom) {
  const QRect main(300, 200, 700, 500);  // the main window's frame
  const QSize size(910, 710);
  const struct {
    const char* name;
    QRect screen;
    QPoint at;
  } cases[] = {
      {"right of it", QRect(0, 0, 1920, 1080), QPoint(1008, 200)},
      {"left of it when the right has no room", QRect(0, 0, 1250, 1080).translated(-1000, 0), QPoint(-618, 200)},
      {"as far right as the screen allows, over it", QRect(0, 0, 1280, 1024), QPoint(370, 200)},
      {"moved up to end on the screen", QRect(0, 0, 1920, 800), QPoint(1008, 90)},
      {"its top on the screen when it is taller", QRect(0, 0, 1920, 600), QPoint(1008, 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(app::PlaceBeside(c.screen, main, size), c.at) << c.name;
}

}  // namespace
}  // namespace swt::testing
