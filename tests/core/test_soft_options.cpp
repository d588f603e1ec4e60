/*
 * Exercises the SoftOptions dialog model against real folders. Create_Lang_List lists a folder's
 * language files, and SoftOptionsModel shows them in pages of six slots after FormShow.
 * Flag_Picture finds a language's picture, and the text helpers build captions from a TextTable.
 * Update_CheckBox derives which controls are enabled, and Store copies the dialog's choices into
 * Settings. The LanguageFolder fixture owns a temporary folder and writes small language files
 * into it, so each test sees exactly the folder it built; FormShow must run before Page, Next,
 * Prev or Store.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "shell/SoftOptions.h"
#include "support/TempDir.h"
#include "util/Files.h"

namespace swt {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class LanguageFolder : public ::testing::Test {
 protected:
  // Every file gets the same one-line content; only its name matters to the listing.
  void File(const std::string& name) { testing::WriteText(dir_ / PathFromText(name), "STR15 = x\r\n"); }
  // n language files Lang01.lng ... in the folder.
  void Languages(int n) {
    // Numbers below 10 get a leading zero so the names sort in number order, Lang01 to Lang13.
    for (int i = 1; i <= n; ++i) File("Lang" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".lng");
  }

  // scratch_ is declared before dir_, so it already exists when dir_ is initialised from its path.
  testing::TempDir scratch_{"langs"};
  const fs::path dir_ = scratch_.path();
};

TEST_F(LanguageFolder, OffersWritableRegularLanguageFilesSortedIgnoringCase) {
  // Besides the five expected files, the set includes a wrong extension, a .bak suffix, a name
  // that is only .lng, and a read-only file. A directory and, on POSIX, a link and a pipe are
  // added below.
  for (const char* name : {"italiano.lng", "Deutsch.lng", "English.LNG", "español.lng", "Zulu.lng", "notes.txt",
                           "English.lng.bak", ".lng", "ReadOnly.lng"})
    File(name);
  fs::create_directory(dir_ / "Folder.lng");
#ifndef _WIN32  // links and named pipes in a folder are POSIX things; Windows has the attributes only
  fs::create_symlink(dir_ / "Zulu.lng", dir_ / "Link.lng");
  ASSERT_EQ(::mkfifo((dir_ / "Pipe.lng").c_str(), 0644), 0);
#endif
  // Read-only for everybody: not offered even to the administrator, who could write it anyway.
  fs::permissions(dir_ / "ReadOnly.lng", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

  // Sorting ignores case, so italiano sits between español and Zulu. Zulu.lng is listed once,
  // although Link.lng points to it.
  const Names expected = {"Deutsch.lng", "English.LNG", "español.lng", "italiano.lng", "Zulu.lng"};
  EXPECT_EQ(Create_Lang_List(dir_), expected);
  // A folder that does not exist gives an empty list, not an error.
  EXPECT_TRUE(Create_Lang_List(dir_ / "missing").empty());
}

TEST_F(LanguageFolder, OffersAFileThatOnlyItsOwnerMayWrite) {
  File("Owner.lng");
  // Being writable by its owner alone is enough for a file to be offered.
  fs::permissions(dir_ / "Owner.lng", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Create_Lang_List(dir_), Names{"Owner.lng"});
}

TEST_F(LanguageFolder, PagesOfSixSlots) {
  struct Case {
    int languages;
    int page;  // reached with Next from page 1
    int pages;
    bool prev, next;
    Names names;
  };
  // pages is the count divided by six, rounded up: 7 languages give 2 pages and 13 give 3, with
  // one name on the last. Prev shows from page 2 on, Next up to the last page but one, and with no
  // languages there are 0 pages while page stays 1.
  const Case cases[] = {
      {0, 1, 0, false, false, {}},
      {1, 1, 1, false, false, {"Lang01"}},
      {6, 1, 1, false, false, {"Lang01", "Lang02", "Lang03", "Lang04", "Lang05", "Lang06"}},
      {7, 1, 2, false, true, {"Lang01", "Lang02", "Lang03", "Lang04", "Lang05", "Lang06"}},
      {7, 2, 2, true, false, {"Lang07"}},
      {13, 2, 3, true, true, {"Lang07", "Lang08", "Lang09", "Lang10", "Lang11", "Lang12"}},
      {13, 3, 3, true, false, {"Lang13"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.languages) + " languages, page " + std::to_string(c.page));
    // The folder is emptied and rebuilt so each case sees only its own files.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Languages(c.languages);
    SoftOptionsModel m;
    m.FormShow(Settings(), dir_);
    for (int i = 1; i < c.page; ++i) m.Next();
    const LangPage p = m.Page();
    EXPECT_EQ(p.page, c.page);
    EXPECT_EQ(p.pages, c.pages);
    EXPECT_EQ(p.prevVisible, c.prev);
    EXPECT_EQ(p.nextVisible, c.next);
    EXPECT_EQ(p.names, c.names);
    // Slot_Language numbers slots from 1 and gives an empty text for a slot with no language on
    // the current page.
    for (int slot = 1; slot <= 6; ++slot) {
      const size_t i = static_cast<size_t>(slot - 1);
      EXPECT_EQ(m.Slot_Language(slot), i < c.names.size() ? c.names[i] : "") << "slot " << slot;
    }
  }
}

TEST_F(LanguageFolder, NextAndPreviousStayWithinThePages) {
  Languages(7);
  SoftOptionsModel m;
  m.FormShow(Settings(), dir_);
  // Prev on page 1 and Next on the last page leave the page as it is.
  m.Prev();
  EXPECT_EQ(m.Show_Page(), 1);
  m.Next();
  m.Next();
  EXPECT_EQ(m.Show_Page(), 2);
  m.Prev();
  m.Prev();
  EXPECT_EQ(m.Show_Page(), 1);

  // Showing the dialog again starts on page 1 with the folder as it is now.
  m.Next();
  // Languages(13) rewrites Lang01 to Lang07 and adds six more. FormShow must re-read the folder to
  // find 3 pages, and it resets the page from 2 to 1.
  Languages(13);
  m.FormShow(Settings(), dir_);
  EXPECT_EQ(m.Show_Page(), 1);
  EXPECT_EQ(m.Pages(), 3);
}

TEST_F(LanguageFolder, FlagIsTheLanguagesOwnPictureElseTheDefaultElseNone) {
  File("Italiano.bmp");
  EXPECT_EQ(Flag_Picture(dir_, "Italiano"), dir_ / "Italiano.bmp");
  EXPECT_EQ(Flag_Picture(dir_, "italiano"), dir_ / "Italiano.bmp");  // letter case as on Windows
  // Without a picture of its own and without a default picture, the result is an empty path.
  EXPECT_EQ(Flag_Picture(dir_, "Deutsch"), fs::path());
  File("defaultflag.BMP");
  // The default picture is found in any letter case too, yet a language's own picture still comes
  // first.
  EXPECT_EQ(Flag_Picture(dir_, "Deutsch"), dir_ / "defaultflag.BMP");
  EXPECT_EQ(Flag_Picture(dir_, "Italiano"), dir_ / "Italiano.bmp");
  // A language name is a file name in the folder, never a way out of it.
  fs::create_directory(dir_ / "inner");
  // From inner, ../Italiano would reach the real picture one folder up, yet an empty path is
  // expected.
  EXPECT_EQ(Flag_Picture(dir_ / "inner", "../Italiano"), fs::path());
}

TEST(SoftOptionsTexts, AreComposedFromTheCurrentLanguage) {
  TextTable t;
  // Without loaded texts, the captions come out in English, and numbers are shown as given, even
  // page 1 of 0.
  EXPECT_EQ(Lang_Page_Text(t, 1, 0), "Page 1 / 0");
  EXPECT_EQ(Selected_Language_Text(t, "Deutsch"), "Selected Language : Deutsch");
  EXPECT_EQ(Change_Language_Question(t, "English", "Deutsch"),
            "Do you want to change the Language from English to Deutsch?");
  // Loading STR305 and STR306 replaces the words placed around the two page numbers.
  t.LoadLngText("STR305 = \xC2\xB6Seite \xC2\xB6\r\nSTR306 = \xC2\xB6 von \xC2\xB6\r\n");
  EXPECT_EQ(Lang_Page_Text(t, 2, 3), "Seite 2 von 3");
}

TEST(SoftOptionsChecks, UpdateCheckNeedsTheConnectionAndTheTick) {
  const struct {
    bool en_con, update;
    bool updateEnabled, checkEnabled;
  } cases[] = {
      {false, false, false, false},
      {false, true, false, false},
      {true, false, true, false},
      {true, true, true, true},
  };
  for (const auto& c : cases) {
    OptionTicks t;
    t.En_Con = c.en_con;
    t.Update = c.update;
    // The update box is enabled only when the connection is ticked, and the check control only
    // when both are ticked.
    const ConnectionControls cc = Update_CheckBox(t);
    EXPECT_EQ(cc.Update_Enabled, c.updateEnabled) << c.en_con << c.update;
    EXPECT_EQ(cc.Check_Update_Enabled, c.checkEnabled) << c.en_con << c.update;
  }
}

TEST(SoftOptionsOk, StoresTheChosenLanguageAndEveryTickAsShown) {
  Settings current;
  current.Project_Name = "Plant A";
  current.Device_IP_Address = "10.0.0.7";
  current.Current_Language = "English";
  current.enable_jump_field_tables = true;
  SoftOptionsModel m;
  // FormShow copies the settings into the ticks, so enable_jump_field_tables shows up as
  // Soft_Set_Jump_Table.
  m.FormShow(current, fs::path());
  EXPECT_EQ(m.Language_In_Use(), "English");
  EXPECT_TRUE(m.ticks.Soft_Set_Jump_Table);

  m.Choose_Language("Deutsch");
  m.ticks.En_Con = false;  // disables CB_Update, whose tick still counts
  m.ticks.Update = true;
  m.ticks.Soft_Set_Jump_Table = false;
  m.ticks.DoubleClick_Auto_Size = true;
  Settings s = current;
  // Store writes the chosen language and every tick, including Update although its box is
  // disabled. The project name and address stay as they were.
  m.Store(s);

  Settings expected = current;
  expected.Current_Language = "Deutsch";
  expected.enable_internet = false;
  expected.enable_update = true;
  expected.enable_jump_field_tables = false;
  expected.Double_Click_Auto_Size = true;
  EXPECT_EQ(s, expected);
}

}  // namespace
}  // namespace swt
