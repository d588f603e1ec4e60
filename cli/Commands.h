#pragma once
// Each command of swt4k20-cli adds itself to the application; its callback stores the exit status.

#include <string>

#include <CLI/CLI.hpp>

namespace swt::cli {

void AddExportLngCommand(CLI::App& app, int& exitStatus);
void AddBuildCommand(CLI::App& app, int& exitStatus);
void AddDumpBankCommand(CLI::App& app, int& exitStatus);
void AddCheckCommand(CLI::App& app, int& exitStatus);
void AddEsiCommand(CLI::App& app, int& exitStatus);
void AddEtherCATCommand(CLI::App& app, int& exitStatus);
void AddMapCommand(CLI::App& app, int& exitStatus);

// True when `text` names an existing folder; otherwise says so on stderr.
bool IsConfigurationFolder(const std::string& text);

}  // namespace swt::cli
