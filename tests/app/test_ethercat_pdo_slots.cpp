// The PDO mapping dialog, its insert dialog and the slot dialog, driven through their controls on a
// small prepared slave (offscreen).

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "GuiTestSupport.h"
#include "Shell.h"
#include "UEtherCATMaster.h"
#include "UEtherCATMaster_PDO_Map_Insert.h"
#include "UEtherCATMaster_PDO_Mapping.h"
#include "UEtherCATMaster_Slots.h"
#include "core/EsiTestSupport.h"
#include "core/EtherCATTestSupport.h"
#include "ethercat/EtherCATMasterFile.h"

namespace swt::app {
namespace {

using testing::ClickCell;
using testing::ColumnTexts;

using testing::ScriptedMessages;
using testing::WhenModal;

QString T(int i) { return QString::fromStdString(TextTable::BuiltIn(i)); }

std::string Entry(const std::string& index, const std::string& sub, const std::string& name,
                  const std::string& attrs = "") {
  return "<Entry" + attrs + "><Index>" + index + "</Index><SubIndex>" + sub + "</SubIndex><BitLen>16</BitLen><Name>" +
         name + "</Name><DataType>UINT</DataType></Entry>";
}

std::string Pdo(const std::string& kind, const std::string& attrs, const std::string& index, const std::string& name,
                const std::string& body) {
  return "<" + kind + " " + attrs + "><Index>" + index + "</Index><Name>" + name + "</Name>" + body + "</" + kind + ">";
}

std::string Module(const std::string& ident, const std::string& name, const std::string& body) {
  return "<Module><Type ModuleIdent=\"" + ident + "\" ModuleClass=\"IO\">T</Type><Name>" + name + "</Name>" + body +
         "</Module>";
}

// PDO rows: 1 Status (selected, excludes Extra; a fixed entry), 2 Extra, 3 Fixed (a fixed PDO),
// 4 Control (an RxPDO, selected). Two input objects to add. Slots: "Chan" with 2 instances (at
// least 2 filled, holding "Ten" by default) offering Ten and Twenty, "Ext" with one empty instance.
const std::string kDoc = testing::DeviceDoc(
    Pdo("TxPdo", R"(Sm="3")", "#x1a00", "Status",
        "<Exclude>#x1a01</Exclude>" + Entry("#x6000", "1", "Value", R"( Fixed="1")") + Entry("#x6000", "2", "State")) +
        Pdo("TxPdo", "", "#x1a01", "Extra", Entry("#x6010", "1", "Counter")) +
        Pdo("TxPdo", R"(Fixed="1")", "#x1a02", "Fixed", Entry("#x6020", "1", "Locked")) +
        Pdo("RxPdo", R"(Sm="2")", "#x1600", "Control", Entry("#x7000", "1", "Output")) +
        R"(<Slots SlotPdoIncrement="1" SlotIndexIncrement="16">
          <Slot MinInstances="2" MaxInstances="2"><Name>Chan</Name><ModuleIdent Default="1">#x10</ModuleIdent>
            <ModuleIdent>#x20</ModuleIdent></Slot>
          <Slot MaxInstances="1"><Name>Ext</Name><ModuleClass><Class>IO</Class></ModuleClass></Slot></Slots>
        <Profile><Dictionary><DataTypes><DataType><Name>UINT</Name><BitSize>16</BitSize></DataType></DataTypes><Objects>
          <Object><Index>#x6000</Index><Name>Mapped</Name><Type>UINT</Type><Flags><PdoMapping>T</PdoMapping></Flags></Object>
          <Object><Index>#x6100</Index><Name>Speed</Name><Type>UINT</Type><Flags><PdoMapping>T</PdoMapping></Flags></Object>
          <Object><Index>#x6200</Index><Name>Torque</Name><Type>UINT</Type><Flags><PdoMapping>T</PdoMapping></Flags></Object>
        </Objects></Dictionary></Profile>)",
    Module("#x10", "Ten", Pdo("TxPdo", R"(Sm="3")", "#x1a80", "In", Entry("#x6800", "1", "V"))) +
        Module("#x20", "Twenty", Pdo("TxPdo", R"(Sm="3")", "#x1a80", "In", Entry("#x6800", "1", "W"))));

// A dialog shown, and shown as the active window (for what keys and focus need).
void Show(QDialog& d) {
  d.show();
  QApplication::processEvents();
}
void ShowActive(QDialog& d) {
  d.show();
  d.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  QApplication::processEvents();
}

class PdoAndSlotDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    G().LangStrings = TextTable();
    slave_ = testing::Prepared(kDoc);
    ASSERT_TRUE(slave_.status.ok());
  }

  TESI_File& Slave() { return *slave_.slave; }

  static QStringList Row(const TGrid* t, int r) {
    QStringList out;
    for (int c = 0; c < t->ColCount(); ++c) out << t->Cells(c, r);
    return out;
  }

  testing::Decoded slave_;
};

TEST_F(PdoAndSlotDialogs, TheMappingDialogsLook) {
  TFEtherCATMaster_PDO_Mapping d;
  EXPECT_EQ(d.size(), QSize(960, 337));
  EXPECT_EQ(d.windowTitle(), "EtherCAT Master - PDO Map");
  EXPECT_EQ(d.Btn_AddPDO->text(), "Add PDO");
  EXPECT_EQ(d.Btn_AddPDO->toolTip(), T(5707));
  EXPECT_EQ(d.Btn_DeletePDO->text(), "Remove PDO");
  EXPECT_EQ(d.Btn_DeletePDO->toolTip(), T(5709));
  EXPECT_EQ(d.Btn_OK->toolTip(), T(5703));
  EXPECT_EQ(d.Btn_Cancel->toolTip(), T(5705));
  EXPECT_EQ(d.ECATM_PDO_Map_List.size(), 4);
  EXPECT_EQ(d.ECATM_PDO_Entry_List.back(), T(5727));
  EXPECT_EQ(Row(d.ACG_PDO_Map, 0), (QStringList{"Selected", "Name", "I/O", "Editable"}));
  EXPECT_EQ(Row(d.ACG_Desc_PDO, 0), (QStringList{"Name", "Index", "SubIndex", "BitLen", "Data Type"}));
  // The descriptions are no hints.
  EXPECT_EQ(d.ACG_PDO_Map->HeaderHint(1), "");

  TFEtherCATMaster_PDO_Map_Insert& insert = *d.FEtherCATMaster_PDO_Map_Insert;
  EXPECT_EQ(insert.size(), QSize(660, 337));
  EXPECT_EQ(insert.windowTitle(), "EtherCAT Master - Insert PDO Entry");
  EXPECT_EQ(insert.Btn_OK->toolTip(), T(5803));
  EXPECT_EQ(insert.Btn_Cancel->toolTip(), T(5805));
  EXPECT_EQ(insert.ACG_Hint.size(), 5);
  EXPECT_EQ(Row(insert.ACG_PDO_Insert, 0), (QStringList{"Name", "Index", "SubIndex", "BitLen", "Data Type"}));
}

TEST_F(PdoAndSlotDialogs, MappingSelectRefuseAddRemoveAndOk) {
  TFEtherCATMaster_PDO_Mapping d;
  d.Device = &Slave();
  Show(d);
  EXPECT_EQ(ColumnTexts(d.ACG_PDO_Map, 0), (QStringList{"Y", "N", "N", "Y"}));
  EXPECT_EQ(ColumnTexts(d.ACG_PDO_Map, 1), (QStringList{"Status", "Extra", "Fixed", "Control"}));
  EXPECT_EQ(ColumnTexts(d.ACG_PDO_Map, 2), (QStringList{"Input", "Input", "Input", "Output"}));
  EXPECT_EQ(ColumnTexts(d.ACG_PDO_Map, 3), (QStringList{"True", "True", "False", "True"}));
  // The first PDO is current, with its entries.
  EXPECT_EQ(d.ACG_PDO_Map->Row(), 1);
  EXPECT_EQ(ColumnTexts(d.ACG_Desc_PDO, 0), (QStringList{"Value", "State"}));
  EXPECT_TRUE(d.Btn_AddPDO->isEnabled());
  EXPECT_TRUE(d.Btn_DeletePDO->isEnabled());

  // A fixed PDO: its entries, both buttons disabled.
  ClickCell(d.ACG_PDO_Map, 1, 3);
  EXPECT_EQ(ColumnTexts(d.ACG_Desc_PDO, 0), QStringList{"Locked"});
  EXPECT_FALSE(d.Btn_AddPDO->isEnabled());
  EXPECT_FALSE(d.Btn_DeletePDO->isEnabled());

  // "Extra" is excluded by the selected "Status": refused, its box back to "N".
  {
    ScriptedMessages boxes;
    boxes.Expect(MsgIcon::Error, T(5728));
    ClickCell(d.ACG_PDO_Map, 0, 2);
  }
  EXPECT_EQ(d.ACG_PDO_Map->Cells(0, 2), "N");
  EXPECT_EQ(d.ACG_Desc_PDO->Cells(0, 1), "Counter");  // the click showed its entries
  EXPECT_TRUE(d.Btn_AddPDO->isEnabled());

  // Adding to "Status": the insert dialog offers what is not mapped yet; the second is taken.
  ClickCell(d.ACG_PDO_Map, 1, 1);
  EXPECT_EQ(ColumnTexts(d.ACG_Desc_PDO, 0), (QStringList{"Value", "State"}));
  QStringList offered;
  WhenModal([&](QWidget* modal) {
    auto* insert = qobject_cast<TFEtherCATMaster_PDO_Map_Insert*>(modal);
    ASSERT_NE(insert, nullptr);
    offered = ColumnTexts(insert->ACG_PDO_Insert, 0);
    ClickCell(insert->ACG_PDO_Insert, 1, 2);
    insert->Btn_OK->click();
  });
  d.Btn_AddPDO->click();
  EXPECT_EQ(offered, (QStringList{"Mapped", "Speed", "Torque"}));
  EXPECT_EQ(ColumnTexts(d.ACG_Desc_PDO, 0), (QStringList{"Value", "State", "Speed"}));
  EXPECT_EQ(Row(d.ACG_Desc_PDO, 3), (QStringList{"Speed", "#x6100", "0", "16", "UINT"}));

  // Cancel in the insert dialog adds nothing.
  WhenModal([](QWidget* modal) { qobject_cast<TFEtherCATMaster_PDO_Map_Insert*>(modal)->Btn_Cancel->click(); });
  d.Btn_AddPDO->click();
  EXPECT_EQ(d.ACG_Desc_PDO->RowCount(), 4);

  // Removing: the fixed entry stays, the others go.
  ClickCell(d.ACG_Desc_PDO, 0, 1);
  d.Btn_DeletePDO->click();
  EXPECT_EQ(ColumnTexts(d.ACG_Desc_PDO, 0), (QStringList{"Value", "State", "Speed"}));
  ClickCell(d.ACG_Desc_PDO, 0, 2);
  d.Btn_DeletePDO->click();
  EXPECT_EQ(ColumnTexts(d.ACG_Desc_PDO, 0), (QStringList{"Value", "Speed"}));

  // Deselecting the RxPDO by the keyboard.
  d.ACG_PDO_Map->setFocus();
  d.ACG_PDO_Map->SetCurrentCell(0, 4);
  QTest::keyClick(d.ACG_PDO_Map, Qt::Key_Space);
  EXPECT_EQ(d.ACG_PDO_Map->Cells(0, 4), "N");
  EXPECT_EQ(ColumnTexts(d.ACG_Desc_PDO, 0), QStringList{"Output"});

  // Nothing reaches the slave before OK and Commit.
  EXPECT_TRUE(Slave().PDO_Mapping.Rx[0].PDO_Map_Select);
  d.Btn_OK->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_TRUE(d.Commit());
  EXPECT_FALSE(Slave().PDO_Mapping.Rx[0].PDO_Map_Select);
  EXPECT_TRUE(Slave().PD_Out_List.empty());
  ASSERT_EQ(Slave().PD_In_List.size(), 1u);
  EXPECT_EQ(Slave().PD_In_List[0]->Entry_List.size(), 2u);
  EXPECT_EQ(Slave().PD_In_List[0]->Entry_List[1].Name, "Speed");
  EXPECT_EQ(d.Edit(), nullptr);
}

// "Remove PDO" and "Add PDO" keep the keyboard focus: refreshing the entries disabled them for a
// moment, the focus went on to OK, and the next Space closed the dialog with OK.
TEST_F(PdoAndSlotDialogs, TheEntryButtonsKeepTheFocusSoTheNextSpaceActsAgain) {
  TFEtherCATMaster_PDO_Mapping d;
  d.Device = &Slave();
  ShowActive(d);
  ClickCell(d.ACG_PDO_Map, 1, 1);  // "Status": Value (fixed), State
  WhenModal([](QWidget* modal) {
    auto* insert = qobject_cast<TFEtherCATMaster_PDO_Map_Insert*>(modal);
    ASSERT_NE(insert, nullptr);
    insert->Btn_OK->click();  // "Mapped"
  });
  // The window's own focus widget: the one that takes the keys when the window is active.
  d.Btn_AddPDO->setFocus();
  QTest::keyClick(d.focusWidget(), Qt::Key_Space);
  EXPECT_EQ(d.focusWidget(), d.Btn_AddPDO);
  EXPECT_EQ(ColumnTexts(d.ACG_Desc_PDO, 0), (QStringList{"Value", "State", "Mapped"}));

  d.ACG_Desc_PDO->SelectRow(2);
  d.Btn_DeletePDO->setFocus();
  QTest::keyClick(d.focusWidget(), Qt::Key_Space);
  EXPECT_EQ(ColumnTexts(d.ACG_Desc_PDO, 0), (QStringList{"Value", "Mapped"}));
  EXPECT_EQ(d.focusWidget(), d.Btn_DeletePDO);
  QTest::keyClick(d.focusWidget(), Qt::Key_Space);  // the entry that took its place
  EXPECT_EQ(ColumnTexts(d.ACG_Desc_PDO, 0), QStringList{"Value"});
  EXPECT_TRUE(d.isVisible());
  EXPECT_NE(d.result(), QDialog::Accepted);
  d.reject();
}

TEST_F(PdoAndSlotDialogs, MappingCancelLeavesTheSlave) {
  const TPdoMapping before = Slave().PDO_Mapping;
  TFEtherCATMaster_PDO_Mapping d;
  d.Device = &Slave();
  Show(d);
  ClickCell(d.ACG_PDO_Map, 0, 1);  // deselected
  EXPECT_EQ(d.ACG_PDO_Map->Cells(0, 1), "N");
  d.Btn_Cancel->click();
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_FALSE(d.Commit());
  EXPECT_EQ(Slave().PDO_Mapping, before);
  // The next showing starts from the slave again.
  Show(d);
  EXPECT_EQ(d.ACG_PDO_Map->Cells(0, 1), "Y");
  d.reject();
}

TEST_F(PdoAndSlotDialogs, TheSlotDialogsLook) {
  TFEtherCATMaster_Slots d;
  EXPECT_EQ(d.size(), QSize(1160, 337));
  EXPECT_EQ(d.windowTitle(), "EtherCAT Master - Configuration Slots");
  EXPECT_EQ(d.L_Slots->text(), "List of available Slots");
  EXPECT_EQ(d.L_Modules->text(), "List of  available Module for the Selected Slot");
  EXPECT_EQ(d.Btn_SelectModule->text(), "Select Module");
  EXPECT_EQ(d.Btn_SelectModule->toolTip(), T(5607));
  EXPECT_EQ(d.Btn_ClestSlot->text(), "Clear Slot");
  EXPECT_EQ(d.Btn_ClestSlot->toolTip(), T(5609));
  EXPECT_EQ(d.Btn_OK->toolTip(), T(5603));
  EXPECT_EQ(d.Btn_Cancel->toolTip(), T(5605));
  EXPECT_EQ(Row(d.ACG_Slots, 0), (QStringList{"Slot", "Module Selected", "Module Ident", "Module Class"}));
  EXPECT_EQ(Row(d.ACG_Modules, 0), (QStringList{"Module", "Name", "Module Ident", "Module Class"}));
  // A language switch keeps the headers without a text number.
  d.Set_Lang();
  EXPECT_EQ(d.ACG_Modules->Cells(2, 0), "Module Ident");
}

TEST_F(PdoAndSlotDialogs, SlotsSelectClearMinimumAndOk) {
  TFEtherCATMaster_Slots d;
  d.ESIFile = &Slave();
  Show(d);
  EXPECT_EQ(Row(d.ACG_Slots, 1), (QStringList{"Chan_0", "Ten", "#x10", "IO"}));
  EXPECT_EQ(Row(d.ACG_Slots, 3), (QStringList{"Ext", "", "", ""}));
  // The first instance is current, its modules offered.
  EXPECT_EQ(ColumnTexts(d.ACG_Modules, 1), (QStringList{"Ten", "Twenty"}));
  EXPECT_EQ(ColumnTexts(d.ACG_Modules, 0), (QStringList{"1", "2"}));

  // Twenty into Chan_1.
  ClickCell(d.ACG_Slots, 0, 2);
  ClickCell(d.ACG_Modules, 1, 2);
  d.Btn_SelectModule->click();
  EXPECT_EQ(Row(d.ACG_Slots, 2), (QStringList{"Chan_1", "Twenty", "#x20", "IO"}));
  EXPECT_EQ(d.ACG_Slots->Row(), 2);

  // Chan_0 emptied: the minimum of 2 refuses OK and the dialog stays with the choices.
  ClickCell(d.ACG_Slots, 0, 1);
  d.Btn_ClestSlot->click();
  EXPECT_EQ(Row(d.ACG_Slots, 1), (QStringList{"Chan_0", "", "", ""}));
  {
    ScriptedMessages boxes;
    boxes.Expect(MsgIcon::Error, "Error!! the Minimun Modules selected mus be 2");
    d.Btn_OK->click();
  }
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(Row(d.ACG_Slots, 2), (QStringList{"Chan_1", "Twenty", "#x20", "IO"}));

  // Ext by class, by the keyboard; then OK passes.
  d.ACG_Slots->setFocus();
  QTest::keyClick(d.ACG_Slots, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(d.ACG_Slots->Row(), 3);
  EXPECT_EQ(ColumnTexts(d.ACG_Modules, 1), (QStringList{"Ten", "Twenty"}));
  d.Btn_SelectModule->click();
  ClickCell(d.ACG_Slots, 0, 1);
  d.Btn_SelectModule->click();
  EXPECT_EQ(ColumnTexts(d.ACG_Slots, 1), (QStringList{"Ten", "Twenty", "Ten"}));
  // The slave is untouched until Apply.
  EXPECT_EQ(Slave().Slots_List[0].Select_Module[1].Name, "Ten");
  d.Btn_OK->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_TRUE(d.Apply());
  EXPECT_EQ(Slave().Slots_List[0].Select_Module[1].Name, "Twenty");
  EXPECT_EQ(Slave().Slots_List[1].Select_Module[0].ModuleIdent, "#x10");
  EXPECT_EQ(Slave().PD_In_Slot_List.size(), 3u);
}

TEST_F(PdoAndSlotDialogs, SlotsCancelLeavesTheSlave) {
  TFEtherCATMaster_Slots d;
  d.ESIFile = &Slave();
  Show(d);
  ClickCell(d.ACG_Slots, 0, 1);
  d.Btn_ClestSlot->click();
  d.Btn_Cancel->click();
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_FALSE(d.Apply());
  EXPECT_EQ(Slave().Slots_List[0].Select_Module[0].Name, "Ten");
  Show(d);
  EXPECT_EQ(Row(d.ACG_Slots, 1), (QStringList{"Chan_0", "Ten", "#x10", "IO"}));
  d.reject();
}


// The keyboard alone: Tab goes on from the tables to the buttons, and Enter or a double click on an
// object of the insert dialog takes it, on a module puts it into the instance. Neither table took
// Enter or a double click, and Tab never left a table: nothing could be chosen without the mouse.
TEST_F(PdoAndSlotDialogs, TheKeyboardAloneAddsObjectsAndChoosesModules) {
  auto key = [](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), k, mods);
  };
  auto focused = [] { return QApplication::focusWidget(); };
  // The view's double click on a row (the offscreen platform does not turn QTest's double click on
  // these whole-row tables into one; on a real display it is tried with the mouse).
  auto doubleClick = [](TGrid* t, int row) {
    t->SelectRow(row);
    emit t->doubleClicked(t->model()->index(row - 1, 1));
  };

  TFEtherCATMaster_PDO_Mapping d;
  d.Device = &Slave();
  ShowActive(d);
  d.ACG_PDO_Map->setFocus();
  key(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(focused(), d.ACG_Desc_PDO);
  key(Qt::Key_Tab);
  EXPECT_EQ(focused(), d.Btn_AddPDO);
  QStringList offered;
  WhenModal([&](QWidget* modal) {
    auto* insert = qobject_cast<TFEtherCATMaster_PDO_Map_Insert*>(modal);
    ASSERT_NE(insert, nullptr);
    offered = ColumnTexts(insert->ACG_PDO_Insert, 0);
    QTest::keyClick(insert->ACG_PDO_Insert, Qt::Key_Down);
    QTest::keyClick(insert->ACG_PDO_Insert, Qt::Key_Return);
    if (insert->isVisible()) insert->reject();
  });
  key(Qt::Key_Space);
  EXPECT_EQ(offered, (QStringList{"Mapped", "Speed", "Torque"}));
  EXPECT_EQ(ColumnTexts(d.ACG_Desc_PDO, 0), (QStringList{"Value", "State", "Speed"}));
  WhenModal([&](QWidget* modal) {
    auto* insert = qobject_cast<TFEtherCATMaster_PDO_Map_Insert*>(modal);
    ASSERT_NE(insert, nullptr);
    doubleClick(insert->ACG_PDO_Insert, 3);
    if (insert->isVisible()) insert->reject();
  });
  d.Btn_AddPDO->click();
  EXPECT_EQ(ColumnTexts(d.ACG_Desc_PDO, 0), (QStringList{"Value", "State", "Speed", "Torque"}));
  d.reject();

  TFEtherCATMaster_Slots s;
  s.ESIFile = &Slave();
  ShowActive(s);
  s.ACG_Slots->setFocus();
  key(Qt::Key_Down);  // Chan_1
  key(Qt::Key_Tab);
  EXPECT_EQ(focused(), s.Btn_SelectModule);
  key(Qt::Key_Tab);
  key(Qt::Key_Tab);
  EXPECT_EQ(focused(), s.ACG_Modules);
  key(Qt::Key_Down);  // Twenty
  key(Qt::Key_Return);
  EXPECT_EQ(Row(s.ACG_Slots, 2), (QStringList{"Chan_1", "Twenty", "#x20", "IO"}));
  EXPECT_TRUE(s.isVisible());
  doubleClick(s.ACG_Modules, 1);
  EXPECT_EQ(Row(s.ACG_Slots, 2), (QStringList{"Chan_1", "Ten", "#x10", "IO"}));
  key(Qt::Key_Tab);
  EXPECT_EQ(focused(), s.Btn_OK);
  key(Qt::Key_Space);
  EXPECT_EQ(s.result(), QDialog::Accepted);
}

// ---- From the EtherCAT master dialog -----------------------------------------------------------

// The EtherCAT master dialog over one slave of the test configuration (device 0: a fixed TxPDO
// "Status", a TxPDO "Extra" without Sm, an RxPDO; slots "Channel" holding "Analog In" by default
// and "Extension", empty). The slave is disabled, so OK saves whatever places are empty.
class FromTheMasterDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    Globals& g = G();
    g.LangStrings = TextTable();
    g.Project_Name = "Plant";
    g.Project_Dir = project_.dir();
    Set_Files();
    ethercat::DevList list;
    list.push_back(project_.Slave(0));
    list.back()->Enable = false;
    ASSERT_TRUE(ethercat::WriteEtherCATMaster(G().EtherCAT_Master_File, list).ok());
  }
  void TearDown() override {
    G().Project_Dir.clear();
    G().Project_Name.clear();
    Set_Files();
  }

  testing::ProjectFolder project_;
};

TEST_F(FromTheMasterDialog, TheChoicesAreSavedAndComeBack) {
  TFEtherCATMaster d;
  ShowActive(d);
  ClickCell(d.EtherCAT_Devices, 3, 1);
  TGrid* in = d.ACG_EtherCATM_PD_Input;
  TGrid* out = d.ACG_EtherCATM_PD_Output;
  // Places: the first device entry and every slot entry.
  ASSERT_EQ(in->RowCount(), 1 + 2 + 3);
  for (int r : {1, 3, 4, 5}) in->SetCells(ethercat::col::kPosition, r, QString::number(10 + r));

  // "Extra" selected, with the first object on offer added to it.
  WhenModal([](QWidget* modal) {
    auto* map = qobject_cast<TFEtherCATMaster_PDO_Mapping*>(modal);
    ASSERT_NE(map, nullptr);
    ClickCell(map->ACG_PDO_Map, 0, 2);
    ASSERT_EQ(map->ACG_PDO_Map->Cells(0, 2), "Y");
    WhenModal([](QWidget* insert) {
      auto* i = qobject_cast<TFEtherCATMaster_PDO_Map_Insert*>(insert);
      ASSERT_NE(i, nullptr);
      i->Btn_OK->click();
    });
    map->Btn_AddPDO->click();
    map->Btn_OK->click();
  });
  d.Btn_PDO_Mapping_EtherCAT_Slave->click();
  // The device's entries come again without places; the slot entries keep theirs.
  EXPECT_EQ(ColumnTexts(in, ethercat::col::kPosition), (QStringList{"", "", "", "", "13", "14", "15"}));

  // "Digital Out" into the first "Extension" instance; "Channel_1" emptied.
  WhenModal([](QWidget* modal) {
    auto* slotDialog = qobject_cast<TFEtherCATMaster_Slots*>(modal);
    ASSERT_NE(slotDialog, nullptr);
    ClickCell(slotDialog->ACG_Slots, 0, 4);
    ClickCell(slotDialog->ACG_Modules, 1, 1);
    slotDialog->Btn_SelectModule->click();
    ClickCell(slotDialog->ACG_Slots, 0, 2);
    slotDialog->Btn_ClestSlot->click();
    slotDialog->Btn_OK->click();
  });
  d.Btn_Slots_Conf_EtherCAT_Slave->click();
  EXPECT_EQ(ColumnTexts(in, ethercat::col::kPosition), (QStringList{"", "", "", "", "13", "15"}));
  d.PC_Process_Data->setCurrentWidget(d.TS_Process_Data_Output);
  QApplication::processEvents();
  EXPECT_EQ(out->RowCount(), 1 + 2);
  ASSERT_EQ(d.DevList.at(0)->PD_Out_Slot_List.size(), 1u);
  EXPECT_EQ(d.DevList[0]->PD_Out_Slot_List[0]->Entry_List.at(0).Position, "");

  const TPdoMapping mapping = d.DevList.at(0)->PDO_Mapping;
  d.Btn_OK->click();
  ASSERT_EQ(d.result(), QDialog::Accepted);

  // Opened again: the same mapping, modules and places, in the dialogs too.
  ShowActive(d);
  ClickCell(d.EtherCAT_Devices, 3, 1);
  ASSERT_EQ(d.DevList.size(), 1u);
  EXPECT_EQ(d.DevList[0]->PDO_Mapping, mapping);
  d.PC_Process_Data->setCurrentWidget(d.TS_Process_Data_Input);
  QApplication::processEvents();
  EXPECT_EQ(ColumnTexts(in, ethercat::col::kPosition), (QStringList{"", "", "", "", "13", "15"}));
  QStringList selected, slotModules;
  WhenModal([&](QWidget* modal) {
    auto* map = qobject_cast<TFEtherCATMaster_PDO_Mapping*>(modal);
    selected = ColumnTexts(map->ACG_PDO_Map, 0);
    map->Btn_Cancel->click();
  });
  d.Btn_PDO_Mapping_EtherCAT_Slave->click();
  EXPECT_EQ(selected, (QStringList{"Y", "Y", "Y"}));
  // A double click on the slave table opens the slots.
  WhenModal([&](QWidget* modal) {
    auto* slotDialog = qobject_cast<TFEtherCATMaster_Slots*>(modal);
    slotModules = ColumnTexts(slotDialog->ACG_Slots, 1);
    slotDialog->Btn_Cancel->click();
  });
  const QRect cell = d.EtherCAT_Devices->visualRect(d.EtherCAT_Devices->model()->index(0, 3));
  QTest::mouseDClick(d.EtherCAT_Devices->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(slotModules, (QStringList{"Analog In", "", "Analog In", "Digital Out", "", ""}));
  d.reject();
}

}  // namespace
}  // namespace swt::app
