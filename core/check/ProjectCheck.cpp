#include "check/ProjectCheck.h"

#include "lang/TextTable.h"
#include "pargen/ParGen.h"
#include "project/Project.h"

namespace swt {

namespace {

using FileCheck = FileCheckOutcome (*)(const std::filesystem::path& projectDir, const TextTable& texts);

// One entry per configuration file with a dialog check, in the order of the steps. The DeviceNet
// slave list and offsets (and later the EtherCAT master) join here with their own check.
const FileCheck kFileChecks[] = {
    &CheckParGenFile,
};

}  // namespace

FileCheckOutcome CheckParGenFile(const std::filesystem::path& projectDir, const TextTable& texts) {
  const std::filesystem::path file = Set_Files(projectDir).ParGen_File;
  FileCheckOutcome out;
  out.file = file.filename().string();
  const ParGenLoad load = LoadParGen(file);
  out.missing = !load.fileExists;
  if (!load.problem.empty()) {
    out.ok = false;
    out.message = load.problem;
    return out;
  }
  if (const auto failure = Controllo_Dati(load.values, texts)) {
    out.ok = false;
    out.message = failure->message;
  }
  return out;
}

std::vector<FileCheckOutcome> CheckProject(const std::filesystem::path& projectDir, const TextTable& texts) {
  std::vector<FileCheckOutcome> outcomes;
  for (FileCheck check : kFileChecks) outcomes.push_back(check(projectDir, texts));
  return outcomes;
}

}  // namespace swt
