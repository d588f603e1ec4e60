// ethercat add|refresh|show PROJECT_DIR: the EtherCAT slave list of a configuration, with the same
// core code as the EtherCAT master dialog.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Commands.h"
#include "ethercat/AddSlave.h"
#include "ethercat/EtherCATMasterFile.h"
#include "lang/TextTable.h"
#include "project/Project.h"
#include "util/Encoding.h"
#include "util/Files.h"

namespace swt::cli {

namespace {

namespace fs = std::filesystem;
using namespace ethercat;

void Warn(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// The configuration's slaves as the dialog loads them, with what loading met on stderr: a file that
// could not be read (the list is then empty), slaves left out.
Loaded<DevList> LoadSlaves(const fs::path& dir) {
  Loaded<DevList> load = Load_Configuration(dir);
  for (const std::string& p : load.problems) Warn(p);
  return load;
}

// Writes the list as the dialog's OK does, without the data check. A file that held more than the
// list shows (damaged, or with slaves left out) is kept as .bak first: nothing it held is lost.
bool SaveSlaves(const fs::path& dir, const Loaded<DevList>& load) {
  const fs::path file = Set_Files(dir).EtherCAT_Master_File;
  SaveTarget target(file, load);
  const bool keeps = target.KeepsOldFile();
  const Status st = Save_Configuration(target, load.value);
  if (!st.ok()) {
    Warn(st.message());
    return false;
  }
  if (keeps) Warn("The earlier file is kept as " + PathText(BackupPath(file)) + ".");
  return true;
}

// Text width in characters, for the columns of the listing.
size_t Width(const std::string& s) {
  size_t n = 0, pos = 0;
  while (pos < s.size()) {
    NextCodePoint(s, pos);
    ++n;
  }
  return n;
}

void PrintTable(const std::vector<std::vector<std::string>>& rows) {
  std::vector<size_t> widths;
  for (const auto& r : rows) {
    widths.resize(std::max(widths.size(), r.size()), 0);
    for (size_t c = 0; c < r.size(); ++c) widths[c] = std::max(widths[c], Width(r[c]));
  }
  for (const auto& r : rows) {
    std::string line;
    for (size_t c = 0; c < r.size(); ++c) {
      line += r[c];
      if (c + 1 < r.size()) line += std::string(widths[c] - Width(r[c]) + 2, ' ');
    }
    std::printf("%s\n", line.c_str());
  }
}

struct AddOptions {
  std::string dir;
  std::string file;
  int device = 0;
};

}  // namespace

void AddEtherCATCommand(CLI::App& app, int& exitStatus) {
  auto* cmd = app.add_subcommand("ethercat", "The EtherCAT slave list of a configuration (EtherCAT_Master.xml)");
  cmd->require_subcommand(1);

  auto* add = cmd->add_subcommand("add", "Add a slave of an ESI file as the dialog's Add does, and save");
  auto opts = std::make_shared<AddOptions>();
  add->add_option("PROJECT_DIR", opts->dir, "Folder of the configuration")->required();
  add->add_option("ESI_FILE", opts->file, "ESI file of the slave; copied into ESI_Files with its module files")
      ->required();
  add->add_option("--device", opts->device, "Device of the file (from 0)")->capture_default_str();
  add->callback([opts, &exitStatus] {
    exitStatus = 1;
    if (!IsConfigurationFolder(opts->dir)) return;
    const fs::path dir = PathFromText(opts->dir);
    Loaded<DevList> load = LoadSlaves(dir);
    const TextTable english;
    const EsiImport import = ImportEsiFile(dir, PathFromText(opts->file), english);
    if (!import.status.ok()) {
      Warn(import.status.message());
      return;
    }
    auto slave = MakeSlave(import, opts->device);
    if (!slave) {
      Warn("The ESI file " + opts->file + " describes " + std::to_string(import.devices.size()) +
           (import.devices.size() == 1 ? " device" : " devices") + " (numbered from 0); there is no device " +
           std::to_string(opts->device) + ".");
      return;
    }
    const std::string name = import.devices[static_cast<size_t>(opts->device)].Name;
    load.value.push_back(std::move(slave));
    if (!SaveSlaves(dir, load)) return;
    std::printf("Slave %zu added: %s (device %d of %s)\n", load.value.size(), name.c_str(), opts->device,
                import.fileName.c_str());
    exitStatus = 0;
  });

  auto* refresh = cmd->add_subcommand(
      "refresh", "Load the slave list and save it again, as opening the dialog and pressing OK does");
  auto refreshDir = std::make_shared<std::string>();
  refresh->add_option("PROJECT_DIR", *refreshDir, "Folder of the configuration")->required();
  refresh->callback([refreshDir, &exitStatus] {
    exitStatus = 1;
    if (!IsConfigurationFolder(*refreshDir)) return;
    const fs::path dir = PathFromText(*refreshDir);
    const Loaded<DevList> load = LoadSlaves(dir);
    if (!SaveSlaves(dir, load)) return;
    std::printf("%s: %zu %s written\n", PathText(Set_Files(dir).EtherCAT_Master_File).c_str(), load.value.size(),
                load.value.size() == 1 ? "slave" : "slaves");
    exitStatus = 0;
  });

  auto* show = cmd->add_subcommand("show", "List the slaves as the dialog loads them");
  auto showDir = std::make_shared<std::string>();
  show->add_option("PROJECT_DIR", *showDir, "Folder of the configuration")->required();
  show->callback([showDir, &exitStatus] {
    exitStatus = 1;
    if (!IsConfigurationFolder(*showDir)) return;
    const Loaded<DevList> load = LoadSlaves(PathFromText(*showDir));
    std::vector<std::vector<std::string>> rows = {{"Row", "Enabled", "Device", "Vendor", "Product code", "Revision",
                                                   "Node address", "Mnemonic", "Inputs", "Outputs", "CoE objects"}};
    for (size_t i = 0; i < load.value.size(); ++i) {
      const TESI_File& s = *load.value[i];
      const TDevice& d = *s.Device();
      const TVendor* v = s.EtherCATInfo->Vendor.get();
      rows.push_back({std::to_string(i + 1), s.Enable ? "Y" : "N", d.Name, v ? v->Name : "", d.DeviceType.ProductCode,
                      d.DeviceType.RevisionNo, s.NodeAddress, s.Mnemonic, std::to_string(s.GetPDInputEntryNum(true)),
                      std::to_string(s.GetPDOutputEntryNum(true)), std::to_string(s.COE_Objects_List.size())});
    }
    PrintTable(rows);
    // What the file holds but the list cannot show is a failure of the listing.
    exitStatus = load.ok() ? 0 : 1;
  });
}

}  // namespace swt::cli
