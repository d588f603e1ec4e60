// swt4k20-cli: the configurator's headless companion for scripts and checks.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "Commands.h"
#include "shell/Product.h"

namespace {

// What a command printed must have reached its reader: a full disk behind the output is an error,
// not a success. The C standard does not say that a failed fwrite sets errno; the stream's error
// flag tells that a write failed, and errno is the reason only when the final fflush fails.
bool OutputWritten() {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  if (flushed && !std::ferror(stdout)) return true;
  const std::string reason = !flushed && errno != 0 ? std::strerror(errno) : "a write to it failed";
  std::fprintf(stderr, "Cannot write the output: %s.\n", reason.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"SWT4K20 configurator, command-line companion (" + swt::kSW_Desc + ")"};
  app.set_version_flag("--version", "swt4k20-cli " + swt::kSW_Version);
  app.require_subcommand(0, 1);
  int exitStatus = 0;
  swt::cli::AddExportLngCommand(app, exitStatus);
  swt::cli::AddBuildCommand(app, exitStatus);
  swt::cli::AddDumpBankCommand(app, exitStatus);
  swt::cli::AddCheckCommand(app, exitStatus);
  swt::cli::AddEsiCommand(app, exitStatus);
  swt::cli::AddEtherCATCommand(app, exitStatus);
  swt::cli::AddMapCommand(app, exitStatus);
  CLI11_PARSE(app, argc, argv);
  if (app.get_subcommands().empty()) std::fputs(app.help().c_str(), stdout);
  return OutputWritten() ? exitStatus : 1;
}
