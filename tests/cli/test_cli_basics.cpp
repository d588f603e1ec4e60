/*
 * Checks the version and help texts, and that the file export-lng writes is read back by TextTable
 * as the built-in table.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CliRunner.h"
#include "support/TempDir.h"
#include "lang/TextTable.h"
#include "util/Files.h"

namespace swt {
namespace {

using testing::RunCli;

TEST(Cli, VersionAndHelp) {
  auto v = RunCli({"--version"});
  EXPECT_EQ(v.status, 0);
  EXPECT_NE(v.out.find("1.000"), std::string::npos);
  auto h = RunCli({"--help"});
  EXPECT_EQ(h.status, 0);
  EXPECT_NE(h.out.find("export-lng"), std::string::npos);
}

TEST(Cli, ExportedLanguageFileReadsBackToTheBuiltInTable) {
  const testing::TempDir dir("cli-export");
  const auto file = dir / "English.lng";
  auto r = RunCli({"export-lng", file.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  TextTable table;
  // Every entry starts as "?", so an entry the file leaves out stays "?", which is what the loop
  // below expects for built-in entries that are a single space.
  for (int i = 0; i < TextTable::kCount; ++i) table.Set(i, "?");
  table.Load_Lng_File(file);
  for (int i = 0; i < TextTable::kCount; ++i) {
    const std::string& builtIn = TextTable::BuiltIn(i);
    if (builtIn == " ") {
      EXPECT_EQ(table[i], "?") << "index " << i;
    } else {
      EXPECT_EQ(table[i], builtIn) << "index " << i;
    }
  }
}

}  // namespace
}  // namespace swt
