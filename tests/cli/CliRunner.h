#pragma once
// Runs swt4k20-cli as a process and collects its exit status, standard output and error.

#include <functional>
#include <string>
#include <vector>

namespace swt::testing {

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

// A command that runs longer than a minute is killed (its status is then -1): a command that
// waits for ever fails its test instead of hanging it.
CliRun RunCli(const std::vector<std::string>& args);

// The same, with `beforeStart` run once the process exists (it is given its id) and before the
// command starts in it.
CliRun RunCli(const std::vector<std::string>& args, const std::function<void(int pid)>& beforeStart);

}  // namespace swt::testing
