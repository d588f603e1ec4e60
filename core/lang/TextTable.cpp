#include "lang/TextTable.h"

#include "project/Project.h"
#include "util/Encoding.h"
#include "util/Files.h"
#include "util/Text.h"

namespace swt {

namespace {

struct BuiltInText {
  int index;
  const char* text;
};

const BuiltInText kBuiltInTexts[] = {
#include "lang/DefaultTexts.inc"
};

const std::vector<std::string>& BuiltInTable() {
  static const std::vector<std::string> table = [] {
    std::vector<std::string> t(TextTable::kCount, " ");
    for (const auto& e : kBuiltInTexts) t[static_cast<size_t>(e.index)] = e.text;
    return t;
  }();
  return table;
}

const std::string kPilcrow = "\xC2\xB6";  // ¶

}  // namespace

TextTable::TextTable() { Fill_Default_Texts(); }

void TextTable::Fill_Default_Texts() { texts_ = BuiltInTable(); }

const std::string& TextTable::BuiltIn(int index) {
  static const std::string blank = " ";
  if (index < 0 || index >= kCount) return blank;
  return BuiltInTable()[static_cast<size_t>(index)];
}

const std::string& TextTable::operator[](int index) const {
  static const std::string blank = " ";
  if (index < 0 || index >= static_cast<int>(texts_.size())) return blank;
  return texts_[static_cast<size_t>(index)];
}

void TextTable::Set(int index, std::string text) {
  if (index < 0 || index >= static_cast<int>(texts_.size())) return;
  texts_[static_cast<size_t>(index)] = std::move(text);
}

bool ParseLngLine(std::string_view line, int& index, std::string& text) {
  const std::string t = Trim(line);
  if (!StartsWith(t, "STR")) return false;
  const size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  // The index is taken from the fourth character up to, but not including, the character just
  // before the "=": language files write one blank there. A different spacing shifts what is read.
  const size_t p = eq + 1;  // 1-based position of "="
  if (p < 5) return false;
  const std::string idxText = Trim(t.substr(3, p - 5));
  if (idxText.empty()) return false;
  long value = 0;
  for (char c : idxText) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value >= TextTable::kCount) return false;
  }
  std::string v = Trim(t.substr(eq + 1));
  if (v.empty()) return false;
  const size_t note = v.find("/#/");
  if (note != std::string::npos) {
    v = Trim(v.substr(0, note));
    if (v.empty()) return false;
  }
  if (StartsWith(v, kPilcrow)) v.erase(0, kPilcrow.size());
  const size_t close = v.find(kPilcrow);
  if (close != std::string::npos) v.erase(close);
  index = static_cast<int>(value);
  text = std::move(v);
  return true;
}

void TextTable::LoadLngText(std::string_view text) {
  // Lines end in CR LF, LF or a lone CR (files saved by old Mac editors): a CR that is not
  // followed by LF ends its line too, else the first text would swallow the whole file.
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    int index;
    std::string value;
    if (ParseLngLine(text.substr(start, end - start), index, value)) Set(index, std::move(value));
    start = end + 1;
    if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
}

void TextTable::Load_Lng_File(const std::filesystem::path& path) {
  auto bytes = ReadFileBytes(path, kProjectFileLimit);
  if (!bytes) return;
  LoadLngText(DecodeTextFile(*bytes));
}

std::filesystem::path FindLanguageFile(const std::filesystem::path& languageDir, const std::string& language) {
  // A language is a name in the LANGUAGE folder, refused as configuration names are: "../x" or
  // an absolute path in the settings file must not load a file from elsewhere.
  if (!IsPortableFolderName(language)) return {};
  return FindFileIgnoringCase(languageDir, language + ".lng");
}

void Init_Language(TextTable& table, const std::filesystem::path& languageDir, std::string& currentLanguage) {
  table.Fill_Default_Texts();
  std::filesystem::path file = FindLanguageFile(languageDir, currentLanguage);
  if (file.empty()) {
    currentLanguage = "English";
    file = FindLanguageFile(languageDir, currentLanguage);
  }
  if (!file.empty()) table.Load_Lng_File(file);
}

std::string ExportLngText() {
  std::string out = "\xEF\xBB\xBF";
  out += "; SWT4K20 language file: English (built-in texts)\r\n";
  out += "; Each line STR<index> = <text>; a text enclosed in \xC2\xB6 keeps its blanks; /#/ starts a note.\r\n";
  for (int i = 0; i < TextTable::kCount; ++i) {
    const std::string& t = TextTable::BuiltIn(i);
    if (Trim(t).empty()) continue;
    const bool enclose = static_cast<unsigned char>(t.front()) <= 0x20 || static_cast<unsigned char>(t.back()) <= 0x20;
    out += "STR" + std::to_string(i) + " = ";
    out += enclose ? kPilcrow + t + kPilcrow : t;
    out += "\r\n";
  }
  return out;
}

}  // namespace swt
