/*
 * Checks two parts of the download path: DownloadProgressPosition and AtomicFileWriter.
 * DownloadProgressPosition turns a transfer encoding, an announced length and a received byte
 * count into an optional percentage. AtomicFileWriter writes into a temporary file in the target's
 * folder, and the target is replaced only by Commit. The writer tests rely on the call order Open,
 * Write, Commit. Each fixture owns a fresh TempDir, so counting the folder's entries shows whether
 * a temporary file was left behind.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/PlcDownload.h"
#include "support/TempDir.h"
#include "util/AtomicFileWriter.h"

namespace swt {
namespace {

namespace fs = std::filesystem;

// A position exists only when the length is positive and no part of the encoding says chunked, in
// any letter case. The position is received*100/length, rounded down and capped at 100. For
// example, 999 of 1000 gives 99, 2 of 3 gives 66 and 1500 of 1000 gives 100.
TEST(DownloadProgress, MovesOnlyWithAKnownLengthAndNoChunks) {
  struct Case {
    const char* encoding;
    int64_t length;
    int64_t received;
    std::optional<int> position;
  } cases[] = {
      {"", 1000, 0, 0},
      {"", 1000, 1, 0},
      {"", 1000, 999, 99},
      {"", 1000, 1000, 100},
      {"", 1000, 1500, 100},  // more than announced: the bar stays full
      {"identity", 3, 2, 66},
      {"chunked", 1000, 500, std::nullopt},
      {"CHUNKED", 1000, 500, std::nullopt},
      {"gzip, Chunked", 1000, 500, std::nullopt},
      {"", 0, 500, std::nullopt},
      {"", -1, 500, std::nullopt},
      {"", INT64_C(5000000000), INT64_C(2500000000), 50},                       // beyond 32 bits
      {"", INT64_C(9000000000000000000), INT64_C(4500000000000000000), 50},    // no overflow
  };
  // The last case shows the result does not come from multiplying received by 100 first: 4.5e18 *
  // 100 does not fit in int64, yet the expected answer is 50.
  for (const auto& c : cases) {
    EXPECT_EQ(DownloadProgressPosition(c.encoding, c.length, c.received), c.position)
        << c.encoding << " " << c.length << " " << c.received;
  }
}

class AtomicFileWriterTest : public ::testing::Test {
 protected:
  static std::string Read(const fs::path& p) { return testing::ReadText(p); }
  // The scratch folder holds nothing but what the test writes, so a count of 1 means only the
  // target exists and no temporary remains.
  size_t FilesInDir() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {})); }
  testing::TempDir scratch_{"afw"};
  const fs::path dir_ = scratch_.path();
};

TEST_F(AtomicFileWriterTest, TargetAppearsOnlyOnCommit) {
  const fs::path target = dir_ / "Setup.zip";
  AtomicFileWriter w(target);
  ASSERT_TRUE(w.Open().ok());
  ASSERT_TRUE(w.Write("abc").ok());
  ASSERT_TRUE(w.Write(std::string(100000, 'x')).ok());
  EXPECT_FALSE(fs::exists(target));
  // The temporary file is created beside the target, in the same folder, and not anywhere else.
  EXPECT_EQ(w.TempPath().parent_path(), dir_);
  EXPECT_EQ(w.BytesWritten(), 100003u);
  ASSERT_TRUE(w.Commit().ok());
  EXPECT_EQ(Read(target), "abc" + std::string(100000, 'x'));
  EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(AtomicFileWriterTest, DroppedWriterLeavesTheOldFileAndNoTemporary) {
  const fs::path target = dir_ / "Setup.zip";
  { std::ofstream(target) << "old"; }
  {
    AtomicFileWriter w(target);
    ASSERT_TRUE(w.Open().ok());
    ASSERT_TRUE(w.Write("partial").ok());
  }
  EXPECT_EQ(Read(target), "old");
  EXPECT_EQ(FilesInDir(), 1u);

  AtomicFileWriter w(target);
  ASSERT_TRUE(w.Open().ok());
  ASSERT_TRUE(w.Write("new").ok());
  ASSERT_TRUE(w.Commit().ok());
  EXPECT_EQ(Read(target), "new");
  EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(AtomicFileWriterTest, OpenInAMissingFolderNamesTheFile) {
  AtomicFileWriter w(dir_ / "missing" / "Setup.zip");
  const Status s = w.Open();
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.message().find("Setup.zip"), std::string::npos) << s.message();
  // After a failed Open, both Write and Commit also fail instead of creating anything.
  EXPECT_FALSE(w.Write("x").ok());
  EXPECT_FALSE(w.Commit().ok());
}

}  // namespace
}  // namespace swt
