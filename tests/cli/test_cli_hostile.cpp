// The commands on a hostile or unlucky configuration folder: what stands where a file should be,
// files far too large, links planted where the build writes, a bank file in the way, permissions,
// and what killed builds left behind.

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <string>

#include "CliProject.h"
#include "CliRunner.h"
#include "util/NativeFiles.h"

namespace swt {
namespace {

namespace fs = std::filesystem;
using testing::RunCli;

// One device without process data, used where a file with exactly one device is needed.
const char* const kOneDeviceEsi =
    "<EtherCATInfo><Vendor><Id>1</Id></Vendor><Descriptions><Devices><Device><Type ProductCode=\"#x1\" "
    "RevisionNo=\"#x1\">D</Type><Name>D</Name></Device></Devices></Descriptions></EtherCATInfo>";

#ifndef _WIN32
// lstat gives a link's own mode rather than its target's; the mask keeps the permission, setuid,
// setgid and sticky bits, and a failing lstat leaves st zeroed, giving 0.
unsigned Mode(const fs::path& p) {
  struct stat st {};
  ::lstat(p.c_str(), &st);
  return st.st_mode & 07777;
}
#endif

TEST_F(CliProject, WhatIsNotAFileIsNamedByEveryCommand) {
  const fs::path net = dir / "DNETM_Net.xml";
#ifdef _WIN32
  const char* const kinds[] = {"folder"};  // a folder holds no named pipes on Windows
#else
  const char* const kinds[] = {"folder", "pipe"};
#endif
  for (const std::string kind : kinds) {
    SCOPED_TRACE(kind);
    // Clears what the previous kind left at this name, folder or pipe.
    fs::remove_all(net);
    if (kind == "folder") {
      fs::create_directories(net);
    } else {
#ifndef _WIN32
      // Opening a named pipe for reading blocks until a writer appears, so a command that opened
      // it would hang until the one-minute limit.
      ASSERT_EQ(::mkfifo(net.c_str(), 0600), 0);
#endif
    }
    const std::string what = kind == "folder" ? "it is a folder." : "it is a named pipe, not a file.";
    const std::string message = "Cannot read the file " + net.string() + ": " + what;

    // check reports on standard output with the file name in front; build and dump-bank print the
    // bare message on the error output.
    const auto check = RunCli({"check", dir.string()});
    EXPECT_EQ(check.status, 1);
    EXPECT_TRUE(Has(check.out, "DNETM_Net.xml: " + message + "\n")) << check.out << check.err;
    const auto build = RunCli({"build", dir.string()});
    EXPECT_EQ(build.status, 1);
    EXPECT_EQ(build.err, message + "\n");
    // Build stops before writing the first bank.
    EXPECT_FALSE(fs::exists(Bank(1)));
    const auto dump = RunCli({"dump-bank", net.string()});
    EXPECT_EQ(dump.status, 1);
    EXPECT_EQ(dump.err, message + "\n");
  }
}

TEST_F(CliProject, FilesFarBeyondRealUseAreRefusedWithTheirSize) {
  // Sparse files: their size costs no disk.
  Write("ParGen.xml", "<Par_Gen/>");
  // 16 MiB plus one byte is 16777217, just past the limit the message names.
  fs::resize_file(dir / "ParGen.xml", 16 * 1024 * 1024 + 1);
  const std::string tooLarge = "Cannot read the file " + (dir / "ParGen.xml").string() +
                               ": it has 16777217 bytes, more than the 16 MiB a file of its kind may have.";
  const auto build = RunCli({"build", dir.string()});
  EXPECT_EQ(build.status, 1);
  EXPECT_EQ(build.err, tooLarge + "\n");
  EXPECT_TRUE(Has(RunCli({"check", dir.string()}).out, "ParGen.xml: " + tooLarge + "\n"));

  Write("device.xml", "<EtherCATInfo/>");
  // esi files have a larger limit: 256 MiB plus one byte is 268435457.
  fs::resize_file(dir / "device.xml", uint64_t{256} * 1024 * 1024 + 1);
  const auto esi = RunCli({"esi", (dir / "device.xml").string()});
  EXPECT_EQ(esi.status, 1);
  EXPECT_EQ(esi.err, "Cannot read the file " + (dir / "device.xml").string() +
                         ": it has 268435457 bytes, more than the 256 MiB a file of its kind may have.\n");
}

TEST_F(CliProject, BuildNeverWritesThroughLinksPlantedInTheBinFolder) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need a privilege on Windows; the temporary files are created with CREATE_NEW there, "
                  "which never opens an existing name";
#endif
  Write("outside", "not a bank");
  // Links at every name an earlier version would have chosen for the build's temporary files.
  const auto r = RunCli({"build", dir.string()}, [&](int pid) {
    for (int n = 0; n < 4; ++n) {
      for (const char* bank : {".bank1.bin", ".bank2.bin"}) {
        fs::create_symlink(dir / "outside",
                           dir / "bin" / (std::string(bank) + ".part-" + std::to_string(pid) + "-" + std::to_string(n)));
      }
    }
  });
  ASSERT_EQ(r.status, 0) << r.err;
  // The target is unchanged, so nothing was written through a link.
  EXPECT_EQ(Read("outside"), "not a bank");
  for (int n : {1, 2}) {
    // symlink_status makes a link left at a bank's name count as not a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Bank(n)))) << n;
    // Banks of an empty project: 2048 bytes for bank 1 and 16384 for bank 2.
    EXPECT_EQ(fs::file_size(Bank(n)), n == 1 ? 2048u : 16384u);
  }
  // Only the two banks remain: the planted links are gone and no temporary file is left.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "bin"), {}), 2);
}

TEST_F(CliProject, ABankPairIsReplacedWholeOrNotAtAll) {
  Write("bin/bank1.bin", "earlier 1");
  // A folder at bank 2's name makes the second write fail.
  fs::create_directories(Bank(2));
  const auto r = RunCli({"build", dir.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Cannot write the file " + Bank(2) + ": it is a folder.\n");
  EXPECT_EQ(Read("bin/bank1.bin"), "earlier 1");
  // Only bank1.bin and the bank2.bin folder remain, with no temporary file beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "bin"), {}), 2);
}

TEST_F(CliProject, BuildKeepsTheBanksPermissionsAndRefusesAReadOnlyBank) {
  Write("bin/bank1.bin", "earlier 1");
  Write("bin/bank2.bin", "earlier 2");
#ifndef _WIN32  // Windows has the read-only attribute only
  // The two banks get different modes so that each must be kept on its own.
  ASSERT_EQ(::chmod(Bank(1).c_str(), 0600), 0);
  ASSERT_EQ(::chmod(Bank(2).c_str(), 0640), 0);
  ASSERT_EQ(RunCli({"build", dir.string()}).status, 0);
  EXPECT_EQ(Mode(Bank(1)), 0600u);
  EXPECT_EQ(Mode(Bank(2)), 0640u);
#endif

  // Restored, since on systems other than Windows the build above replaced it.
  Write("bin/bank1.bin", "earlier 1");
  // Read-only for everyone; build must refuse it and leave bank 1 as it was.
  fs::permissions(Bank(2), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const auto r = RunCli({"build", dir.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Cannot write the file " + Bank(2) + ": it is read-only. Remove its write protection to replace it.\n");
  EXPECT_EQ(Read("bin/bank1.bin"), "earlier 1");
#ifdef _WIN32
  fs::permissions(Bank(2), fs::perms::owner_write, fs::perm_options::add);  // else it outlives the test
#else
  EXPECT_EQ(Mode(Bank(2)), 0444u);
#endif
}

TEST_F(CliProject, WhatKilledSavesLeftGoesAtTheNextSave) {
  // Leftovers named like the temporary files of killed builds, with a decimal or a hexadecimal
  // suffix.
  for (const char* left : {".bank1.bin.part-999999-0", ".bank2.bin.part-999999-1", ".bank1.bin.part-0123456789abcdef"})
    Write(fs::path("bin") / left, "partial");
  ASSERT_EQ(RunCli({"build", dir.string()}).status, 0);
  // All three leftovers are removed, leaving the two banks.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "bin"), {}), 2);

  fs::create_directories(dir / "LANGUAGE");
  // export-lng clears such leftovers in its target folder as well.
  Write("LANGUAGE/.English.lng.part-4242-0", "partial");
  ASSERT_EQ(RunCli({"export-lng", (dir / "LANGUAGE" / "English.lng").string()}).status, 0);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "LANGUAGE"), {}), 1);
}

TEST_F(CliProject, RefusalsSayWhatIsWrong) {
  const auto none = RunCli({"dump-bank", Bank(9)});
  EXPECT_EQ(none.status, 1);
#ifdef _WIN32
  // The system's own text for a missing file on each platform.
  const std::string noFile = native::Reason(ERROR_FILE_NOT_FOUND);
#else
  const std::string noFile = "No such file or directory";
#endif
  EXPECT_EQ(none.err, "Cannot open the file " + Bank(9) + ": " + noFile + ".\n");

  // An argument that is present but empty still counts as no file name.
  const auto unnamed = RunCli({"export-lng", ""});
  EXPECT_EQ(unnamed.status, 1);
  EXPECT_EQ(unnamed.err, "No file name was given: export-lng FILE writes the language file FILE.\n");

  Write("one.xml", kOneDeviceEsi);
  const auto device = RunCli({"esi", (dir / "one.xml").string(), "--device", "5"});
  EXPECT_EQ(device.status, 1);
  EXPECT_EQ(device.out, "");
  // With one device the message is singular and names only 0 instead of a range.
  EXPECT_EQ(device.err, "The file " + (dir / "one.xml").string() +
                            " has 1 device: --device takes 0; there is no device 5.\n");
  EXPECT_EQ(RunCli({"esi", (dir / "one.xml").string(), "--device", "0"}).status, 0);
}

TEST_F(CliProject, OutputThatCannotBeWrittenIsAnError) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no device that is always full to fill the output";
#else
  // Every write to /dev/full fails with ENOSPC.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here to fill the output";
  Write("one.xml", kOneDeviceEsi);
  // The output goes to a device that is always full; what cannot be written is an error, and the
  // message (on the error output, which still works) gives the system's reason. Without a
  // command the program prints its help.
  for (const std::string& args : {"esi " + (dir / "one.xml").string(), std::string()}) {
    SCOPED_TRACE(args);
    // Run through the shell so that its redirection sends standard output to /dev/full;
    // std::system returns a wait status, read with WIFEXITED and WEXITSTATUS.
    const std::string command =
        std::string(SWT_CLI_PATH) + " " + args + " >/dev/full 2>" + (dir / "err.txt").string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(Read("err.txt"), "Cannot write the output: No space left on device.\n");
  }
#endif
}

}  // namespace
}  // namespace swt
