// Every window over the whole text table: after a language switch, every control that a window's
// texts name exists and shows the text of its index, every text index a window shows has a
// built-in text, and no window shows an English text of its own beyond the few the program holds
// fixed in every language.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <set>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>

#include "GuiTestSupport.h"
#include "LangForms.h"
#include "Shell.h"
#include "TGrid.h"
#include "UBoot.h"
#include "UDNet.h"
#include "UDataArray.h"
#include "UDefOffset.h"
#include "UDownloadProgress.h"
#include "UEtherCATMaster.h"
#include "UEtherCATMaster_SelectDev.h"
#include "UEtherCATMaster_PDO_Map_Insert.h"
#include "UEtherCATMaster_PDO_Mapping.h"
#include "UEtherCATMaster_Slots.h"
#include "UFabbroFirmWare.h"
#include "UNew_Project.h"
#include "UOpenConf.h"
#include "UAbout.h"
#include "UParGen.h"
#include "USoftOptions.h"
#include "shell/Product.h"

namespace swt::testing {
namespace {

using app::G;

// Every index as its own marker "#<index>#", so a text on screen says where it came from; the
// closing "#" keeps a number shown right after a text (a page number) out of its index.
TextTable Markers() {
  TextTable t;
  // One entry per index from 0 to kCount - 1; index 306 becomes "#306#".
  for (int i = 0; i < TextTable::kCount; ++i) t.Set(i, "#" + std::to_string(i) + "#");
  return t;
}

// The texts each control shows: caption, tooltip, tab texts, list items, table headers and hints.
// A control is named by its own objectName or that of its nearest named parent.
std::map<std::string, std::vector<QString>> TextsOf(QWidget* window) {
  std::map<std::string, std::vector<QString>> out;
  // Walks up to the nearest ancestor with a name, stopping at the window; an unnamed label inside
  // a named group reports under the group's name, and anything with no named ancestor reports
  // under the window's own name.
  auto nameOf = [window](QWidget* w) {
    for (; w && w != window; w = w->parentWidget())
      if (!w->objectName().isEmpty()) return w->objectName().toStdString();
    return window->objectName().toStdString();
  };
  // The title is filed under the window's name, next to the window's own tooltip, which the loop
  // takes.
  out[window->objectName().toStdString()].push_back(window->windowTitle());
  QList<QWidget*> widgets = window->findChildren<QWidget*>();
  // Prepended so the window itself goes through the same checks as its children.
  widgets.prepend(window);
  for (QWidget* w : widgets) {
    std::vector<QString>& texts = out[nameOf(w)];
    // Empty tooltips are kept too; they hold no marker and no letter, so none of the checks below
    // is affected.
    texts.push_back(w->toolTip());
    if (auto* l = qobject_cast<QLabel*>(w)) texts.push_back(l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) texts.push_back(b->text());
    if (auto* t = qobject_cast<QTabWidget*>(w))
      for (int i = 0; i < t->count(); ++i) texts.push_back(t->tabText(i));
    if (auto* c = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < c->count(); ++i) texts.push_back(c->itemText(i));
    if (auto* g = qobject_cast<app::TGrid*>(w))
      for (int c = 0; c < g->ColCount(); ++c) texts.insert(texts.end(), {g->Cells(c, 0), g->HeaderHint(c)});
  }
  return out;
}

std::set<int> MarkersIn(const QString& text) {
  std::set<int> found;
  // Static so the pattern is built once for all calls; a match needs both hashes, so in "#305# 2"
  // only 305 counts.
  static const std::regex marker("#([0-9]+)#");
  const std::string s = text.toStdString();
  for (auto it = std::sregex_iterator(s.begin(), s.end(), marker); it != std::sregex_iterator(); ++it)
    found.insert(std::stoi((*it)[1]));
  return found;
}

// What one window is expected to show: controls with the indexes that must appear on them, and
// whole texts allowed to contain letters without coming from the table.
struct Window {
  QWidget* window;
  // Control name -> the text indexes its texts show, as the window's layout lists them.
  std::map<std::string, std::set<int>> controls;
  // Texts the program holds fixed in every language: they have no index.
  std::set<QString> fixed;
};

// Text indexes `from` to `to`.
std::set<int> Range(int from, int to) {
  // Inclusive at both ends: Range(5327, 5341) holds 15 indexes.
  std::set<int> out;
  for (int i = from; i <= to; ++i) out.insert(i);
  return out;
}

std::map<std::string, std::set<int>> Octets(const char* base, int firstText) {
  std::map<std::string, std::set<int>> out;
  // Four controls named base1 to base4 with consecutive texts; Octets("E_IP", 1621) maps E_IP1 to
  // 1621 and so on up to E_IP4 to 1624.
  for (int i = 0; i < 4; ++i) out[base + std::to_string(i + 1)] = {firstText + i};
  return out;
}

TEST(EveryWindow, TakesEveryTextFromTheTextTableAndNamesOnlyControlsItHas) {
  TempDir exe("windows");
  // Every window is created before the language switch, so each one is in place when the switch
  // runs.
  app::TFFabbroFirmWare main(exe.path());
  // The select-device and PDO-insert dialogs checked below are reached through the ethercat and
  // pdoMapping objects that hold them.
  auto newProject = std::make_unique<app::TFNew_Project>();
  auto openConf = std::make_unique<app::TFOpenConf>();
  auto parGen = std::make_unique<app::TFParGen>();
  auto boot = std::make_unique<app::TFBoot>();
  auto dnet = std::make_unique<app::TFDNet>();
  auto offsets = std::make_unique<app::TFDefOffset>();
  auto options = std::make_unique<app::TFSoftOptions>();
  auto about = std::make_unique<app::TFAbout>();
  auto download = std::make_unique<app::TFDownloadProgress>();
  auto ethercat = std::make_unique<app::TFEtherCATMaster>();
  auto pdoMapping = std::make_unique<app::TFEtherCATMaster_PDO_Mapping>();
  auto slotDialog = std::make_unique<app::TFEtherCATMaster_Slots>();
  auto dataArray = std::make_unique<app::TFDataArray>();
  // About is shown through FormShow before the switch; its texts are then expected among its fixed
  // ones.
  about->FormShow();

  // A language switch brings the marker texts to every registered window.
  G().LangStrings = Markers();
  // From here on, every text taken from the table reads as its marker.
  app::SetLangOfAllForms();

  // The software code appears in every window, so every list of fixed texts holds it.
  const QString code = QString::fromStdString(kSW_Code);
  // Order matters: windows[3] is the general parameters dialog and windows[4] the boot dialog,
  // which the octet lines below extend by position. Each listed set is a minimum, so a control may
  // show more indexes than listed.
  std::vector<Window> windows = {
      {&main,
       {{"L_Begin", {0}},
        {"L_Step_1", {1}},
        {"L_Step_6", {6}},
        {"Btn_Info", {12}},
        {"Btn_Opz", {13}},
        {"Btn_Close", {14}},
        {"Btn_New", {15, 22}},
        {"Btn_Open", {16, 23}},
        {"Btn_Prm_Gen", {20, 24}},
        {"Btn_EtherCAT_Set_Access", {21, 25}},
        {"Btn_DNet_Net", {49, 50}},
        {"Btn_DNet_Offset", {51, 52}},
        {"Btn_CreateBin", {17, 26}},
        {"Btn_Data_Array", {62, 63}},
        {"L_Name_Conf", {9}},
        {"L_Name_Conf_L2", {10}}},
       {code, QString::fromStdString(kSW_Desc), QString::fromStdString(kSW_Title), "velmora.example"}},
      {newProject.get(),
       {{"TFNew_Project", {100}},
        {"L_SW_Desc", {101}},
        {"Label1", {102}},
        {"E_New_Proj", {108}},
        {"Btn_OK", {103, 109}},
        {"Btn_Cancel", {104, 110}}},
       {code}},
      {openConf.get(),
       {{"TFOpenConf", {200}},
        {"L_SW_Desc", {201}},
        {"Label1", {202}},
        {"ListBox1", {205}},
        {"Btn_OK", {203, 206}},
        {"Btn_Cancel", {204, 207}}},
       {code}},
      {parGen.get(),
       {{"TFParGen", {400}},
        {"L_SW_Desc", {401}},
        {"Btn_OK", {402, 404}},
        {"Btn_Cancel", {403, 405}},
        {"L_EthConn_Device_Name", {407, 408}},
        {"E_EthConn_Device_Name", {408}},
        {"CB_EthConn_En_DHCP_Cable", {409, 410}},
        {"CB_EthConn_En_DHCP_WiFi", {411, 412}},
        {"CB_EthConn_Enable_DNS", {413, 414}},
        {"L_EthConn_Pri_DNS", {415}},
        {"L_EthConn_Sec_DNS", {420}},
        {"CB_EtherCAT_Master_Clear_Data_On_Fault", {1345, 1346}},
        {"CB_EtherCAT_Master_Auto_Reset_On_Fails", {1347, 1348}},
        {"L_DeviceNet_Master_IDDevice", {621, 622}},
        {"E_DeviceNet_Master_IDDevice", {622}},
        {"L_DeviceNet_Master_Baudrate", {623, 624}},
        {"CB_DeviceNet_Master_Baudrate", {624}},
        {"L_Ethernet_IP", {426}},
        {"L_Ethernet_SM", {431}},
        {"CB_Ethernet_En_GAT", {436, 437}},
        {"CB_PLC_Enable", {1350, 1351}},
        {"L_PLC_Type", {1352, 1353}},
        {"CB_PLC_Type", {1353}}},
       // The section captions are taken once, when the dialog is created; Set_Lang leaves them.
       {code, "Press Here to Download PLC Software", ".", "125K", "250K", "500K", "Local", "Remote", "Local + Remote",
        "1. Ethernet Connection", "2. EtherCAT Master", "3. DeviceNet Master", "4. Ethernet", "5. PLC"}},
      {boot.get(),
       {{"TFBoot", {1602}},
        {"L_SW_Desc", {1603}},
        {"L_IP_Address", {1606}},
        {"L_Update_Option", {1614}},
        {"CB_Update_Options", {1615, 1616, 1617, 1632}},
        {"CB_Update_Option_Read_Back", {1618, 1633}},
        {"Btn_Cancel", {1619, 1634}},
        {"Btn_Update", {1620, 1635}}},
       {code, "."}},
      {dnet.get(),
       {{"TFDNet", {2900}},
        {"L_SW_Desc", {2901}},
        {"Btn_OK", {2902, 2908}},
        {"Btn_Cancel", {2903, 2909}},
        {"Btn_DelRow", {2904, 2910}},
        {"Btn_InsRow", {2905, 2911}},
        {"Btn_CopyRow", {2906, 2912}},
        {"Btn_PasteRow", {2907, 2913}},
        {"ASG", {2914, 2915, 2916, 2917, 2918, 2919, 2920, 2921, 2922}}},
       {code}},
      {offsets.get(),
       {{"TFDefOffset", {3000}},
        {"L_SW_Desc", {3001}},
        {"Btn_OK", {3002, 3004}},
        {"Btn_Cancel", {3003, 3005}},
        {"PC_Bytes", {3006, 3007}},
        {"L_Select_Slave", {3008}},
        {"L_Position", {3009}},
        {"L_None", {3010}},
        {"ACG_DN_Slaves", {3011, 3012, 3013, 3014}},
        {"ACG_ByteIN", {3015, 3016, 3017}},
        {"ACG_ByteOUT", {3018, 3019, 3020}}},
       {code}},
      {options.get(),
       {{"TFSoftOptions", {300}},
        {"L_SW_Desc", {301}},
        {"PC_Options", {302, 303, 319}},
        {"L_Sel_Lang", {304}},
        {"L_Page_Lang", {305, 306}},
        {"Btn_Prev", {307}},
        {"Btn_Next", {308}},
        {"CB_En_Con", {309}},
        {"CB_Update", {310}},
        {"Btn_Check_Update", {311}},
        {"CB_Soft_Set_Jump_Table", {320}},
        {"CB_DoubleClick_Auto_Size", {321}},
        {"Btn_OK", {312}},
        {"Btn_Cancel", {313}}},
       {code}},
      // About keeps its texts in every language.
      {about.get(),
       {},
       {"About...", "Software Fabbro ", QString::fromStdString(kSW_Desc), "Software Code : ", code, "Version :",
        QString::fromStdString(kSW_Version), "Document Code :", QString::fromStdString(kDocumentCode),
        "velmora.example", "OK"}},
      // So does the PLC download's progress window: a title and a bar.
      {download.get(), {{"ProgressBar1", {}}}, {"Download Progress"}},
      {ethercat.get(),
       {{"TFEtherCATMaster", {5300}},
        {"L_SW_Desc", {5301}},
        {"L_Devices_List", {5302}},
        {"PC_EtherCAT", {5303, 5304}},
        {"L_Process_Data", {5305}},
        {"L_CoE_Object", {5306}},
        {"PC_Process_Data", {5307, 5308}},
        {"Btn_Add_EtherCAT_Slave", {5309, 5310}},
        {"Btn_Delete_EtherCAT_Slave", {5311, 5312}},
        {"Btn_Move_Up", {5424, 5425}},
        {"Btn_Move_Down", {5426, 5427}},
        {"Btn_Slots_Conf_EtherCAT_Slave", {5313, 5314}},
        {"Btn_OK", {5315, 5316}},
        {"Btn_Cancel", {5317, 5318}},
        {"EtherCAT_Devices", Range(5327, 5341)},
        {"ACG_EtherCATM_PD_Input", Range(5342, 5356)},
        {"ACG_EtherCATM_PD_Output", Range(5357, 5371)},
        {"ACG_EtherCATM_COE_Object", Range(5372, 5404)}},
       // The slot dialog it owns has two headers without a text number.
       {code, "PDO Map", "Module Ident", "Module Class"}},
      {ethercat->FEtherCATMaster_SelectDev.get(),
       {{"TFEtherCATMaster_SelectDev", {5500}},
        {"L_SW_Desc", {5501}},
        {"Btn_OK", {5502, 5503}},
        {"Btn_Cancel", {5504, 5505}},
        {"ACG", {5506, 5507, 5508, 5509}}},
       {code}},
      {pdoMapping.get(),
       {{"TFEtherCATMaster_PDO_Mapping", {5700}},
        {"L_SW_Desc", {5701}},
        {"Btn_OK", {5702, 5703}},
        {"Btn_Cancel", {5704, 5705}},
        {"Btn_AddPDO", {5706, 5707}},
        {"Btn_DeletePDO", {5708, 5709}},
        {"ACG_PDO_Map", {5710, 5711, 5712, 5713}},
        {"ACG_Desc_PDO", {5718, 5719, 5720, 5721, 5722}}},
       {code}},
      {pdoMapping->FEtherCATMaster_PDO_Map_Insert.get(),
       {{"TFEtherCATMaster_PDO_Map_Insert", {5800}},
        {"L_SW_Desc", {5801}},
        {"Btn_OK", {5802, 5803}},
        {"Btn_Cancel", {5804, 5805}},
        {"ACG_PDO_Insert", {5806, 5807, 5808, 5809, 5810}}},
       {code}},
      // Two headers of the slot dialog have no text number.
      {slotDialog.get(),
       {{"TFEtherCATMaster_Slots", {5600}},
        {"L_SW_Desc", {5601}},
        {"Btn_OK", {5602, 5603}},
        {"Btn_Cancel", {5604, 5605}},
        {"Btn_SelectModule", {5606, 5607}},
        {"Btn_ClestSlot", {5608, 5609}},
        {"L_Slots", {5610}},
        {"L_Modules", {5611}},
        {"ACG_Slots", {5612, 5613}},
        {"ACG_Modules", {5614, 5615}}},
       {code, "Module Ident", "Module Class"}},
      {dataArray.get(),
       {{"TFDataArray", {1400}},
        {"L_SW_Desc", {1401}},
        {"L_Filter", {1402}},
        {"CB_Filter", {1402, 1403}},
        {"CB_All_Bytes", {1404, 1405}},
        {"L_Summary", {1413}},
        {"L_Problems", {1414}},
        {"ACG_Bytes", {1415, 1416, 1417, 1418, 1419, 1420, 1431}},
        {"L_Findings", {1406}},
        {"ACG_Findings", {1416, 1421, 1422}},
        {"Btn_Place", {1407, 1408}},
        {"Btn_Refresh", {1409, 1410}},
        {"Btn_Close", {1411, 1412}}},
       {code}},
  };
  // Each address field's four octets get their own controls; moving an entry in the list above
  // would attach them to the wrong window.
  for (auto& [name, texts] : Octets("E_EthConn_Pri_DNS_IP", 416)) windows[3].controls[name] = texts;
  for (auto& [name, texts] : Octets("E_EthConn_Sec_DNS_IP", 421)) windows[3].controls[name] = texts;
  for (auto& [name, texts] : Octets("E_Ethernet_IP", 427)) windows[3].controls[name] = texts;
  for (auto& [name, texts] : Octets("E_Ethernet_SM", 432)) windows[3].controls[name] = texts;
  for (auto& [name, texts] : Octets("E_Ethernet_GAT", 438)) windows[3].controls[name] = texts;
  for (auto& [name, texts] : Octets("E_IP", 1621)) windows[4].controls[name] = texts;

  for (const Window& w : windows) {
    SCOPED_TRACE(w.window->objectName().toStdString());
    // Gathered once per window and used by both the letter check and the control check.
    const auto shown = TextsOf(w.window);
    std::set<int> used;
    // First check: every marker shown is collected, and any text that still has a letter once its
    // markers are gone must be one of the window's fixed texts.
    for (const auto& [control, texts] : shown) {
      for (const QString& text : texts) {
        const std::set<int> markers = MarkersIn(text);
        used.insert(markers.begin(), markers.end());
        // Once the markers are taken out, a text from the table leaves no word behind.
        QString rest = text;
        rest.remove(QRegularExpression(QStringLiteral("#[0-9]+#")));
        // The fixed lookup compares the whole original text, so "#300# x" fails while "#305# 2"
        // passes, having no letter left.
        if (rest.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))) && !w.fixed.count(text))
          ADD_FAILURE() << control << " shows a text of its own: " << text.toStdString();
      }
    }
    // Second check: each listed control must be among the names found, and its texts together must
    // show every listed index.
    for (const auto& [control, indexes] : w.controls) {
      const auto it = shown.find(control);
      if (it == shown.end()) {
        ADD_FAILURE() << "no control " << control;
        // Skipping here keeps the loop from reading past the map's end.
        continue;
      }
      std::set<int> found;
      for (const QString& text : it->second) {
        const std::set<int> m = MarkersIn(text);
        found.insert(m.begin(), m.end());
      }
      for (int index : indexes) EXPECT_TRUE(found.count(index)) << control << " does not show text " << index;
    }
    // Third check: any index shown anywhere in the window must have a built-in text; a single
    // space counts as none.
    for (int index : used) {
      EXPECT_NE(TextTable::BuiltIn(index), " ") << "text " << index << " is shown but has no built-in text";
    }
  }
  // Message boxes take their titles from the table too.
  EXPECT_EQ(app::MessageBoxTitle(MsgIcon::Error), "#55#");
  EXPECT_EQ(app::MessageBoxTitle(MsgIcon::Warning), "#56#");
  EXPECT_EQ(app::MessageBoxTitle(MsgIcon::Question), "#57#");
  EXPECT_EQ(app::MessageBoxTitle(MsgIcon::Information), "#58#");
  // Restores an empty table for later tests; the checks above only record failures and never
  // return early, so this line is reached even when they fail.
  G().LangStrings = TextTable();
}

}  // namespace
}  // namespace swt::testing
