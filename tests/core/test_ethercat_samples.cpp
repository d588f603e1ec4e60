// Every real vendor file can be added (its first and its last device), saved, loaded and saved
// again with the same bytes, and the file is the document an XML library writes for its tree.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "EsiTestSupport.h"
#include "ethercat/AddSlave.h"
#include "ethercat/EtherCATMasterFile.h"
#include "lang/TextTable.h"
#include "project/Project.h"
#include "util/Files.h"
#include "xml/Xml.h"

namespace swt {
namespace {

namespace fs = std::filesystem;
using namespace ethercat;

const fs::path kSamples = SWT_ESI_SAMPLES_DIR;

// Choices in every kind of place, so the round trip carries them.
void SetChoices(TESI_File& s, int n) {
  s.NodeAddress = std::to_string(1000 + n);
  s.Mnemonic = "slave <" + std::to_string(n) + "> & co";
  s.Enable = n % 2 == 0;
  for (auto* list : {&s.PD_In_List, &s.PD_Out_List, &s.PD_In_Slot_List, &s.PD_Out_Slot_List}) {
    for (auto& r : *list) {
      for (TPD_Entry_Def& e : r->Entry_List) {
        e.Position = "7";
        e.StartBit = "3";
        e.Mnemonic = r->Name;
      }
    }
  }
  if (!s.COE_Objects_List.empty()) {
    TCoESettings c;
    c.Enable = true;
    c.PositionRead = "10";
    c.TimeWrite = "100";
    c.OnTimerWrite = true;
    c.Mnemonic = "first";
    s.COE_Objects_List.SetSettings(0, c);
    c.Mnemonic = "last";
    s.COE_Objects_List.SetSettings(s.COE_Objects_List.size() - 1, c);
  }
}

TEST(EtherCATSamples, EverySampleAddsSavesAndLoadsIdentically) {
  if (!fs::is_directory(kSamples)) GTEST_SKIP() << "no folder of ESI sample files (set SWT_ESI_SAMPLES)";
  const TextTable texts;
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(kSamples)) {
    if (entry.path().extension() != ".xml") continue;
    ++files;
    SCOPED_TRACE(entry.path().filename().string());
    testing::TempDir project;
    const EsiImport import = ImportEsiFile(project.path(), entry.path(), texts);
    ASSERT_TRUE(import.status.ok()) << import.status.message();
    DevList devList;
    for (const int device : {0, static_cast<int>(import.devices.size()) - 1}) {
      auto slave = MakeSlave(import, device);
      ASSERT_TRUE(slave);
      SetChoices(*slave, static_cast<int>(devList.size()));
      devList.push_back(std::move(slave));
      if (import.devices.size() == 1) break;
    }
    const fs::path file = Set_Files(project.path()).EtherCAT_Master_File;
    ASSERT_TRUE(WriteEtherCATMaster(file, devList).ok());
    const std::string first = *ReadFileBytes(file, kEtherCATMasterFileLimit);
    EXPECT_EQ(first, EtherCATMasterXml(devList));

    // The streamed file is the document as the XML library itself writes it.
    auto doc = LoadXmlBytes(first, "saved");
    ASSERT_TRUE(doc.ok()) << doc.message();
    EXPECT_EQ(XmlToString(**doc), first);

    const Loaded<DevList> load = Load_Configuration(project.path());
    EXPECT_TRUE(load.ok()) << load.problems.front();
    ASSERT_EQ(load.value.size(), devList.size());
    SaveTarget again(file, load);
    ASSERT_TRUE(Save_Configuration(again, load.value).ok());
    EXPECT_EQ(*ReadFileBytes(file, kEtherCATMasterFileLimit), first);
    EXPECT_FALSE(fs::exists(file.string() + ".bak"));  // a sound file is replaced without a copy
  }
  EXPECT_EQ(files, 14u);
}

}  // namespace
}  // namespace swt
