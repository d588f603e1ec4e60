#include "CliRunner.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "support/TempDir.h"

namespace swt::testing {


CliRun RunCli(const std::vector<std::string>& args) { return RunCli(args, nullptr); }

CliRun RunCli(const std::vector<std::string>& args, const std::function<void(int pid)>& beforeStart) {
  namespace fs = std::filesystem;
  const TempDir dir("cli");
  const fs::path out = dir / "out.txt", err = dir / "err.txt";
  CliRun run;
  int go[2];
  if (::pipe(go) != 0) return run;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(go[1]);
    char c;
    if (::read(go[0], &c, 1) != 1) _exit(127);
    ::alarm(60);
    if (!std::freopen(out.c_str(), "wb", stdout) || !std::freopen(err.c_str(), "wb", stderr)) _exit(127);
    std::vector<char*> argv;
    std::string exe = SWT_CLI_PATH;
    argv.push_back(exe.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(exe.c_str(), argv.data());
    _exit(127);
  }
  ::close(go[0]);
  if (beforeStart) beforeStart(static_cast<int>(pid));
  const char c = 'g';
  if (::write(go[1], &c, 1) != 1) ::kill(pid, SIGKILL);
  ::close(go[1]);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  run.out = ReadText(out);
  run.err = ReadText(err);
  return run;
}

}  // namespace swt::testing
