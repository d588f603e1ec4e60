// Saves killed at random moments: swt4k20-cli build and export-lng run in a child process that is
// killed after a random time, a few hundred times. After every kill each file is the old or the
// new complete file, the bank pair is one build's (or, killed between the two renames, the new
// pair is complete and named for the next write into the folder to finish), and no temporary file
// survives the next save. The run is bounded in time.

#include <gtest/gtest.h>

#ifdef _WIN32

// The kills are POSIX signals sent to a child started by posix_spawn; the saves they interrupt
// are the same code on Windows, where only their system calls differ (tests/core/test_files.cpp).
TEST(KilledSaves, AreKilledOnLinuxOnly) { GTEST_SKIP() << "the saves are killed by POSIX signals"; }

#else

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CliProject.h"

extern char** environ;

namespace swt {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Each command gets at most this long, and at most this many kills.
constexpr auto kTimePerCommand = std::chrono::seconds(8);
constexpr int kKillsPerCommand = 300;

struct Outcome {
  bool killed = false;  // ended by the kill, not by finishing
};

// The time between a program's start and its end, and where a kill falls in it, are the machine's:
// the counts differ from run to run, the checks do not.

// In memory where the system offers it: the kills test what a killed process leaves, which the
// disk's flushes do not change, and many more of them fit in the time.
fs::path MemoryFolder() {
  std::error_code ec;
  return fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::path();
}

class KilledSaves : public CliProject {
 protected:
  KilledSaves() : CliProject(MemoryFolder()) {}

  // Starts the command and kills it after `delay` (never without one); waits for its end. A kill
  // after the end finds a finished process and changes nothing.
  static Outcome RunAndKill(const std::vector<std::string>& args,
                            std::optional<std::chrono::microseconds> delay = std::nullopt) {
    std::vector<std::string> copy = args;
    std::string exe = SWT_CLI_PATH;
    std::vector<char*> argv{exe.data()};
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Outcome out;
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << exe;
      return out;
    }
    if (delay) {
      std::this_thread::sleep_for(*delay);  // the random moment of the kill
      ::kill(pid, SIGKILL);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    out.killed = WIFSIGNALED(status);
    if (!out.killed) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    return out;
  }

  // How long a whole run of the command takes here, at the quickest: the kills fall within it.
  static std::chrono::microseconds Duration(const std::vector<std::string>& args) {
    auto quickest = std::chrono::microseconds::max();
    for (int i = 0; i < 5; ++i) {
      const auto t0 = Clock::now();
      RunAndKill(args);
      quickest = std::min(quickest, std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0));
    }
    return quickest;
  }

  std::vector<std::string> Temporaries(const fs::path& folder) const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
      const std::string n = e.path().filename().string();
      if (n.front() == '.') out.push_back(n);
    }
    return out;
  }
};

TEST_F(KilledSaves, BuildLeavesOneBuildsBankPair) {
  // Two configurations whose banks both differ: every build replaces one pair by the other.
  using Pair = std::pair<std::string, std::string>;
  const Pair configs[2] = {
      {"<Par_Gen><Ethernet_IP4>1</Ethernet_IP4></Par_Gen>", "<DNET_Net><row ID=\"1\" NB_IN=\"1\" NB_OUT=\"1\"/></DNET_Net>"},
      {"<Par_Gen><Ethernet_IP4>2</Ethernet_IP4></Par_Gen>", "<DNET_Net><row ID=\"2\" NB_IN=\"1\" NB_OUT=\"1\"/></DNET_Net>"}};
  const auto use = [&](int k) {
    Write("ParGen.xml", configs[k].first);
    Write("DNETM_Net.xml", configs[k].second);
  };
  Pair banks[2];
  for (int k = 0; k < 2; ++k) {
    use(k);
    ASSERT_FALSE(RunAndKill({"build", dir.string()}).killed);
    banks[k] = {Read("bin/bank1.bin"), Read("bin/bank2.bin")};
  }
  ASSERT_NE(banks[0].first, banks[1].first);
  ASSERT_NE(banks[0].second, banks[1].second);

  const auto duration = Duration({"build", dir.string()});
  std::mt19937 random(21);
  std::uniform_int_distribution<long> moment(0, duration.count());
  int current = 1, kills = 0, runs = 0, pendingPairs = 0, temporariesLeft = 0;
  const auto end = Clock::now() + kTimePerCommand;
  while (kills < kKillsPerCommand && Clock::now() < end) {
    const int next = 1 - current;
    use(next);
    const Outcome o = RunAndKill({"build", dir.string()}, std::chrono::microseconds(moment(random)));
    ++runs;
    kills += o.killed;
    SCOPED_TRACE("run " + std::to_string(runs));
    const Pair now{Read("bin/bank1.bin"), Read("bin/bank2.bin")};
    ASSERT_TRUE(now.first == banks[current].first || now.first == banks[next].first) << "bank 1 is damaged";
    ASSERT_TRUE(now.second == banks[current].second || now.second == banks[next].second) << "bank 2 is damaged";
    const fs::path note = dir / "bin" / ".bank1.bin.swt4k20-pair";
    if (!fs::exists(note)) {
      ASSERT_TRUE(now == banks[current] || now == banks[next]) << "a mixed bank pair";
    } else {
      // Killed between the renames: the note names the new banks, and those not in place yet wait
      // complete beside them for the next write into the folder (TidyFolder).
      ++pendingPairs;
      std::istringstream lines(Read("bin/.bank1.bin.swt4k20-pair"));
      for (std::string temp, target; std::getline(lines, temp, '\t') && std::getline(lines, target);) {
        if (!fs::exists(dir / "bin" / temp)) continue;
        EXPECT_EQ(Read(fs::path("bin") / temp), target == "bank1.bin" ? banks[next].first : banks[next].second);
      }
    }
    if (!Temporaries(dir / "bin").empty()) {
      // The next save, a whole build, leaves nothing behind.
      ++temporariesLeft;
      ASSERT_FALSE(RunAndKill({"build", dir.string()}).killed);
      ASSERT_EQ(Temporaries(dir / "bin"), std::vector<std::string>{});
      ASSERT_EQ((Pair{Read("bin/bank1.bin"), Read("bin/bank2.bin")}), banks[next]);
    }
    if (Read("bin/bank1.bin") == banks[next].first) current = next;
  }
  std::printf("build: %d runs, %d killed; %d left temporary files, %d of them a pair to be completed\n", runs, kills,
              temporariesLeft, pendingPairs);
  EXPECT_GE(kills, 50);
}

TEST_F(KilledSaves, ExportLeavesTheOldOrTheNewLanguageFile) {
  fs::create_directories(dir / "LANGUAGE");
  const fs::path file = dir / "LANGUAGE" / "English.lng";
  ASSERT_FALSE(RunAndKill({"export-lng", file.string()}).killed);
  const std::string exported = Read("LANGUAGE/English.lng");
  const std::string old = "STR15 = an older file\r\n";

  const auto duration = Duration({"export-lng", file.string()});
  std::mt19937 random(17);
  std::uniform_int_distribution<long> moment(0, duration.count());
  int kills = 0, runs = 0, temporariesLeft = 0;
  const auto end = Clock::now() + kTimePerCommand;
  while (kills < kKillsPerCommand && Clock::now() < end) {
    Write("LANGUAGE/English.lng", old);
    const Outcome o = RunAndKill({"export-lng", file.string()}, std::chrono::microseconds(moment(random)));
    ++runs;
    kills += o.killed;
    const std::string now = Read("LANGUAGE/English.lng");
    ASSERT_TRUE(now == old || now == exported) << "run " << runs << ": the language file is damaged";
    if (!Temporaries(dir / "LANGUAGE").empty()) {
      // The next save leaves nothing behind.
      ++temporariesLeft;
      ASSERT_FALSE(RunAndKill({"export-lng", file.string()}).killed);
      ASSERT_EQ(Temporaries(dir / "LANGUAGE"), std::vector<std::string>{}) << "run " << runs;
      EXPECT_EQ(Read("LANGUAGE/English.lng"), exported);
    }
  }
  std::printf("export-lng: %d runs, %d killed (%d left temporary files)\n", runs, kills, temporariesLeft);
  EXPECT_GE(kills, 50);
}

}  // namespace
}  // namespace swt

#endif
