#pragma once
// Each command of swt4k20-cli adds itself to the application; its callback stores the exit status.

#include <CLI/CLI.hpp>

namespace swt::cli {

void AddExportLngCommand(CLI::App& app, int& exitStatus);
void AddEsiCommand(CLI::App& app, int& exitStatus);

}  // namespace swt::cli
