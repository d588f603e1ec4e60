// Fuzz target: arbitrary bytes as a language file, through its encodings (byte-order marks, UTF-8,
// Windows-1252, UTF-16) and its line rules (the index, "=", notes after "/#/", the ¶ marks).
//
// Oracles: the decoded text is UTF-8; every line that defines a text gives an index of the table;
// a text read from a line reads back the same from the line a translator's file would hold for it
// (enclosed in ¶ when it begins or ends with a blank). A text of only ¶ marks becomes empty, which
// the line rules allow.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "lang/TextTable.h"
#include "util/Encoding.h"

namespace {

const std::string kPilcrow = "\xC2\xB6";

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

void CheckLine(std::string_view line) {
  int index = -1;
  std::string text;
  if (!swt::ParseLngLine(line, index, text)) return;
  SWT_FUZZ_CHECK(index >= 0 && index < swt::TextTable::kCount);
  if (text.empty() || text.find(kPilcrow) != std::string::npos || text.find("/#/") != std::string::npos) return;
  const bool enclose = IsBlank(text.front()) || IsBlank(text.back());
  const std::string written = "STR" + std::to_string(index) + " = " + (enclose ? kPilcrow + text + kPilcrow : text);
  int again = -1;
  std::string back;
  SWT_FUZZ_CHECK(swt::ParseLngLine(written, again, back));
  SWT_FUZZ_CHECK(again == index && back == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = swt::DecodeTextFile(std::string_view(reinterpret_cast<const char*>(data), size));
  SWT_FUZZ_CHECK(swt::IsValidUtf8(text));
  // One table for every input: refilling it reuses its texts' memory.
  static swt::TextTable table;
  table.Fill_Default_Texts();
  table.LoadLngText(text);
  SWT_FUZZ_CHECK(table.All().size() == static_cast<size_t>(swt::TextTable::kCount));
  // Lines end in CR LF, LF or a lone CR.
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    CheckLine(std::string_view(text).substr(start, end - start));
    start = end + 1;
  }
  return 0;
}
