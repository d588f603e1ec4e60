// Renders the program's windows offscreen into PNG files, for the documentation:
//   swt4k20-screenshots OUTPUT_DIR
// The windows run on a scratch workspace with one configuration open.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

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
#include "UDataArray.h"
#include "UDefOffset.h"
#include "UDownloadProgress.h"
#include "UEtherCATMaster.h"
#include "UEtherCATMaster_SelectDev.h"
#include "UEtherCATMaster_PDO_Map_Insert.h"
#include "UEtherCATMaster_PDO_Mapping.h"
#include "UEtherCATMaster_Slots.h"
#include "UFabbroFirmWare.h"
#include "UParGen.h"
#include "USoftOptions.h"
#include "devicenet/DNetNet.h"
#include "devicenet/DefOffset.h"
#include "ethercat/AddSlave.h"
#include "ethercat/EtherCATMasterFile.h"
#include "project/Project.h"
#include "settings/Settings.h"
#include "util/Files.h"

namespace fs = std::filesystem;
using namespace swt::app;

namespace {
// Shows the widget and lets pending events run so layout and painting settle before grab renders
// it; prints "wrote" or "FAILED" for each file and returns whether the PNG was saved. The widget
// stays shown, so callers hide it themselves.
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
  // The picture is 48 by 32 pixels; vertical stripes are three equal 16-pixel columns.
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
  // A circle of radius 12 centred in the picture, a horizontal line across its middle and a
  // narrower ellipse of the same height drawn over it.
  p.drawEllipse(QPointF(24, 16), 12, 12);
  p.drawLine(QPointF(12, 16), QPointF(36, 16));
  p.drawEllipse(QPointF(24, 16), 5, 12);
  p.end();
  flag.save(PathToQ(file), "BMP");
}

// A slave of a real ESI file: the first device for which `wanted` holds, prepared.
std::unique_ptr<swt::TESI_File> SampleSlave(const char* file, bool (*wanted)(const swt::TESI_File&)) {
  const fs::path esi = fs::path(SWT_ESI_SAMPLES_DIR) / file;
  auto slave = std::make_unique<swt::TESI_File>();
  // A decode failure or a file without a Descriptions element yields nullptr, as does a file where
  // no device satisfies `wanted`.
  if (!slave->DecodeESI(esi, esi.parent_path()).ok() || !slave->EtherCATInfo->Descriptions) return nullptr;
  const size_t devices = slave->EtherCATInfo->Descriptions->Devices.size();
  for (size_t i = 0; i < devices; ++i) {
    // ClearPrepared runs before each new DeviceIndex and PrepareDevice, so `wanted` sees the data
    // of one device at a time; the first match is returned with that device still prepared.
    slave->ClearPrepared();
    slave->DeviceIndex = static_cast<int>(i);
    slave->PrepareDevice();
    if (wanted(*slave)) return slave;
  }
  return nullptr;
}

// The PDO mapping of a terminal whose PDOs exclude each other, with the objects its first PDO can
// still take; the slots of a modular terminal.
bool SavePdoAndSlotDialogs(const QString& out) {
  // The terminal needs at least two TxPDOs, a non-empty exclude list on the first and a non-empty
  // List_In_Elemnts_PDO, so the insert dialog below has entries to offer.
  auto terminal = SampleSlave("Beckhoff EL30xx.xml", [](const swt::TESI_File& s) {
    const swt::TDevice* d = s.Device();
    return d && d->TxPdo_List.size() >= 2 && !d->TxPdo_List[0]->ExcludeList.empty() && !s.List_In_Elemnts_PDO().empty();
  });
  // The modular device is the first in the file with two or more slots.
  auto modular = SampleSlave("Beckhoff EJ6xxx.xml", [](const swt::TESI_File& s) { return s.Slots_List.size() >= 2; });
  if (!terminal || !modular) {
    std::printf("FAILED the ESI samples in %s\n", SWT_ESI_SAMPLES_DIR);
    return false;
  }
  TFEtherCATMaster_PDO_Mapping mapping;
  mapping.Device = terminal.get();
  mapping.show();
  QApplication::processEvents();
  // A current cell is set after the events have run, so the grab shows a selection.
  mapping.ACG_PDO_Map->SetCurrentCell(1, 1);
  bool ok = Save(&mapping, out, "pdo-mapping.png");

  TFEtherCATMaster_PDO_Map_Insert& insert = *mapping.FEtherCATMaster_PDO_Map_Insert;
  std::vector<const swt::TPDOMapVar*> offer;
  // InsertOffer(0) yields indices into the terminal's List_In_Elemnts_PDO; each becomes a pointer
  // into that list, which lives as long as `terminal`, and the pointers fill the insert dialog.
  for (const int c : mapping.Edit()->InsertOffer(0))
    offer.push_back(&terminal->List_In_Elemnts_PDO()[static_cast<size_t>(c)]);
  insert.Fill(offer);
  // Save comes first in each `&& ok`, so every picture is still attempted after an earlier failure
  // while any failure keeps ok false.
  ok = Save(&insert, out, "pdo-map-insert.png") && ok;
  insert.hide();
  // The insert dialog is hidden before the mapping dialog is rejected, closing it without
  // accepting.
  mapping.reject();

  TFEtherCATMaster_Slots slotDialog;
  slotDialog.ESIFile = modular.get();
  slotDialog.show();
  QApplication::processEvents();
  slotDialog.ACG_Slots->SelectRow(3);
  // Update_Module_List is called after the row is selected, so the grab reflects the selected
  // slot.
  slotDialog.Update_Module_List();
  ok = Save(&slotDialog, out, "slots.png") && ok;
  slotDialog.reject();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // Set before QApplication is constructed, since Qt picks its platform plugin then; the offscreen
  // platform lets windows render with no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The argument check comes after QApplication, which removes Qt's own options from argc and
  // argv.
  if (argc < 2) {
    std::fprintf(stderr, "usage: swt4k20-screenshots OUTPUT_DIR\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);
  // The main window is given this folder as its executable folder; QTemporaryDir removes it with
  // its contents when main returns.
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
  // Form_Type is set to 1 before the grab that is saved as update-dialog.png.
  main.FBoot->Form_Type = 1;
  ok = Save(main.FBoot.get(), out, "update-dialog.png") && ok;
  main.FBoot->hide();

  // The communication parameters with every section expanded: at its opening height, and tall
  // enough to show all five sections at once.
  Set_Files();
  TFParGen& parGen = *main.FParGen;
  ok = Save(&parGen, out, "pargen.png") && ok;
  // Only the height changes: the preferred height of the expanded sections' contents plus a fixed
  // 113 pixels (69 + 40 + 4).
  parGen.resize(parGen.width(), parGen.CPG_Sections->widget()->sizeHint().height() + 69 + 40 + 4);
  ok = Save(&parGen, out, "pargen-all-sections.png") && ok;
  parGen.hide();

  // The DeviceNet dialogs over a small network.
  (void)swt::devicenet::WriteDNetNet(
      G().DNETM_Net_File,
      {{"3", "4", "2", "Valve island"}, {"7", "16", "16", "Drive 1"}, {"12", "2", "0", "Pressure sensor"}});
  // The network file is written before either DeviceNet dialog is shown.
  main.FDNet->show();
  ok = Save(main.FDNet.get(), out, "dnet.png") && ok;
  main.FDNet->hide();
  main.FDefOffset->show();
  // Two cells of the input byte grid get an offset and a name, so the grab shows edited entries.
  main.FDefOffset->ACG_ByteIN->SetCells(1, 2, "100");
  main.FDefOffset->ACG_ByteIN->SetCells(2, 2, "Valve 2 state");
  ok = Save(main.FDefOffset.get(), out, "define-offset.png") && ok;
  main.FDefOffset->hide();

  // The options over a language folder of seven languages, one of them without a flag.
  const fs::path languages = exeDir / "LANGUAGE";
  // Each language gets an empty .lng file; names with accented letters pass through PathFromText
  // rather than being used as a plain char path.
  for (const char* name : {"English", "Deutsch", "Italiano", "Français", "Español", "Nederlands", "Polski"}) {
    (void)swt::WriteFileAtomic(languages / swt::PathFromText(std::string(name) + ".lng"), "");
  }
  // English gets no .bmp of its own; DefaultFlag.bmp is written for that case.
  WriteFlag(languages / "Deutsch.bmp", Qt::Horizontal, Qt::black, QColor(221, 0, 0), QColor(255, 206, 0));
  WriteFlag(languages / "Italiano.bmp", Qt::Vertical, QColor(0, 146, 70), Qt::white, QColor(206, 43, 55));
  WriteFlag(languages / swt::PathFromText("Français.bmp"), Qt::Vertical, QColor(0, 85, 164), Qt::white,
            QColor(239, 65, 53));
  WriteFlag(languages / swt::PathFromText("Español.bmp"), Qt::Horizontal, QColor(198, 11, 30), QColor(255, 196, 0),
            QColor(198, 11, 30));
  WriteFlag(languages / "Nederlands.bmp", Qt::Horizontal, QColor(174, 28, 40), Qt::white, QColor(33, 70, 139));
  WriteFlag(languages / "Polski.bmp", Qt::Horizontal, Qt::white, Qt::white, QColor(220, 20, 60));
  WriteDefaultFlag(languages / "DefaultFlag.bmp");
  // Both flags are set before the options window is shown, so its pages are grabbed with them
  // enabled.
  G().enable_internet = true;
  G().enable_update = true;
  TFSoftOptions& options = *main.FSoftOptions;
  options.show();
  ok = Save(&options, out, "options-language.png") && ok;
  options.PC_Options->setCurrentWidget(options.TS_Con_Options);
  // The update link gets its text and the download page address and is shown explicitly before the
  // connection page is grabbed.
  options.LL_Check_Update->ShowLink(LS(314), DownloadPageUrl());
  options.LL_Check_Update->show();
  ok = Save(&options, out, "options-connection.png") && ok;
  options.PC_Options->setCurrentWidget(options.TS_Soft_Settings);
  options.CB_Soft_Set_Jump_Table->setChecked(true);
  ok = Save(&options, out, "options-settings.png") && ok;
  options.hide();
  ok = Save(main.FAbout.get(), out, "about.png") && ok;
  main.FAbout->hide();

  // The EtherCAT network: a coupler and a servo drive from real ESI files, the drive's first places
  // set; then the device choice of a file that describes four devices.
  const fs::path samples = SWT_ESI_SAMPLES_DIR;
  // When SWT_ESI_SAMPLES_DIR is empty, the EtherCAT pictures are skipped without marking the run
  // failed; SavePdoAndSlotDialogs below still reads the samples from that folder.
  if (!samples.empty()) {
    namespace ec = swt::ethercat;
    // Imports one sample into the project folder, printing any import problem, and makes a slave
    // of the given device; a null slave sends the whole block to ok = false.
    auto slaveOf = [](const char* file, int device) {
      const ec::EsiImport import =
          ec::ImportEsiFile(G().Project_Dir, fs::path(SWT_ESI_SAMPLES_DIR) / file, G().LangStrings);
      if (!import.status.ok()) std::fprintf(stderr, "%s\n", import.status.message().c_str());
      return ec::MakeSlave(import, device);
    };
    ec::DevList network;
    network.push_back(slaveOf("Beckhoff EK11xx.xml", 0));
    network.push_back(slaveOf("SOMANET_CiA_402.xml", 0));
    if (network[0] && network[1]) {
      network[0]->NodeAddress = "1001";
      network[0]->Mnemonic = "Coupler, cabinet 1";
      swt::TESI_File& drive = *network[1];
      drive.NodeAddress = "1002";
      drive.Mnemonic = "Axis X";
      // Input entries get consecutive byte positions from 0, each advancing by its bit length in
      // whole bytes and at least 1: entries of 16, 32 and 1 bits get positions 0, 2 and 6 and
      // leave position at 7. The loop stops once position passes 12. ProcessDataRows hands out
      // const entries, so they are edited through const_cast for the written file to carry the
      // positions.
      int position = 0;
      for (const auto& r : ec::ProcessDataRows(drive, ec::Direction::Input)) {
        auto* e = const_cast<swt::TPD_Entry_Def*>(r.entry);
        e->Position = std::to_string(position);
        e->StartBit = "0";
        e->Mnemonic = "X " + r.entry->Name;
        position += std::max(1, std::atoi(r.entry->Bit_Len.c_str()) / 8);
        if (position > 12) break;
      }
      // Up to three CoE objects are enabled for reading at positions 100, 104 and 108, bit 0, time
      // 1000, each with its own name.
      for (size_t i = 0; i < 3 && i < drive.COE_Objects_List.size(); ++i) {
        swt::TCoESettings set;
        set.Enable = true;
        set.PositionRead = std::to_string(100 + 4 * i);
        set.BitAddressRead = "0";
        set.TimeRead = "1000";
        set.Mnemonic = "X identity " + std::to_string(i);
        drive.COE_Objects_List.SetSettings(i, set);
      }
      (void)ec::WriteEtherCATMaster(G().EtherCAT_Master_File, network);
      TFEtherCATMaster& master = *main.FEtherCATMaster;
      master.show();
      master.EtherCAT_Devices->SetCurrentCell(swt::ethercat::col::kMnemonic, 2);
      ok = Save(&master, out, "ethercat-master.png") && ok;
      master.PC_EtherCAT->setCurrentWidget(master.TS_CoE_Object);
      ok = Save(&master, out, "ethercat-master-coe.png") && ok;
      master.PC_EtherCAT->setCurrentWidget(master.TS_Process_Data);

      // Fill lists the devices of the imported chassis file, and row 2 is selected before the
      // grab.
      const ec::EsiImport chassis = ec::ImportEsiFile(G().Project_Dir, samples / "NI9144.xml", G().LangStrings);
      TFEtherCATMaster_SelectDev& select = *master.FEtherCATMaster_SelectDev;
      select.Fill(chassis.devices);
      select.ACG->SelectRow(2);
      ok = Save(&select, out, "ethercat-select-device.png") && ok;
      select.hide();
      master.hide();

      // The data array of this network: the valve island reads two of the drive's bytes, the drive's
      // DeviceNet side writes a byte the drive also writes (a conflict) and reads one nothing writes.
      swt::Loaded<swt::devicenet::OffsetSlaves> dnet = swt::devicenet::ReadDefOff(G().DNETM_Net_File, G().DNETM_DefOff_File);
      auto& slaves = dnet.value.slaves;
      // The network file holds three rows, so this normally holds; with fewer slaves the data
      // array is grabbed unedited.
      if (slaves.size() >= 2) {
        using swt::devicenet::ByteSide;
        // Slave 0's input bytes 0–3 go to 200–203 and its outputs 0 and 1 to 2 and 3; slave 1's
        // input 0 goes to 4 and its output 0 to 300.
        for (size_t b = 0; b < 4; ++b) slaves[0].SetOffset(ByteSide::In, b, std::to_string(200 + b));
        slaves[0].SetOffset(ByteSide::Out, 0, "2");
        slaves[0].SetOffset(ByteSide::Out, 1, "3");
        slaves[1].SetOffset(ByteSide::In, 0, "4");
        slaves[1].SetOffset(ByteSide::Out, 0, "300");
        (void)swt::devicenet::WriteDefOff(G().DNETM_DefOff_File, slaves);
      }
      TFDataArray& dataArray = *main.FDataArray;
      dataArray.show();
      // A current cell in the findings grid is set so the picture shows a selection.
      dataArray.ACG_Findings->SetCurrentCell(1, 1);
      ok = Save(&dataArray, out, "data-array.png") && ok;
      dataArray.hide();
    } else {
      // A slave that failed to import marks the run failed while the later pictures are still
      // written.
      ok = false;
    }
  }
  // The call comes first in the `&&`, so these dialogs are saved even after earlier failures.
  ok = SavePdoAndSlotDialogs(out) && ok;

  // A standalone progress dialog; the bar is set to 40 so the grab shows it partly filled.
  TFDownloadProgress progress;
  progress.ProgressBar1->setValue(40);
  ok = Save(&progress, out, "download-progress.png") && ok;
  // Exit 0 only if every picture was saved, 1 otherwise; a missing argument exited with 2 earlier.
  return ok ? 0 : 1;
}
