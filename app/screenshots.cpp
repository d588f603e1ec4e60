// Renders the program's windows offscreen into PNG files, for the documentation:
//   swt4k20-screenshots OUTPUT_DIR
// The windows run on a scratch workspace with one configuration open.

#include <cstdio>
#include <filesystem>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "Shell.h"
#include "UBoot.h"
#include "UDNet.h"
#include "UDefOffset.h"
#include "UDownloadProgress.h"
#include "UFabbroFirmWare.h"
#include "UParGen.h"
#include "devicenet/DNetNet.h"
#include "project/Project.h"
#include "settings/Settings.h"

namespace fs = std::filesystem;
using namespace swt::app;

namespace {
bool Save(QWidget* w, const QString& dir, const char* name) {
  w->show();
  QApplication::processEvents();
  const QString file = dir + QLatin1Char('/') + QLatin1String(name);
  const bool ok = w->grab().save(file);
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", file.toLocal8Bit().constData());
  return ok;
}
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: swt4k20-screenshots OUTPUT_DIR\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);
  QTemporaryDir scratch;
  const fs::path exeDir = PathFromQ(scratch.path());
  fs::create_directories(exeDir / "PROJECTS" / "Plant A" / "bin");
  swt::Settings s;
  s.Project_Name = "Plant A";
  (void)swt::WriteSettings(exeDir / "Fabbro.xml", s);

  TFFabbroFirmWare main(exeDir);
  main.CreateForms();
  bool ok = Save(&main, out, "main-window.png");
  main.hide();
  main.FBoot->Form_Type = 1;
  ok = Save(main.FBoot.get(), out, "update-dialog.png") && ok;
  main.FBoot->hide();

  // The communication parameters with every section expanded: at its opening height, and tall
  // enough to show all five sections at once.
  Set_Files();
  TFParGen& parGen = *main.FParGen;
  ok = Save(&parGen, out, "pargen.png") && ok;
  parGen.resize(parGen.width(), parGen.CPG_Sections->widget()->sizeHint().height() + 69 + 40 + 4);
  ok = Save(&parGen, out, "pargen-all-sections.png") && ok;
  parGen.hide();

  // The DeviceNet dialogs over a small network.
  (void)swt::devicenet::WriteDNetNet(G().DNETM_Net_File, {{"3", "4", "2", "Valve island"},
                                                          {"7", "16", "16", "Drive 1"},
                                                          {"12", "2", "0", "Pressure sensor"}});
  main.FDNet->show();
  ok = Save(main.FDNet.get(), out, "dnet.png") && ok;
  main.FDNet->hide();
  main.FDefOffset->show();
  main.FDefOffset->ACG_ByteIN->SetCells(1, 2, "100");
  main.FDefOffset->ACG_ByteIN->SetCells(2, 2, "Valve 2 state");
  ok = Save(main.FDefOffset.get(), out, "define-offset.png") && ok;
  main.FDefOffset->hide();

  TFDownloadProgress progress;
  progress.ProgressBar1->setValue(40);
  ok = Save(&progress, out, "download-progress.png") && ok;
  return ok ? 0 : 1;
}
