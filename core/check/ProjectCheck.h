#pragma once
// The data checks that the configuration dialogs run on OK, run on a configuration's stored
// files: each file is loaded exactly as its dialog loads it and checked as its dialog checks it.

#include <filesystem>
#include <string>
#include <vector>

namespace swt {

class TextTable;

struct FileCheckOutcome {
  std::string file;  // the file's name in the configuration folder
  bool ok = true;
  bool missing = false;  // no file: its dialog's defaults were checked
  std::string message;   // the first failure as the dialog shows it; empty when ok
};

// Checks the communication parameters as their dialog does on OK. A file that cannot be read is
// a failure with its reason (the dialog would show the defaults instead).
FileCheckOutcome CheckParGenFile(const std::filesystem::path& projectDir, const TextTable& texts);

// Checks the EtherCAT slaves as their dialog does on OK (Check_Configuration). What the dialog would
// report on loading (a file that cannot be read, a slave left out) is a failure too.
FileCheckOutcome CheckEtherCATMasterFile(const std::filesystem::path& projectDir, const TextTable& texts);

// Checks the DeviceNet slave list as its dialog does on OK (at most 64 rows, up to the first
// empty ID). What the dialog would report on loading is a failure too.
FileCheckOutcome CheckDNetNetFile(const std::filesystem::path& projectDir, const TextTable& texts);

// Checks the DeviceNet byte places as their dialog does on OK (no two output bytes on one offset).
FileCheckOutcome CheckDefOffsetFile(const std::filesystem::path& projectDir, const TextTable& texts);

// Every file check, in the order of the configuration steps.
std::vector<FileCheckOutcome> CheckProject(const std::filesystem::path& projectDir, const TextTable& texts);

}  // namespace swt
