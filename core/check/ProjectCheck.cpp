/*
 * Repeats, file by file, what each configuration dialog does on OK: it loads the stored file the
 * way the dialog loads it, then runs the dialog's data check on what was loaded. Each Check
 * function fills a FileCheckOutcome with the file's name and whether the file exists. It stops at
 * the first load problem; otherwise it keeps only the message of the first check failure.
 * CheckProject calls the four functions in kFileChecks order and returns one outcome per entry.
 */
#include "check/ProjectCheck.h"

#include <system_error>

#include "devicenet/DNetNet.h"
#include "devicenet/DefOffset.h"
#include "ethercat/EtherCATMasterFile.h"
#include "lang/TextTable.h"
#include "pargen/ParGen.h"
#include "project/Project.h"
#include "util/Files.h"

namespace swt {

namespace {

using FileCheck = FileCheckOutcome (*)(const std::filesystem::path& projectDir, const TextTable& texts);

// One entry per configuration file with a dialog check, in the order of the steps.
const FileCheck kFileChecks[] = {
    &CheckParGenFile,
    &CheckEtherCATMasterFile,
    &CheckDNetNetFile,
    &CheckDefOffsetFile,
};

// The file name and existence test shared by the checks whose loaders take a path. The error_code
// overload keeps a folder that cannot be examined from throwing, and such a file counts as
// missing.
FileCheckOutcome Outcome(const std::filesystem::path& file) {
  FileCheckOutcome out;
  out.file = PathText(file.filename());
  std::error_code ec;
  out.missing = !std::filesystem::exists(file, ec);
  return out;
}

void Fail(FileCheckOutcome& out, std::string message) {
  out.ok = false;
  out.message = std::move(message);
}

}  // namespace

FileCheckOutcome CheckParGenFile(const std::filesystem::path& projectDir, const TextTable& texts) {
  const std::filesystem::path file = Set_Files(projectDir).ParGen_File;
  FileCheckOutcome out;
  out.file = PathText(file.filename());
  const Loaded<ParGen> load = ReadParGen(file);
  // ParGen's loader reports by itself whether the file was there, so Outcome is not used here.
  out.missing = !load.fileExists;
  if (!load.ok()) {
    // Only the first load problem becomes the message, and the data check is not run on a failed
    // load.
    Fail(out, load.problems.front());
    return out;
  }
  if (const auto failure = Controllo_Dati(load.value, texts)) {
    out.ok = false;
    out.message = failure->message;
  }
  return out;
}

FileCheckOutcome CheckEtherCATMasterFile(const std::filesystem::path& projectDir, const TextTable& texts) {
  FileCheckOutcome out = Outcome(Set_Files(projectDir).EtherCAT_Master_File);
  // The loader takes the configuration folder; the file path above only names the outcome.
  const Loaded<ethercat::DevList> load = ethercat::Load_Configuration(projectDir);
  if (!load.ok()) {
    Fail(out, load.problems.front());
    return out;
  }
  if (const auto failure = ethercat::Check_Configuration(load.value, texts)) Fail(out, failure->message);
  return out;
}

FileCheckOutcome CheckDNetNetFile(const std::filesystem::path& projectDir, const TextTable& texts) {
  const std::filesystem::path file = Set_Files(projectDir).DNETM_Net_File;
  FileCheckOutcome out = Outcome(file);
  const Loaded<std::vector<devicenet::DNetRow>> net = devicenet::ReadDNetNet(file);
  if (!net.ok()) {
    Fail(out, net.problems.front());
    return out;
  }
  std::vector<devicenet::DNetRow> table = net.value;
  // The check works on a fixed number of rows. A shorter list is padded with default rows and a
  // longer one is cut, so the check always gets exactly kDNetTableRows rows.
  table.resize(devicenet::kDNetTableRows);
  if (const auto failure = devicenet::controllo_dati(table, texts)) Fail(out, failure->message);
  return out;
}

FileCheckOutcome CheckDefOffsetFile(const std::filesystem::path& projectDir, const TextTable& texts) {
  const ProjectFiles files = Set_Files(projectDir);
  FileCheckOutcome out = Outcome(files.DNETM_DefOff_File);
  // The byte places are read together with the slave list, from both the net file and the offsets
  // file.
  const Loaded<devicenet::OffsetSlaves> load = devicenet::ReadDefOff(files.DNETM_Net_File, files.DNETM_DefOff_File);
  if (!load.ok()) {
    Fail(out, load.problems.front());
    return out;
  }
  if (const auto failure = devicenet::Check_Data(load.value.slaves, texts)) Fail(out, failure->message);
  return out;
}

std::vector<FileCheckOutcome> CheckProject(const std::filesystem::path& projectDir, const TextTable& texts) {
  std::vector<FileCheckOutcome> outcomes;
  for (FileCheck check : kFileChecks) outcomes.push_back(check(projectDir, texts));
  return outcomes;
}

}  // namespace swt
