// File access: what reading accepts and refuses, how a save replaces a file (exclusively created
// temporary files, permissions, read-only files, the folder's flush), files replaced together,
// and what a killed save leaves behind.

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "support/TempDir.h"
#include "util/AtomicFileWriter.h"
#include "util/Encoding.h"
#include "util/Files.h"
#include "util/Loaded.h"
#include "util/NativeFiles.h"
#include "util/Text.h"

namespace swt {
namespace {

namespace fs = std::filesystem;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The system's error codes the tests inject or meet, and the texts the messages carry for them.
struct SystemError {
  native::ErrorCode code;
  std::string text;
};
#ifdef _WIN32
SystemError Windows(DWORD code) { return {static_cast<native::ErrorCode>(code), native::Reason(static_cast<long>(code))}; }
const SystemError kNoAccess = Windows(ERROR_ACCESS_DENIED), kNoSpace = Windows(ERROR_DISK_FULL),
                  kIoError = Windows(ERROR_IO_DEVICE), kOtherDevice = Windows(ERROR_NOT_SAME_DEVICE),
                  kNoFile = Windows(ERROR_FILE_NOT_FOUND), kNoFolder = Windows(ERROR_PATH_NOT_FOUND);
#else
const SystemError kNoAccess{EACCES, "Permission denied"}, kNoSpace{ENOSPC, "No space left on device"},
    kIoError{EIO, "Input/output error"}, kOtherDevice{EXDEV, "Invalid cross-device link"},
    kNoFile{ENOENT, "No such file or directory"}, kNoFolder = kNoFile;
#endif

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() / ("swt-files-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    native::ClearFailuresForTesting();
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  void Put(const fs::path& p, const std::string& text) const { std::ofstream(p, std::ios::binary) << text; }
  static std::string Get(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
#ifndef _WIN32
  static unsigned Mode(const fs::path& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 07777;
  }
#endif
  fs::path dir_;
};

// ----- Reading

TEST_F(FilesTest, ReadingRefusesWhatIsNotAFileAndSaysWhatItIs) {
  fs::create_directories(dir_ / "folder.xml");
  struct Case {
    fs::path path;
    std::string message;
  };
  std::vector<Case> cases = {
      {dir_ / "folder.xml", "Cannot read the file " + (dir_ / "folder.xml").string() + ": it is a folder."},
      {dir_ / "missing.xml", "Cannot open the file " + (dir_ / "missing.xml").string() + ": " + kNoFile.text + "."},
  };
#ifndef _WIN32  // a folder holds no named pipes on Windows, and its devices have no place among files
  ASSERT_EQ(::mkfifo((dir_ / "pipe.xml").c_str(), 0600), 0);
  cases.push_back(
      {dir_ / "pipe.xml", "Cannot read the file " + (dir_ / "pipe.xml").string() + ": it is a named pipe, not a file."});
  cases.push_back({"/dev/null", "Cannot read the file /dev/null: it is a device or another special file, not a file."});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    // A reader that waits on the pipe would hang the test: it runs aside, and a writer that
    // opens and closes the pipe releases it if it does.
    auto read = std::async(std::launch::async, [&] { return ReadFileBytes(c.path, kProjectFileLimit); });
    if (read.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      ADD_FAILURE() << "reading waits";
#ifndef _WIN32
      const int fd = ::open(c.path.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
#endif
    }
    const auto r = read.get();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.message(), c.message);
  }
  const auto missing = ReadFileIfExists(dir_ / "missing.xml", kProjectFileLimit);
  ASSERT_TRUE(missing.ok());
  EXPECT_FALSE(missing->has_value());
  EXPECT_FALSE(ReadFileIfExists(dir_ / "folder.xml", kProjectFileLimit).ok());
}

TEST_F(FilesTest, ReadingTakesTheWholeFileWhateverSizeTheSystemReports) {
  Put(dir_ / "a.xml", "<a>x</a>");
  EXPECT_EQ(*ReadFileBytes(dir_ / "a.xml", kProjectFileLimit), "<a>x</a>");
  EXPECT_EQ(**ReadFileIfExists(dir_ / "a.xml", kProjectFileLimit), "<a>x</a>");
  Put(dir_ / "empty.xml", "");
  EXPECT_EQ(*ReadFileBytes(dir_ / "empty.xml", kProjectFileLimit), "");
#ifdef __linux__
  // The system reports a size of 0 for this file, which holds text.
  const auto status = ReadFileBytes("/proc/self/status", kProjectFileLimit);
  ASSERT_TRUE(status.ok()) << status.message();
  EXPECT_TRUE(Has(*status, "Name:"));
#endif
}

TEST_F(FilesTest, ReadingRefusesAFileBeyondItsLimitWithTheSizeAndTheLimit) {
  Put(dir_ / "limit.bin", std::string(1000, 'x'));
  EXPECT_TRUE(ReadFileBytes(dir_ / "limit.bin", FileLimit(1000)).ok());
  const auto over = ReadFileBytes(dir_ / "limit.bin", FileLimit(999));
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.message(), "Cannot read the file " + (dir_ / "limit.bin").string() +
                                ": it has 1000 bytes, more than the 999 bytes a file of its kind may have.");

  // Sparse files: their size costs no disk, and a refused one costs no memory either.
  const fs::path big = dir_ / "big.xml";
  Put(big, "");
  fs::resize_file(big, kProjectFileLimit.bytes + 1);
  const auto r = ReadFileBytes(big, kProjectFileLimit);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.message(), "Cannot read the file " + big.string() + ": it has 16777217 bytes, more than the 16 MiB a file of "
                                                                  "its kind may have.");
  std::error_code ec;
  fs::resize_file(big, uint64_t{1} << 40, ec);
  if (!ec) {
    EXPECT_TRUE(Has(ReadFileBytes(big, kEsiFileLimit).message(), "1099511627776 bytes, more than the 256 MiB"));
  }
}

// ----- Saving

TEST_F(FilesTest, SaveReplacesTheFileAndLeavesNoTemporaryBehind) {
  const fs::path f = dir_ / "x.xml";
  ASSERT_TRUE(WriteFileAtomic(f, "first").ok());
  ASSERT_TRUE(WriteFileAtomic(f, "second").ok());
  EXPECT_EQ(Get(f), "second");
  EXPECT_EQ(Names(), std::vector<std::string>{"x.xml"});
  ASSERT_TRUE(KeepBackup(f).ok());
  EXPECT_EQ(Get(dir_ / "x.xml.bak"), "second");
}

TEST_F(FilesTest, SaveRefusalsNameTheFileAndKeepTheOldOne) {
  const fs::path f = dir_ / "keep.bin";
  ASSERT_TRUE(WriteFileAtomic(f, "old").ok());
  fs::create_directories(dir_ / "folder.bin");
  struct Case {
    fs::path path;
    std::string message;
  } cases[] = {
      {dir_ / "no" / "such" / "f.bin",
       "Cannot write the file " + (dir_ / "no" / "such" / "f.bin").string() + ": " + kNoFolder.text + "."},
      {dir_ / "folder.bin", "Cannot write the file " + (dir_ / "folder.bin").string() + ": it is a folder."},
      {"", "Cannot write a file: no file name was given."},
      {dir_ / "", "Cannot write the file " + (dir_ / "").string() + ": the name is a folder's, not a file's."},
  };
  for (const Case& c : cases) {
    const Status st = WriteFileAtomic(c.path, "x");
    EXPECT_EQ(st.message(), c.message);
  }
#ifndef _WIN32  // a folder's read-only attribute does not keep files out of it on Windows
  if (::geteuid() != 0) {  // root writes into read-only folders anyway
    fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_FALSE(WriteFileAtomic(f, "new").ok());
    fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::add);
  }
#endif
  EXPECT_EQ(Get(f), "old");
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.bin"));
}

TEST_F(FilesTest, SaveKeepsTheFilesPermissionsAndRefusesAReadOnlyFile) {
#ifndef _WIN32  // Windows has the read-only attribute only
  for (const unsigned mode : {0600u, 0640u, 0604u}) {
    const fs::path f = dir_ / ("m" + std::to_string(mode));
    Put(f, "old");
    ASSERT_EQ(::chmod(f.c_str(), mode), 0);
    ASSERT_TRUE(WriteFileAtomic(f, "new").ok());
    EXPECT_EQ(Get(f), "new");
    EXPECT_EQ(Mode(f), mode) << std::oct << mode;
  }
#endif
  const fs::path ro = dir_ / "locked.xml";
  Put(ro, "kept");
  fs::permissions(ro, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const Status st = WriteFileAtomic(ro, "new");
  EXPECT_EQ(st.message(), "Cannot write the file " + ro.string() +
                              ": it is read-only. Remove its write protection to replace it.");
  EXPECT_EQ(Get(ro), "kept");
#ifdef _WIN32
  fs::permissions(ro, fs::perms::owner_write, fs::perm_options::add);  // else it outlives the test
#else
  EXPECT_EQ(Mode(ro), 0444u);
  if (::geteuid() == 0) {
    // Whoever may give files away keeps the owner too.
    const fs::path owned = dir_ / "owned.xml";
    Put(owned, "old");
    ASSERT_EQ(::chown(owned.c_str(), 4321, 4321), 0);
    ASSERT_TRUE(WriteFileAtomic(owned, "new").ok());
    struct stat st2 {};
    ::stat(owned.c_str(), &st2);
    EXPECT_EQ(st2.st_uid, 4321u);
    EXPECT_EQ(st2.st_gid, 4321u);
  }
#endif
}

TEST_F(FilesTest, TemporaryFilesAreCreatedAfreshUnderARandomNameBesideTheTarget) {
  const fs::path target = dir_ / "Setup.zip";
  AtomicFileWriter a(target), b(target);
  ASSERT_TRUE(a.Open().ok());
  ASSERT_TRUE(b.Open().ok());
  const std::string name = a.TempPath().filename().string();
  const std::string prefix = ".Setup.zip.part-";
  ASSERT_EQ(name.size(), prefix.size() + 16) << name;
  EXPECT_EQ(name.substr(0, prefix.size()), prefix);
  EXPECT_EQ(name.find_first_not_of("0123456789abcdef", prefix.size()), std::string::npos) << name;
  EXPECT_EQ(a.TempPath().parent_path(), dir_);
  EXPECT_NE(a.TempPath(), b.TempPath());
  b.Discard();
  // The system call refuses a name that exists, a link included, and never writes through it.
  Put(dir_ / "outside", "untouched");
#ifdef _WIN32
  const fs::path planted = dir_ / "outside";
#else
  const fs::path planted = dir_ / "planted";
  fs::create_symlink(dir_ / "outside", planted);
#endif
  native::Handle h;
  EXPECT_TRUE(native::IsExisting(native::CreateNew(planted, h)));
  EXPECT_EQ(Get(dir_ / "outside"), "untouched");
}

TEST_F(FilesTest, TemporaryFilesOfKilledSavesGoWhenTheFolderIsNextWritten) {
  const std::vector<std::string> abandoned = {".x.xml.part-0123456789abcdef", ".other.bin.part-77-3",
                                              ".y.part-fedcba9876543210"};
  for (const std::string& n : abandoned) Put(dir_ / n, "partial");
#ifndef _WIN32
  fs::create_symlink("/nowhere", dir_ / ".z.part-00000000000000aa");
#endif
  std::vector<std::string> notOurs = {".x.xml.partial", "x.xml.part-0123456789abcdef", ".x.xml.part-0123"};
#ifndef _WIN32  // where letter case does not count, this is the first abandoned file's name
  notOurs.push_back(".x.xml.part-0123456789ABCDEF");
#endif
  for (const std::string& n : notOurs) Put(dir_ / n, "theirs");
  // A save at work in this or another process keeps its temporary file.
  AtomicFileWriter live(dir_ / "live.bin");
  ASSERT_TRUE(live.Open().ok());

  ASSERT_TRUE(WriteFileAtomic(dir_ / "x.xml", "new").ok());
  std::vector<std::string> expected = notOurs;
  expected.push_back("x.xml");
  expected.push_back(live.TempPath().filename().string());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(), expected);
}

// ----- Injected failures: every step of a save fails with the system's reason, the old file stays.

TEST_F(FilesTest, AFailureAtAnyStepKeepsTheOldFileAndSaysWhy) {
  const fs::path f = dir_ / "ParGen.xml";
  struct Case {
    native::Step step;
    SystemError error;
  } cases[] = {
      {native::Step::Open, kNoAccess},
      {native::Step::Write, kNoSpace},
      {native::Step::Flush, kIoError},
      {native::Step::Rename, kOtherDevice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    Put(f, "old");
    native::FailForTesting(c.step, c.error.code);
    const Status st = WriteFileAtomic(f, "new");
    EXPECT_EQ(st.message(), "Cannot write the file " + f.string() + ": " + c.error.text + ".");
    EXPECT_EQ(Get(f), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"ParGen.xml"});
  }
  native::FailForTesting(native::Step::FolderFlush, kIoError.code);
  EXPECT_EQ(WriteFileAtomic(f, "new").message(), "The file " + f.string() +
                                                     " was written, but its folder could not be flushed to disk: " +
                                                     kIoError.text + ".");
  EXPECT_EQ(Get(f), "new");
}

// ----- Files replaced together

class FilesTogetherTest : public FilesTest {
 protected:
  void PutOld() {
    Put(dir_ / "bank1.bin", "old 1");
    Put(dir_ / "bank2.bin", "old 2");
  }
  Status WriteNew() { return WriteFilesTogether({{dir_ / "bank1.bin", "new 1"}, {dir_ / "bank2.bin", "new 2"}}); }
  std::pair<std::string, std::string> Pair() const { return {Get(dir_ / "bank1.bin"), Get(dir_ / "bank2.bin")}; }
  const std::pair<std::string, std::string> kOld{"old 1", "old 2"}, kNew{"new 1", "new 2"};
};

TEST_F(FilesTogetherTest, BothAreReplacedOrNeither) {
  PutOld();
  ASSERT_TRUE(WriteNew().ok());
  EXPECT_EQ(Pair(), kNew);
  EXPECT_EQ(Names(), (std::vector<std::string>{"bank1.bin", "bank2.bin"}));

  PutOld();
  fs::remove(dir_ / "bank2.bin");
  fs::create_directories(dir_ / "bank2.bin");
  EXPECT_EQ(WriteNew().message(), "Cannot write the file " + (dir_ / "bank2.bin").string() + ": it is a folder.");
  EXPECT_EQ(Get(dir_ / "bank1.bin"), "old 1");
  EXPECT_EQ(Names(), (std::vector<std::string>{"bank1.bin", "bank2.bin"}));
}

TEST_F(FilesTogetherTest, AFailureAtAnyStepLeavesTheOldPairOrTheNewOne) {
  // Each writing call runs three times: bank 1, bank 2 and the note naming them; the renames
  // are the note's, then the banks'.
  for (const native::Step step : {native::Step::Open, native::Step::Write, native::Step::Flush, native::Step::Rename}) {
    for (int skip = 0; skip < 3; ++skip) {
      SCOPED_TRACE(std::to_string(static_cast<int>(step)) + "/" + std::to_string(skip));
      PutOld();
      native::FailForTesting(step, kNoSpace.code, skip);
      const Status st = WriteNew();
      ASSERT_FALSE(st.ok());
      EXPECT_TRUE(Has(st.message(), kNoSpace.text)) << st.message();
      const bool lastRename = step == native::Step::Rename && skip == 2;
      if (!lastRename) {
        EXPECT_EQ(Pair(), kOld);
        EXPECT_EQ(Names(), (std::vector<std::string>{"bank1.bin", "bank2.bin"}));
        continue;
      }
      // Bank 1 was replaced when bank 2's rename failed: the new bank 2 waits, named by the
      // note, and the next write into the folder completes the pair.
      EXPECT_TRUE(Has(st.message(), "The new bank2.bin waits beside it")) << st.message();
      EXPECT_EQ(Get(dir_ / "bank1.bin"), "new 1");
      TidyFolder(dir_);
      EXPECT_EQ(Pair(), kNew);
      EXPECT_EQ(Names(), (std::vector<std::string>{"bank1.bin", "bank2.bin"}));
    }
  }
}

TEST_F(FilesTogetherTest, ANoteOfAKilledSaveIsCompletedOrDropped) {
  // What a save killed between its two renames leaves: bank 1 replaced, bank 2's file waiting.
  Put(dir_ / "bank1.bin", "new 1");
  Put(dir_ / "bank2.bin", "old 2");
  Put(dir_ / ".bank2.bin.part-00112233445566ff", "new 2");
  Put(dir_ / ".bank1.bin.swt4k20-pair",
      ".bank1.bin.part-0011223344556677\tbank1.bin\n.bank2.bin.part-00112233445566ff\tbank2.bin\n");
  ASSERT_TRUE(WriteFileAtomic(dir_ / "other.xml", "x").ok());
  EXPECT_EQ(Pair(), kNew);
  EXPECT_EQ(Names(), (std::vector<std::string>{"bank1.bin", "bank2.bin", "other.xml"}));

  // A note that names anything outside the folder, or what is not a temporary file, is dropped
  // without acting on it.
  Put(dir_ / "secret", "secret");
  for (const std::string& note : {std::string("../secret\tbank1.bin\n"), std::string("secret\tbank1.bin\n"),
                                  std::string(".bank1.bin.part-0011223344556677\t../bank1.bin\n"), std::string("x")}) {
    Put(dir_ / ".bank1.bin.part-0011223344556677", "planted");
    Put(dir_ / ".bank1.bin.swt4k20-pair", note);
    TidyFolder(dir_);
    EXPECT_EQ(Get(dir_ / "bank1.bin"), "new 1") << note;
    EXPECT_EQ(Get(dir_ / "secret"), "secret");
    EXPECT_FALSE(fs::exists(dir_ / ".bank1.bin.swt4k20-pair"));
  }
}

#ifdef _WIN32
// Another program has the file open for reading while it is saved. One that lets others delete it
// (as most do) goes on reading the old contents while the new file takes the name; one that does
// not keeps the file from being replaced: the save then fails, naming the file, and nothing of it
// is left behind.
TEST(AtomicWrite, ReplacesAFileAnotherProgramHasOpenForReading) {
  const testing::TempDir scratch("atomic-open");
  const fs::path f = scratch / "bank1.bin";
  ASSERT_TRUE(WriteFileAtomic(f, "old contents").ok());
  auto openToRead = [&f](DWORD share) {
    return CreateFileW(f.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  };

  const HANDLE reader = openToRead(FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  const Status replaced = WriteFileAtomic(f, "new");
  char buffer[64];
  DWORD got = 0;
  const BOOL read = ReadFile(reader, buffer, sizeof buffer, &got, nullptr);
  CloseHandle(reader);
  ASSERT_TRUE(replaced.ok()) << replaced.message();
  EXPECT_EQ(testing::ReadText(f), "new");
  ASSERT_TRUE(read);
  EXPECT_EQ(std::string(buffer, got), "old contents");

  const HANDLE holder = openToRead(FILE_SHARE_READ);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  const Status refused = WriteFileAtomic(f, "newer");
  CloseHandle(holder);
  EXPECT_FALSE(refused.ok());
  EXPECT_NE(refused.message().find(PathText(f)), std::string::npos) << refused.message();
  EXPECT_EQ(testing::ReadText(f), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 1);
}
#endif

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

// The text of the system's wide interfaces (command-line arguments, program starts, messages).
TEST(Encodings, WideTextRoundTripsAndReplacesWhatIsInvalid) {
  for (const char* text : {"plain", "Anlage \xC3\xBC", "\xE4\xB8\xAD\xE6\x96\x87", "\xF0\x9F\x98\x80 x"}) {
    EXPECT_EQ(Utf8FromWide(WideFromUtf8(text)), text);
  }
  EXPECT_EQ(WideFromUtf8("\xC3\xBC\xE4\xB8\xAD"), std::wstring({wchar_t(0xFC), wchar_t(0x4E2D)}));
  const std::wstring beyondBmp = sizeof(wchar_t) == 2 ? std::wstring({wchar_t(0xD83D), wchar_t(0xDE00)})
                                                      : std::wstring(1, static_cast<wchar_t>(0x1F600));
  EXPECT_EQ(WideFromUtf8("\xF0\x9F\x98\x80"), beyondBmp);
  EXPECT_EQ(WideFromUtf8("a\xFC"), std::wstring({L'a', wchar_t(0xFFFD)}));
  EXPECT_EQ(Utf8FromWide(std::wstring({wchar_t(0xD800), L'a'})), "\xEF\xBF\xBD" "a");  // unpaired surrogate
}

}  // namespace
}  // namespace swt
