// Every real vendor file decodes, and a few facts of each come out right.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "esi/EsiFile.h"

namespace swt {
namespace {

namespace fs = std::filesystem;

// Checks that each ESI sample file in a folder decodes through TESI_File::DecodeESI and matches a
// table of facts about it. kSampleFacts pairs each file name with its exact device and module
// counts and a lambda of further checks. The first test decodes every row and runs its lambda. The
// second makes the table and the folder's top-level .xml files match one to one. The third expects
// referenced files in subfolders to be refused. The last runs PrepareDevice on devices of each
// file. Every test skips when the folder, taken from the SWT_ESI_SAMPLES_DIR macro, does not
// exist.
const fs::path kSamples = SWT_ESI_SAMPLES_DIR;

// Dev and Mod index with at(), so an index past the list throws and gtest reports a failure
// instead of reading out of range. They dereference EtherCATInfo and Descriptions without a check,
// so they need a file that decoded.
const TDevice& Dev(const TESI_File& s, size_t i) { return *s.EtherCATInfo->Descriptions->Devices.at(i); }
const TModule& Mod(const TESI_File& s, size_t i) { return *s.EtherCATInfo->Descriptions->Modules.at(i); }
// Returns the first device whose Name matches exactly. It throws when none does, so a renamed
// device fails the test with its name in the message.
const TDevice& Named(const TESI_File& s, const std::string& name) {
  for (const auto& d : s.EtherCATInfo->Descriptions->Devices) {
    if (d->Name == name) return *d;
  }
  throw std::runtime_error("no device " + name);
}

// One table row: devices and modules are the exact sizes of the Devices and Modules lists, and
// facts receives the decoded file to make its own checks.
struct Sample {
  const char* file;
  size_t devices;
  size_t modules;
  std::function<void(const TESI_File&)> facts;
};

// Adding a sample file to the folder needs a row here, because the second test counts the folder's
// .xml files against this table.
const Sample kSampleFacts[] = {
    {"RTL_ATO.xml", 1, 0,
     [](const TESI_File& s) {
       // Vendor Id is compared as the text the file holds, with no conversion to a number.
       EXPECT_EQ(s.EtherCATInfo->Vendor->Id, "4919");
       EXPECT_EQ(Dev(s, 0).Name, "ATEN-ATO output slave");  // CDATA
       EXPECT_TRUE(Dev(s, 0).TxPdo_List.empty());
       // ASSERT here, not EXPECT, because the next line dereferences CoE. In a lambda it returns
       // only from the lambda, so the remaining facts are skipped but the loop over files goes on.
       ASSERT_TRUE(Dev(s, 0).Mailbox.CoE);
       EXPECT_EQ(Dev(s, 0).Mailbox.CoE->PdoUpload, "true");
       // at(3) is the fourth sync manager; the address stays in the file's "#x" hex spelling.
       EXPECT_EQ(Dev(s, 0).Sm_List.at(3).StartAddress, "#x1180");
     }},
    {"AX58100_EVB_DIO_ESI_00010200_00000001_20220323.xml", 1, 0,
     [](const TESI_File& s) {
       const TDevice& d = Dev(s, 0);
       EXPECT_EQ(d.Name, "AX58100 EVB (Digital 16-Input/16-Output)");
       // Indexes as the file writes them, swapped ranges included.
       EXPECT_EQ(d.RxPdo_List.at(0)->Index_, "#x1a00");
       // The first entry of the first Tx PDO. Joining index, sub-index and type into one string
       // shows all three in a single failure message.
       const TEntry& e = d.TxPdo_List.at(0)->EntryList.at(0);
       EXPECT_EQ(e.Index_ + ":" + e.SubIndex + " " + e.DataType.DataType, "#x3001:1 BITARR8");
       // A device without a CoE element leaves Mailbox.CoE empty, so it tests false.
       EXPECT_FALSE(d.Mailbox.CoE);
     }},
    {"Beckhoff EK12xx.xml", 1, 0,
     [](const TESI_File& s) {
       EXPECT_EQ(Dev(s, 0).Name, "EK1200-5000 EtherCAT Power supply (2A E-Bus)");
       // Groups are counted separately from devices: this file has one device but three groups.
       EXPECT_EQ(s.EtherCATInfo->Descriptions->Groups.size(), 3u);
       EXPECT_TRUE(Dev(s, 0).Sm_List.empty());
     }},
    {"SMC EX260-SECx_V11.xml", 4, 0,
     [](const TESI_File& s) {
       EXPECT_EQ(Dev(s, 0).Name, "EX260-SEC1 EtherCAT SI Unit (32DO_PNP) Rev1.2");
       const TRxPdo& p = *Dev(s, 0).RxPdo_List.at(0);
       // Mandatory keeps the attribute text "1"; it is not turned into a bool.
       EXPECT_EQ(p.Mandatory, "1");
       EXPECT_EQ(p.EntryList.at(0).Name, "Output");
     }},
    {"NI9144.xml", 4, 0,
     [](const TESI_File& s) {
       EXPECT_EQ(s.EtherCATInfo->Version, "0.1");
       // Index 3 is the last of this file's four devices.
       EXPECT_EQ(Dev(s, 3).Name, "NI 9144");
       EXPECT_EQ(Dev(s, 3).DeviceType.RevisionNo, "4");
       EXPECT_EQ(Dev(s, 0).TxPdo_List.at(0)->EntryList.at(3).Name, "IN 1.4");
       EXPECT_TRUE(Dev(s, 0).Mailbox.AoE);
     }},
    {"Beckhoff EK11xx.xml", 19, 0,
     [](const TESI_File& s) {
       EXPECT_EQ(Dev(s, 18).Name, "EK1122-0008 2 port EtherCAT junction M8");
       // Looked up by name rather than by position among the 19 devices.
       EXPECT_EQ(Named(s, "EK1101 EtherCAT Coupler (2A E-Bus, ID switch)").TxPdo_List.at(0)->EntryList.at(0).Name, "ID");
     }},
    {"MetalMusings_EaserCAT_3000.xml", 1, 0,
     [](const TESI_File& s) {
       // A Version that the file does not give comes out as an empty string.
       EXPECT_EQ(s.EtherCATInfo->Version, "");
       EXPECT_EQ(s.EtherCATInfo->Vendor->Id, "3502166480");
       // The trailing space survives, so attribute text is not trimmed.
       EXPECT_EQ(Dev(s, 0).Physics, "YY ");
       EXPECT_EQ(Dev(s, 0).Profile_List.at(0).Dictionary.Objects_List.size(), 53u);
       // The sub-index keeps its "#x0" spelling rather than being normalized to "0".
       EXPECT_EQ(Dev(s, 0).TxPdo_List.at(0)->EntryList.at(0).SubIndex, "#x0");
     }},
    {"SOMANET_CiA_402.xml", 1, 0,
     [](const TESI_File& s) {
       const TDictionary& dict = Dev(s, 0).Profile_List.at(0).Dictionary;
       EXPECT_EQ(dict.Objects_List.size(), 88u);
       EXPECT_EQ(dict.DataTypes_List.size(), 48u);
       EXPECT_EQ(Dev(s, 0).RxPdo_List.at(0)->EntryList.at(0).Name, "Controlword");
     }},
    {"Beckhoff BKxxxx MDP.xml", 2, 166,
     [](const TESI_File& s) {
       // The raw string keeps the backslash of the path as the file writes it.
       EXPECT_EQ(s.EtherCATInfo->InfoRef_SL.at(0), R"(Beckhoff BKxxxx MDP\BKxxxxModules.xml)");
       // Decimal "16" here, while another sample has "#x40": increments stay as written until
       // preparation parses them.
       EXPECT_EQ(Dev(s, 1).Slots.SlotIndexIncrement, "16");
       EXPECT_EQ(Mod(s, 0).ModuleType.ModuleIdent, "#x00008201");
       EXPECT_EQ(Mod(s, 165).Name, "KLWORD (1 In- and 1 Output Word)");
       // Module PDO lists hold their PDOs by value (".") while device lists hold pointers ("->").
       const TEntry& e = Mod(s, 0).ModuleTxPdo_List.at(0).EntryList.at(1);
       EXPECT_EQ(e.Index_ + ":" + e.SubIndex + " " + e.Name + " " + e.DataType.DataType, "#x6000:2 C2 Input BOOL");
     }},
    {"Beckhoff EJ6xxx.xml", 3, 29,
     [](const TESI_File& s) {
       EXPECT_EQ(Dev(s, 1).Name, "EJ6224 (IO Link Master)");
       // The third slot's first module identifier, with Default kept as its text "1".
       EXPECT_EQ(Dev(s, 1).Slots.Slot_List.at(2).ModuleIdent_List.at(0).Default_, "1");
       EXPECT_EQ(Mod(s, 28).ModuleType.ModuleIdent, "#x00233903");
       // Latin-1 bytes, lower-case declaration.
       bool found = false;
       // found becomes true if any sub-item of any data type in the first profile has a comment
       // starting with the text below. rfind(..., 0) == 0 is a starts-with test.
       for (const auto& p : Dev(s, 0).Profile_List.at(0).Dictionary.DataTypes_List) {
         for (const TSubItem& si : p.SubItemList) {
           found = found || si.Comment.rfind("Die Klemme quittiert die Entgegennahme von Daten mit Zustands\xC3\xA4nderung", 0) == 0;
         }
       }
       EXPECT_TRUE(found);
     }},
    {"Beckhoff AX5xxx.xml", 147, 0,
     [](const TESI_File& s) {
       EXPECT_EQ(Dev(s, 146).Name, "AX5021-0000-0001 EtherCAT Drive (SoE, 1 Ch.)");
       // SoE: decimal indexes.
       EXPECT_EQ(Dev(s, 0).RxPdo_List.at(0)->EntryList.at(0).Index_, "134");
     }},
    {"INOVANCE_GL20_RTU_ECT32_3.1.2.0.xml", 1, 43,
     [](const TESI_File& s) {
       // UTF-8 with a mark; English wins over Chinese.
       EXPECT_EQ(s.EtherCATInfo->Vendor->Name, "Inovance");
       // Hex text, unlike the decimal "16" of another sample.
       EXPECT_EQ(Dev(s, 0).Slots.SlotIndexIncrement, "#x40");
       EXPECT_EQ(Mod(s, 42).ModuleType.ModuleClass, "Serial");
       EXPECT_EQ(Dev(s, 0).RxPdo_List.at(0)->EntryList.at(0).Name, "Device control");
     }},
    {"Beckhoff EL2xxx.xml", 119, 0,
     [](const TESI_File& s) {
       EXPECT_EQ(Dev(s, 118).Name, "EL2889 16Ch. Dig. Output 24V, 0.5A, negative");
       // Sixteen Rx PDOs on the last of the 119 devices.
       EXPECT_EQ(Dev(s, 118).RxPdo_List.size(), 16u);
     }},
    {"Beckhoff EL30xx.xml", 46, 0,
     [](const TESI_File& s) {
       EXPECT_EQ(Dev(s, 0).Name, "EL3001 1Ch. Ana. Input +/-10V");
       // back() takes the last entry of the first Tx PDO; its sub-index 17 is decimal.
       const TEntry& e = Dev(s, 0).TxPdo_List.at(0)->EntryList.back();
       EXPECT_EQ(e.Index_ + ":" + e.SubIndex + " " + e.Name, "#x6000:17 Value");
       // Sums the Objects lists of every profile of every one of the 46 devices; the total must be
       // 1900.
       size_t objects = 0;
       for (const auto& d : s.EtherCATInfo->Descriptions->Devices) {
         for (const TProfile& p : d->Profile_List) objects += p.Dictionary.Objects_List.size();
       }
       EXPECT_EQ(objects, 1900u);
     }},
};

// SCOPED_TRACE tags each failure with the file name. The ASSERT on decoding ends the whole test at
// the first file that fails, so later files go unchecked.
TEST(EsiSamples, EveryFileDecodesWithItsFacts) {
  if (!std::filesystem::is_directory(kSamples)) GTEST_SKIP() << "no folder of ESI sample files (set SWT_ESI_SAMPLES)";
  for (const Sample& sample : kSampleFacts) {
    SCOPED_TRACE(sample.file);
    TESI_File slave;
    ASSERT_TRUE(slave.DecodeESI(kSamples / sample.file, kSamples).ok());
    // ESIFileName holds the bare file name, not the folder path joined to it.
    EXPECT_EQ(slave.ESIFileName, sample.file);
    EXPECT_EQ(slave.EtherCATInfo->Descriptions->Devices.size(), sample.devices);
    EXPECT_EQ(slave.EtherCATInfo->Descriptions->Modules.size(), sample.modules);
    sample.facts(slave);
  }
}

// directory_iterator does not descend into subfolders, so the module and dictionary files used by
// the next test are not counted.
TEST(EsiSamples, TheTableCoversEverySampleFile) {
  if (!std::filesystem::is_directory(kSamples)) GTEST_SKIP() << "no folder of ESI sample files (set SWT_ESI_SAMPLES)";
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(kSamples)) {
    if (e.path().extension() != ".xml") continue;
    ++files;
    bool listed = false;
    for (const Sample& s : kSampleFacts) listed = listed || e.path().filename() == s.file;
    EXPECT_TRUE(listed) << e.path();
  }
  // Every folder file is listed, and the counts are equal. With distinct names in the table, that
  // also means every row has a file.
  EXPECT_EQ(files, std::size(kSampleFacts));
}

// Module and dictionary files are not ESI files: a clear refusal, not a crash.
TEST(EsiSamples, ReferencedFilesAreNotEsiFiles) {
  if (!std::filesystem::is_directory(kSamples)) GTEST_SKIP() << "no folder of ESI sample files (set SWT_ESI_SAMPLES)";
  // Both paths lie in subfolders and are passed with the same folder as the second argument.
  for (const char* file : {"Beckhoff BKxxxx MDP/BKxxxxModules.xml", "Beckhoff AX5xxx/Beckhoff AX5101-xxxx-0210 Dict.xml"}) {
    TESI_File slave;
    const Status st = slave.DecodeESI(kSamples / file, kSamples);
    EXPECT_FALSE(st.ok()) << file;
    // The refusal must carry this phrase somewhere in its message.
    EXPECT_NE(st.message().find("no EtherCATInfo element"), std::string::npos) << st.message();
  }
}

// Every device of every file prepares; a few prepared facts.
TEST(EsiSamples, EveryDevicePrepares) {
  if (!std::filesystem::is_directory(kSamples)) GTEST_SKIP() << "no folder of ESI sample files (set SWT_ESI_SAMPLES)";
  for (const Sample& sample : kSampleFacts) {
    SCOPED_TRACE(sample.file);
    // Files with more than 10 devices are stepped by 23. The 147-device file prepares devices 0,
    // 23, ..., 138 (seven of them), and the 19-device file prepares only device 0. Files with up
    // to 10 devices prepare every one.
    for (size_t i = 0; i < sample.devices; i += sample.devices > 10 ? 23 : 1) {
      TESI_File slave;
      // Each device gets a freshly decoded TESI_File, so its lists start from the decode alone.
      ASSERT_TRUE(slave.DecodeESI(kSamples / sample.file, kSamples).ok());
      // DeviceIndex is set before PrepareDevice, and the check on Tx mappings below compares with
      // Dev(slave, i), the same device.
      slave.DeviceIndex = static_cast<int>(i);
      EXPECT_TRUE(slave.PrepareDevice());
      // Every process-data record has entries; every selected PDO has its record.
      for (const auto* list : {&slave.PD_In_List, &slave.PD_Out_List, &slave.PD_In_Slot_List, &slave.PD_Out_Slot_List}) {
        for (const auto& r : *list) EXPECT_FALSE(r->Entry_List.empty());
      }
      size_t selected = 0;
      for (const TPdoMapState& p : slave.PDO_Mapping.Tx) selected += p.PDO_Map_Select ? 1 : 0;
      // The count of selected Tx mapping states must equal the number of input records, and there
      // must be one mapping state per Tx PDO of the device.
      EXPECT_EQ(selected, slave.PD_In_List.size());
      EXPECT_EQ(slave.PDO_Mapping.Tx.size(), Dev(slave, i).TxPdo_List.size());
    }
  }
  TESI_File ej;
  ASSERT_TRUE(ej.DecodeESI(kSamples / "Beckhoff EJ6xxx.xml", kSamples).ok());
  ej.DeviceIndex = 1;
  // The return value goes unchecked here; device 1 of this three-device file was already prepared
  // in the loop above.
  ej.PrepareDevice();
  ASSERT_EQ(ej.Slots_List.size(), 3u);
  EXPECT_EQ(ej.Slots_List[2].MaxInstances, 4);
  // Four instances, so Select_Module has indexes 0 to 3; the last instance name is the slot name
  // plus "_3".
  EXPECT_EQ(ej.Slots_List[2].Select_Module.at(3).ModuleName, "IO-Link Channel_3");
  EXPECT_EQ(ej.Slots_List[2].Select_Module[3].Name, "empty channel object");
  // Prepared indexes are written as upper-case "0x" hex, not the file's "#x" form.
  EXPECT_EQ(ej.PD_In_Slot_List.at(0)->Index, "0x1A81");
}

}  // namespace
}  // namespace swt
