// The EtherCAT master dialog with two large drives: 2,000 process data entries each way and 40,000
// CoE objects each. A click from one drive to the other binds the lower tables to the other slave's
// rows and draws the page in view; the goal is that it costs at most twice filling the offset
// dialog's 65,535-row byte table (BM_FillByteTable, same binary): it must not grow with the rows.
//   bench_gui --benchmark_filter='BM_FillByteTable$|BM_EtherCATMaster'

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "../EsiGenerator.h"
#include "Shell.h"
#include "UEtherCATMaster.h"
#include "ethercat/AddSlave.h"
#include "ethercat/EtherCATMasterFile.h"
#include "util/Files.h"

namespace {

using namespace swt::app;
namespace ec = swt::ethercat;

constexpr int kEntries = 2000;
constexpr int kCoEObjects = 40000;

// A configuration of two drives of `entries` process data entries each way and `coe` CoE objects,
// the places of their first entries set.
struct DriveProject {
  QTemporaryDir dir;
  bool ok = false;
  explicit DriveProject(int entries = kEntries, int coe = kCoEObjects) {
    G().Project_Dir = PathFromQ(dir.path());
    Set_Files();
    if (!ec::MakeEsiFilesDir(G().Project_Dir).ok()) return;
    const auto esi = ec::EsiFilesDir(G().Project_Dir) / "drive.xml";
    if (!swt::WriteFileAtomic(esi, swt::bench::GenerateBigDriveEsi(entries, coe)).ok()) return;
    const ec::EsiImport import = ec::ImportEsiFile(G().Project_Dir, esi, G().LangStrings);
    ec::DevList drives;
    for (const char* name : {"Axis X", "Axis Y"}) {
      drives.push_back(ec::MakeSlave(import, 0));
      if (!drives.back()) return;
      drives.back()->Mnemonic = name;
      ec::ProcessDataEntry(*drives.back(), ec::Direction::Input, 0)->Position = "10";
    }
    ok = ec::WriteEtherCATMaster(G().EtherCAT_Master_File, drives).ok();
  }
  ~DriveProject() {
    G().Project_Dir.clear();
    Set_Files();
  }
};

bool Shaped(const TFEtherCATMaster& d, int entries = kEntries, int coe = kCoEObjects) {
  if (d.DevList.size() != 2) return false;
  for (const auto& s : d.DevList) {
    if (s->GetPDInputEntryNum(true) != entries || s->GetPDOutputEntryNum(true) != entries) return false;
    if (s->COE_Objects_List.size() < static_cast<size_t>(coe)) return false;
  }
  return true;
}

// A click on the other drive, with the process data page (first argument 0) or the CoE page (1) in
// view. The second argument 0 is the goal's drives; 1 the same drive with 20 entries each way and
// the fewest CoE objects it has (2,752), to show that the click does not grow with the rows.
void BM_EtherCATMasterClickOtherSlave(benchmark::State& state) {
  const bool coePage = state.range(0) == 1;
  const int entries = state.range(1) == 0 ? kEntries : 20;
  const int coe = state.range(1) == 0 ? kCoEObjects : 2752;
  DriveProject project(entries, coe);
  TFEtherCATMaster d;
  if (coePage) d.PC_EtherCAT->setCurrentWidget(d.TS_CoE_Object);
  d.show();
  QApplication::processEvents();
  if (!project.ok || !Shaped(d, entries, coe)) {
    state.SkipWithError("the drives are not as the benchmark needs them");
    return;
  }
  TGrid* shown = coePage ? d.ACG_EtherCATM_COE_Object : d.ACG_EtherCATM_PD_Input;
  int row = 1;
  for (auto _ : state) {
    row = 3 - row;
    d.EtherCAT_Devices->SetCurrentCell(ec::col::kMnemonic, row);
    shown->viewport()->repaint();
  }
  if (d.SelectedIndex() != row - 1 || shown->RowCount() < entries + 1) state.SkipWithError("the click did not switch");
  state.counters["rows"] = static_cast<double>(shown->RowCount() - 1);
  d.hide();
}
BENCHMARK(BM_EtherCATMasterClickOtherSlave)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"coe_page", "small"})
    ->Unit(benchmark::kMillisecond);

// Showing the dialog: both drives read back from EtherCAT_Master.xml and the first one shown.
void BM_EtherCATMasterShow(benchmark::State& state) {
  DriveProject project;
  TFEtherCATMaster d;
  d.show();
  QApplication::processEvents();
  for (auto _ : state) {
    d.FormShow();
    d.ACG_EtherCATM_PD_Input->viewport()->repaint();
  }
  if (!project.ok || !Shaped(d)) state.SkipWithError("the drives are not as the benchmark needs them");
  d.hide();
}
BENCHMARK(BM_EtherCATMasterShow)->Unit(benchmark::kMillisecond);

}  // namespace
