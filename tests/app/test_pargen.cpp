/*
 * Tests TFParGen, the communication-settings dialog: showing it loads the project's ParGen.xml
 * into its controls, OK checks the controls and writes them back, and Cancel asks before
 * discarding changes. The ParGenDialog fixture points the shared project folder at a TempDir and
 * calls Set_Files, so G().ParGen_File resolves inside it; teardown clears both again. Expected
 * files are built with ParGenXml from a ParGen map keyed by ParGenValue, so the comparisons follow
 * the writer's own format. Message boxes are scripted in order with ScriptedMessages, and
 * focus-sensitive tests show the dialog with Show so keystrokes reach it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "GuiTestSupport.h"
#include "Shell.h"
#include "UFabbroFirmWare.h"
#include "UParGen.h"
#include "pargen/ParGen.h"

namespace swt::testing {
namespace {

namespace fs = std::filesystem;
using app::G;
using app::TFParGen;
using V = ParGenValue;

class ParGenDialog : public ::testing::Test {
 protected:
  // The language table is reset to a fresh TextTable, and Set_Files recomputes the file paths from
  // the new Project_Dir.
  void SetUp() override {
    G().LangStrings = TextTable();
    G().Project_Dir = project.path();
    app::Set_Files();
  }
  void TearDown() override {
    // Clearing the folder and recomputing the paths leaves no active project for the next test.
    G().Project_Dir.clear();
    app::Set_Files();
  }

  // Shows the dialog (which loads the file) and makes it the active window, so focus moves.
  void Show(TFParGen& d) {
    // Showing loads the file; activating the window and waiting for it lets setFocus and simulated
    // keys take effect.
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  }

  // The path Set_Files derived from the fixture's project folder.
  fs::path File() const { return G().ParGen_File; }

  // A fixture member, so the folder exists before SetUp uses its path and is removed after
  // TearDown.
  TempDir project;
};

// Collects the edits of the E_Ethernet_IP, _SM and _GAT groups in that order; together with
// CB_Ethernet_En_GAT they are the controls the DHCP-for-cable box switches.
std::vector<QLineEdit*> AddressEdits(const TFParGen& d) {
  std::vector<QLineEdit*> edits;
  for (const auto* group : {&d.E_Ethernet_IP, &d.E_Ethernet_SM, &d.E_Ethernet_GAT})
    edits.insert(edits.end(), group->begin(), group->end());
  return edits;
}

TEST_F(ParGenDialog, HasEveryControlWithItsTextsAndTheFixedWidth) {
  TFParGen d;
  const char* names[] = {
      "P_Title", "L_SW_Code", "L_SW_Desc", "P_Button", "Btn_OK", "Btn_Cancel", "CP_Ethernet_Connection",
      "CP_EtherCAT_Master", "CP_DeviceNet_Master", "CP_Ethernet", "CP_PLC", "E_EthConn_Device_Name",
      "CB_EthConn_En_DHCP_Cable", "CB_EthConn_En_DHCP_WiFi", "CB_EthConn_Enable_DNS", "E_EthConn_Pri_DNS_IP1",
      "E_EthConn_Pri_DNS_IP4", "E_EthConn_Sec_DNS_IP1", "E_EthConn_Sec_DNS_IP4",
      "CB_EtherCAT_Master_Clear_Data_On_Fault", "CB_EtherCAT_Master_Auto_Reset_On_Fails",
      "E_DeviceNet_Master_IDDevice", "CB_DeviceNet_Master_Baudrate", "E_Ethernet_IP1", "E_Ethernet_IP4",
      "E_Ethernet_SM1", "E_Ethernet_SM4", "CB_Ethernet_En_GAT", "E_Ethernet_GAT1", "E_Ethernet_GAT4",
      "E_Ethernet_TCP_Port", "E_Ethernet_UDP_Port", "CB_PLC_Enable", "CB_PLC_Type", "L_PLC_Diownload"};
  // Every listed object name must belong to a child of the dialog.
  for (const char* name : names) EXPECT_NE(d.findChild<QWidget*>(name), nullptr) << name;

  EXPECT_EQ(d.windowTitle(), "Set Communication");
  EXPECT_EQ(d.Title.L_SW_Code->text(), "SWT4K20");
  EXPECT_EQ(d.Title.L_SW_Desc->text(), "Set Communication Setting");
  EXPECT_EQ(d.Buttons.Btn_OK->toolTip(), "Confirm and Save the current configuration");
  EXPECT_EQ(d.Buttons.Btn_Cancel->toolTip(), "Exit and Discard the current configuration");
  const std::pair<app::TCategoryPanel*, const char*> captions[] = {
      {d.CP_Ethernet_Connection, "1. Ethernet Connection"}, {d.CP_EtherCAT_Master, "2. EtherCAT Master"},
      {d.CP_DeviceNet_Master, "3. DeviceNet Master"},       {d.CP_Ethernet, "4. Ethernet"},
      {d.CP_PLC, "5. PLC"}};
  for (const auto& [panel, caption] : captions) {
    EXPECT_EQ(panel->Caption(), caption);
    EXPECT_TRUE(panel->isVisibleTo(&d)) << caption;
  }
  EXPECT_EQ(d.CB_EthConn_En_DHCP_Cable->text(), "Obtain an IP Address Automatically (DHCP for Cable Connection)");
  EXPECT_EQ(d.CB_EthConn_Enable_DNS->toolTip(), "Enable the use of the Primary and Secondary DNS Servers");
  // The fourth secondary DNS edit takes its tooltip from entry 424 of the language table.
  EXPECT_EQ(d.E_EthConn_Sec_DNS_IP[3]->toolTip(), G().LangStrings[424].c_str());
  EXPECT_EQ(d.E_Ethernet_GAT[0]->toolTip(), "Insert the first byte of the Gateway address");
  EXPECT_EQ(d.L_DeviceNet_Master_IDDevice->text(), "ID Device");
  EXPECT_EQ(d.CB_PLC_Enable->text(), "Enable PLC");
  EXPECT_EQ(d.L_PLC_Diownload->text(), "Press Here to Download PLC Software");
  // Typing in the device name is bounded to 31 characters.
  EXPECT_EQ(d.E_EthConn_Device_Name->maxLength(), 31);

  QStringList baud, plc;
  for (int i = 0; i < d.CB_DeviceNet_Master_Baudrate->count(); ++i) baud << d.CB_DeviceNet_Master_Baudrate->itemText(i);
  for (int i = 0; i < d.CB_PLC_Type->count(); ++i) plc << d.CB_PLC_Type->itemText(i);
  EXPECT_EQ(baud, QStringList({"125K", "250K", "500K"}));
  EXPECT_EQ(plc, QStringList({"Local", "Remote", "Local + Remote"}));
  EXPECT_FALSE(d.CB_DeviceNet_Master_Baudrate->isEditable());

  // The TCP and UDP port edits exist but are hidden.
  for (QWidget* hidden : {static_cast<QWidget*>(d.E_Ethernet_TCP_Port), static_cast<QWidget*>(d.E_Ethernet_UDP_Port)})
    EXPECT_FALSE(hidden->isVisibleTo(&d));

  // Panel positions are only laid out once the dialog is shown.
  Show(d);
  int bottom = 0;
  // Each panel must start where the previous one ended, the first at y 0, so the sections stack
  // without gaps or overlaps.
  for (const auto& [panel, caption] : captions) {
    EXPECT_EQ(panel->y(), bottom) << caption;  // stacked in order, each below the one before
    bottom = panel->y() + panel->height();
  }
  // The width is fixed at 460, while a resize still changes the height: asking for 600 by 400
  // gives 460 by 400.
  EXPECT_EQ(d.width(), 460);
  EXPECT_EQ(d.height(), 700);
  d.resize(600, 400);
  EXPECT_EQ(d.width(), 460);
  EXPECT_EQ(d.height(), 400);
  d.reject();
}

TEST_F(ParGenDialog, SectionsHoldTheirControlsWithoutOverlapsAndCollapse) {
  TFParGen d;
  // Tall enough that the section checks are not affected by scrolling.
  d.resize(460, 900);
  Show(d);
  for (app::TCategoryPanel* panel :
       {d.CP_Ethernet_Connection, d.CP_EtherCAT_Master, d.CP_DeviceNet_Master, d.CP_Ethernet, d.CP_PLC}) {
    std::vector<QWidget*> shown;
    // Only direct, visible children of each panel's content are checked, so the hidden port edits
    // are skipped.
    for (QWidget* w : panel->Content()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w->isVisibleTo(panel)) shown.push_back(w);
    // Each visible control must lie inside its content area, and each pair is tested once for
    // overlap.
    for (size_t i = 0; i < shown.size(); ++i) {
      const QRect r = shown[i]->geometry();
      EXPECT_TRUE(panel->Content()->rect().contains(r))
          << shown[i]->objectName().toStdString() << " is cut off in " << panel->objectName().toStdString();
      for (size_t j = i + 1; j < shown.size(); ++j)
        EXPECT_FALSE(r.intersects(shown[j]->geometry()))
            << shown[i]->objectName().toStdString() << " overlaps " << shown[j]->objectName().toStdString();
    }
  }
  const int full = d.CP_Ethernet->height();
  // One header click collapses the panel to its header height and hides its edits; a second click
  // restores the recorded full height.
  d.CP_Ethernet->Header()->click();
  EXPECT_TRUE(d.CP_Ethernet->Collapsed());
  EXPECT_EQ(d.CP_Ethernet->height(), app::TCategoryPanel::kHeaderHeight);
  EXPECT_FALSE(d.E_Ethernet_IP[0]->isVisibleTo(&d));
  d.CP_Ethernet->Header()->click();
  EXPECT_EQ(d.CP_Ethernet->height(), full);
  d.reject();
}

TEST_F(ParGenDialog, ShowsTheFileAndOkWritesTheControlsBack) {
  // Among other cases, the file sets WiFi DHCP to 1, writes the gateway flag as "true", keeps
  // "0x3F" and "007" as text, and carries an unknown element plus a trailing comment.
  WriteText(File(),
            "<Par_Gen><Eth_Conn_Device_Name>Line 4</Eth_Conn_Device_Name><Eth_Conn_DHCP_WiFi>1</Eth_Conn_DHCP_WiFi>"
            "<Eth_Conn_Enable_DNS>1</Eth_Conn_Enable_DNS><Eth_Conn_Primary_DNS2>0x3F</Eth_Conn_Primary_DNS2>"
            "<DNETM_ID_DEV>007</DNETM_ID_DEV><DNETM_BAUDRATE>1</DNETM_BAUDRATE><Ethernet_IP4>77</Ethernet_IP4>"
            "<Ethernet_EN_GAT>true</Ethernet_EN_GAT><PLC_ENABLE>1</PLC_ENABLE><PLC_TYPE>Remote</PLC_TYPE>"
            "<Unknown>x</Unknown></Par_Gen><!--SW_VERSION = 1.000-->");
  TFParGen d;
  Show(d);
  EXPECT_EQ(d.E_EthConn_Device_Name->text(), "Line 4");
  EXPECT_FALSE(d.CB_EthConn_En_DHCP_WiFi->isChecked());
  EXPECT_FALSE(d.CB_EthConn_En_DHCP_WiFi->isEnabled());
  EXPECT_TRUE(d.CB_EthConn_Enable_DNS->isChecked());
  EXPECT_EQ(d.E_EthConn_Pri_DNS_IP[1]->text(), "0x3F");
  // The third primary DNS byte is not in the file and shows its default, 8.
  EXPECT_EQ(d.E_EthConn_Pri_DNS_IP[2]->text(), "8");
  EXPECT_EQ(d.CB_DeviceNet_Master_Baudrate->currentText(), "250K");
  EXPECT_FALSE(d.CB_Ethernet_En_GAT->isChecked());
  EXPECT_EQ(d.CB_PLC_Type->currentText(), "Remote");
  // Loading the file does not count as a change.
  EXPECT_FALSE(d.Modified());

  {
    ScriptedMessages none;
    d.Buttons.Btn_OK->click();
  }
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_FALSE(d.isVisible());
  // The expected file is the defaults plus only the loaded values that the controls kept; WiFi
  // DHCP and the gateway flag are back at their defaults, and the unknown element is gone.
  ParGen expected;
  expected[V::Eth_Conn_Device_Name] = "Line 4";
  expected[V::Eth_Conn_Enable_DNS] = "1";
  expected[V::Eth_Conn_Primary_DNS2] = "0x3F";
  expected[V::DNETM_ID_DEV] = "007";
  expected[V::DNETM_BAUDRATE] = "1";
  expected[V::Ethernet_IP4] = "77";
  expected[V::PLC_ENABLE] = "1";
  expected[V::PLC_TYPE] = "Remote";
  EXPECT_EQ(ReadText(File()), ParGenXml(expected));
  // Overwriting a sound file leaves no backup.
  EXPECT_FALSE(fs::exists(File().string() + ".bak"));
}

TEST_F(ParGenDialog, MissingFileShowsTheDefaults) {
  TFParGen d;
  Show(d);
  // ControlValues reads the controls back into a ParGen, which must equal the defaults.
  EXPECT_EQ(d.ControlValues(), ParGen());
  EXPECT_EQ(d.E_Ethernet_IP[3]->text(), "5");
  EXPECT_EQ(d.CB_DeviceNet_Master_Baudrate->currentText(), "500K");
  EXPECT_EQ(d.CB_PLC_Type->currentText(), "Local");
  d.reject();
}

TEST_F(ParGenDialog, LongDeviceNameFromTheFileIsKeptWholeAndOnlyTypingIsBounded) {
  const std::string longName = "Packaging line 4, north hall, cell 12";  // 37 characters
  WriteText(File(), "<Par_Gen><Eth_Conn_Device_Name>" + longName + "</Eth_Conn_Device_Name></Par_Gen>");
  TFParGen d;
  Show(d);
  QLineEdit* name = d.E_EthConn_Device_Name;
  EXPECT_EQ(name->text().toStdString(), longName);
  EXPECT_FALSE(d.Modified());

  // Typed keys cannot make it longer; shortened by the user, it may grow back only to 31.
  name->setFocus();
  name->end(false);
  // With the cursor at the end of a 37-character name, typed keys are refused because the text is
  // already over 31.
  QTest::keyClicks(name, "xyz");
  EXPECT_EQ(name->text().toStdString(), longName);
  // Ten backspaces leave 37 - 10 = 27 characters.
  for (int i = 0; i < 10; ++i) QTest::keyClick(name, Qt::Key_Backspace);
  EXPECT_EQ(name->text().size(), 27);
  // Of the eight typed letters only four fit: 27 + 4 = 31.
  QTest::keyClicks(name, "abcdefgh");
  EXPECT_EQ(name->text().toStdString(), longName.substr(0, 27) + "abcd");

  // Saved as it stands, and a name left alone is saved whole.
  d.Buttons.Btn_OK->click();
  EXPECT_NE(ReadText(File()).find("<Eth_Conn_Device_Name>" + longName.substr(0, 27) + "abcd</"), std::string::npos);
  // Rewriting the file and showing again reloads the untouched long name, which OK then saves
  // whole.
  WriteText(File(), "<Par_Gen><Eth_Conn_Device_Name>" + longName + "</Eth_Conn_Device_Name></Par_Gen>");
  Show(d);
  EXPECT_EQ(name->text().toStdString(), longName);
  d.Buttons.Btn_OK->click();
  EXPECT_NE(ReadText(File()).find("<Eth_Conn_Device_Name>" + longName + "</"), std::string::npos) << ReadText(File());

  // A short name is bounded at 31 again.
  WriteText(File(), "<Par_Gen><Eth_Conn_Device_Name>Line 4</Eth_Conn_Device_Name></Par_Gen>");
  Show(d);
  name->setFocus();
  name->end(false);
  QTest::keyClicks(name, QString(40, QLatin1Char('x')));
  EXPECT_EQ(name->text().size(), 31);
  d.reject();
}

TEST_F(ParGenDialog, BaudrateIndexOutsideTheListShows500KAndOkWritesTwo) {
  // Index 7 is outside the three entries 0 to 2, so the list falls back to 500K, index 2, and OK
  // writes 2.
  WriteText(File(), "<Par_Gen><DNETM_BAUDRATE>7</DNETM_BAUDRATE></Par_Gen>");
  TFParGen d;
  Show(d);
  EXPECT_EQ(d.CB_DeviceNet_Master_Baudrate->currentText(), "500K");
  d.Buttons.Btn_OK->click();
  EXPECT_NE(ReadText(File()).find("<DNETM_BAUDRATE>2</DNETM_BAUDRATE>"), std::string::npos);
}

TEST_F(ParGenDialog, FailedCheckKeepsTheDialogOpenAndTheFileAsItWas) {
  WriteText(File(), ParGenXml(ParGen()));
  TFParGen d;
  Show(d);
  d.E_DeviceNet_Master_IDDevice->setText("64");
  {
    ScriptedMessages boxes;
    // ID 64 is out of range: one box, the dialog stays open, the focus goes to the ID edit, and
    // the file is unchanged.
    boxes.Expect(MsgIcon::Error, "Error DeviceNet Master!! ID Device must be between 0 and 63");
    d.Buttons.Btn_OK->click();
  }
  EXPECT_TRUE(d.isVisible());
  EXPECT_TRUE(d.E_DeviceNet_Master_IDDevice->hasFocus());
  EXPECT_EQ(ReadText(File()), ParGenXml(ParGen()));

  // With DHCP on, the address edits are disabled and still checked.
  d.E_DeviceNet_Master_IDDevice->setText("0x3F");
  // The empty third IP byte is still checked after the DHCP click disables the IP edits, so OK
  // reports it.
  d.E_Ethernet_IP[2]->setText("");
  d.CB_EthConn_En_DHCP_Cable->click();
  {
    ScriptedMessages boxes;
    boxes.Expect(MsgIcon::Error, "Error Ethernet!! IP Address 3 must be between 0 and 255");
    d.Buttons.Btn_OK->click();
  }
  EXPECT_TRUE(d.isVisible());
  // With that byte set to 0 the check passes, and the dialog hides and writes.
  d.E_Ethernet_IP[2]->setText("0");
  d.Buttons.Btn_OK->click();
  EXPECT_FALSE(d.isVisible());
  const std::string xml = ReadText(File());
  EXPECT_NE(xml.find("<DNETM_ID_DEV>0x3F</DNETM_ID_DEV>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<Eth_Conn_DHCP_Cable>1</Eth_Conn_DHCP_Cable>"), std::string::npos) << xml;
}

TEST_F(ParGenDialog, DotKeyMovesAlongTheChainsWithoutTypingTheDot) {
  TFParGen d;
  d.resize(460, 900);
  Show(d);
  struct Case {
    QLineEdit* from;
    QLineEdit* to;  // the focus afterwards
  };
  // Along each chain the dot moves to the next edit: the last primary DNS byte leads to the first
  // secondary one, the last IP byte to the first SM byte, and the last SM byte to the first
  // gateway byte; the last byte of a chain keeps the focus.
  const Case cases[] = {
      {d.E_EthConn_Pri_DNS_IP[0], d.E_EthConn_Pri_DNS_IP[1]}, {d.E_EthConn_Pri_DNS_IP[3], d.E_EthConn_Sec_DNS_IP[0]},
      {d.E_EthConn_Sec_DNS_IP[2], d.E_EthConn_Sec_DNS_IP[3]}, {d.E_EthConn_Sec_DNS_IP[3], d.E_EthConn_Sec_DNS_IP[3]},
      {d.E_Ethernet_IP[3], d.E_Ethernet_SM[0]},               {d.E_Ethernet_SM[3], d.E_Ethernet_GAT[0]},
      {d.E_Ethernet_GAT[1], d.E_Ethernet_GAT[2]},             {d.E_Ethernet_GAT[3], d.E_Ethernet_GAT[3]},
  };
  for (const Case& c : cases) {
    c.from->setFocus();
    const QString before = c.from->text();
    // In every case the dot is never inserted into the text.
    QTest::keyClick(c.from, Qt::Key_Period, Qt::NoModifier);
    EXPECT_EQ(QApplication::focusWidget(), c.to) << c.from->objectName().toStdString();
    EXPECT_EQ(c.from->text(), before) << c.from->objectName().toStdString();
  }

  // A target that cannot take the focus: the dot is swallowed and the focus stays.
  d.E_Ethernet_SM[0]->setEnabled(false);
  d.E_Ethernet_IP[3]->setFocus();
  QTest::keyClick(d.E_Ethernet_IP[3], Qt::Key_Period, Qt::NoModifier);
  EXPECT_EQ(QApplication::focusWidget(), d.E_Ethernet_IP[3]);
  EXPECT_EQ(d.E_Ethernet_IP[3]->text(), "5");
  d.E_Ethernet_SM[0]->setEnabled(true);

  // Other keys are typed; the check catches letters.
  d.E_Ethernet_GAT[3]->setFocus();
  // Typed onto the default "1", "a," gives "1a,"; letters are only rejected by the check on OK.
  QTest::keyClicks(d.E_Ethernet_GAT[3], "a,");
  EXPECT_EQ(d.E_Ethernet_GAT[3]->text(), "1a,");
  // The device name and the DeviceNet ID are no octets: a dot is typed there.
  d.E_DeviceNet_Master_IDDevice->setFocus();
  // A dot typed after the default ID "0" gives "0.".
  QTest::keyClicks(d.E_DeviceNet_Master_IDDevice, ".");
  EXPECT_EQ(d.E_DeviceNet_Master_IDDevice->text(), "0.");
  d.reject();
}

TEST_F(ParGenDialog, DhcpForCableDisablesTheThirteenAddressControls) {
  WriteText(File(), "<Par_Gen><Eth_Conn_DHCP_Cable>1</Eth_Conn_DHCP_Cable></Par_Gen>");
  TFParGen d;
  Show(d);
  // The twelve address edits and the gateway box follow the DHCP box, while the DNS box, the DNS
  // edits and the ID edit stay enabled either way.
  auto expectEnabled = [&d](bool enabled) {
    for (QLineEdit* e : AddressEdits(d)) EXPECT_EQ(e->isEnabled(), enabled) << e->objectName().toStdString();
    EXPECT_EQ(d.CB_Ethernet_En_GAT->isEnabled(), enabled);
    // Nothing else follows the DHCP box.
    EXPECT_TRUE(d.CB_EthConn_Enable_DNS->isEnabled());
    EXPECT_TRUE(d.E_EthConn_Pri_DNS_IP[0]->isEnabled());
    EXPECT_TRUE(d.E_DeviceNet_Master_IDDevice->isEnabled());
  };
  EXPECT_TRUE(d.CB_EthConn_En_DHCP_Cable->isChecked());
  expectEnabled(false);
  // Unticking DHCP enables the address controls and marks the dialog modified.
  d.CB_EthConn_En_DHCP_Cable->click();
  expectEnabled(true);
  EXPECT_TRUE(d.Modified());
  // The gateway box does not switch its own edits.
  d.CB_Ethernet_En_GAT->click();
  d.CB_Ethernet_En_GAT->click();
  for (QLineEdit* e : d.E_Ethernet_GAT) EXPECT_TRUE(e->isEnabled());
  d.CB_EthConn_En_DHCP_Cable->click();
  expectEnabled(false);
  EXPECT_FALSE(d.CB_EthConn_En_DHCP_WiFi->isEnabled());
  d.reject();
}

TEST_F(ParGenDialog, CancelAsksOnlyAfterAChangeAndTheCloseBoxNever) {
  WriteText(File(), ParGenXml(ParGen()));
  const std::string original = ReadText(File());
  {
    // Without a change, Cancel closes at once with no question and the result is Rejected.
    TFParGen d;
    Show(d);
    ScriptedMessages none;
    d.Buttons.Btn_Cancel->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
  }
  // Every kind of control marks the dialog modified.
  const std::vector<std::function<void(TFParGen&)>> changes = {
      [](TFParGen& d) { d.E_EthConn_Device_Name->setText("x"); },
      [](TFParGen& d) { d.CB_PLC_Enable->click(); },
      [](TFParGen& d) { d.CB_DeviceNet_Master_Baudrate->setCurrentIndex(0); },
      [](TFParGen& d) { d.CB_PLC_Type->setCurrentIndex(2); },
  };
  // Each kind of change is made in a fresh dialog: answering No keeps it open, and Escape acts as
  // Cancel, so answering Yes closes it.
  for (const auto& change : changes) {
    TFParGen d;
    Show(d);
    EXPECT_FALSE(d.Modified());
    change(d);
    EXPECT_TRUE(d.Modified());
    ScriptedMessages boxes;
    boxes.Expect(MsgIcon::Question, MsgButtons::YesNo, "Do you want to exit without saving changes?", MsgAnswer::No);
    d.Buttons.Btn_Cancel->click();
    EXPECT_TRUE(d.isVisible());
    boxes.Expect(MsgIcon::Question, MsgButtons::YesNo, "Do you want to exit without saving changes?", MsgAnswer::Yes);
    QTest::keyClick(&d, Qt::Key_Escape);  // Escape is the Cancel button
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
  }
  {
    // The close box discards the edit without asking.
    TFParGen d;
    Show(d);
    d.E_Ethernet_IP[0]->setText("10");
    ScriptedMessages none;
    d.close();
    EXPECT_FALSE(d.isVisible());
    // Showing again reloads the file: the edit is gone.
    Show(d);
    EXPECT_EQ(d.E_Ethernet_IP[0]->text(), "192");
    EXPECT_FALSE(d.Modified());
    d.reject();
  }
  // No path through this test writes the file.
  EXPECT_EQ(ReadText(File()), original);
}

TEST_F(ParGenDialog, DamagedFileIsReportedAndKeptAsBackupOnOk) {
  const std::string damaged = "<Par_Gen><Ethernet_IP1>10</Ethernet_IP1>";
  WriteText(File(), damaged);
  TFParGen d;
  {
    ScriptedMessages boxes;
    // Showing a damaged file raises one error box whose text starts with the file path and
    // mentions the backup name.
    boxes.ExpectPrefix(MsgIcon::Error, app::PathToQ(File()).prepend("The file ") + " is not well-formed XML: ");
    Show(d);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_TRUE(boxes.texts[0].contains("ParGen.xml.bak")) << boxes.texts[0].toStdString();
  }
  EXPECT_EQ(d.ControlValues(), ParGen());
  // Showing alone leaves the damaged file untouched.
  EXPECT_EQ(ReadText(File()), damaged);  // showing changes nothing

  {
    ScriptedMessages none;
    // OK moves the damaged text to ParGen.xml.bak and writes the defaults in its place.
    d.Buttons.Btn_OK->click();
  }
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(ReadText(File().string() + ".bak"), damaged);
  EXPECT_EQ(ReadText(File()), ParGenXml(ParGen()));

  // Once replaced, the file is sound again: no message, and the backup stays as it was.
  TFParGen again;
  ScriptedMessages none;
  Show(again);
  again.Buttons.Btn_OK->click();
  EXPECT_EQ(ReadText(File().string() + ".bak"), damaged);
}

TEST_F(ParGenDialog, WheelScrollsTheSectionsOnlyWithThePointerInside) {
  TFParGen d;
  // A short dialog makes the sections scrollable, which the ASSERT confirms.
  d.resize(460, 320);
  Show(d);
  QScrollBar* bar = d.CPG_Sections->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  const int lines = QApplication::wheelScrollLines();
  // With two lines per notch, one wheel step of 120 scrolls two single steps; the old setting is
  // restored at the end.
  QApplication::setWheelScrollLines(2);

  const QPoint inside = d.CPG_Sections->viewport()->mapToGlobal(QPoint(50, 50));
  const QPoint outside = d.Title.P_Title->mapToGlobal(QPoint(50, 20));
  // FormMouseWheel returns whether it scrolled: false outside the sections, true inside, where
  // -120 goes down two steps and +120 returns to 0.
  EXPECT_FALSE(d.FormMouseWheel(outside, -120));
  EXPECT_EQ(bar->value(), 0);
  EXPECT_TRUE(d.FormMouseWheel(inside, -120));
  EXPECT_EQ(bar->value(), 2 * bar->singleStep());
  EXPECT_TRUE(d.FormMouseWheel(inside, 120));
  EXPECT_EQ(bar->value(), 0);

  // Over a list inside the sections the wheel scrolls and leaves the list's choice alone.
  d.CPG_Sections->ensureWidgetVisible(d.CB_DeviceNet_Master_Baudrate);
  // ensureWidgetVisible may have scrolled, so the start position is read after it.
  const int start = bar->value();
  const QPoint local = d.CB_DeviceNet_Master_Baudrate->rect().center();
  const QPoint global = d.CB_DeviceNet_Master_Baudrate->mapToGlobal(local);
  // One notch up, sent straight to the list, must leave 500K selected and move the bar up two
  // steps, never below 0.
  QWheelEvent wheel(local, global, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(d.CB_DeviceNet_Master_Baudrate, &wheel);
  EXPECT_EQ(d.CB_DeviceNet_Master_Baudrate->currentText(), "500K");
  EXPECT_EQ(bar->value(), std::max(0, start - 2 * bar->singleStep()));

  QApplication::setWheelScrollLines(lines);
  d.reject();
}

TEST_F(ParGenDialog, LanguageSwitchChangesTextsButNotTheSectionCaptions) {
  TFParGen d;
  // Set_Lang applies entry 621 to the ID label, while the section caption stays English even
  // though entry 406 is set.
  G().LangStrings.Set(621, "ID Dispositivo");
  G().LangStrings.Set(406, "Connessione Ethernet");
  d.Set_Lang();
  EXPECT_EQ(d.L_DeviceNet_Master_IDDevice->text(), "ID Dispositivo");
  EXPECT_EQ(d.CP_Ethernet_Connection->Caption(), "1. Ethernet Connection");
}

TEST_F(ParGenDialog, MainWindowStepOpensItModally) {
  TempDir exe;
  app::TFFabbroFirmWare w(exe.path());
  w.CreateForms();
  // Pointing the project at the fixture's folder makes the step open the dialog rather than the
  // error box it shows without a project.
  G().Project_Dir = project.path();
  app::Set_Files();
  ASSERT_NE(w.FParGen, nullptr);
  bool opened = false;
  // The callback records whether the modal widget is the dialog, then rejects it so the click
  // returns.
  WhenModal([&opened](QWidget* modal) {
    opened = modal->objectName() == "TFParGen";
    static_cast<QDialog*>(modal)->reject();
  });
  w.Btn_Prm_Gen->click();
  EXPECT_TRUE(opened);
  // Restores the no-project state that TearDown also expects.
  G().Project_Dir.clear();
  app::Set_Files();
}

}  // namespace
}  // namespace swt::testing

namespace swt::testing {
namespace {

TEST_F(ParGenDialog, PlcLinkStartsTheSoftwareDownload) {
  TFParGen d;
  Show(d);
  ScriptedMessages boxes;
  // Clicking the download label asks one Yes/No/Cancel question; the scripted No answers it.
  boxes.Expect(MsgIcon::Question, MsgButtons::YesNoCancel, "Do you really want to download the PLC Software?", MsgAnswer::No);
  QTest::mouseClick(d.L_PLC_Diownload, Qt::LeftButton);
  EXPECT_EQ(boxes.shown(), 1);
}

}  // namespace
}  // namespace swt::testing
