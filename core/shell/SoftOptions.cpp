/*
 * Builds the options dialog's language list from the language folder, composes the dialog's texts
 * from a TextTable, and keeps its working state in SoftOptionsModel. FormShow must run first: it
 * copies the language in use and the four ticks from the settings, lists the languages and resets
 * to page 1. Next, Prev and Choose_Language change only that copy. Page and Slot_Language read
 * languages_ six at a time for the shown page, and Store writes the copy back into a Settings.
 */
#include "shell/SoftOptions.h"

#include <algorithm>
#include <system_error>

#include "util/Files.h"
#include "util/Text.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace swt {

namespace {

// Indexes into the TextTable for the pieces that the text builders below join around their values.
constexpr int kTextSelectedLanguage = 304;
constexpr int kTextPage = 305;
constexpr int kTextPageOf = 306;
constexpr int kTextChangeFrom = 316;
constexpr int kTextChangeTo = 317;
constexpr int kTextChangeEnd = 318;

// The folder's file attributes decide on Windows: a read-only file, a folder or a link (a reparse
// point) is not offered. Here that is a file with no write permission bit at all (which even the
// administrator, who may write anything, sees as read-only), one this user may not write, and
// anything that is not a plain regular file.
bool Offered(const fs::directory_entry& entry) {
  std::error_code ec;
  // symlink_status does not follow links, so a link even to a regular file is reported as a link
  // and refused.
  const fs::file_status st = entry.symlink_status(ec);
  if (ec || st.type() != fs::file_type::regular) return false;
  constexpr fs::perms kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  // Example: mode 0444 has no write bit and is refused even when running as root, which access
  // alone would allow.
  if ((st.permissions() & kWrite) == fs::perms::none) return false;
#ifndef _WIN32
  // access checks the real user's rights, so a file that this user lacks write permission for is
  // left out even when its mode has some write bit.
  if (::access(entry.path().c_str(), W_OK) != 0) return false;
#endif
  return true;
}

}  // namespace

std::vector<std::string> Create_Lang_List(const fs::path& languageDir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(languageDir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = PathText(it->path().filename());
    // size() <= 4 drops a bare ".lng"; the suffix comparison ignores case, so "Deutsch.LNG" is
    // offered.
    if (name.size() <= 4 || !IEquals(name.substr(name.size() - 4), ".lng")) continue;
    if (Offered(*it)) names.push_back(name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return ILess(a, b); });
  return names;
}

std::string Language_Of_File(const std::string& fileName) {
  // Four characters are cut whatever they are: "Deutsch.lng" gives "Deutsch", and a name of four
  // or fewer characters gives empty.
  return fileName.size() > 4 ? fileName.substr(0, fileName.size() - 4) : std::string();
}

fs::path Flag_Picture(const fs::path& languageDir, const std::string& name) {
  // An empty name goes straight to the default flag instead of looking up a file named ".bmp".
  fs::path own = name.empty() ? fs::path() : FindFileIgnoringCase(languageDir, name + ".bmp");
  if (!own.empty()) return own;
  return FindFileIgnoringCase(languageDir, "DefaultFlag.bmp");
}

std::string Selected_Language_Text(const TextTable& t, const std::string& language) {
  return t[kTextSelectedLanguage] + language;
}

std::string Lang_Page_Text(const TextTable& t, int page, int pages) {
  return t[kTextPage] + std::to_string(page) + t[kTextPageOf] + std::to_string(pages);
}

std::string Change_Language_Question(const TextTable& t, const std::string& from, const std::string& to) {
  return t[kTextChangeFrom] + from + t[kTextChangeTo] + to + t[kTextChangeEnd];
}

ConnectionControls Update_CheckBox(const OptionTicks& ticks) {
  ConnectionControls c;
  c.Update_Enabled = ticks.En_Con;
  // Example: En_Con off and Update on disables both controls, yet ticks.Update stays true and
  // Store still writes it.
  c.Check_Update_Enabled = c.Update_Enabled && ticks.Update;
  return c;
}

void SoftOptionsModel::FormShow(const Settings& current, const fs::path& languageDir) {
  languageInUse_ = current.Current_Language;
  languages_ = Create_Lang_List(languageDir);
  page_ = 1;
  ticks.En_Con = current.enable_internet;
  ticks.Update = current.enable_update;
  ticks.Soft_Set_Jump_Table = current.enable_jump_field_tables;
  ticks.DoubleClick_Auto_Size = current.Double_Click_Auto_Size;
}

int SoftOptionsModel::Pages() const {
  // Rounds up: 13 languages give (13 + 5) / 6 = 3 pages, and no languages give 0.
  return static_cast<int>((languages_.size() + LangPage::kSlots - 1) / LangPage::kSlots);
}

LangPage SoftOptionsModel::Page() const {
  LangPage p;
  p.page = page_;
  p.pages = Pages();
  p.prevVisible = page_ > 1;
  // Without any language there is no next page either, so Next is hidden then too.
  p.nextVisible = page_ < p.pages;
  for (int slot = 1; slot <= LangPage::kSlots; ++slot) {
    const std::string name = Slot_Language(slot);
    // Slots fill from the first, so the first empty slot ends the page; the last page may show
    // fewer than six names.
    if (name.empty()) break;
    p.names.push_back(name);
  }
  return p;
}

void SoftOptionsModel::Next() {
  // With 0 pages Next does nothing, and page_ never moves past the last page.
  if (Pages() >= page_ + 1) ++page_;
}

void SoftOptionsModel::Prev() {
  // page_ never drops below 1.
  if (page_ - 1 > 0) --page_;
}

std::string SoftOptionsModel::Slot_Language(int slot) const {
  if (slot < 1 || slot > LangPage::kSlots) return {};
  // Example: page 2, slot 3 gives index 1 * 6 + 2 = 8, the ninth file in sorted order.
  const size_t at = static_cast<size_t>(page_ - 1) * LangPage::kSlots + static_cast<size_t>(slot - 1);
  return at < languages_.size() ? Language_Of_File(languages_[at]) : std::string();
}

void SoftOptionsModel::Store(Settings& s) const {
  s.Current_Language = languageInUse_;
  s.enable_internet = ticks.En_Con;
  s.enable_update = ticks.Update;
  s.enable_jump_field_tables = ticks.Soft_Set_Jump_Table;
  s.Double_Click_Auto_Size = ticks.DoubleClick_Auto_Size;
}

}  // namespace swt
