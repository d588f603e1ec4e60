// The offset dialog with the largest slaves DeviceNet allows: 65,535 input bytes each.

#include <benchmark/benchmark.h>

#include <filesystem>

#include <QApplication>
#include <QTemporaryDir>

#include "Shell.h"
#include "UDefOffset.h"
#include "devicenet/DNetNet.h"
#include "devicenet/DefOffset.h"

namespace {

using namespace swt::app;
namespace fs = std::filesystem;

struct BigProject {
  QTemporaryDir dir;
  BigProject() {
    G().Project_Dir = PathFromQ(dir.path());
    Set_Files();
    (void)swt::devicenet::WriteDNetNet(G().DNETM_Net_File,
                                       {{"1", "65535", "65535", "first"}, {"2", "65535", "0", "second"}});
    // Every byte placed and named, so that the offset file is as large as it gets.
    auto load = swt::devicenet::ReadDefOff(G().DNETM_Net_File, G().DNETM_DefOff_File);
    for (auto& s : load.value.slaves) {
      for (size_t i = 0; i < s.SL_ByteIN.Count(); ++i) {
        s.SL_ByteIN.SetOffsetValue(i, static_cast<int>(i % 1440));
        s.SL_ByteIN.SetMnemonic(i, "in " + std::to_string(i));
      }
      for (size_t i = 0; i < s.SL_ByteOUT.Count(); ++i) s.SL_ByteOUT.SetMnemonic(i, "out " + std::to_string(i));
    }
    (void)swt::devicenet::WriteDefOff(G().DNETM_DefOff_File, load.value.slaves);
  }
  ~BigProject() {
    G().Project_Dir.clear();
    Set_Files();
  }
};

// Showing the dialog: both files read (3 x 65,535 bytes placed), the first slave's 2 x 65,535 bytes
// in their tables.
void BM_DefOffsetShow(benchmark::State& state) {
  BigProject project;
  TFDefOffset d;
  d.show();
  QApplication::processEvents();
  for (auto _ : state) {
    d.FormShow();
    d.ACG_ByteIN->viewport()->repaint();
  }
  d.hide();
}
BENCHMARK(BM_DefOffsetShow)->Unit(benchmark::kMillisecond);

// A click on the other slave: the shown 65,535 input bytes go back to their slave, the other
// slave's 65,535 fill the table.
void BM_DefOffsetSwitchSlave(benchmark::State& state) {
  BigProject project;
  TFDefOffset d;
  d.show();
  QApplication::processEvents();
  int row = 1;
  for (auto _ : state) {
    row = row == 1 ? 2 : 1;
    d.ACG_DN_Slaves->SetCurrentCell(0, row);
    d.ACG_ByteIN->viewport()->repaint();
  }
  if (d.Slave_Before_Select != row - 1) state.SkipWithError("the click did not change the slave");
  d.hide();
}
BENCHMARK(BM_DefOffsetSwitchSlave)->Unit(benchmark::kMillisecond);

}  // namespace
