/*
 * Checks how Settings are read from and written to their XML file. ParseSettings turns text into a
 * Loaded<Settings> holding the value and any problems, ReadSettings does the same from a path, and
 * SettingsXml and WriteSettings produce the file. Each field found under its own element path
 * replaces only that default, and texts are kept untrimmed. Text that fails to parse yields the
 * defaults plus a problem report. The written form has a fixed element order, so it can be
 * compared as one string.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "settings/Settings.h"
#include "support/TempDir.h"
#include "util/Files.h"

namespace swt {
namespace {

namespace fs = std::filesystem;

TEST(SettingsFile, EachValueIsReadOnItsOwnWithItsDefault) {
  struct Case {
    const char* name;
    const char* xml;
    Settings expected;
  };
  // Each expected value starts from the defaults and changes only the fields its XML case
  // contains.
  Settings defaults;
  Settings onlyLang = defaults;
  onlyLang.Current_Language = "Italiano";
  Settings noInternet = defaults;
  noInternet.Project_Name = "Plant A";
  noInternet.Device_IP_Address = "10.0.0.9";
  noInternet.Current_Language = "Deutsch";
  // Only an exact 1 switches a flag on here; true, a leading blank and 01 all leave the other
  // flags at their defaults.
  Settings flags = defaults;
  flags.enable_internet = true;
  // The default address is not empty, so an empty element must overwrite it with an empty text
  // rather than keep the default.
  Settings emptyIp = defaults;
  emptyIp.Device_IP_Address = "";
  Settings untrimmed = defaults;
  untrimmed.Project_Name = " Plant B ";
  // Blank-only texts are stored as they stand, while a blank enable_internet leaves that flag at
  // its default.
  Settings blanks = defaults;
  blanks.Project_Name = "   ";
  blanks.Device_IP_Address = " ";
  blanks.Current_Language = "\t ";

  const Case cases[] = {
      {"only language", "<Conf_Settings><lastlang><language>Italiano</language></lastlang></Conf_Settings>", onlyLang},
      {"no lastinternet",
       "<Conf_Settings><lastproj><projectname>Plant A</projectname></lastproj><lastipadd><ipaddress>10.0.0.9</ipaddress>"
       "</lastipadd><lastlang><language>Deutsch</language></lastlang></Conf_Settings>",
       noInternet},
      {"flags only on for exactly 1",
       "<Conf_Settings><lastinternet><enable_internet>1</enable_internet><enable_update>true</enable_update>"
       "<enable_jump_field_tables> 1</enable_jump_field_tables><Double_Click_Auto_Size>01</Double_Click_Auto_Size>"
       "</lastinternet></Conf_Settings>",
       flags},
      {"empty ip stays empty", "<Conf_Settings><lastipadd><ipaddress/></lastipadd></Conf_Settings>", emptyIp},
      {"texts are not trimmed", "<Conf_Settings><lastproj><projectname> Plant B </projectname></lastproj></Conf_Settings>",
       untrimmed},
      {"values of blanks only stay as they stand",
       "<Conf_Settings><lastproj><projectname>   </projectname></lastproj><lastipadd><ipaddress> </ipaddress>"
       "</lastipadd><lastlang><language>\t </language></lastlang><lastinternet><enable_internet> </enable_internet>"
       "</lastinternet></Conf_Settings>",
       blanks},
      {"indentation between elements is no value",
       "<Conf_Settings>\n  <lastproj>\n    <projectname>Plant A</projectname>\n  </lastproj>\n  <lastipadd>\n"
       "    <ipaddress>10.0.0.9</ipaddress>\n  </lastipadd>\n  <lastlang>\n    <language>Deutsch</language>\n"
       "  </lastlang>\n</Conf_Settings>\n",
       noInternet},
      {"names match with their case", "<Conf_Settings><LastLang><language>X</language></LastLang></Conf_Settings>",
       defaults},
      {"other root", "<Settings><lastlang><language>X</language></lastlang></Settings>", defaults},
      {"value element missing", "<Conf_Settings><lastlang/></Conf_Settings>", defaults},
  };
  // Every case must parse without problems; the cases differ only in the resulting value.
  for (const auto& c : cases) {
    const Loaded<Settings> r = ParseSettings(c.xml);
    EXPECT_TRUE(r.problems.empty()) << c.name;
    EXPECT_TRUE(r.value == c.expected) << c.name;
  }
}

TEST(SettingsFile, DamagedOrMissingFileGivesDefaults) {
  // An unclosed element is a parse error, so a problem is reported and the value falls back to the
  // defaults.
  const Loaded<Settings> damaged = ParseSettings("<Conf_Settings><lastproj>");
  EXPECT_FALSE(damaged.problems.empty());
  EXPECT_TRUE(damaged.value == Settings());
  const testing::TempDir dir("settings");
  // A file in a folder that does not exist counts as no file yet: the defaults come back with no
  // problem reported.
  const Loaded<Settings> missing = ReadSettings(dir / "no-such-dir" / "Fabbro.xml");
  EXPECT_TRUE(missing.problems.empty());
  EXPECT_TRUE(missing.value == Settings());
}

TEST(SettingsFile, WrittenInFixedOrderAndReadBack) {
  Settings s;
  // The project name holds non-ASCII UTF-8 bytes, which must survive the write and the read.
  s.Project_Name = "Anlage \xC3\x9C";
  s.enable_update = true;
  s.Double_Click_Auto_Size = true;
  // The defaults written out show the fixed order and that each flag is written as 0 or 1.
  EXPECT_EQ(SettingsXml(Settings()),
            "<Conf_Settings><lastproj><projectname></projectname></lastproj><lastipadd><ipaddress>192.168.2.205</ipaddress>"
            "</lastipadd><lastlang><language>English</language></lastlang><lastinternet>"
            "<enable_internet>0</enable_internet><enable_update>0</enable_update>"
            "<enable_jump_field_tables>0</enable_jump_field_tables><Double_Click_Auto_Size>0</Double_Click_Auto_Size>"
            "</lastinternet></Conf_Settings>");
  const testing::TempDir dir("settings");
  const fs::path file = dir / "Fabbro.xml";
  ASSERT_TRUE(WriteSettings(file, s).ok());
  EXPECT_TRUE(ReadSettings(file).value == s);
  // Blank-only texts must also come back unchanged through a real file, not only through
  // ParseSettings.
  s.Project_Name = "  ";
  s.Device_IP_Address = " ";
  ASSERT_TRUE(WriteSettings(file, s).ok());
  EXPECT_TRUE(ReadSettings(file).value == s);
}

}  // namespace
}  // namespace swt
