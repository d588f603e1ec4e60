#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "lang/TextTable.h"
#include "support/TempDir.h"
#include "util/Files.h"

namespace swt {
namespace {

namespace fs = std::filesystem;

struct LineCase {
  const char* line;
  int index;         // -1: the line defines nothing
  const char* text;  // expected text when it does
};

TEST(LanguageFileLines, FollowTheLineRules) {
  const LineCase cases[] = {
      {"STR15 = Nuova Configurazione", 15, "Nuova Configurazione"},
      {"   STR15 = Indented", 15, "Indented"},
      {"\tSTR15 = Tab indented\r", 15, "Tab indented"},
      {"str15 = lower case prefix", -1, ""},
      {"STR15 =", -1, ""},
      {"STR15 =    ", -1, ""},
      {"STR15 = /#/ only a note", -1, ""},
      {"STR15 = Text /#/ a note", 15, "Text"},
      {"STR15 = Text   /#/note", 15, "Text"},
      {"STR9 = \xC2\xB6None Configuration Opened \xC2\xB6", 9, "None Configuration Opened "},
      {"STR9 = \xC2\xB6  two blanks both sides  \xC2\xB6 /#/ note", 9, "  two blanks both sides  "},
      {"STR9 = no opening mark\xC2\xB6 rest dropped", 9, "no opening mark"},
      {"STR5 = a = b", 5, "a = b"},
      {"STR5899 = last", 5899, "last"},
      {"STR5900 = out of range", -1, ""},
      {"STR-1 = negative", -1, ""},
      {"STRx = not a number", -1, ""},
      // The index ends one character before the "=": one or two blanks read the same,
      // an index written against the "=" loses its last digit.
      {"STR12 = one blank", 12, "one blank"},
      {"STR12  = two blanks", 12, "two blanks"},
      {"STR12= against", 1, "against"},
      {"STR7= one digit against", -1, ""},
      {"[Header]", -1, ""},
      {"", -1, ""},
      {"STR15 no equals sign", -1, ""},
  };
  for (const auto& c : cases) {
    int index = -1;
    std::string text;
    const bool defines = ParseLngLine(c.line, index, text);
    if (c.index < 0) {
      EXPECT_FALSE(defines) << c.line;
    } else {
      ASSERT_TRUE(defines) << c.line;
      EXPECT_EQ(index, c.index) << c.line;
      EXPECT_EQ(text, c.text) << c.line;
    }
  }
}

TEST(TextTable, HasEveryEntryAndTheBuiltInEnglishTexts) {
  TextTable t;
  EXPECT_EQ(t.All().size(), 5900u);
  EXPECT_EQ(t[9], "None Configuration Opened ");
  EXPECT_EQ(t[18], "Error! Project not Valid");
  EXPECT_EQ(t[1636], "Device Not Found!");
  EXPECT_EQ(t[3010], "Use \"None\" to not pass the byte from DeviceNet to EtherCAT");
  EXPECT_EQ(t[5611], "List of  available Module for the Selected Slot");
  EXPECT_EQ(t[1700], " ");  // a text of another converter model
  EXPECT_EQ(t[-1], " ");
  EXPECT_EQ(t[5900], " ");
}

TEST(TextTable, NoTextThatAWindowShowsIsBlank) {
  // Every block this model uses: no hint, subtitle or caption of its windows may come out empty.
  const int used[] = {0,   1,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,  20,  21,  22,  23,  24,
                      25,  26,  49,  50,  51,  52,  100, 101, 102, 103, 104, 108, 109, 110, 200, 201, 202,
                      203, 204, 205, 206, 207, 400, 401, 408, 410, 412, 414, 416, 419, 421, 424, 427, 430,
                      432, 435, 437, 438, 441, 622, 624, 1346, 1348, 1351, 1353, 1602, 1603, 5501, 5601,
                      5701, 5801, 5714, 5717, 5723, 5727, 5811, 5815};
  TextTable t;
  for (int i : used) EXPECT_NE(t[i], " ") << "text " << i;
}

TEST(TextTable, LanguageFileOverlaysBuiltInTextsAndSwitchingBackRestoresThem) {
  const testing::TempDir scratch("lang");
  const fs::path& dir = scratch.path();
  ASSERT_TRUE(WriteFileAtomic(dir / "Italiano.lng",
                              "; header\r\nSTR15 = Nuova Configurazione\r\nSTR16 = Apri\r\nSTR16 = Apri Configurazione\r\n")
                  .ok());
  ASSERT_TRUE(WriteFileAtomic(dir / "Deutsch.lng", "STR15 = Neue Konfiguration\n").ok());

  TextTable t;
  std::string lang = "Italiano";
  Init_Language(t, dir, lang);
  EXPECT_EQ(lang, "Italiano");
  EXPECT_EQ(t[15], "Nuova Configurazione");
  EXPECT_EQ(t[16], "Apri Configurazione");  // a later line wins
  EXPECT_EQ(t[17], "Update Device");        // not in the file: English

  lang = "Deutsch";
  Init_Language(t, dir, lang);
  EXPECT_EQ(t[15], "Neue Konfiguration");
  EXPECT_EQ(t[16], "Open Configuration");  // overlays English, not the language shown before

  lang = "Klingon";
  Init_Language(t, dir, lang);
  EXPECT_EQ(lang, "English");
  EXPECT_EQ(t[15], "New Configuration");

  lang = "italiano";  // language files are found ignoring letter case
  Init_Language(t, dir, lang);
  EXPECT_EQ(t[15], "Nuova Configurazione");
}

TEST(TextTable, LinesEndInCrLfLfOrALoneCr) {
  struct Case {
    const char* what;
    std::string text;
  };
  // The same three lines, a note and a ¶-enclosed text included, with every kind of line end.
  const std::string lines[] = {"STR15 = Nuova /#/ nota", "STR9 = \xC2\xB6Nessuna \xC2\xB6", "STR16 = Apri"};
  const Case cases[] = {
      {"CR LF", lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n"},
      {"LF", lines[0] + "\n" + lines[1] + "\n" + lines[2]},
      {"lone CR", lines[0] + "\r" + lines[1] + "\r" + lines[2] + "\r"},
      {"mixed, with empty lines", lines[0] + "\r\r\n\n" + lines[1] + "\n\r" + lines[2]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextTable t;
    t.LoadLngText(c.text);
    EXPECT_EQ(t[15], "Nuova");
    EXPECT_EQ(t[9], "Nessuna ");
    EXPECT_EQ(t[16], "Apri");
  }
  // UTF-16 with lone CRs: the line ends are found after decoding.
  std::string u16 = "\xFF\xFE";
  for (char c : std::string("STR15 = Nuova\rSTR16 = Apri\r")) {
    u16.push_back(c);
    u16.push_back('\0');
  }
  const testing::TempDir dir("lang-cr");
  const fs::path file = dir / "Italiano.lng";
  ASSERT_TRUE(WriteFileAtomic(file, u16).ok());
  TextTable t;
  t.Load_Lng_File(file);
  EXPECT_EQ(t[15], "Nuova");
  EXPECT_EQ(t[16], "Apri");
}

TEST(TextTable, LanguageNamesStayInTheLanguageFolder) {
  const fs::path exe = fs::temp_directory_path() / ("swt-lang-names-" + std::to_string(::getpid()));
  fs::create_directories(exe / "LANGUAGE");
  ASSERT_TRUE(WriteFileAtomic(exe / "outside.lng", "STR15 = from outside\n").ok());
  ASSERT_TRUE(WriteFileAtomic(exe / "LANGUAGE" / "Italiano.lng", "STR15 = Nuova Configurazione\n").ok());
  // The settings file names the language; a name that leaves the folder loads nothing.
  for (const std::string& name : {std::string("../outside"), (exe / "outside").string(), std::string("..\\outside"),
                                  std::string("LANGUAGE/../../outside")}) {
    EXPECT_TRUE(FindLanguageFile(exe / "LANGUAGE", name).empty()) << name;
    TextTable t;
    std::string lang = name;
    Init_Language(t, exe / "LANGUAGE", lang);
    EXPECT_EQ(lang, "English") << name;
    EXPECT_EQ(t[15], "New Configuration") << name;
  }
  EXPECT_EQ(FindLanguageFile(exe / "LANGUAGE", "Italiano"), exe / "LANGUAGE" / "Italiano.lng");
  fs::remove_all(exe);
}

TEST(TextTable, ReadsUtf16AndWindows1252Files) {
  TextTable t;
  // UTF-16 LE with a byte-order mark.
  std::string u16 = "\xFF\xFE";
  for (char c : std::string("STR15 = Caf\xE9\r\n")) {
    u16.push_back(c);
    u16.push_back('\0');
  }
  // UTF-16 BE: "STR16 = Ω" (U+03A9)
  std::string be = "\xFE\xFF";
  for (char c : std::string("STR16 = ")) {
    be.push_back('\0');
    be.push_back(c);
  }
  be += "\x03\xA9";
  const testing::TempDir scratch("lang-enc");
  const fs::path& dir = scratch.path();
  ASSERT_TRUE(WriteFileAtomic(dir / "a.lng", u16).ok());
  ASSERT_TRUE(WriteFileAtomic(dir / "b.lng", be).ok());
  ASSERT_TRUE(WriteFileAtomic(dir / "c.lng", "STR17 = Gr\xFC\xDF \x80\n").ok());            // Windows-1252
  ASSERT_TRUE(WriteFileAtomic(dir / "d.lng", "STR18 = Gr\xC3\xBC\xC3\x9F\n").ok());          // UTF-8, no mark
  ASSERT_TRUE(WriteFileAtomic(dir / "e.lng", "\xEF\xBB\xBFSTR19 = \xE4\xB8\xAD\n").ok());  // UTF-8 with mark
  // Marked as UTF-8, edited in the Windows code page: the UTF-8 stays, the other bytes are Windows-1252.
  ASSERT_TRUE(WriteFileAtomic(dir / "f.lng", "\xEF\xBB\xBFSTR20 = \xC2\xB6Gr\xFC\xDF \xE4\xB8\xAD\xC2\xB6\n").ok());
  for (const char* f : {"a.lng", "b.lng", "c.lng", "d.lng", "e.lng", "f.lng"}) t.Load_Lng_File(dir / f);
  EXPECT_EQ(t[15], "Caf\xC3\xA9");
  EXPECT_EQ(t[16], "\xCE\xA9");
  EXPECT_EQ(t[17], "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC");
  EXPECT_EQ(t[18], "Gr\xC3\xBC\xC3\x9F");
  EXPECT_EQ(t[19], "\xE4\xB8\xAD");
  EXPECT_EQ(t[20], "Gr\xC3\xBC\xC3\x9F \xE4\xB8\xAD");
  t.Load_Lng_File(dir / "missing.lng");  // unreadable: nothing changes
  EXPECT_EQ(t[15], "Caf\xC3\xA9");
}

TEST(TextTable, ExportedFileReadsBackToTheSameTable) {
  TextTable t;
  for (int i = 0; i < TextTable::kCount; ++i) t.Set(i, "?");
  t.LoadLngText(ExportLngText());
  for (int i = 0; i < TextTable::kCount; ++i) {
    const std::string& b = TextTable::BuiltIn(i);
    EXPECT_EQ(t[i], b == " " ? "?" : b) << "index " << i;
  }
}

}  // namespace
}  // namespace swt
