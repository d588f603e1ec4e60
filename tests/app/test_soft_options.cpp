// The software options dialog and About, opened from the main window as the user does.

#include <gtest/gtest.h>

#include <filesystem>

#include <QImage>
#include <QTabBar>
#include <QTest>

#include "GuiTestSupport.h"
#include "Shell.h"
#include "UAbout.h"
#include "UFabbroFirmWare.h"
#include "USoftOptions.h"
#include "settings/Settings.h"

namespace swt::testing {
namespace {

namespace fs = std::filesystem;
using app::G;
using app::TFFabbroFirmWare;
using app::TFSoftOptions;

// exe_ plays the program folder. Language files and pictures go in its LANGUAGE subfolder, and the
// settings go in Fabbro.xml.
class SoftOptionsTest : public ::testing::Test {
 protected:
  fs::path Languages() const { return exe_.path() / "LANGUAGE"; }
  fs::path SettingsFile() const { return exe_.path() / "Fabbro.xml"; }

  // The default content is a single string entry ending in CRLF.
  void Language(const std::string& name, const std::string& text = "STR15 = x\r\n") {
    WriteText(Languages() / (name + ".lng"), text);
  }
  // The picture is a 32x20 BMP filled with one colour. Tests identify which picture a slot shows
  // by reading the pixel at (10, 10).
  void Picture(const std::string& file, QColor colour) {
    fs::create_directories(Languages());
    QImage image(32, 20, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(app::PathToQ(Languages() / file), "BMP"));
  }
  // The settings are written before Start creates the window, so the window starts from them.
  void StartWith(const Settings& s) {
    ASSERT_TRUE(WriteSettings(SettingsFile(), s).ok());
    Start();
  }
  // o_ points into the dialog owned by w_ and is valid only while w_ lives. Calling Start again
  // replaces both.
  void Start() {
    w_ = std::make_unique<TFFabbroFirmWare>(exe_.path());
    w_->CreateForms();
    o_ = w_->FSoftOptions.get();
  }
  // Opens the dialog from the main window and runs `inside` while it is up.
  void Options(std::function<void(TFSoftOptions&)> inside) {
    bool ran = false;
    WhenModal([&](QWidget* modal) {
      ASSERT_EQ(modal, o_);
      ran = true;
      inside(*o_);
      if (o_->isVisible()) o_->reject();
    });
    w_->Btn_Opz->click();
    EXPECT_TRUE(ran);
  }
  static QString T(int i) { return QString::fromStdString(TextTable::BuiltIn(i)); }

  TempDir exe_;
  std::unique_ptr<TFFabbroFirmWare> w_;
  TFSoftOptions* o_ = nullptr;
};

// Checks the options dialog and the About window for size, control positions and texts. About is
// shown only for the check and hidden again afterwards.
TEST_F(SoftOptionsTest, DialogsHaveEveryControlAtItsPlace) {
  Start();
  const std::vector<Place> options = {
      {"L_SW_Code", 16, 8, 0, 0},         {"L_SW_Desc", 16, 42, 0, 0},        {"L_Sel_Lang", 12, 11, 0, 0},
      {"I_L1", 24, 40, 48, 48},           {"L_L1", 80, 56, 0, 0},             {"I_L2", 26, 94, 48, 48},
      {"L_L2", 80, 110, 0, 0},            {"I_L3", 24, 148, 48, 48},          {"L_L3", 80, 164, 0, 0},
      {"I_L4", 254, 40, 48, 48},          {"L_L4", 310, 56, 0, 0},            {"I_L5", 254, 94, 48, 48},
      {"L_L5", 310, 110, 0, 0},           {"I_L6", 254, 148, 48, 48},         {"L_L6", 310, 164, 0, 0},
      {"L_Page_Lang", 220, 212, 0, 0},    {"Btn_Prev", 12, 204, 0, 0},        {"Btn_Next", 379, 205, 0, 0},
      {"CB_En_Con", 12, 16, 0, 0},        {"CB_Update", 36, 47, 0, 0},        {"Btn_Check_Update", 36, 78, 204, 28},
      {"LL_Check_Update", 40, 120, 0, 0}, {"CB_Soft_Set_Jump_Table", 12, 16, 0, 0},
      {"CB_DoubleClick_Auto_Size", 12, 39, 0, 0}, {"Btn_OK", 16, 6, 110, 28}, {"Btn_Cancel", 134, 6, 110, 28},
  };
  EXPECT_EQ(o_->size(), QSize(509, 373));
  ExpectPlaces(o_, options);
  EXPECT_EQ(o_->windowTitle(), T(300));
  EXPECT_EQ(o_->PC_Options->tabText(0), T(302));
  EXPECT_EQ(o_->PC_Options->tabText(1), T(303));
  EXPECT_EQ(o_->PC_Options->tabText(2), T(319));
  EXPECT_EQ(o_->CB_Soft_Set_Jump_Table->text(), T(320));

  app::TFAbout& about = *w_->FAbout;
  about.show();
  const std::vector<Place> aboutPlaces = {
      {"Image2", 32, 24, 81, 81}, {"Label1", 128, 24, 0, 0},  {"Label2", 128, 39, 0, 0},  {"Label6", 128, 62, 0, 0},
      {"Label9", 240, 62, 0, 0},  {"Label3", 128, 77, 0, 0},  {"Label10", 240, 77, 0, 0}, {"Label8", 128, 93, 0, 0},
      {"Label12", 240, 93, 0, 0}, {"Label4", 316, 131, 0, 0}, {"LbButton1", 32, 115, 81, 22},
  };
  EXPECT_EQ(about.size(), QSize(425, 148));
  ExpectPlaces(&about, aboutPlaces);
  EXPECT_EQ(about.windowTitle(), QString("About..."));
  EXPECT_EQ(about.Label1->text(), QString("Software Fabbro "));
  EXPECT_EQ(about.Label2->text(), QString("EtherCAT Master / DeviceNet Master - Converter"));
  EXPECT_EQ(about.Label9->text(), QString("SWT4K20"));
  EXPECT_EQ(about.Label10->text(), QString("1.000"));
  EXPECT_EQ(about.Label12->text(), QString("MNT4K20"));
  EXPECT_EQ(about.Label4->text(), QString("velmora.example"));
  EXPECT_FALSE(about.Image2->pixmap().isNull());
  about.hide();
}

// Eight files but only seven offerable languages, because Locked loses every write bit. With six
// slots per page, seven languages give two pages: six on page 1 and Lang07 alone on page 2. Prev
// is hidden on the first page and Next on the last. Names appear as the file names, lowercase
// lang02 included.
TEST_F(SoftOptionsTest, SevenLanguagesMakeTwoPagesAndAReadOnlyFileIsNotOffered) {
  for (const char* name : {"Lang01", "lang02", "Lang03", "Lang04", "Lang05", "Lang06", "Lang07", "Locked"})
    Language(name);
  fs::permissions(Languages() / "Locked.lng", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  Picture("Lang01.bmp", Qt::red);
  Start();
  Options([&](TFSoftOptions& o) {
    EXPECT_EQ(o.PC_Options->currentWidget(), o.TS_Language);
    EXPECT_EQ(o.L_Sel_Lang->text(), QString("Selected Language : English"));
    EXPECT_EQ(o.L_Page_Lang->text(), QString("Page 1 / 2"));
    EXPECT_FALSE(o.Btn_Prev->isVisible());
    EXPECT_TRUE(o.Btn_Next->isVisible());
    const char* names[] = {"Lang01", "lang02", "Lang03", "Lang04", "Lang05", "Lang06"};
    for (int i = 0; i < 6; ++i) {
      EXPECT_TRUE(o.L_L[i]->isVisible()) << i;
      EXPECT_EQ(o.L_L[i]->text(), QString(names[i]));
    }
    // Only Lang01 has a picture and there is no default one.
    EXPECT_TRUE(o.I_L[0]->isVisible());
    // Red is Lang01.bmp's colour, so this pixel proves the slot shows that file.
    EXPECT_EQ(o.I_L[0]->pixmap().toImage().pixelColor(10, 10), QColor(Qt::red));
    EXPECT_FALSE(o.I_L[1]->isVisible());

    QTest::mouseClick(o.Btn_Next, Qt::LeftButton);
    EXPECT_EQ(o.L_Page_Lang->text(), QString("Page 2 / 2"));
    EXPECT_TRUE(o.Btn_Prev->isVisible());
    EXPECT_FALSE(o.Btn_Next->isVisible());
    EXPECT_TRUE(o.L_L[0]->isVisible());
    EXPECT_EQ(o.L_L[0]->text(), QString("Lang07"));  // not Locked
    for (int i = 1; i < 6; ++i) {
      EXPECT_FALSE(o.L_L[i]->isVisible()) << i;
      EXPECT_FALSE(o.I_L[i]->isVisible()) << i;
    }
  });

  // With a default picture every language has one; a picture that is no image shows none.
  Picture("DefaultFlag.bmp", Qt::blue);
  // Once DefaultFlag.bmp exists, Lang02 shows the blue default. Lang03's unreadable picture leaves
  // its slot without any picture, even though a default is available.
  WriteText(Languages() / "Lang03.bmp", "not a picture");
  Options([&](TFSoftOptions& o) {
    EXPECT_EQ(o.I_L[0]->pixmap().toImage().pixelColor(10, 10), QColor(Qt::red));
    EXPECT_TRUE(o.I_L[1]->isVisible());
    EXPECT_EQ(o.I_L[1]->pixmap().toImage().pixelColor(10, 10), QColor(Qt::blue));
    EXPECT_FALSE(o.I_L[2]->isVisible());
    EXPECT_EQ(o.L_Page_Lang->text(), QString("Page 1 / 2"));  // every showing starts on page 1
  });
}

// With no languages the counter reads "Page 1 / 0" and both page buttons are hidden.
TEST_F(SoftOptionsTest, NoLanguageFilesShowNoSlot) {
  Start();
  Options([&](TFSoftOptions& o) {
    EXPECT_EQ(o.L_Page_Lang->text(), QString("Page 1 / 0"));
    for (int i = 0; i < 6; ++i) {
      EXPECT_FALSE(o.L_L[i]->isVisible()) << i;
      EXPECT_FALSE(o.I_L[i]->isVisible()) << i;
    }
    EXPECT_FALSE(o.Btn_Prev->isVisible());
    EXPECT_FALSE(o.Btn_Next->isVisible());
  });
}

// Italiano also translates the tab (302) and the selected-language label (304), so a switch shows
// on screen. Deutsch comes before Italiano, in slot 0.
TEST_F(SoftOptionsTest, ASwitchedLanguageStaysOnScreenButCancelStoresNothing) {
  Language("Italiano",
           "STR15 = Nuova Configurazione\r\nSTR302 = Lingua\r\nSTR304 = \xC2\xB6Lingua scelta : \xC2\xB6\r\n");
  Language("Deutsch", "STR15 = Neue Konfiguration\r\n");
  Picture("DefaultFlag.bmp", Qt::blue);
  Settings s;
  s.Project_Name = "Plant A";
  StartWith(s);
  const std::string before = ReadText(SettingsFile());

  // No keeps the English texts. Yes on the picture switches the visible texts at once, but
  // G().Current_Language stays English until OK. Cancel leaves the settings file byte for byte
  // unchanged and the language English, while the screen keeps the Italian texts.
  Options([&](TFSoftOptions& o) {
    ASSERT_EQ(o.L_L[1]->text(), QString("Italiano"));
    {
      ScriptedMessages boxes;
      boxes.Expect(MsgIcon::Question, MsgButtons::YesNo, "Do you want to change the Language from English to Italiano?",
                   MsgAnswer::No);
      QTest::mouseClick(o.L_L[1], Qt::LeftButton);
    }
    EXPECT_EQ(w_->Btn_New->text(), QString("New Configuration"));
    {
      ScriptedMessages boxes;
      boxes.Expect(MsgIcon::Question, MsgButtons::YesNo, "Do you want to change the Language from English to Italiano?",
                   MsgAnswer::Yes);
      QTest::mouseClick(o.I_L[1], Qt::LeftButton);  // the picture chooses as the label does
    }
    EXPECT_EQ(w_->Btn_New->text(), QString("Nuova Configurazione"));
    EXPECT_EQ(o.PC_Options->tabText(0), QString("Lingua"));
    EXPECT_EQ(o.L_Sel_Lang->text(), QString("Lingua scelta : Italiano"));
    EXPECT_EQ(G().Current_Language, "English");
    QTest::mouseClick(o.Btn_Cancel, Qt::LeftButton);
  });
  EXPECT_EQ(ReadText(SettingsFile()), before);
  EXPECT_EQ(G().Current_Language, "English");
  EXPECT_EQ(w_->Btn_New->text(), QString("Nuova Configurazione"));

  // Shown again, the dialog starts from the committed language; OK commits a new choice.
  Options([&](TFSoftOptions& o) {
    // Reopened, the label names the committed English language, worded in the still-loaded Italian
    // text.
    EXPECT_EQ(o.L_Sel_Lang->text(), QString("Lingua scelta : English"));
    ScriptedMessages boxes;
    boxes.Expect(MsgIcon::Question, MsgButtons::YesNo, "Do you want to change the Language from English to Deutsch?",
                 MsgAnswer::Yes);
    QTest::keyClick(o.L_L[0], Qt::Key_Space);  // the keyboard chooses too
    QTest::mouseClick(o.Btn_OK, Qt::LeftButton);
  });
  // OK commits Deutsch to G() and to the file. The other stored field, Project_Name, survives the
  // write.
  EXPECT_EQ(G().Current_Language, "Deutsch");
  const Loaded<Settings> stored = ReadSettings(SettingsFile());
  EXPECT_EQ(stored.value.Current_Language, "Deutsch");
  EXPECT_EQ(stored.value.Project_Name, "Plant A");
  EXPECT_EQ(w_->Btn_New->text(), QString("Neue Konfiguration"));
}

// The update timer is running at start because both internet and updates are enabled. Unticking
// CB_Update disables the check button. Unticking CB_En_Con disables both update controls but keeps
// CB_Update ticked. OK then stops the timer.
TEST_F(SoftOptionsTest, WithoutInternetTheUpdateControlsAreDisabledAndOkLeavesTheTimerOff) {
  Settings s;
  s.enable_internet = s.enable_update = true;
  StartWith(s);
  ASSERT_TRUE(w_->Timer_Update->isActive());

  Options([&](TFSoftOptions& o) {
    EXPECT_TRUE(o.CB_En_Con->isChecked());
    EXPECT_TRUE(o.CB_Update->isEnabled());
    EXPECT_TRUE(o.Btn_Check_Update->isEnabled());
    QTest::mouseClick(o.CB_Update, Qt::LeftButton);
    EXPECT_FALSE(o.Btn_Check_Update->isEnabled());
    QTest::mouseClick(o.CB_Update, Qt::LeftButton);
    QTest::mouseClick(o.CB_En_Con, Qt::LeftButton);
    EXPECT_FALSE(o.CB_Update->isEnabled());
    EXPECT_FALSE(o.Btn_Check_Update->isEnabled());
    EXPECT_TRUE(o.CB_Update->isChecked());
    QTest::mouseClick(o.CB_DoubleClick_Auto_Size, Qt::LeftButton);
    QTest::mouseClick(o.Btn_OK, Qt::LeftButton);
  });
  EXPECT_FALSE(w_->Timer_Update->isActive());
  // Default settings, except for the three fields the dialog changed.
  Settings expected;
  expected.enable_internet = false;
  expected.enable_update = true;  // as ticked, although disabled
  expected.Double_Click_Auto_Size = true;
  EXPECT_EQ(ReadSettings(SettingsFile()).value, expected);
  EXPECT_TRUE(G().Double_Click_Auto_Size);

  // Switched on again, the timer counts the first delay; confirmed once more, it keeps counting.
  Options([&](TFSoftOptions& o) {
    EXPECT_FALSE(o.CB_Update->isEnabled());
    QTest::mouseClick(o.CB_En_Con, Qt::LeftButton);
    EXPECT_TRUE(o.Btn_Check_Update->isEnabled());
    QTest::mouseClick(o.Btn_OK, Qt::LeftButton);
  });
  ASSERT_TRUE(w_->Timer_Update->isActive());
  EXPECT_EQ(w_->Timer_Update->interval(), 60000);
  const int countdown = w_->Timer_Update->timerId();
  Options([&](TFSoftOptions& o) { QTest::mouseClick(o.Btn_OK, Qt::LeftButton); });
  EXPECT_EQ(w_->Timer_Update->timerId(), countdown);
}

// Return and keypad Enter on a focused checkbox neither close the dialog, nor toggle the box, nor
// start a check. Space toggles it, and Escape rejects the dialog. Nothing reaches the file or G().
TEST_F(SoftOptionsTest, EnterOnACheckBoxDoesNothingAndEscapeCancels) {
  Settings s;
  s.enable_internet = true;
  StartWith(s);
  const std::string before = ReadText(SettingsFile());
  Options([&](TFSoftOptions& o) {
    o.PC_Options->setCurrentWidget(o.TS_Con_Options);
    o.CB_Update->setFocus();
    QTest::keyClick(o.CB_Update, Qt::Key_Return);
    QTest::keyClick(o.CB_Update, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(o.isVisible());
    EXPECT_FALSE(o.CB_Update->isChecked());
    EXPECT_FALSE(o.LL_Check_Update->isVisible());  // no check was started either
    QTest::keyClick(o.CB_Update, Qt::Key_Space);
    EXPECT_TRUE(o.CB_Update->isChecked());
    QTest::keyClick(o.CB_Update, Qt::Key_Escape);
    EXPECT_FALSE(o.isVisible());
  });
  EXPECT_EQ(o_->result(), QDialog::Rejected);
  EXPECT_EQ(ReadText(SettingsFile()), before);
  EXPECT_FALSE(G().enable_update);
}

// RecordingUrlOpener captures opened URLs instead of launching a browser. The label and the
// picture each open the maker's home page once, giving two identical entries. Return on LbButton1
// closes the window.
TEST_F(SoftOptionsTest, AboutOpensFromTheMainWindowAndLinksToTheMakersHomePage) {
  Start();
  RecordingUrlOpener urls;
  bool ran = false;
  WhenModal([&](QWidget* modal) {
    ASSERT_EQ(modal, w_->FAbout.get());
    ran = true;
    app::TFAbout& a = *w_->FAbout;
    QTest::mouseClick(a.Label4, Qt::LeftButton);
    QTest::mouseClick(a.Image2, Qt::LeftButton);
    QTest::keyClick(a.LbButton1, Qt::Key_Return);
  });
  w_->Btn_Info->click();
  EXPECT_TRUE(ran);
  EXPECT_FALSE(w_->FAbout->isVisible());
  const std::vector<QString> expected(2, "https://www.velmora.example/HOME/default.asp?frompg=SWT4K20");
  EXPECT_EQ(urls.urls, expected);
}

}  // namespace
}  // namespace swt::testing
