#pragma once
// The numbered table of user-interface texts and the language files that override it.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace swt {

class TextTable {
 public:
  static constexpr int kCount = 5900;

  // Filled with the built-in English texts.
  TextTable();

  // Clears the table and puts back the built-in texts (a single blank where none is built in).
  void Fill_Default_Texts();

  // Overlays the text lines of one language file. A file that cannot be read changes nothing.
  void Load_Lng_File(const std::filesystem::path& path);
  // The same on a file's text already decoded to UTF-8.
  void LoadLngText(std::string_view text);

  // The text at `index`; an index outside the table gives a single blank.
  const std::string& operator[](int index) const;
  const std::string& Text(int index) const { return (*this)[index]; }
  void Set(int index, std::string text);

  const std::vector<std::string>& All() const { return texts_; }

  // The built-in English text of an index (a single blank where none is built in).
  static const std::string& BuiltIn(int index);

 private:
  std::vector<std::string> texts_;
};

// One text line of a language file: the index and text it defines, or false for a line that
// defines nothing (not a text line, a bad index, an empty text).
bool ParseLngLine(std::string_view line, int& index, std::string& text);

// Loads the built-in texts, then the file of `currentLanguage` from `languageDir`. Without such a
// file the language becomes "English" and English.lng is used when it exists.
void Init_Language(TextTable& table, const std::filesystem::path& languageDir, std::string& currentLanguage);

// The file of a language in `languageDir` (found ignoring letter case); empty when there is none.
std::filesystem::path FindLanguageFile(const std::filesystem::path& languageDir, const std::string& language);

// A complete language file of the built-in texts, for translators: one line
// "STR<index> = <text>" per non-blank text, enclosed in ¶ marks when it begins or ends with a blank.
std::string ExportLngText();

}  // namespace swt
