#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/TempDir.h"
#include "util/Encoding.h"
#include "util/Files.h"
#include "util/Loaded.h"
#include "util/Text.h"

namespace swt {
namespace {

namespace fs = std::filesystem;

TEST(AtomicWrite, ReplacesTheFileAndLeavesNoTemporaryBehind) {
  const testing::TempDir scratch("atomic");
  const fs::path& dir = scratch.path();
  const fs::path f = dir / "x.xml";
  ASSERT_TRUE(WriteFileAtomic(f, "first").ok());
  ASSERT_TRUE(WriteFileAtomic(f, "second").ok());
  EXPECT_EQ(*ReadFileBytes(f), "second");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  ASSERT_TRUE(KeepBackup(f).ok());
  EXPECT_EQ(*ReadFileBytes(dir / "x.xml.bak"), "second");
}

TEST(AtomicWrite, FailureNamesTheFileAndKeepsTheOldOne) {
  const testing::TempDir scratch("atomic-ro");
  const fs::path& dir = scratch.path();
  const fs::path f = dir / "keep.bin";
  ASSERT_TRUE(WriteFileAtomic(f, "old").ok());
  const Status missingDir = WriteFileAtomic(dir / "no" / "such" / "f.bin", "x");
  EXPECT_FALSE(missingDir.ok());
  EXPECT_NE(missingDir.message().find("f.bin"), std::string::npos);
  if (::geteuid() != 0) {  // root writes into read-only folders anyway
    ::chmod(dir.c_str(), 0555);
    EXPECT_FALSE(WriteFileAtomic(f, "new").ok());
    ::chmod(dir.c_str(), 0755);
  }
  EXPECT_EQ(*ReadFileBytes(f), "old");
}

TEST(SaveTarget, KeepsADamagedFileOnceBeforeReplacingIt) {
  testing::TempDir dir("save-target");
  const fs::path f = dir / "DNETM_Net.xml";
  const fs::path bak = dir / "DNETM_Net.xml.bak";
  testing::WriteText(f, "<damaged");

  SaveTarget target(f, true);
  EXPECT_TRUE(target.KeepsOldFile());
  EXPECT_EQ(target.KeptName(), "DNETM_Net.xml.bak");  // the name the dialogs' messages give
  ASSERT_TRUE(target.Write("first save").ok());
  EXPECT_EQ(testing::ReadText(bak), "<damaged");
  EXPECT_EQ(testing::ReadText(f), "first save");
  EXPECT_FALSE(target.KeepsOldFile());
  // The .bak holds what could not be read, never the program's own output.
  ASSERT_TRUE(target.Write("second save").ok());
  EXPECT_EQ(testing::ReadText(bak), "<damaged");

  // A file read without problems is replaced without a copy; so is a file that is not there.
  fs::remove(bak);
  ASSERT_TRUE(SaveTarget(f, false).Write("plain").ok());
  EXPECT_FALSE(fs::exists(bak));
  ASSERT_TRUE(SaveTarget(dir / "new.xml", true).Write("new").ok());
  EXPECT_FALSE(fs::exists(dir / "new.xml.bak"));
}

TEST(SaveTarget, WritesNothingWhenTheOldFileCannotBeKept) {
  testing::TempDir dir("save-target");
  const fs::path f = dir / "ParGen.xml";
  testing::WriteText(f, "<damaged");
  fs::create_directories(dir / "ParGen.xml.bak");  // a folder in the way of the copy
  SaveTarget target(f, true);
  const Status st = target.Write("new");
  EXPECT_FALSE(st.ok());
  EXPECT_NE(st.message().find("ParGen.xml.bak"), std::string::npos) << st.message();
  EXPECT_EQ(testing::ReadText(f), "<damaged");
  EXPECT_TRUE(target.KeepsOldFile());  // the next try keeps it again

  Loaded<int> load;
  EXPECT_TRUE(load.ok());
  load.Problem("The file x: damaged.");
  EXPECT_FALSE(load.ok());
  EXPECT_TRUE(load.keepBeforeSave);
  EXPECT_TRUE(SaveTarget(f, load).KeepsOldFile());
}

TEST(Encodings, DecodeAndCompareTexts) {
  EXPECT_TRUE(IsValidUtf8("plain"));
  EXPECT_TRUE(IsValidUtf8("\xC3\xBC\xEF\xBF\xBD"));
  EXPECT_FALSE(IsValidUtf8("\xFC"));
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));  // overlong
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // surrogate
  EXPECT_EQ(Latin1ToUtf8("\xB5\xB0"), "\xC2\xB5\xC2\xB0");
  EXPECT_EQ(Cp1252ToUtf8("\x80\x9F"), "\xE2\x82\xAC\xC5\xB8");
  EXPECT_EQ(Utf16ToUtf8(std::string("\x3D\xD8\x00\xDE", 4), false), "\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf16ToUtf8(std::string("\x00\xD8", 2), false), "\xEF\xBF\xBD");  // unpaired surrogate
  EXPECT_TRUE(IEquals("Anlage \xC3\xBC", "ANLAGE \xC3\x9C"));
  EXPECT_TRUE(IEquals("\xD0\xB7\xD0\xB0\xD0\xB2\xD0\xBE\xD0\xB4", "\xD0\x97\xD0\x90\xD0\x92\xD0\x9E\xD0\x94"));
  EXPECT_FALSE(IEquals("Plant A", "Plant B"));
  EXPECT_EQ(ReplaceAllIgnoreCase("#x1A#X2b", "#x", "0x"), "0x1A0x2b");
  EXPECT_EQ(Trim("\t a b \r\n"), "a b");
}

}  // namespace
}  // namespace swt
