// Every reader of the program on files that are not what they should be: a folder, a named pipe,
// or a file far beyond its kind's size. Each reader reports the file and what it is, and none
// waits, aborts or takes memory in proportion to a size it did not read.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#endif
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>

#include "check/ProjectCheck.h"
#include "devicenet/DNetNet.h"
#include "devicenet/DefOffset.h"
#include "esi/EsiFile.h"
#include "image/USaveBincc.h"
#include "lang/TextTable.h"
#include "pargen/ParGen.h"
#include "settings/Settings.h"
#include "util/Files.h"
#include "util/Text.h"

namespace swt {
namespace {

namespace fs = std::filesystem;

// One reader under test. The name becomes the test's name, the file is created inside the test
// folder, and the limit is the size its reader refuses beyond.
struct Reader {
  const char* name;
  const char* file;  // in the folder
  FileLimit limit;
  // The message the reader gives for the folder's file; empty when it reads it without one.
  std::function<std::string(const fs::path& dir)> read;
};

// Empty when the reader reported no problem, so the prefix check fails with the text shown.
std::string First(const std::vector<std::string>& problems) { return problems.empty() ? "" : problems.front(); }

// Runs the whole project check and takes the outcome recorded for this one file. When the check
// reports nothing for it, the result is "no outcome", which fails the prefix check with a readable
// text.
std::string CheckMessage(const fs::path& dir, const char* file) {
  for (const FileCheckOutcome& o : CheckProject(dir, TextTable())) {
    if (o.file == file) return o.message;
  }
  return "no outcome";
}

const Reader kReaders[] = {
    {"settings", "Fabbro.xml", kProjectFileLimit, [](const fs::path& d) { return First(ReadSettings(d / "Fabbro.xml").problems); }},
    {"communication parameters", "ParGen.xml", kProjectFileLimit,
     [](const fs::path& d) { return First(ReadParGen(d / "ParGen.xml").problems); }},
    {"slave list", "DNETM_Net.xml", kProjectFileLimit,
     [](const fs::path& d) { return First(devicenet::ReadDNetNet(d / "DNETM_Net.xml").problems); }},
    {"offsets", "DNETM_DefOff.xml", kProjectFileLimit,
     [](const fs::path& d) { return First(devicenet::ReadDefOff(d / "DNETM_Net.xml", d / "DNETM_DefOff.xml").problems); }},
    {"builder, parameters", "ParGen.xml", kProjectFileLimit,
     [](const fs::path& d) { return ImageBuilder(d).Build_Image().message(); }},
    {"builder, slave list", "DNETM_Net.xml", kProjectFileLimit,
     [](const fs::path& d) { return ImageBuilder(d).Build_Image().message(); }},
    {"builder, offsets", "DNETM_DefOff.xml", kProjectFileLimit,
     [](const fs::path& d) {
       // A minimal slave list is written first, so the build gets past that file and its message
       // is expected to name the offsets file.
       std::ofstream(d / "DNETM_Net.xml") << "<DNET_Net/>";
       return ImageBuilder(d).Build_Image().message();
     }},
    {"builder, EtherCAT master", "EtherCAT_Master.xml", kEtherCATMasterFileLimit,
     [](const fs::path& d) { return ImageBuilder(d).Build_Image().message(); }},
    {"check, parameters", "ParGen.xml", kProjectFileLimit, [](const fs::path& d) { return CheckMessage(d, "ParGen.xml"); }},
    {"check, slave list", "DNETM_Net.xml", kProjectFileLimit,
     [](const fs::path& d) { return CheckMessage(d, "DNETM_Net.xml"); }},
    {"check, offsets", "DNETM_DefOff.xml", kProjectFileLimit,
     [](const fs::path& d) { return CheckMessage(d, "DNETM_DefOff.xml"); }},
    {"ESI file", "device.xml", kEsiFileLimit,
     [](const fs::path& d) {
       TESI_File slave;
       return slave.DecodeESI(d / "device.xml", d).message();
     }},
};

// Compares only the start of the message, since a reader may add more after it.
void ExpectStartsWith(const std::string& text, const std::string& prefix) {
  EXPECT_TRUE(StartsWith(text, prefix)) << text << "\n  does not start with\n" << prefix;
}

class FileReaders : public ::testing::TestWithParam<Reader> {
 protected:
  void SetUp() override {
    // The process id and a counter shared by every test make each folder name unique, both across
    // parallel test processes and within one run. remove_all clears anything left behind under the
    // same name.
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() / ("swt-readers-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the reader aside: one that waits on a pipe would hang the test. A writer that opens and
  // closes the pipe releases it.
  std::string Read() {
    const Reader& r = GetParam();
    // If the reader blocks opening the pipe for reading, a non-blocking open for writing lets that
    // open return. If no reader is waiting, the open fails, fd is negative and nothing is closed.
    // get() still waits for the reader to finish.
    auto read = std::async(std::launch::async, [&] { return r.read(dir_); });
    if (read.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      ADD_FAILURE() << "the reader waits";
#ifndef _WIN32
      const int fd = ::open((dir_ / r.file).c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
#endif
    }
    return read.get();
  }
  fs::path File() const { return dir_ / GetParam().file; }

  fs::path dir_;
};

TEST_P(FileReaders, AFolderIsNamedAsOne) {
  fs::create_directories(File());
  ExpectStartsWith(Read(), "Cannot read the file " + File().string() + ": it is a folder.");
}

TEST_P(FileReaders, ANamedPipeIsRefusedWithoutWaiting) {
#ifdef _WIN32
  GTEST_SKIP() << "a folder holds no named pipes on Windows";
#else
  ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
  ExpectStartsWith(Read(), "Cannot read the file " + File().string() + ": it is a named pipe, not a file.");
#endif
}

TEST_P(FileReaders, AFileBeyondItsKindsLimitIsRefusedWithItsSize) {
  std::ofstream(File()) << "<a/>";
  // One byte over the limit. The message gives that exact count in digits and states the limit
  // through SizeText.
  fs::resize_file(File(), GetParam().limit.bytes + 1);  // sparse: no disk, and no memory if refused
  ExpectStartsWith(Read(), "Cannot read the file " + File().string() + ": it has " +
                                 std::to_string(GetParam().limit.bytes + 1) + " bytes, more than the " +
                                 SizeText(GetParam().limit.bytes) + " a file of its kind may have.");
}

INSTANTIATE_TEST_SUITE_P(EveryReader, FileReaders, ::testing::ValuesIn(kReaders),
                         [](const ::testing::TestParamInfo<Reader>& param) {
                           // Keeps only letters and digits, since test names allow no spaces or
                           // commas. For example, "builder, parameters" becomes
                           // "builderparameters".
                           std::string n;
                           for (const char* c = param.param.name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) n += *c;
                           return n;
                         });

TEST(LanguageFiles, AFolderOrPipeInTheirPlaceChangesNothing) {
  const fs::path dir = fs::temp_directory_path() / ("swt-lang-hostile-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "Italiano.lng");
#ifndef _WIN32  // a folder holds no named pipes on Windows
  ASSERT_EQ(::mkfifo((dir / "Deutsch.lng").c_str(), 0600), 0);
#endif
  // Neither a folder nor a pipe in a language file's place may add or change any text, so the
  // table must equal a fresh one. A loader that blocked on the pipe would hang here, as nothing
  // runs aside.
  TextTable t;
  t.Load_Lng_File(dir / "Italiano.lng");
  t.Load_Lng_File(dir / "Deutsch.lng");
  EXPECT_EQ(t.All(), TextTable().All());
  std::string language = "Italiano";
  // No usable Italiano file exists, so the chosen language falls back to English.
  Init_Language(t, dir, language);
  EXPECT_EQ(language, "English");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace swt
