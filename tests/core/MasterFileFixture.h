/*
 * Builds an EtherCAT master file as text for the image builder's tests, from plain structs whose
 * fields hold each value's text as it will be written. The defaults make up the worked example, so
 * a test changes only the fields it is about. MasterXml walks the slaves in order and appends each
 * device's children in a fixed order, under the element names of ethercat::names. Text, SmGroups
 * and Pdos append the repeated parts. Optional values left empty write no element, so tests can
 * check how missing elements are read.
 */
#pragma once
// EtherCAT_Master.xml for the image builder's tests, from slaves described by their texts. The
// defaults are the worked example of the EtherCAT block: one slave, one input PDO of two entries,
// EdsFile "ab", one enabled CoE object and one init command with the data 0A0B0C.

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "ethercat/EtherCATMasterNames.h"
#include "xml/Xml.h"

namespace swt::testing {

struct EntryX {
  std::string index = "#x6000", subindex = "1", datatype = "BOOL", bitLen = "1", position = "3", startBit = "2";
};

struct PdoX {
  std::string fixed = "1", isSlot = "0", mandatory = "1", index = "#x1A00";
  // The second default entry is a 16-bit UINT at position 4, start bit 0.
  std::vector<EntryX> entries = {EntryX{},
                                 EntryX{"#x6000", "2", "UINT", "16", "4", "0"}};
};

struct ObjectX {
  std::string enable = "1", index = "#x8000", subindex = "1", bitLength = "16", bitOffset = "8", access = "rw",
              positionRead = "10", bitAddressRead = "1", timeRead = "100", positionWrite = "12",
              bitAddressWrite = "2", onChangeWrite = "1", onCMDWrite = "0", onTimerWrite = "1", timeWrite = "500";
};

struct InitX {
  std::string index = "#x1C12", subindex = "0", data = "0A0B0C";
};

struct CoEX {
  // SdoInfo to TimeDistribution: distinct values, so their order shows.
  std::array<std::string, 9> settings = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
  std::string edsFile = "ab", ds402Channels = "3";
  std::vector<ObjectX> objects = {ObjectX{}};
  std::vector<InitX> initCommands = {InitX{}};
};

struct SlaveX {
  std::string enable = "True", vendorId = "0x00000002", productCode = "0x0BBA3052", revisionNumber = "0x00110000",
              nodeAddress = "1001";
  // Left empty, no Alignment element is written.
  std::optional<std::string> alignment = "4";
  // The six values of each sync manager group (StartAddress, MinSize, MaxSize, DefaultSize,
  // ControlByte, Enable); a missing value writes no element.
  using SmValues = std::array<std::optional<std::string>, 6>;
  SmValues pdIn = {"#x1100", "1", "2", "5", "#x20", "1"};
  SmValues pdOut = {"#x1000", "3", "4", "6", "#x64", "7"};
  SmValues mailboxIn = {"#x1800", "32", "128", "128", "#x26", "1"};
  SmValues mailboxOut = {"#x1880", "33", "129", "130", "#x22", "1"};
  std::vector<PdoX> inputs = {PdoX{}};
  // No output PDOs by default, so the output list element is written empty.
  std::vector<PdoX> outputs;
  // Left empty, the device gets no CoE element.
  std::optional<CoEX> coe = CoEX{};
};

namespace fixture {

inline void Text(pugi::xml_node parent, const char* name, const std::string& text) {
  // Each call appends a new child; the same name given twice yields two elements.
  parent.append_child(name).text().set(text.c_str());
}

inline void SmGroups(pugi::xml_node parent, const SlaveX::SmValues& in, const SlaveX::SmValues& out) {
  // Input values come first, each under the name at the same index of kSmInChildren, then output
  // values under kSmOutChildren.
  for (size_t i = 0; i < in.size(); ++i)
    if (in[i]) Text(parent, ethercat::names::kSmInChildren[i], *in[i]);
  for (size_t i = 0; i < out.size(); ++i)
    if (out[i]) Text(parent, ethercat::names::kSmOutChildren[i], *out[i]);
}

inline void Pdos(pugi::xml_node list, const char* item, const std::vector<PdoX>& pdos) {
  namespace n = ethercat::names;
  for (const PdoX& p : pdos) {
    pugi::xml_node e = list.append_child(item);
    Text(e, n::kIs_Slot, p.isSlot);
    // Slot number, instance and name are fixed texts; tests vary only the fields PdoX holds.
    Text(e, n::kSlot_Number, "0");
    Text(e, n::kSlot_Instance_Number, "0");
    Text(e, n::kFixed, p.fixed);
    Text(e, n::kMandatory, p.mandatory);
    // Original_Index and Index get the same text, here and for each entry below.
    Text(e, n::kOriginal_Index, p.index);
    Text(e, n::kIndex, p.index);
    Text(e, n::kName, "PDO");
    pugi::xml_node entries = e.append_child(n::kEntry_List);
    for (const EntryX& x : p.entries) {
      pugi::xml_node en = entries.append_child(n::kEntry);
      Text(en, n::kOriginal_Index, x.index);
      Text(en, n::kIndex, x.index);
      Text(en, n::kSubIndex, x.subindex);
      Text(en, n::kName, "Entry");
      Text(en, n::kDatatype, x.datatype);
      Text(en, n::kBit_Len, x.bitLen);
      Text(en, n::kPosition, x.position);
      Text(en, n::kStartBit, x.startBit);
      Text(en, n::kMnemonic, "");
    }
  }
}

}  // namespace fixture

// The whole file, children in the writer's order.
inline std::string MasterXml(const std::vector<SlaveX>& slaves) {
  namespace n = ethercat::names;
  using fixture::Text;
  pugi::xml_document doc;
  // One list under the root, with one Device element per slave in the order of `slaves`.
  pugi::xml_node list = doc.append_child(n::kRoot).append_child(n::kListDevices);
  for (const SlaveX& s : slaves) {
    pugi::xml_node d = list.append_child(n::kDevice);
    Text(d, n::kESI_FileName, "device.xml");
    Text(d, n::kVendor_Name, "Vendor");
    Text(d, n::kVendor_ID, s.vendorId);
    // Info_References, Slots_Conf and PDO_Mapping are present but empty, keeping the writer's
    // child order.
    d.append_child(n::kInfo_References);
    Text(d, n::kDevice_Index, "0");
    Text(d, n::kEnable, s.enable);
    Text(d, n::kDevice_Name, "Device");
    Text(d, n::kProduct_Code, s.productCode);
    Text(d, n::kRevision_Number, s.revisionNumber);
    Text(d, n::kNode_Address, s.nodeAddress);
    Text(d, n::kMnemonic, "");
    if (s.alignment) Text(d, n::kAlignment, *s.alignment);
    d.append_child(n::kSlots_Conf);
    fixture::SmGroups(d.append_child(n::kProcessData_Conf), s.pdIn, s.pdOut);
    fixture::SmGroups(d.append_child(n::kMailbox_Conf), s.mailboxIn, s.mailboxOut);
    d.append_child(n::kPDO_Mapping);
    fixture::Pdos(d.append_child(n::kProcessData_List_Input), n::kProcessData_Input, s.inputs);
    fixture::Pdos(d.append_child(n::kProcessData_List_Output), n::kProcessData_Output, s.outputs);
    // CoE is the device's last child, so skipping it drops nothing else.
    if (!s.coe) continue;
    pugi::xml_node c = d.append_child(n::kCoE);
    // The nine settings go out in array order, each under the name at the same index of
    // kCoESettings.
    for (size_t i = 0; i < s.coe->settings.size(); ++i) Text(c, n::kCoESettings[i], s.coe->settings[i]);
    Text(c, n::kEdsFile, s.coe->edsFile);
    Text(c, n::kDS402Channels, s.coe->ds402Channels);
    pugi::xml_node objects = c.append_child(n::kCoE_Object_List);
    for (const ObjectX& o : s.coe->objects) {
      pugi::xml_node e = objects.append_child(n::kCoE_Object);
      // Name and field pairs, so an object's fifteen children are written in this fixed order by
      // one loop.
      const std::pair<const char*, const std::string*> children[] = {
          {n::kEnable, &o.enable},
          {n::kIndex, &o.index},
          {n::kSubIndex, &o.subindex},
          {n::kBitLength, &o.bitLength},
          {n::kBitOffset, &o.bitOffset},
          {n::kAccess, &o.access},
          {n::kPositionRead, &o.positionRead},
          {n::kBitAddressRead, &o.bitAddressRead},
          {n::kTimeRead, &o.timeRead},
          {n::kPositionWrite, &o.positionWrite},
          {n::kBitAddressWrite, &o.bitAddressWrite},
          {n::kOnChangeWrite, &o.onChangeWrite},
          {n::kOnCMDWrite, &o.onCMDWrite},
          {n::kOnTimerWrite, &o.onTimerWrite},
          {n::kTimeWrite, &o.timeWrite}};
      for (const auto& [name, text] : children) Text(e, name, *text);
    }
    pugi::xml_node commands = c.append_child(n::kInitCmd_List);
    for (const InitX& i : s.coe->initCommands) {
      pugi::xml_node e = commands.append_child(n::kInitCmd);
      Text(e, n::kIndex, i.index);
      Text(e, n::kSubIndex, i.subindex);
      Text(e, n::kData, i.data);
    }
  }
  return XmlToString(doc);
}

}  // namespace swt::testing
