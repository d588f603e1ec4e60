// swt4k20-cli: the configurator's headless companion for scripts and checks.

#include <cstdio>

#include "Commands.h"
#include "shell/Product.h"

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
  CLI11_PARSE(app, argc, argv);
  if (app.get_subcommands().empty()) {
    std::fputs(app.help().c_str(), stdout);
    return 0;
  }
  return exitStatus;
}
