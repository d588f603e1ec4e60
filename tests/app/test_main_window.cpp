/*
 * Tests the main configurator window TFFabbroFirmWare, each against a fresh TempDir that stands in
 * for the program folder. Constructing the window reads Fabbro.xml from that folder and
 * CreateForms builds the child dialogs. Closing, by the close button or by the window's close
 * event, writes the settings back. Modal dialogs are driven from WhenModal callbacks, which run
 * while the dialog's own event loop blocks the button click that opened it. Expected message boxes
 * are scripted in order with ScriptedMessages. The active project lives in the shared state
 * returned by G(), which is how the tests observe what the window did.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include "GuiTestSupport.h"
#include "Shell.h"
#include "UFabbroFirmWare.h"
#include "UNew_Project.h"
#include "UOpenConf.h"
#include "settings/Settings.h"

namespace swt::testing {
namespace {

namespace fs = std::filesystem;
using app::G;
using app::TFFabbroFirmWare;

// The exact text the window writes when it has no stored values: empty project name, the default
// address, English, and all four flags 0. Tests compare whole files against it, so any change in
// element order or spacing in the writer breaks them.
const char* const kSettingsAllDefault =
    "<Conf_Settings><lastproj><projectname></projectname></lastproj><lastipadd><ipaddress>192.168.2.205</ipaddress>"
    "</lastipadd><lastlang><language>English</language></lastlang><lastinternet><enable_internet>0</enable_internet>"
    "<enable_update>0</enable_update><enable_jump_field_tables>0</enable_jump_field_tables>"
    "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>";

// A first start creates the three working folders, shows the no-configuration lines and leaves the
// update timer stopped.
TEST(MainWindow, FirstStartInAnEmptyFolder) {
  TempDir exe;
  TFFabbroFirmWare w(exe.path());
  w.CreateForms();
  // The streamed folder name tells which of the three folders is missing when the check fails.
  for (const char* d : {"MASTER", "PROJECTS", "LANGUAGE"}) EXPECT_TRUE(fs::is_directory(exe.path() / d)) << d;
  EXPECT_EQ(w.L_Name_Conf->text(), QString("None Configuration Opened "));
  EXPECT_EQ(w.L_Name_Conf_L2->text(), QString("Use Step1 to open or create new configuration"));
  EXPECT_FALSE(G().ProjectActive());
  EXPECT_FALSE(w.Timer_Update->isActive());
  EXPECT_EQ(w.windowTitle().toStdString(), "Velmora - Configurator SWT4K20 - EtherCAT Master / DeviceNet Master ");
  EXPECT_EQ(w.size(), QSize(694, 484));

  {
    // One error box per clicked step button, consumed in click order; the scope ends the scripting
    // before the checks that follow.
    ScriptedMessages boxes;
    for (int i = 0; i < 5; ++i) boxes.Expect(MsgIcon::Error, "Error! Project not Valid");
    for (auto* b : {w.Btn_Prm_Gen, w.Btn_EtherCAT_Set_Access, w.Btn_DNet_Net, w.Btn_DNet_Offset, w.Btn_CreateBin})
      b->click();
  }
  // The data array needs a configuration to look at: its button waits for one.
  EXPECT_FALSE(w.Btn_Data_Array->isEnabled());
  w.close();
  // No settings file existed before, so closing creates one holding only defaults.
  EXPECT_EQ(ReadText(exe.path() / "Fabbro.xml"), kSettingsAllDefault);
}

TEST(MainWindow, HasEveryControlAtItsPlace) {
  TempDir exe;
  TFFabbroFirmWare w(exe.path());
  struct Place {
    const char* name;
    int x, y, width, height;  // width/height 0: not checked
  };
  // Widgets are found by object name, so renaming an objectName fails here even if the member
  // pointer still works.
  const Place places[] = {
      {"L_SW_Code", 16, 8, 0, 0},         {"L_SW_Desc", 16, 42, 0, 0},         {"LL_Update", 208, 19, 0, 0},
      {"Btn_Info", 516, 8, 50, 50},       {"Btn_Opz", 574, 8, 50, 50},         {"Btn_Close", 632, 8, 50, 50},
      {"Shape2", 80, 70, 348, 36},        {"L_Name_Conf", 87, 75, 0, 0},       {"L_Name_Conf_L2", 87, 88, 0, 0},
      {"L_Begin", 16, 84, 0, 0},          {"L_Step_1", 16, 128, 0, 0},         {"L_Step_6", 16, 348, 0, 0},
      {"Btn_New", 80, 112, 170, 36},      {"Btn_Open", 258, 112, 170, 36},     {"Btn_Prm_Gen", 80, 156, 170, 36},
      {"Btn_EtherCAT_Set_Access", 80, 200, 170, 36}, {"Btn_DNet_Net", 80, 244, 170, 36},
      {"Btn_DNet_Offset", 80, 288, 170, 36}, {"Btn_CreateBin", 80, 332, 170, 36}, {"L_Velmora", 565, 348, 0, 0},
      {"Shape1", 10, 383, 674, 1},        {"Btn_Data_Array", 258, 244, 170, 36},
  };
  for (const auto& p : places) {
    auto* c = w.findChild<QWidget*>(p.name);
    // ASSERT leaves the test on a missing widget, so the position checks never dereference null.
    ASSERT_NE(c, nullptr) << p.name;
    EXPECT_EQ(c->pos(), QPoint(p.x, p.y)) << p.name;
    // Labels size themselves to their text, so for them only the position is compared.
    if (p.width) {
      EXPECT_EQ(c->size(), QSize(p.width, p.height)) << p.name;
    }
  }
  EXPECT_EQ(w.Btn_New->text(), QString("New Configuration"));
  EXPECT_EQ(w.Btn_New->toolTip(), QString("Create a new configuration for the device"));
  EXPECT_EQ(w.Btn_DNet_Offset->toolTip(), QString("Set the Bytes from MQTT to DeviceNEt and back"));
  EXPECT_EQ(w.Btn_Close->toolTip(), QString("Close Configurator"));
  // The update timer fires once a minute (60000 ms) when it runs.
  EXPECT_EQ(w.Timer_Update->interval(), 60000);
}

TEST(MainWindow, NewConfigurationThroughTheDialogBecomesActive) {
  TempDir exe;
  TFFabbroFirmWare w(exe.path());
  w.CreateForms();
  {
    ScriptedMessages boxes;
    boxes.Expect(MsgIcon::Error, "Error! Name Project is not valid");
    // The first OK with the name still empty must raise the error box and keep the dialog open;
    // typing a name and pressing Return then accepts it.
    WhenModal([&](QWidget*) {
      w.FNew_Project->Buttons.Btn_OK->click();  // empty name: refused, the dialog stays
      QTest::keyClicks(w.FNew_Project->E_New_Proj, "Plant A");
      QTest::keyClick(w.FNew_Project->E_New_Proj, Qt::Key_Return);
    });
    // The click returns only after the callback's actions have closed the modal dialog.
    w.Btn_New->click();
  }
  // Creating a configuration makes its folder together with a bin subfolder.
  EXPECT_TRUE(fs::is_directory(exe.path() / "PROJECTS" / "Plant A" / "bin"));
  EXPECT_EQ(w.L_Name_Conf->text(), QString("Opened Configuration of the Converter : "));
  EXPECT_EQ(w.L_Name_Conf_L2->text(), QString("Plant A"));
  // The parameter file path is derived from the new project folder.
  EXPECT_EQ(G().ParGen_File, exe.path() / "PROJECTS" / "Plant A" / "ParGen.xml");

  // The same name in other letter case is refused; the dialog is left with Cancel.
  {
    ScriptedMessages boxes;
    // Two boxes in this order: first for the name that differs only in letter case, then for the
    // name containing a colon.
    boxes.Expect(MsgIcon::Error, "Error! Name project is not valid because directory already exists");
    boxes.Expect(MsgIcon::Error, "Error! Name project is not valid");
    WhenModal([&](QWidget*) {
      w.FNew_Project->E_New_Proj->setText("plant a");
      w.FNew_Project->Buttons.Btn_OK->click();
      w.FNew_Project->E_New_Proj->setText("a:b");
      w.FNew_Project->Buttons.Btn_OK->click();
      w.FNew_Project->Buttons.Btn_Cancel->click();
    });
    w.Btn_New->click();
  }
  // Cancel after two refusals leaves the previous configuration active.
  EXPECT_EQ(G().Project_Name, "Plant A");

  // Closing by the button writes the settings with the new configuration.
  w.Btn_Close->click();
  // ReadSettings parses the file the close just wrote; value holds the parsed fields.
  const Loaded<Settings> s = ReadSettings(exe.path() / "Fabbro.xml");
  EXPECT_EQ(s.value.Project_Name, "Plant A");
}

TEST(MainWindow, ReopensTheRememberedConfigurationAndTheOpenDialogPreselectsIt) {
  TempDir exe;
  fs::create_directories(exe.path() / "PROJECTS" / "Beta");
  fs::create_directories(exe.path() / "PROJECTS" / "alpha");
  fs::create_directories(exe.path() / "PROJECTS" / "Plant A");
  Settings st;
  st.Project_Name = "plant a";  // the folder is found ignoring letter case
  st.Device_IP_Address = "127.0.0.1";
  // With both flags on, CreateForms starts the update timer.
  st.enable_internet = st.enable_update = true;
  ASSERT_TRUE(WriteSettings(exe.path() / "Fabbro.xml", st).ok());

  TFFabbroFirmWare w(exe.path());
  w.CreateForms();
  EXPECT_TRUE(w.Timer_Update->isActive());
  // The stored lower-case name resolves to the folder as it is spelled on disk, while the label
  // keeps the stored spelling.
  EXPECT_EQ(G().Project_Dir, exe.path() / "PROJECTS" / "Plant A");
  EXPECT_EQ(w.L_Name_Conf_L2->text(), QString("plant a"));

  WhenModal([&](QWidget*) {
    // The list is sorted ignoring letter case, and Name_Conf carries the on-disk spelling, so row
    // 2, "Plant A", is preselected.
    EXPECT_EQ(w.FOpenConf->SL, (std::vector<std::string>{"alpha", "Beta", "Plant A"}));
    EXPECT_EQ(w.FOpenConf->Name_Conf, "Plant A");
    EXPECT_EQ(w.FOpenConf->ListBox1->currentRow(), 2);
    // Row 1 is "Beta"; OK makes it the active configuration.
    w.FOpenConf->ListBox1->setCurrentRow(1);
    w.FOpenConf->Btn_OK->click();
  });
  w.Btn_Open->click();
  EXPECT_EQ(G().Project_Name, "Beta");
  EXPECT_EQ(w.L_Name_Conf_L2->text(), QString("Beta"));

  // The active folder deleted behind the program's back: the first listed one is preselected.
  fs::remove_all(exe.path() / "PROJECTS" / "Beta");
  // "Beta" is no longer listed, so the preselection falls back to row 0, "alpha".
  WhenModal([&](QWidget*) {
    EXPECT_EQ(w.FOpenConf->Name_Conf, "alpha");
    w.FOpenConf->Btn_Cancel->click();
  });
  w.Btn_Open->click();
  EXPECT_EQ(G().Project_Name, "Beta");  // Cancel changes nothing

  // Closed by the window's close event: the same settings file as by the button.
  w.close();
  // The address and both flags read at start-up survive into the file written on close.
  const Loaded<Settings> s = ReadSettings(exe.path() / "Fabbro.xml");
  EXPECT_EQ(s.value.Project_Name, "Beta");
  EXPECT_EQ(s.value.Device_IP_Address, "127.0.0.1");
  EXPECT_TRUE(s.value.enable_internet && s.value.enable_update);
}

TEST(MainWindow, StartUpAndTheOpenDialogPreferTheExactNameOverOtherCaseVariants) {
  // A case-sensitive file system holds them side by side; each must come back as itself.
  TempDir exe;
  const char* variants[] = {"PLANT A", "plant a", "Plant A"};
  for (const char* n : variants) fs::create_directories(exe.path() / "PROJECTS" / n);
  // A fresh window reads the settings for each variant and must pick the folder with exactly that
  // spelling, not the first match that ignores case.
  for (const char* n : variants) {
    SCOPED_TRACE(n);
    Settings st;
    st.Project_Name = n;
    ASSERT_TRUE(WriteSettings(exe.path() / "Fabbro.xml", st).ok());
    TFFabbroFirmWare w(exe.path());
    w.CreateForms();
    EXPECT_EQ(G().Project_Dir, exe.path() / "PROJECTS" / n);
    WhenModal([&](QWidget*) {
      EXPECT_EQ(w.FOpenConf->Name_Conf, n);
      EXPECT_EQ(w.FOpenConf->ListBox1->currentItem()->text(), QString(n));
      w.FOpenConf->Btn_Cancel->click();
    });
    w.Btn_Open->click();
  }
}

TEST(MainWindow, LongConfigurationNameIsCutInsideItsFrameAndShownWholeInTheTooltip) {
  TempDir exe;
  const std::string name = "Bottling plant 7, line 3, palletiser and wrapper, commissioning of March";
  fs::create_directories(exe.path() / "PROJECTS" / name);
  Settings st;
  st.Project_Name = name;
  ASSERT_TRUE(WriteSettings(exe.path() / "Fabbro.xml", st).ok());
  TFFabbroFirmWare w(exe.path());
  // Label geometry and font metrics are only final once the window is shown and exposed.
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const QRect frame = w.Shape2->geometry();
  // Both name lines must lie inside the Shape2 frame and draw no wider than their own contents.
  for (QLabel* line : {w.L_Name_Conf, w.L_Name_Conf_L2}) {
    EXPECT_TRUE(frame.contains(line->geometry())) << line->objectName().toStdString();
    // What the label draws fits the label.
    EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->contentsRect().width())
        << line->objectName().toStdString();
  }
  // An elided name ends with the horizontal ellipsis character, U+2026; the tooltip and the
  // accessible name keep the whole name.
  EXPECT_TRUE(w.L_Name_Conf_L2->text().endsWith(QChar(0x2026))) << w.L_Name_Conf_L2->text().toStdString();
  EXPECT_EQ(w.L_Name_Conf_L2->toolTip().toStdString(), name);
  EXPECT_EQ(w.L_Name_Conf_L2->accessibleName().toStdString(), name);

  // A short name is shown as it is, without a tooltip.
  fs::create_directories(exe.path() / "PROJECTS" / "Plant A");
  // The name is set directly in the shared state, and ShowConfigurationLines redraws both lines
  // from it and clears the tooltip.
  G().Project_Name = "Plant A";
  w.ShowConfigurationLines();
  EXPECT_EQ(w.L_Name_Conf_L2->text(), QString("Plant A"));
  EXPECT_EQ(w.L_Name_Conf_L2->toolTip(), QString());
  w.hide();
}

TEST(MainWindow, OpeningWithNoConfigurationsLeavesNoneActive) {
  TempDir exe;
  TFFabbroFirmWare w(exe.path());
  w.CreateForms();
  // With no project folders the list is empty, and OK then activates nothing.
  WhenModal([&](QWidget*) { w.FOpenConf->Btn_OK->click(); });
  w.Btn_Open->click();
  EXPECT_FALSE(G().ProjectActive());
  EXPECT_EQ(w.L_Name_Conf->text(), QString("None Configuration Opened "));
}

// A remembered folder that no longer exists leaves no project active, but its name is still
// written back on close.
TEST(MainWindow, RememberedFolderMissingKeepsTheNameForTheSettings) {
  TempDir exe;
  Settings st;
  st.Project_Name = "Gone";
  ASSERT_TRUE(WriteSettings(exe.path() / "Fabbro.xml", st).ok());
  TFFabbroFirmWare w(exe.path());
  EXPECT_FALSE(G().ProjectActive());
  EXPECT_EQ(w.L_Name_Conf->text(), QString("None Configuration Opened "));
  w.close();
  EXPECT_EQ(ReadSettings(exe.path() / "Fabbro.xml").value.Project_Name, "Gone");
}

TEST(MainWindow, LanguageFileReplacesCaptionsAndSwitchingBackRestoresEnglish) {
  TempDir exe;
  // The language file maps STR keys to captions; Btn_Open has no key in it and keeps its English
  // text.
  WriteText(exe.path() / "LANGUAGE" / "Italiano.lng", "STR15 = Nuova Configurazione\r\nSTR101 = Crea\r\n");
  Settings st;
  st.Current_Language = "Italiano";
  ASSERT_TRUE(WriteSettings(exe.path() / "Fabbro.xml", st).ok());
  TFFabbroFirmWare w(exe.path());
  w.CreateForms();
  EXPECT_EQ(w.Btn_New->text(), QString("Nuova Configurazione"));
  EXPECT_EQ(w.Btn_Open->text(), QString("Open Configuration"));
  EXPECT_EQ(w.FNew_Project->Title.L_SW_Desc->text(), QString("Crea"));

  // Switch_Language relabels the main window and the dialogs CreateForms already built.
  app::Switch_Language("English");
  EXPECT_EQ(w.Btn_New->text(), QString("New Configuration"));
  EXPECT_EQ(w.FNew_Project->Title.L_SW_Desc->text(), QString("Create New Configuration"));
  EXPECT_EQ(G().Current_Language, "Italiano");  // the switch alone does not commit the language

  app::Switch_Language("Italiano");
  EXPECT_EQ(w.Btn_New->text(), QString("Nuova Configurazione"));
}

// An unreadable settings file records a message naming it in SettingsProblem, and start-up falls
// back to English.
TEST(MainWindow, DamagedSettingsFileStartsWithDefaultsAndIsKept) {
  TempDir exe;
  WriteText(exe.path() / "Fabbro.xml", "<Conf_Settings><lastproj>");
  TFFabbroFirmWare w(exe.path());
  EXPECT_FALSE(w.SettingsProblem.isEmpty());
  EXPECT_TRUE(w.SettingsProblem.contains("Fabbro.xml"));
  EXPECT_EQ(G().Current_Language, "English");
  w.close();
  // On close the damaged text is kept in Fabbro.xml.bak, and a file with defaults replaces it.
  EXPECT_EQ(ReadText(exe.path() / "Fabbro.xml.bak"), "<Conf_Settings><lastproj>");
  EXPECT_EQ(ReadText(exe.path() / "Fabbro.xml"), kSettingsAllDefault);
}

TEST(MainWindow, SettingsFileThatIsAFolderStartsWithDefaults) {
  TempDir exe;
  fs::create_directories(exe.path() / "Fabbro.xml");
  TFFabbroFirmWare w(exe.path());
  EXPECT_TRUE(w.SettingsProblem.startsWith(
      QString::fromStdString("Cannot read the file " + (exe.path() / "Fabbro.xml").string() + ": it is a folder.")))
      << w.SettingsProblem.toStdString();
  EXPECT_EQ(G().Current_Language, "English");
  w.show();
  // The scripting stays active to the end of the test, so the save-failure box raised on close is
  // matched; close still returns true, and the folder is left in place.
  ScriptedMessages boxes;
  boxes.ExpectPrefix(MsgIcon::Error, "The settings could not be saved.");
  EXPECT_TRUE(w.close());
  EXPECT_TRUE(fs::is_directory(exe.path() / "Fabbro.xml"));
}

TEST(MainWindow, UnwritableSettingsFileIsReportedAndTheWindowStillCloses) {
  TempDir exe;
  TFFabbroFirmWare w(exe.path());
  w.show();
  // A folder in the way of the file makes the write fail, whoever runs the test.
  fs::create_directories(exe.path() / "Fabbro.xml");
  {
    ScriptedMessages boxes;
    boxes.ExpectPrefix(MsgIcon::Error, "The settings could not be saved.");
    EXPECT_TRUE(w.close());
    // Exactly one box is shown, and it names the settings file.
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_TRUE(boxes.texts[0].contains("Fabbro.xml"));
  }
  EXPECT_FALSE(w.isVisible());
}

TEST(MainWindow, MakerLinkOpensTheHomePage) {
  TempDir exe;
  TFFabbroFirmWare w(exe.path());
  // RecordingUrlOpener records the requested URLs; the click on the maker label must request
  // exactly one.
  RecordingUrlOpener urls;
  QTest::mouseClick(w.L_Velmora, Qt::LeftButton);
  ASSERT_EQ(urls.urls.size(), 1u);
  EXPECT_EQ(urls.urls[0], QString("https://www.velmora.example/HOME/default.asp?frompg=SWT4K20"));
}

}  // namespace
}  // namespace swt::testing
