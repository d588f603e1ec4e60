#pragma once
// What the software options dialog decides: the languages it offers and their pages, which
// controls the connection options enable, and what OK stores. The dialog only shows this state
// and forwards the user's clicks.

#include <filesystem>
#include <string>
#include <vector>

#include "lang/TextTable.h"
#include "settings/Settings.h"

namespace swt {

namespace fs = std::filesystem;

// The language files offered in `languageDir`: the names of the regular files ending in ".lng"
// (any letter case) that the program may write, sorted ignoring letter case. Read-only files
// (no write permission bit, whoever runs the program, or no write access for this user), folders,
// links and other special files are left out, as are names that are only the extension. A missing
// or unreadable folder offers nothing.
std::vector<std::string> Create_Lang_List(const fs::path& languageDir);

// A language's name: its file name without the last four characters.
std::string Language_Of_File(const std::string& fileName);

// The picture shown beside a language: `<name>.bmp` in `languageDir`, else `DefaultFlag.bmp`
// there (both found ignoring letter case), else empty (no picture).
fs::path Flag_Picture(const fs::path& languageDir, const std::string& name);

// The texts of the language page, composed from the current language's texts.
std::string Selected_Language_Text(const TextTable& t, const std::string& language);        // 304 + name
std::string Lang_Page_Text(const TextTable& t, int page, int pages);                         // "Page p / n"
std::string Change_Language_Question(const TextTable& t, const std::string& from, const std::string& to);

// The four check boxes of the dialog.
struct OptionTicks {
  bool En_Con = false;                 // CB_En_Con: enable_internet
  bool Update = false;                 // CB_Update: enable_update
  bool Soft_Set_Jump_Table = false;    // CB_Soft_Set_Jump_Table: enable_jump_field_tables
  bool DoubleClick_Auto_Size = false;  // CB_DoubleClick_Auto_Size: Double_Click_Auto_Size
};

// Which connection controls can be used; disabling never changes a tick.
struct ConnectionControls {
  bool Update_Enabled = false;        // CB_Update
  bool Check_Update_Enabled = false;  // Btn_Check_Update
};
ConnectionControls Update_CheckBox(const OptionTicks& ticks);

// One page of six language slots.
struct LangPage {
  static constexpr int kSlots = 6;
  int page = 1;
  int pages = 0;
  bool prevVisible = false;
  bool nextVisible = false;
  std::vector<std::string> names;  // the languages of the shown slots, slot 1 first; at most six
};

// The dialog's working copy of the options; the settings change only through Store.
class SoftOptionsModel {
 public:
  // On showing: the language in use and the ticks from `current`, the languages of the folder,
  // page 1.
  void FormShow(const Settings& current, const fs::path& languageDir);

  const std::vector<std::string>& SL_Languages() const { return languages_; }
  int Show_Page() const { return page_; }
  int Pages() const;
  LangPage Page() const;

  // Btn_Next and Btn_Prev: to the next or previous page when there is one.
  void Next();
  void Prev();

  // The language of slot 1 to 6 on the shown page; empty for a slot that shows none.
  std::string Slot_Language(int slot) const;

  const std::string& Language_In_Use() const { return languageInUse_; }
  void Choose_Language(const std::string& name) { languageInUse_ = name; }

  OptionTicks ticks;

  // OK: the chosen language and the four ticks, CB_Update's also while it is disabled.
  void Store(Settings& s) const;

 private:
  std::vector<std::string> languages_;
  int page_ = 1;
  std::string languageInUse_;
};

}  // namespace swt
