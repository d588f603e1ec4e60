#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "FakeClock.h"
#include "support/TempDir.h"
#include "update/ProgramStart.h"
#include "util/Files.h"
#include "util/SystemError.h"
#include "util/Text.h"

namespace swt {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

using testing::FakeClock;

// A program that starts (or not) and then runs for a number of polls.
class FakeStarter final : public IProgramStarter {
 public:
  bool startable = true;
  int runningPolls = 0;  // how many polls answer "still running"
  int polls = 0;
  fs::path program, workingDir;
  std::string parameters;
  bool hidden = true;

  bool Start(const fs::path& p, const std::string& params, bool h, const fs::path& dir) override {
    program = p;
    parameters = params;
    hidden = h;
    workingDir = dir;
    return startable;
  }
  bool Running() override { return polls++ < runningPolls; }
};

TEST(Start_Program, WaitsForTheEndOrTheLimitAndNeverLonger) {
  struct Case {
    const char* what;
    bool startable;
    int runningPolls;
    ProgramWait result;
    int sleeps;
  };
  const Case cases[] = {
      {"cannot start", false, 0, ProgramWait::NotStarted, 0},
      {"ends at once", true, 0, ProgramWait::Ended, 0},
      {"ends after a while", true, 250, ProgramWait::Ended, 250},
      {"runs past 150 s", true, 1000000, ProgramWait::TimeUp, 15000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeClock clock;
    FakeStarter starter;
    starter.startable = c.startable;
    starter.runningPolls = c.runningPolls;
    EXPECT_EQ(Start_Program(starter, "/opt/tool/Skiff_Loader", "", false, "/opt/tool", clock.Hooks()), c.result);
    EXPECT_EQ(clock.sleeps, c.sleeps);
    EXPECT_EQ(clock.events, c.sleeps);
    EXPECT_EQ(starter.program, fs::path("/opt/tool/Skiff_Loader"));
    EXPECT_EQ(starter.workingDir, fs::path("/opt/tool"));
    EXPECT_EQ(starter.parameters, "");
    EXPECT_FALSE(starter.hidden);
  }
}

#ifndef _WIN32

class ProcessStarterTest : public ::testing::Test {
 protected:
  fs::path Script(const std::string& name, const std::string& body, bool executable = true) {
    const fs::path p = dir_ / name;
    std::ofstream(p) << "#!/bin/sh\n" << body;
    ::chmod(p.c_str(), executable ? 0755 : 0644);
    return p;
  }
  static std::string Read(const fs::path& p) { return testing::ReadText(p); }

  testing::TempDir scratch_{"start"};
  const fs::path dir_ = scratch_.path();
};

TEST_F(ProcessStarterTest, RunsTheProgramInItsFolderWithoutArgumentsAndWaitsForIt) {
  std::ofstream(dir_ / "Skiff_Loader.xml") << "<Skiff_Loader/>";
  const fs::path tool = Script("Skiff_Loader",
                               "echo \"ran in $(pwd) with $# arguments\" > ran.txt\n"
                               "[ -f Skiff_Loader.xml ] && echo found >> ran.txt\n"
                               "sleep 0.2\n"
                               "echo done >> ran.txt\n"
                               "exit 3\n");
  EXPECT_EQ(DownloadToolPath(dir_), tool);
  ProcessStarter starter;
  // The exit code is no failure: only the end counts.
  EXPECT_EQ(Start_Program(starter, tool, "", false, dir_, WaitHooks{}), ProgramWait::Ended);
  EXPECT_EQ(Read(dir_ / "ran.txt"), "ran in " + PathText(fs::canonical(dir_)) + " with 0 arguments\nfound\ndone\n");
}

TEST_F(ProcessStarterTest, ReportsProgramsThatCannotStart) {
  ProcessStarter starter;
  const fs::path notExecutable = Script("plain", "exit 0\n", false);
  // Each failure says why, in the system's words, for the box that names the tool.
  EXPECT_FALSE(starter.Start(dir_ / "missing", "", false, dir_));
  EXPECT_EQ(starter.LastStartError(), std::system_category().message(ENOENT));
  EXPECT_FALSE(starter.Start(notExecutable, "", false, dir_));
  EXPECT_EQ(starter.LastStartError(), std::system_category().message(EACCES));
  EXPECT_FALSE(starter.Start(Script("tool", "exit 0\n"), "", false, dir_ / "no-such-folder"));
  EXPECT_EQ(starter.LastStartError(), "its working folder " + PathText(dir_ / "no-such-folder") +
                                          " cannot be entered: " + std::system_category().message(ENOENT));
  EXPECT_FALSE(starter.Running());
  EXPECT_EQ(Start_Program(starter, dir_ / "missing", "", false, dir_, WaitHooks{}), ProgramWait::NotStarted);
  EXPECT_EQ(Start_Program(starter, Script("tool", "exit 0\n"), "", false, dir_, WaitHooks{}), ProgramWait::Ended);
  EXPECT_EQ(starter.LastStartError(), "");
}

TEST_F(ProcessStarterTest, LeavesAProgramRunningPastTheLimit) {
  const fs::path tool = Script("Skiff_Loader", "echo started > started.txt\nexec sleep 30\n");
  ProcessStarter starter;
  EXPECT_EQ(Start_Program(starter, tool, "", false, dir_, WaitHooks{}, milliseconds(300)), ProgramWait::TimeUp);
  const pid_t pid = static_cast<pid_t>(starter.LastProcessId());
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(starter.Running());
  EXPECT_EQ(::kill(pid, 0), 0) << "the program was stopped";
  // The test cleans up after itself: the one process it started, by its id.
  ::kill(pid, SIGKILL);
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, 0), pid);
}

#else

// The Windows start, with a small Windows program of this build standing in for the tool.
class ProcessStarterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder name outside the ANSI code page: the start must pass it on as it is.
    dir_ = scratch_.path() / fs::u8path("Anlage \xC3\xBC \xE4\xB8\xAD");
    fs::create_directories(dir_);
    tool_ = DownloadToolPath(dir_);
    fs::copy_file(PathFromText(SWT_START_PROBE), tool_);
  }

  // The folder the probe ran in, and the rest of what it recorded.
  std::pair<fs::path, std::string> Record() {
    const std::string text = testing::ReadText(dir_ / "ran.txt");
    const size_t eol = text.find('\n');
    if (text.rfind("ran in ", 0) != 0 || eol == std::string::npos) return {{}, text};
    return {PathFromText(text.substr(7, eol - 7)), text.substr(eol + 1)};
  }

  testing::TempDir scratch_{"start"};
  fs::path dir_, tool_;
};

TEST_F(ProcessStarterTest, RunsTheProgramInItsFolderWithoutArgumentsAndWaitsForIt) {
  EXPECT_EQ(tool_.filename(), fs::path("Skiff_Loader.exe"));
  ASSERT_TRUE(WriteFileAtomic(dir_ / "Skiff_Loader.xml", "<Skiff_Loader/>").ok());
  ProcessStarter starter;
  // The exit code (3) is no failure: only the end counts.
  EXPECT_EQ(Start_Program(starter, tool_, "", true, dir_, WaitHooks{}), ProgramWait::Ended);
  const auto [folder, rest] = Record();
  std::error_code ec;
  EXPECT_TRUE(fs::equivalent(folder, dir_, ec)) << PathText(folder) << " is not " << PathText(dir_);
  EXPECT_EQ(rest, "arguments:\nfound\ndone\n");
  EXPECT_FALSE(starter.Running());
}

TEST_F(ProcessStarterTest, PassesTheBlankSeparatedParameters) {
  ProcessStarter starter;
  EXPECT_EQ(Start_Program(starter, tool_, "sleep 50", false, dir_, WaitHooks{}), ProgramWait::Ended);
  EXPECT_EQ(Record().second, "arguments: [sleep] [50]\ndone\n");
}

TEST_F(ProcessStarterTest, ReportsProgramsThatCannotStart) {
  ProcessStarter starter;
  auto reason = [](DWORD code) { return std::system_category().message(static_cast<int>(code)); };
  // Each failure says why, in the system's words, for the box that names the tool.
  EXPECT_FALSE(starter.Start(dir_ / "missing.exe", "", false, dir_));
  EXPECT_EQ(starter.LastStartError(), reason(ERROR_FILE_NOT_FOUND));
  ASSERT_TRUE(WriteFileAtomic(dir_ / "plain.exe", "not a program").ok());
  EXPECT_FALSE(starter.Start(dir_ / "plain.exe", "", false, dir_));
  // The system's text names the program where it has a place for it ("%1 is not a valid Win32
  // application"), and is in the user's language, not the ANSI code page.
  EXPECT_EQ(starter.LastStartError(),
            ReplaceAllIgnoreCase(SystemErrorText(ERROR_BAD_EXE_FORMAT), "%1", PathText(dir_ / "plain.exe")));
  EXPECT_EQ(starter.LastStartError().find("%1"), std::string::npos);
  EXPECT_NE(starter.LastStartError().find(PathText(dir_ / "plain.exe")), std::string::npos);
  EXPECT_FALSE(starter.Start(tool_, "", false, dir_ / "no-such-folder"));
  EXPECT_EQ(starter.LastStartError(), "its working folder " + PathText(dir_ / "no-such-folder") +
                                          " cannot be entered: " + reason(ERROR_DIRECTORY));
  EXPECT_FALSE(starter.Running());
  EXPECT_EQ(Start_Program(starter, dir_ / "missing.exe", "", false, dir_, WaitHooks{}), ProgramWait::NotStarted);
  EXPECT_EQ(Start_Program(starter, tool_, "", false, dir_, WaitHooks{}), ProgramWait::Ended);
  EXPECT_EQ(starter.LastStartError(), "");
}

TEST_F(ProcessStarterTest, LeavesAProgramRunningPastTheLimit) {
  ProcessStarter starter;
  EXPECT_EQ(Start_Program(starter, tool_, "sleep 30000", false, dir_, WaitHooks{}, milliseconds(300)),
            ProgramWait::TimeUp);
  const DWORD pid = static_cast<DWORD>(starter.LastProcessId());
  ASSERT_NE(pid, 0u);
  EXPECT_TRUE(starter.Running());
  const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  ASSERT_NE(process, nullptr) << "the program was stopped";
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(process, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  // The test cleans up after itself: the one process it started, by its id.
  TerminateProcess(process, 1);
  EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
  CloseHandle(process);
  EXPECT_FALSE(starter.Running());
}

#endif

}  // namespace
}  // namespace swt
