// EtherCAT_Master.xml: what the writer puts where, and how the reader pairs the stored choices with
// the slaves rebuilt from their ESI files.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "EtherCATTestSupport.h"
#include "ethercat/EtherCATMasterNames.h"
#include "xml/Xml.h"

namespace swt {
namespace {

namespace fs = std::filesystem;
using namespace ethercat;
using testing::ProjectFolder;

// The saved document of `devList`, changed by `edit` on its tree.
std::string Edited(const DevList& devList, const std::function<void(pugi::xml_node device0)>& edit) {
  auto doc = LoadXmlBytes(EtherCATMasterXml(devList), "saved");
  EXPECT_TRUE(doc.ok());
  edit((*doc)->child(names::kRoot).child(names::kListDevices).first_child());
  return XmlToString(**doc);
}

Loaded<DevList> LoadText(const ProjectFolder& p, const std::string& xml) {
  p.WriteMaster(xml);
  return Load_Configuration(p.dir());
}

std::vector<std::string> ChildNames(pugi::xml_node n) {
  std::vector<std::string> out;
  for (pugi::xml_node c : n.children()) out.push_back(c.name());
  return out;
}

TEST(EtherCATFile, EmptyListAndMissingFile) {
  const ProjectFolder p;
  Loaded<DevList> none = Load_Configuration(p.dir());
  EXPECT_FALSE(none.fileExists);
  EXPECT_TRUE(none.value.empty());

  ASSERT_TRUE(WriteEtherCATMaster(p.masterFile(), {}).ok());
  EXPECT_EQ(*ReadFileBytes(p.masterFile(), kEtherCATMasterFileLimit),
            "<EtherCAT_Master><EtherCAT_List_Devices/></EtherCAT_Master>");
  const Loaded<DevList> empty = Load_Configuration(p.dir());
  EXPECT_TRUE(empty.fileExists);
  EXPECT_TRUE(empty.ok());
  EXPECT_TRUE(empty.value.empty());

  // A folder where the file is expected: an empty list with the reason.
  fs::remove(p.masterFile());
  fs::create_directory(p.masterFile());
  const Loaded<DevList> folder = Load_Configuration(p.dir());
  EXPECT_TRUE(folder.value.empty());
  ASSERT_EQ(folder.problems.size(), 1u);
  EXPECT_NE(folder.problems[0].find("folder"), std::string::npos) << folder.problems[0];
}

TEST(EtherCATFile, WhatTheWriterPutsWhere) {
  const ProjectFolder p;
  DevList list;
  list.push_back(p.Slave(0));
  list.push_back(p.Slave(1));
  auto doc = LoadXmlBytes(EtherCATMasterXml(list), "saved");
  ASSERT_TRUE(doc.ok());
  const pugi::xml_node first = (*doc)->child(names::kRoot).child(names::kListDevices).first_child();
  const pugi::xml_node second = first.next_sibling();
  auto text = [](pugi::xml_node n, const char* name) { return std::string(n.child(name).text().get()); };

  // Nineteen children in their order; a device without CoE has no CoE element.
  std::vector<std::string> all(names::kDeviceChildren.begin(), names::kDeviceChildren.end());
  EXPECT_EQ(ChildNames(first), all);
  all.pop_back();
  EXPECT_EQ(ChildNames(second), all);

  EXPECT_EQ(text(first, names::kESI_FileName), "test.xml");
  EXPECT_EQ(text(first, names::kVendor_Name), "Test & Co");
  // Rule H on the identity fields, whatever the letter case of "#x"; nowhere else.
  EXPECT_EQ(text(first, names::kVendor_ID), "0x00000002");
  EXPECT_EQ(text(first, names::kProduct_Code), "0x0bb83052");
  EXPECT_EQ(text(first, names::kRevision_Number), "0x00100000");
  EXPECT_EQ(text(second, names::kProduct_Code), "42");
  EXPECT_EQ(text(first, names::kDevice_Index), "0");
  EXPECT_EQ(text(second, names::kDevice_Index), "1");
  EXPECT_EQ(text(first, names::kEnable), "True");
  EXPECT_EQ(text(first, names::kDevice_Name), "Modular Terminal");
  EXPECT_EQ(text(first, names::kAlignment), "4");
  EXPECT_EQ(text(second, names::kAlignment), "0");

  // Inputs before outputs and MBoxIn before MBoxOut, whatever the ESI's order; the first sync
  // manager of a kind counts, its kind compared upper-cased; values as the ESI writes them.
  const pugi::xml_node pd = first.child(names::kProcessData_Conf);
  EXPECT_EQ(ChildNames(pd).size(), 12u);
  EXPECT_EQ(text(pd, "Start_Address_In"), "#x1180");
  EXPECT_EQ(text(pd, "Default_Size_In"), "6");
  EXPECT_EQ(text(pd, "Min_Size_In"), "");
  EXPECT_EQ(ChildNames(pd).at(6), "Start_Address_Out");
  EXPECT_EQ(text(first.child(names::kMailbox_Conf), "Start_Address_In"), "#x1080");
  EXPECT_EQ(text(first.child(names::kMailbox_Conf), "Start_Address_Out"), "#x1000");
  // Without an Inputs sync manager only the outputs are written; without mailbox nothing.
  EXPECT_EQ(ChildNames(second.child(names::kProcessData_Conf)),
            std::vector<std::string>(names::kSmOutChildren.begin(), names::kSmOutChildren.end()));
  EXPECT_TRUE(ChildNames(second.child(names::kMailbox_Conf)).empty());

  // Two slots of three instances; empty instances keep their name.
  const pugi::xml_node slots = first.child(names::kSlots_Conf);
  ASSERT_EQ(ChildNames(slots).size(), 2u);
  for (pugi::xml_node slot : slots.children()) EXPECT_EQ(ChildNames(slot.child(names::kSelected_Modules)).size(), 3u);
  const pugi::xml_node filled = slots.first_child().child(names::kSelected_Modules).first_child().next_sibling();
  EXPECT_EQ(ChildNames(filled), std::vector<std::string>(names::kSelectedModuleChildren.begin(),
                                                         names::kSelectedModuleChildren.end()));
  EXPECT_EQ(text(filled, names::kName_Module) + "|" + text(filled, names::kName_Class) + "|" +
                text(filled, names::kName_Description) + "|" + text(filled, names::kName),
            "#x10|AI|Analog In|Channel_1");
  const pugi::xml_node empty = slots.last_child().child(names::kSelected_Modules).last_child();
  EXPECT_EQ(text(empty, names::kName_Module) + "|" + text(empty, names::kName_Class) + "|" +
                text(empty, names::kName_Description) + "|" + text(empty, names::kName),
            "|||Extension_2");

  // Every PDO of the device, selected or not, with one Entry per ESI entry.
  const pugi::xml_node tx = first.child(names::kPDO_Mapping).child(names::kPDO_Mapping_Inputs);
  ASSERT_EQ(ChildNames(tx), (std::vector<std::string>{"TxPdo", "TxPdo"}));
  EXPECT_EQ(text(tx.first_child(), names::kPDO_Map_Select), "1");
  EXPECT_EQ(text(tx.last_child(), names::kPDO_Map_Select), "0");
  EXPECT_EQ(ChildNames(tx.first_child().child(names::kEntry_List)).size(), 2u);
  EXPECT_EQ(text(tx.first_child().child(names::kEntry_List).first_child(), names::kRemoved), "0");

  // Device records first, then the slot records, each with its entries.
  const pugi::xml_node in = first.child(names::kProcessData_List_Input);
  ASSERT_EQ(ChildNames(in).size(), 4u);
  EXPECT_EQ(ChildNames(in.first_child()),
            std::vector<std::string>(names::kProcessDataChildren.begin(), names::kProcessDataChildren.end()));
  EXPECT_EQ(text(in.first_child(), names::kIs_Slot) + text(in.first_child(), names::kFixed) +
                text(in.first_child(), names::kSlot_Number),
            "01-1");
  const pugi::xml_node slotRecord = in.first_child().next_sibling().next_sibling();
  EXPECT_EQ(text(slotRecord, names::kIs_Slot) + " " + text(slotRecord, names::kSlot_Number) + "." +
                text(slotRecord, names::kSlot_Instance_Number) + " " + text(slotRecord, names::kOriginal_Index) + " " +
                text(slotRecord, names::kIndex),
            "1 0.1 #x1a00 0x1A01");
  EXPECT_EQ(ChildNames(slotRecord.child(names::kEntry_List).first_child()),
            std::vector<std::string>(names::kProcessDataEntryChildren.begin(), names::kProcessDataEntryChildren.end()));

  // CoE: the settings in the file's order, then every object, then the init commands (module
  // commands first, shifted).
  const pugi::xml_node coe = first.child(names::kCoE);
  std::vector<std::string> coeChildren(names::kCoESettings.begin(), names::kCoESettings.end());
  coeChildren.push_back(names::kCoE_Object_List);
  coeChildren.push_back(names::kInitCmd_List);
  EXPECT_EQ(ChildNames(coe), coeChildren);
  EXPECT_EQ(text(coe, "SdoInfo") + text(coe, "EdsFile") + text(coe, "SegmentedSdo"), "truee.eds");
  const pugi::xml_node objects = coe.child(names::kCoE_Object_List);
  EXPECT_EQ(ChildNames(objects).size(), 8u);
  EXPECT_EQ(ChildNames(objects.first_child()),
            std::vector<std::string>(names::kCoEObjectChildren.begin(), names::kCoEObjectChildren.end()));
  const pugi::xml_node element = objects.last_child();
  EXPECT_EQ(text(element, names::kIndex) + ":" + text(element, names::kSubIndex) + " " + text(element, names::kBitOffset) +
                " " + text(element, names::kEnable) + text(element, names::kOnCMDWrite),
            "#x3000:3 32 00");
  std::vector<std::string> init;
  for (pugi::xml_node c : coe.child(names::kInitCmd_List).children()) init.push_back(text(c, names::kIndex));
  EXPECT_EQ(init, (std::vector<std::string>{"0x8000", "0x8010", "0x8020", "0x1C12"}));
}

TEST(EtherCATFile, EnableForms) {
  const ProjectFolder p;
  DevList list;
  list.push_back(p.Slave());
  list[0]->Enable = false;
  EXPECT_NE(EtherCATMasterXml(list).find("<Enable>False</Enable>"), std::string::npos);
  struct Case {
    const char* text;  // null: no Enable element
    bool enabled;
  };
  for (const Case& c : {Case{"False", false}, {"false", true}, {"", true}, {"True", true}, {" False", true}, {nullptr, true}}) {
    const std::string xml = Edited(list, [&](pugi::xml_node d) {
      if (c.text) {
        d.child(names::kEnable).text().set(c.text);
      } else {
        d.remove_child(names::kEnable);
      }
    });
    const Loaded<DevList> load = LoadText(p, xml);
    ASSERT_EQ(load.value.size(), 1u);
    EXPECT_EQ(load.value[0]->Enable, c.enabled) << (c.text ? c.text : "(none)");
  }
}

// Distinct choices in every place the file keeps: node, mnemonic, a slot module changed, a mapping
// with a removed entry and added candidates, every process data place (slot records after the
// device's own) and every CoE setting.
void ChooseEverything(TESI_File& s) {
  s.NodeAddress = "0x10";
  s.Mnemonic = "  spaced  & <marked>";
  s.Slots_List[1].Select_Module[1] = TModuleForSlot{"#x20", "DO", "Digital Out", "Extension_1"};
  s.Add_PD_Slot(1, 1, "#x20");
  s.CalcNewIndex();
  s.Prepare_Init_Command();
  TPdoMapping m = s.PDO_Mapping;
  m.Tx[0].Removed[0] = true;
  m.Tx[0].List_AddPDO = {1, 0};
  m.Tx[1].PDO_Map_Select = true;
  m.Rx[0].List_AddPDO = {1};
  EXPECT_TRUE(s.Apply_PDO_Mapping(m));
  int n = 0;
  for (auto* list : {&s.PD_In_List, &s.PD_Out_List, &s.PD_In_Slot_List, &s.PD_Out_Slot_List}) {
    for (auto& r : *list) {
      for (TPD_Entry_Def& e : r->Entry_List) {
        e.Position = std::to_string(++n);
        e.StartBit = std::to_string(n % 8);
        e.Mnemonic = "entry " + std::to_string(n);
      }
    }
  }
  for (size_t i = 0; i < s.COE_Objects_List.size(); ++i) {
    TCoESettings c;
    c.Enable = i % 2 == 0;
    c.PositionRead = std::to_string(i);
    c.BitAddressRead = std::to_string(i % 8);
    c.TimeRead = "10" + std::to_string(i);
    c.PositionWrite = "20" + std::to_string(i);
    c.BitAddressWrite = "8";
    c.OnChangeWrite = i % 3 == 0;
    c.OnCMDWrite = i % 3 == 1;
    c.OnTimerWrite = i % 3 == 2;
    c.TimeWrite = "30" + std::to_string(i);
    c.Mnemonic = "object " + std::to_string(i);
    if (i == 3) c = TCoESettings();  // one object left at its defaults
    s.COE_Objects_List.SetSettings(i, c);
  }
}

TEST(EtherCATFile, EveryChoiceSurvivesASaveAndALoad) {
  const ProjectFolder p;
  DevList list;
  list.push_back(p.Slave(0));
  list.push_back(p.Slave(1));
  ChooseEverything(*list[0]);
  list[1]->Enable = false;
  ASSERT_TRUE(WriteEtherCATMaster(p.masterFile(), list).ok());
  const std::string saved = *ReadFileBytes(p.masterFile(), kEtherCATMasterFileLimit);

  const Loaded<DevList> load = Load_Configuration(p.dir());
  ASSERT_EQ(load.value.size(), 2u);
  const TESI_File& a = *list[0];
  const TESI_File& b = *load.value[0];
  EXPECT_EQ(b.NodeAddress, a.NodeAddress);
  EXPECT_EQ(b.Mnemonic, a.Mnemonic);
  EXPECT_FALSE(load.value[1]->Enable);
  EXPECT_EQ(b.Slots_List[1].Select_Module, a.Slots_List[1].Select_Module);
  EXPECT_EQ(b.PDO_Mapping, a.PDO_Mapping);
  ASSERT_EQ(b.PD_In_Slot_List.size(), a.PD_In_Slot_List.size());
  ASSERT_EQ(b.PD_Out_Slot_List.size(), 1u);
  EXPECT_EQ(b.PD_Out_Slot_List[0]->Entry_List[0].Position, a.PD_Out_Slot_List[0]->Entry_List[0].Position);
  for (Direction d : {Direction::Input, Direction::Output}) {
    const auto ra = ProcessDataRows(a, d), rb = ProcessDataRows(b, d);
    ASSERT_EQ(ra.size(), rb.size());
    for (size_t i = 0; i < ra.size(); ++i) {
      EXPECT_EQ(rb[i].entry->Position + "/" + rb[i].entry->StartBit + "/" + rb[i].entry->Mnemonic,
                ra[i].entry->Position + "/" + ra[i].entry->StartBit + "/" + ra[i].entry->Mnemonic);
      EXPECT_EQ(rb[i].slot, ra[i].slot);
    }
  }
  EXPECT_EQ(b.COE_Objects_List.SetObjects(), a.COE_Objects_List.SetObjects());
  EXPECT_EQ(b.COE_Objects_List.SetObjects().count(3), 0u);
  EXPECT_EQ(EtherCATMasterXml(load.value), saved);
}

TEST(EtherCATFile, SlavesThatCannotBeRebuiltAreLeftOutAlone) {
  const ProjectFolder p;
  DevList list;
  for (int i = 0; i < 5; ++i) list.push_back(p.Slave(i % 2));
  for (size_t i = 0; i < list.size(); ++i) list[i]->Mnemonic = "slave " + std::to_string(i);
  auto doc = LoadXmlBytes(EtherCATMasterXml(list), "saved");
  ASSERT_TRUE(doc.ok());
  std::vector<pugi::xml_node> devices;
  for (pugi::xml_node d : (*doc)->child(names::kRoot).child(names::kListDevices).children()) devices.push_back(d);
  devices[1].child(names::kESI_FileName).text().set("missing.xml");
  devices[2].child(names::kDevice_Index).text().set("2");  // the file has two devices
  devices[3].child(names::kDevice_Index).text().set("x");
  devices[4].child(names::kESI_FileName).text().set("../test.xml");  // never read outside ESI_Files
  // A sixth element, named otherwise, is a slave all the same; a comment is none.
  pugi::xml_node renamed = (*doc)->child(names::kRoot).child(names::kListDevices).append_copy(devices[0]);
  renamed.set_name("Something_Else");
  renamed.child(names::kMnemonic).text().set("renamed");
  (*doc)->child(names::kRoot).child(names::kListDevices).prepend_child(pugi::node_comment).set_value("c");

  const Loaded<DevList> load = LoadText(p, XmlToString(**doc));
  ASSERT_EQ(load.value.size(), 2u);
  EXPECT_EQ(load.value[0]->Mnemonic, "slave 0");
  EXPECT_EQ(load.value[1]->Mnemonic, "renamed");
  // Each is a problem naming the file; the next save keeps the file before it drops them.
  ASSERT_EQ(load.problems.size(), 4u);
  EXPECT_TRUE(load.keepBeforeSave);
  EXPECT_EQ(load.problems[0], "The file " + PathText(p.masterFile()) + ": slave 2 (missing.xml) is left out: its ESI file is not in " +
                                  PathText(p.esiDir()) + ".");
  EXPECT_NE(load.problems[1].find("number of devices, 2"), std::string::npos) << load.problems[1];
  EXPECT_NE(load.problems[2].find("no device number"), std::string::npos) << load.problems[2];
  EXPECT_NE(load.problems[3].find("slave 5 (../test.xml)"), std::string::npos) << load.problems[3];

  // An ESI file that does not decode drops its slaves too, with the decoder's reason.
  p.WriteEsi("test.xml", "<EtherCATInfo><Vendor>");
  const Loaded<DevList> broken = Load_Configuration(p.dir());
  EXPECT_TRUE(broken.value.empty());
  ASSERT_EQ(broken.problems.size(), 6u);
  EXPECT_NE(broken.problems[0].find("not well-formed"), std::string::npos) << broken.problems[0];
}

TEST(EtherCATFile, AnEsiFileWithFewerPdosKeepsWhatStillExists) {
  ProjectFolder p;
  DevList list;
  list.push_back(p.Slave());
  TESI_File& s = *list[0];
  TPdoMapping m = s.PDO_Mapping;
  m.Tx[0].Removed[1] = true;
  m.Tx[1].PDO_Map_Select = true;
  m.Tx[0].List_AddPDO = {0};
  ASSERT_TRUE(s.Apply_PDO_Mapping(m));
  s.PD_In_List[0]->Entry_List[0].Position = "1";  // Status: Value
  s.PD_In_List[0]->Entry_List[1].Position = "2";  // Status: the added candidate
  s.PD_In_List[1]->Entry_List[0].Position = "3";  // Extra: Counter
  ASSERT_TRUE(WriteEtherCATMaster(p.masterFile(), list).ok());

  // The vendor's new file: the first TxPDO has one entry only, the second is gone.
  std::string fewer = testing::kEtherCATTestEsi;
  auto cut = [&](const std::string& from, const std::string& to) {
    const size_t a = fewer.find(from);
    ASSERT_NE(a, std::string::npos) << from;
    fewer.erase(a, fewer.find(to, a) - a);
  };
  cut("<Entry><Index>#x6000</Index><SubIndex>2</SubIndex>", "</TxPdo>");
  cut("<TxPdo><Index>#x1a01</Index>", "<RxPdo");
  p.WriteEsi("test.xml", fewer);

  const Loaded<DevList> load = Load_Configuration(p.dir());
  ASSERT_EQ(load.value.size(), 1u);
  const TESI_File& r = *load.value[0];
  ASSERT_EQ(r.PDO_Mapping.Tx.size(), 1u);
  EXPECT_TRUE(r.PDO_Mapping.Tx[0].PDO_Map_Select);
  EXPECT_EQ(r.PDO_Mapping.Tx[0].Removed, std::vector<bool>{false});
  EXPECT_EQ(r.PDO_Mapping.Tx[0].List_AddPDO, std::vector<int>{0});
  ASSERT_EQ(r.PD_In_List.size(), 1u);
  ASSERT_EQ(r.PD_In_List[0]->Entry_List.size(), 2u);
  EXPECT_EQ(r.PD_In_List[0]->Entry_List[0].Position, "1");
  EXPECT_EQ(r.PD_In_List[0]->Entry_List[1].Position, "2");
  // The slot records follow at their base, untouched by the lost device record.
  EXPECT_FALSE(r.PD_In_Slot_List.empty());
}

TEST(EtherCATFile, ReadingIsPositionalAndGoesAsFarAsItCan) {
  const ProjectFolder p;
  DevList list;
  list.push_back(p.Slave());
  ChooseEverything(*list[0]);
  const TESI_File& chosen = *list[0];
  auto load = [&](const std::function<void(pugi::xml_node)>& edit) {
    Loaded<DevList> l = LoadText(p, Edited(list, edit));
    EXPECT_EQ(l.value.size(), 1u);
    return l;
  };
  auto positions = [](const TESI_File& s, Direction d) {
    std::vector<std::string> out;
    for (const PDRow& r : ProcessDataRows(s, d)) out.push_back(r.entry->Position);
    return out;
  };
  const std::vector<std::string> all = positions(chosen, Direction::Input);
  // The device's records (one entry removed, two candidates added, a second PDO selected), then
  // the slot records.
  ASSERT_EQ(all, (std::vector<std::string>{"1", "2", "3", "4", "7", "8", "9"}));

  {  // A missing child of a Selected_Module clears its property only.
    const auto l = load([](pugi::xml_node d) {
      pugi::xml_node m = d.child(names::kSlots_Conf).last_child().child(names::kSelected_Modules).first_child().next_sibling();
      m.remove_child(names::kName_Class);
    });
    EXPECT_EQ(l.value[0]->Slots_List[1].Select_Module[1], (TModuleForSlot{"#x20", "", "Digital Out", "Extension_1"}));
  }
  {  // A process data record without Is_Slot ends the reading of its list.
    const auto l = load([](pugi::xml_node d) {
      d.child(names::kProcessData_List_Input).first_child().next_sibling().remove_child(names::kIs_Slot);
    });
    EXPECT_EQ(positions(*l.value[0], Direction::Input), (std::vector<std::string>{"1", "2", "3", "", "", "", ""}));
  }
  {  // An entry without counterpart ends it too; the earlier entries of that record count.
    const auto l = load([](pugi::xml_node d) {
      pugi::xml_node entries = d.child(names::kProcessData_List_Input).first_child().child(names::kEntry_List);
      entries.append_copy(entries.first_child());
    });
    EXPECT_EQ(positions(*l.value[0], Direction::Input), (std::vector<std::string>{"1", "2", "3", "", "", "", ""}));
  }
  {  // Slot records are addressed from the first record marked as one: a device record lost
     // before them does not shift them.
    const auto l = load([](pugi::xml_node d) {
      pugi::xml_node in = d.child(names::kProcessData_List_Input);
      in.remove_child(in.first_child().next_sibling());
    });
    EXPECT_EQ(positions(*l.value[0], Direction::Input), (std::vector<std::string>{"1", "2", "3", "", "7", "8", "9"}));
  }
  {  // A missing element of an entry keeps what the rebuild gave.
    const auto l = load([](pugi::xml_node d) {
      d.child(names::kProcessData_List_Input).first_child().child(names::kEntry_List).first_child().remove_child(
          names::kPosition);
    });
    EXPECT_EQ(positions(*l.value[0], Direction::Input), (std::vector<std::string>{"", "2", "3", "4", "7", "8", "9"}));
  }
  {  // Elements beyond the ESI's PDOs, entries and candidates are ignored.
    const auto l = load([](pugi::xml_node d) {
      pugi::xml_node tx = d.child(names::kPDO_Mapping).child(names::kPDO_Mapping_Inputs);
      tx.append_copy(tx.first_child());
      pugi::xml_node entries = tx.first_child().child(names::kEntry_List);
      entries.append_copy(entries.first_child());
      pugi::xml_node added = tx.first_child().child(names::kAdd_PDO_List);
      added.append_copy(added.first_child()).child(names::kIndex).text().set("99");
      added.append_copy(added.first_child()).child(names::kIndex).text().set("x");
    });
    EXPECT_EQ(l.value[0]->PDO_Mapping, chosen.PDO_Mapping);
  }
  {  // CoE objects: by position, extra ones ignored, children in any order, the first of a name.
    const auto l = load([](pugi::xml_node d) {
      pugi::xml_node objects = d.child(names::kCoE).child(names::kCoE_Object_List);
      objects.append_copy(objects.first_child());
      pugi::xml_node o = objects.first_child();
      o.append_copy(o.child(names::kMnemonic)).text().set("second");
      o.prepend_move(o.child(names::kTimeWrite));
      o.prepend_child(pugi::node_comment).set_value("note");
    });
    EXPECT_EQ(l.value[0]->COE_Objects_List.SetObjects(), chosen.COE_Objects_List.SetObjects());
  }
  {  // Without Slots_Conf the slave keeps its default modules and still has every list.
    const auto l = load([](pugi::xml_node d) { d.remove_child(names::kSlots_Conf); });
    const TESI_File& s = *l.value[0];
    EXPECT_EQ(s.Slots_List[1].Select_Module[1].ModuleIdent, "");
    EXPECT_EQ(s.COE_Objects_List.SetObjects(), chosen.COE_Objects_List.SetObjects());
    EXPECT_EQ(s.PDO_Mapping, chosen.PDO_Mapping);
    EXPECT_EQ(positions(s, Direction::Input), all);
    EXPECT_TRUE(s.PD_Out_Slot_List.empty());
  }
  {  // Without PDO_Mapping the default mapping stands, and the places still find their records.
    const auto l = load([](pugi::xml_node d) { d.remove_child(names::kPDO_Mapping); });
    EXPECT_EQ(l.value[0]->PDO_Mapping.Tx[1].PDO_Map_Select, false);
    EXPECT_EQ(positions(*l.value[0], Direction::Input).front(), "1");
  }
}

TEST(EtherCATFile, DamagedFileIsKeptAsBackupWhenReplaced) {
  const ProjectFolder p;
  const std::string damaged = "<EtherCAT_Master><EtherCAT_List_Devices><EtherCAT_Device>";
  const Loaded<DevList> load = LoadText(p, damaged);
  EXPECT_TRUE(load.fileExists);
  ASSERT_EQ(load.problems.size(), 1u);
  EXPECT_EQ(load.problems[0], "The file " + PathText(p.masterFile()) +
                                  " is not well-formed XML: an element is not closed (line 1, column 58).");
  EXPECT_TRUE(load.value.empty());

  DevList list;
  list.push_back(p.Slave());
  SaveTarget target(p.masterFile(), load);
  ASSERT_TRUE(Save_Configuration(target, list).ok());
  fs::path bak = p.masterFile();
  bak += ".bak";
  EXPECT_EQ(*ReadFileBytes(bak, kEtherCATMasterFileLimit), damaged);
  EXPECT_EQ(Load_Configuration(p.dir()).value.size(), 1u);
  // Once: the next save replaces the file only, as a sound file is replaced.
  fs::remove(bak);
  ASSERT_TRUE(Save_Configuration(target, list).ok());
  ASSERT_TRUE(WriteEtherCATMaster(p.masterFile(), list).ok());
  EXPECT_FALSE(fs::exists(bak));

  // A document without the expected elements is read as an empty list, without a problem.
  for (const char* other : {"<Other/>", "<!-- c --><EtherCAT_Master/>", "<EtherCAT_Master><Devices/></EtherCAT_Master>"}) {
    const Loaded<DevList> l = LoadText(p, other);
    EXPECT_TRUE(l.ok()) << other;
    EXPECT_TRUE(l.value.empty()) << other;
  }
}

// Slaves of one file share its decoding and their device's lists, and still behave as if each had
// decoded the file alone.
TEST(EtherCATFile, SlavesShareWhatTheyOnlyRead) {
  const ProjectFolder p;
  p.WriteEsi("other.xml", testing::kEtherCATTestEsi);
  DevList alone;
  for (int i = 0; i < 4; ++i) alone.push_back(p.Slave(i == 3 ? 1 : 0, i == 2 ? "other.xml" : "test.xml"));
  ChooseEverything(*alone[1]);
  ASSERT_TRUE(WriteEtherCATMaster(p.masterFile(), alone).ok());

  EsiFileCache cache;
  Loaded<DevList> load = ParseEtherCATMaster(*ReadFileBytes(p.masterFile(), kEtherCATMasterFileLimit), "m", p.dir(), cache);
  ASSERT_EQ(load.value.size(), 4u);
  EXPECT_EQ(cache.DecodedFiles(), 2u);
  DevList& shared = load.value;
  EXPECT_EQ(shared[0]->EtherCATInfo, shared[1]->EtherCATInfo);
  EXPECT_EQ(shared[0]->EtherCATInfo, shared[3]->EtherCATInfo);
  EXPECT_NE(shared[0]->EtherCATInfo, shared[2]->EtherCATInfo);
  EXPECT_EQ(shared[0]->DeviceLists(), shared[1]->DeviceLists());
  EXPECT_NE(shared[0]->DeviceLists(), shared[3]->DeviceLists());
  EXPECT_EQ(EtherCATMasterXml(shared), EtherCATMasterXml(alone));

  // The first slave's choices change nothing of the second's, and the reverse.
  ChooseEverything(*shared[0]);
  ChooseEverything(*alone[0]);
  shared[1]->COE_Objects_List.SetSettings(0, TCoESettings{});
  alone[1]->COE_Objects_List.SetSettings(0, TCoESettings{});
  shared[1]->Slots_List[0].Select_Module[0].ModuleIdent.clear();
  alone[1]->Slots_List[0].Select_Module[0].ModuleIdent.clear();
  EXPECT_EQ(EtherCATMasterXml(shared), EtherCATMasterXml(alone));
  EXPECT_NE(shared[0]->COE_Objects_List.SetObjects(), shared[1]->COE_Objects_List.SetObjects());
}

}  // namespace
}  // namespace swt
