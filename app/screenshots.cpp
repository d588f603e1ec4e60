// Renders the program's windows offscreen into PNG files, for the documentation:
//   swt4k20-screenshots OUTPUT_DIR
// The windows run on a scratch workspace with one configuration open.

#include <cstdio>
#include <filesystem>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "MakerSite.h"
#include "Shell.h"
#include "UAbout.h"
#include "UBoot.h"
#include "UDNet.h"
#include "UDefOffset.h"
#include "UDownloadProgress.h"
#include "UFabbroFirmWare.h"
#include "UParGen.h"
#include "USoftOptions.h"
#include "devicenet/DNetNet.h"
#include "project/Project.h"
#include "settings/Settings.h"
#include "util/Files.h"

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

// A flag of three stripes, as the language folder may hold them.
void WriteFlag(const fs::path& file, Qt::Orientation stripes, QColor a, QColor b, QColor c) {
  QImage flag(48, 32, QImage::Format_RGB32);
  QPainter p(&flag);
  const QColor colours[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    if (stripes == Qt::Vertical) {
      p.fillRect(i * 16, 0, 16, 32, colours[i]);
    } else {
      p.fillRect(0, i * 32 / 3, 48, 32 / 3 + 1, colours[i]);
    }
  }
  p.end();
  flag.save(PathToQ(file), "BMP");
}

// The picture of a language without a flag of its own: a plain globe.
void WriteDefaultFlag(const fs::path& file) {
  QImage flag(48, 32, QImage::Format_RGB32);
  flag.fill(QColor(230, 230, 225));
  QPainter p(&flag);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(70, 110, 160), 2));
  p.setBrush(QColor(170, 200, 230));
  p.drawEllipse(QPointF(24, 16), 12, 12);
  p.drawLine(QPointF(12, 16), QPointF(36, 16));
  p.drawEllipse(QPointF(24, 16), 5, 12);
  p.end();
  flag.save(PathToQ(file), "BMP");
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

  // The options over a language folder of seven languages, one of them without a flag.
  const fs::path languages = exeDir / "LANGUAGE";
  for (const char* name : {"English", "Deutsch", "Italiano", "Français", "Español", "Nederlands", "Polski"}) {
    (void)swt::WriteFileAtomic(languages / swt::PathFromText(std::string(name) + ".lng"), "");
  }
  WriteFlag(languages / "Deutsch.bmp", Qt::Horizontal, Qt::black, QColor(221, 0, 0), QColor(255, 206, 0));
  WriteFlag(languages / "Italiano.bmp", Qt::Vertical, QColor(0, 146, 70), Qt::white, QColor(206, 43, 55));
  WriteFlag(languages / swt::PathFromText("Français.bmp"), Qt::Vertical, QColor(0, 85, 164), Qt::white,
            QColor(239, 65, 53));
  WriteFlag(languages / swt::PathFromText("Español.bmp"), Qt::Horizontal, QColor(198, 11, 30), QColor(255, 196, 0),
            QColor(198, 11, 30));
  WriteFlag(languages / "Nederlands.bmp", Qt::Horizontal, QColor(174, 28, 40), Qt::white, QColor(33, 70, 139));
  WriteFlag(languages / "Polski.bmp", Qt::Horizontal, Qt::white, Qt::white, QColor(220, 20, 60));
  WriteDefaultFlag(languages / "DefaultFlag.bmp");
  G().enable_internet = true;
  G().enable_update = true;
  TFSoftOptions& options = *main.FSoftOptions;
  options.show();
  ok = Save(&options, out, "options-language.png") && ok;
  options.PC_Options->setCurrentWidget(options.TS_Con_Options);
  options.LL_Check_Update->ShowLink(LS(314), DownloadPageUrl());
  options.LL_Check_Update->show();
  ok = Save(&options, out, "options-connection.png") && ok;
  options.PC_Options->setCurrentWidget(options.TS_Soft_Settings);
  options.CB_Soft_Set_Jump_Table->setChecked(true);
  ok = Save(&options, out, "options-settings.png") && ok;
  options.hide();
  ok = Save(main.FAbout.get(), out, "about.png") && ok;
  main.FAbout->hide();

  TFDownloadProgress progress;
  progress.ProgressBar1->setValue(40);
  ok = Save(&progress, out, "download-progress.png") && ok;
  return ok ? 0 : 1;
}
