// map PROJECT_DIR [--place] [--csv FILE]: the data array at a glance, with the same core code as the
// "Data Array" window: the findings worst first and a summary line; the signal list as CSV; the
// automatic placing. The exit status gates a build: 1 with conflicts or items out of the array (or
// files that could not be read whole, items that could not be placed, a file not written), else 0.

#include <cstdio>
#include <memory>
#include <string>

#include "Commands.h"
#include "dataarray/AutoPlace.h"
#include "dataarray/DataArray.h"
#include "util/Files.h"

namespace swt::cli {

namespace {

struct MapOptions {
  std::string dir;
  std::string csv;
  bool place = false;
};

// Places what has no place yet and saves; false when something went wrong or did not fit.
bool Place(dataarray::ArrayFiles& files, const fs::path& dir) {
  const auto outcome = dataarray::PlaceInConfiguration(files, dir);
  if (!outcome) {
    std::fprintf(stderr, "%s\n", outcome.message().c_str());
    return false;
  }
  for (const auto& n : outcome->placed) std::printf("Placed: %s at %s\n", n.item.c_str(), n.place.c_str());
  for (const auto& n : outcome->notPlaced) std::printf("Not placed: %s: %s.\n", n.item.c_str(), n.reason.c_str());
  std::printf("%zu %s placed, %zu not placed%s\n", outcome->placed.size(),
              outcome->placed.size() == 1 ? "item" : "items", outcome->notPlaced.size(),
              outcome->placed.empty() ? "; nothing saved" : "; EtherCAT_Master.xml saved");
  return outcome->notPlaced.empty();
}

}  // namespace

void AddMapCommand(CLI::App& app, int& exitStatus) {
  auto* cmd = app.add_subcommand("map", "The data array: who writes and reads every bit, conflicts, unfed and unused "
                                        "places; exit status 1 with conflicts or items out of the array");
  auto opts = std::make_shared<MapOptions>();
  cmd->add_option("PROJECT_DIR", opts->dir, "Folder of the configuration")->required();
  cmd->add_option("--csv", opts->csv, "Write the signal list (one row per placed item, UTF-8, RFC 4180) to this file");
  cmd->add_flag("--place", opts->place,
                "First give every unplaced EtherCAT entry and enabled CoE place of the enabled slaves the next free "
                "bits, and save EtherCAT_Master.xml as the EtherCAT dialog does");
  cmd->callback([opts, &exitStatus] {
    exitStatus = 1;
    if (!IsConfigurationFolder(opts->dir)) return;
    const fs::path dir = PathFromText(opts->dir);
    dataarray::ArrayFiles files = dataarray::ReadArrayFiles(dir);
    bool ok = true;
    for (const std::string& p : files.Problems()) {
      std::fprintf(stderr, "%s\n", p.c_str());
      ok = false;
    }
    if (opts->place && !Place(files, dir)) ok = false;

    const dataarray::DataArrayMap map = files.Map();
    for (const dataarray::Finding& f : map.findings) std::printf("%s\n", f.message.c_str());
    if (!opts->csv.empty()) {
      if (const Status st = WriteFileAtomic(PathFromText(opts->csv), dataarray::SignalListCsv(map)); !st.ok()) {
        std::fprintf(stderr, "%s\n", st.message().c_str());
        ok = false;
      } else {
        std::printf("Signal list written to %s\n", opts->csv.c_str());
      }
    }
    std::printf("%s\n", map.Summary().c_str());
    if (ok && !map.HasFaults()) exitStatus = 0;
  });
}

}  // namespace swt::cli
