#pragma once
// Runs swt4k20-cli as a process and collects its exit status, standard output and error.

#include <string>
#include <vector>

namespace swt::testing {

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

CliRun RunCli(const std::vector<std::string>& args);

}  // namespace swt::testing
