#include "ethercat/EtherCATMasterFile.h"

#include <charconv>
#include <cstring>
#include <system_error>

#include "esi/EsiDecode.h"
#include "ethercat/EtherCATMasterNames.h"
#include "project/Project.h"
#include "text/TextRules.h"
#include "util/AtomicFileWriter.h"
#include "util/Encoding.h"
#include "util/Files.h"
#include "util/Text.h"
#include "xml/Xml.h"
#include "xml/XmlEncoding.h"
#include "xml/XmlScanner.h"
#include "xml/XmlStreamWriter.h"

namespace swt::ethercat {

namespace fs = std::filesystem;
namespace n = names;

fs::path EsiFilesDir(const fs::path& projectDir) { return projectDir / "ESI_Files"; }

Status MakeEsiFilesDir(const fs::path& projectDir) {
  std::error_code ec;
  fs::create_directories(EsiFilesDir(projectDir), ec);
  if (ec) return Status::Fail("Cannot create the folder " + PathText(EsiFilesDir(projectDir)) + ": " + ec.message());
  return Status::Ok();
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

class Number {
 public:
  explicit Number(int64_t v) {
    const auto r = std::to_chars(buf_, buf_ + sizeof buf_, v);
    size_ = static_cast<size_t>(r.ptr - buf_);
  }
  operator std::string_view() const { return {buf_, size_}; }  // NOLINT: implicit on purpose

 private:
  char buf_[24];
  size_t size_;
};

const char* Flag(bool on) { return on ? "1" : "0"; }

// Rule H of the identity fields: "#x" in any letter case becomes "0x"; nothing else changes.
std::string RuleH(const std::string& text) { return ReplaceAllIgnoreCase(text, "#x", "0x"); }

const TSm* FirstSm(const TDevice& device, const char* key) {
  for (const TSm& sm : device.Sm_List) {
    if (UpperAscii(sm.Sm) == key) return &sm;
  }
  return nullptr;
}

void WriteSm(XmlStreamWriter& w, const TDevice* device, const char* key, const std::array<const char*, 6>& elements) {
  const TSm* sm = device ? FirstSm(*device, key) : nullptr;
  if (!sm) return;
  const std::string* values[6] = {&sm->StartAddress, &sm->MinSize, &sm->MaxSize, &sm->DefaultSize, &sm->ControlByte, &sm->Enable};
  for (size_t i = 0; i < 6; ++i) w.Leaf(elements[i], *values[i]);
}

void WriteSlots(XmlStreamWriter& w, const TESI_File& s) {
  w.Open(n::kSlots_Conf);
  for (const TSlot_Def& slot : s.Slots_List) {
    w.Open(n::kSlot_Conf);
    w.Open(n::kSelected_Modules);
    for (const TModuleForSlot& m : slot.Select_Module) {
      w.Open(n::kSelected_Module);
      w.Leaf(n::kName_Module, m.ModuleIdent);
      w.Leaf(n::kName_Class, m.ModuleClass);
      w.Leaf(n::kName_Description, m.Name);
      w.Leaf(n::kName, m.ModuleName);
      w.Close();
    }
    w.Close();
    w.Close();
  }
  w.Close();
}

template <class Pdo>
void WriteMapping(XmlStreamWriter& w, const char* element, const std::vector<std::unique_ptr<Pdo>>& pdos,
                  const std::vector<TPdoMapState>& states, size_t candidates) {
  for (size_t k = 0; k < pdos.size(); ++k) {
    static const TPdoMapState kNone;
    const TPdoMapState& state = k < states.size() ? states[k] : kNone;
    w.Open(element);
    w.Leaf(n::kPDO_Map_Select, Flag(state.PDO_Map_Select));
    w.Open(n::kEntry_List);
    for (size_t j = 0; j < pdos[k]->EntryList.size(); ++j) {
      w.Open(n::kEntry);
      w.Leaf(n::kRemoved, Flag(j < state.Removed.size() && state.Removed[j]));
      w.Close();
    }
    w.Close();
    w.Open(n::kAdd_PDO_List);
    for (const int at : state.List_AddPDO) {
      // An added entry that is none of the candidates has no position to write.
      if (at < 0 || static_cast<size_t>(at) >= candidates) continue;
      w.Open(n::kAdd_PDO);
      w.Leaf(n::kIndex, Number(at));
      w.Close();
    }
    w.Close();
    w.Close();
  }
}

void WriteProcessData(XmlStreamWriter& w, const char* list, const char* element,
                      const std::vector<std::unique_ptr<TPD_Def>>& device,
                      const std::vector<std::unique_ptr<TPD_Def>>& slots) {
  w.Open(list);
  for (const auto* records : {&device, &slots}) {
    for (const auto& r : *records) {
      w.Open(element);
      w.Leaf(n::kIs_Slot, Flag(r->Is_Slot));
      w.Leaf(n::kSlot_Number, Number(r->Slot_No));
      w.Leaf(n::kSlot_Instance_Number, Number(r->Slot_InstanceNo));
      w.Leaf(n::kFixed, Number(r->Fixed));
      w.Leaf(n::kMandatory, Number(r->Mandatory));
      w.Leaf(n::kOriginal_Index, r->OrigIndex);
      w.Leaf(n::kIndex, r->Index);
      w.Leaf(n::kName, r->Name);
      w.Open(n::kEntry_List);
      for (const TPD_Entry_Def& e : r->Entry_List) {
        w.Open(n::kEntry);
        w.Leaf(n::kOriginal_Index, e.OrigIndex);
        w.Leaf(n::kIndex, e.Index);
        w.Leaf(n::kSubIndex, e.SubIndex);
        w.Leaf(n::kName, e.Name);
        w.Leaf(n::kDatatype, e.Datatype);
        w.Leaf(n::kBit_Len, e.Bit_Len);
        w.Leaf(n::kPosition, e.Position);
        w.Leaf(n::kStartBit, e.StartBit);
        w.Leaf(n::kMnemonic, e.Mnemonic);
        w.Close();
      }
      w.Close();
      w.Close();
    }
  }
  w.Close();
}

void WriteCoE(XmlStreamWriter& w, const TESI_File& s, const TCoE& coe) {
  w.Open(n::kCoE);
  // The order of the file, not of the ESI: EdsFile and DS402Channels come last.
  const std::string* settings[11] = {&coe.SdoInfo,       &coe.PdoAssign,   &coe.PdoConfig,
                                     &coe.PdoUpload,     &coe.CompleteAccess, &coe.SegmentedSdo,
                                     &coe.DiagHistory,   &coe.SdoUploadWithMaxLength, &coe.TimeDistribution,
                                     &coe.EdsFile,       &coe.DS402Channels};
  for (size_t i = 0; i < n::kCoESettings.size(); ++i) w.Leaf(n::kCoESettings[i], *settings[i]);

  w.Open(n::kCoE_Object_List);
  const TCOE_ObjectList& list = s.COE_Objects_List;
  const auto& set = list.SetObjects();
  auto next = set.begin();
  static const TCoESettings kDefaults;
  for (size_t i = 0; i < list.size(); ++i) {
    TCoEScratch scratch;
    const TCoEObjectView o = list.Describe(i, scratch);
    const bool has = next != set.end() && next->first == i;
    const TCoESettings& u = has ? next->second : kDefaults;
    if (has) ++next;
    w.Open(n::kCoE_Object);
    w.Leaf(n::kEnable, Flag(u.Enable));
    w.Leaf(n::kIndex, o.Index_);
    w.Leaf(n::kSubIndex, o.SubIndex);
    w.Leaf(n::kName, o.Name);
    w.Leaf(n::kType, o.Type_);
    w.Leaf(n::kBitLength, o.BitLength);
    w.Leaf(n::kBitOffset, o.BitOffset);
    w.Leaf(n::kAccess, o.Access);
    w.Leaf(n::kPositionRead, u.PositionRead);
    w.Leaf(n::kBitAddressRead, u.BitAddressRead);
    w.Leaf(n::kTimeRead, u.TimeRead);
    w.Leaf(n::kPositionWrite, u.PositionWrite);
    w.Leaf(n::kBitAddressWrite, u.BitAddressWrite);
    w.Leaf(n::kOnChangeWrite, Flag(u.OnChangeWrite));
    w.Leaf(n::kOnCMDWrite, Flag(u.OnCMDWrite));
    w.Leaf(n::kOnTimerWrite, Flag(u.OnTimerWrite));
    w.Leaf(n::kTimeWrite, u.TimeWrite);
    w.Leaf(n::kMnemonic, u.Mnemonic);
    w.Close();
  }
  w.Close();

  w.Open(n::kInitCmd_List);
  for (const TInitCmdDef& c : s.Init_Command_List) {
    w.Open(n::kInitCmd);
    w.Leaf(n::kIndex, c.Index_);
    w.Leaf(n::kSubIndex, c.SubIndex);
    w.Leaf(n::kData, c.Data);
    w.Close();
  }
  w.Close();
  w.Close();
}

void WriteDevice(XmlStreamWriter& w, const TESI_File& s) {
  static const std::string kEmpty;
  const TEtherCATInfo* info = s.EtherCATInfo.get();
  const TVendor* vendor = info ? info->Vendor.get() : nullptr;
  const TDevice* device = s.Device();

  w.Open(n::kDevice);
  w.Leaf(n::kESI_FileName, s.ESIFileName);
  w.Leaf(n::kVendor_Name, vendor ? vendor->Name : kEmpty);
  w.Leaf(n::kVendor_ID, vendor ? RuleH(vendor->Id) : kEmpty);
  w.Open(n::kInfo_References);
  if (info) {
    for (const std::string& ref : info->InfoRef_SL) w.Leaf(n::kInfo_Reference, ref);
  }
  w.Close();
  w.Leaf(n::kDevice_Index, Number(s.DeviceIndex));
  w.Leaf(n::kEnable, s.Enable ? n::kEnableTrue : n::kEnableFalse);
  w.Leaf(n::kDevice_Name, device ? device->Name : kEmpty);
  w.Leaf(n::kProduct_Code, device ? RuleH(device->DeviceType.ProductCode) : kEmpty);
  w.Leaf(n::kRevision_Number, device ? RuleH(device->DeviceType.RevisionNo) : kEmpty);
  w.Leaf(n::kNode_Address, s.NodeAddress);
  w.Leaf(n::kMnemonic, s.Mnemonic);
  const bool group = device && !device->Slots.ModulePdoGroup_List.empty();
  w.Leaf(n::kAlignment, group ? std::string_view(device->Slots.ModulePdoGroup_List.front().Alignment) : "0");
  WriteSlots(w, s);

  w.Open(n::kProcessData_Conf);
  WriteSm(w, device, n::kSmKeyInputs, n::kSmInChildren);
  WriteSm(w, device, n::kSmKeyOutputs, n::kSmOutChildren);
  w.Close();
  w.Open(n::kMailbox_Conf);
  WriteSm(w, device, n::kSmKeyMboxIn, n::kSmInChildren);
  WriteSm(w, device, n::kSmKeyMboxOut, n::kSmOutChildren);
  w.Close();

  w.Open(n::kPDO_Mapping);
  w.Open(n::kPDO_Mapping_Inputs);
  if (device) WriteMapping(w, n::kTxPdo, device->TxPdo_List, s.PDO_Mapping.Tx, s.List_In_Elemnts_PDO().size());
  w.Close();
  w.Open(n::kPDO_Mapping_Outputs);
  if (device) WriteMapping(w, n::kRxPdo, device->RxPdo_List, s.PDO_Mapping.Rx, s.List_Out_Elemnts_PDO().size());
  w.Close();
  w.Close();

  WriteProcessData(w, n::kProcessData_List_Input, n::kProcessData_Input, s.PD_In_List, s.PD_In_Slot_List);
  WriteProcessData(w, n::kProcessData_List_Output, n::kProcessData_Output, s.PD_Out_List, s.PD_Out_Slot_List);
  if (device && device->Mailbox.CoE) WriteCoE(w, s, *device->Mailbox.CoE);
  w.Close();
}

void WriteDocument(XmlStreamWriter& w, const DevList& devList) {
  w.Open(n::kRoot);
  w.Open(n::kListDevices);
  for (const auto& s : devList) WriteDevice(w, *s);
  w.Close();
  w.Close();
}

}  // namespace

std::string EtherCATMasterXml(const DevList& devList) {
  XmlStreamWriter w;
  WriteDocument(w, devList);
  w.Finish();
  return w.Take();
}

Status Save_Configuration(SaveTarget& target, const DevList& devList) {
  return target.WriteStreamed([&devList](AtomicFileWriter& out) {
    XmlStreamWriter w([&out](std::string_view piece) { return out.Write(piece); });
    WriteDocument(w, devList);
    return w.Finish();
  });
}

Status WriteEtherCATMaster(const fs::path& file, const DevList& devList) {
  SaveTarget target(file, false);
  return Save_Configuration(target, devList);
}

// ---------------------------------------------------------------------------------------------
// Reading
//
// Positional throughout: slaves, slots, instances, PDOs, entries, process data records and CoE
// objects are paired with the rebuilt slave by their order among the element children of their
// list (comments do not count), never by name, index or identifier. Single values are looked up by
// name (the first element of that name). An element the writer always writes but that is missing
// is read as far as it goes: what it would have set keeps the value the rebuild gave it.
//
// The file is read in one pass (xml/XmlScanner.h); one EtherCAT_Device at a time is held as a tree
// of its elements, so a configuration of drives, hundreds of megabytes, never costs more than its
// bytes and one slave's elements.

namespace {

using Node = XmlSubtree::Node;

std::string Text(Node n) { return std::string(n.text()); }

bool IsOne(Node n) { return n.text() == "1"; }

// The text of the child `name` into `target`, when there is such a child.
void CopyIfPresent(Node parent, const char* name, std::string& target) {
  if (const Node c = parent.child(name)) target = Text(c);
}

void ReadSlots(Node slotsConf, TESI_File& s) {
  size_t k = 0;
  for (Node slotConf = slotsConf.firstChild(); slotConf && k < s.Slots_List.size(); slotConf = slotConf.nextSibling(), ++k) {
    std::vector<TModuleForSlot>& instances = s.Slots_List[k].Select_Module;
    const Node modules = slotConf.child(n::kSelected_Modules);
    size_t j = 0;
    for (Node m = modules.firstChild(); m && j < instances.size(); m = m.nextSibling(), ++j) {
      TModuleForSlot& inst = instances[j];
      // A missing element clears its property.
      inst.ModuleIdent = Text(m.child(n::kName_Module));
      inst.ModuleClass = Text(m.child(n::kName_Class));
      inst.Name = Text(m.child(n::kName_Description));
      inst.ModuleName = Text(m.child(n::kName));
    }
  }
}

template <class Pdo>
void ReadMapping(Node list, const std::vector<std::unique_ptr<Pdo>>& pdos, std::vector<TPdoMapState>& states,
                 size_t candidates) {
  size_t k = 0;
  for (Node pdo = list.firstChild(); pdo && k < pdos.size() && k < states.size(); pdo = pdo.nextSibling(), ++k) {
    TPdoMapState& state = states[k];
    if (const Node select = pdo.child(n::kPDO_Map_Select)) state.PDO_Map_Select = IsOne(select);
    if (const Node entries = pdo.child(n::kEntry_List)) {
      size_t j = 0;
      for (Node e = entries.firstChild(); e && j < state.Removed.size(); e = e.nextSibling(), ++j) {
        if (const Node removed = e.child(n::kRemoved)) state.Removed[j] = IsOne(removed);
      }
    }
    if (const Node added = pdo.child(n::kAdd_PDO_List)) {
      state.List_AddPDO.clear();
      for (Node a = added.firstChild(); a; a = a.nextSibling()) {
        const int32_t at = IntegerText(a.child(n::kIndex).text(), -1);
        if (at >= 0 && static_cast<size_t>(at) < candidates) state.List_AddPDO.push_back(at);
      }
    }
  }
}

void ReadPlaces(Node list, std::vector<std::unique_ptr<TPD_Def>>& device, std::vector<std::unique_ptr<TPD_Def>>& slots) {
  // The slot records follow the device's own: the first record marked as a slot one is the base
  // of the slot list's positions.
  size_t base = 0;
  bool haveBase = false;
  size_t k = 0;
  for (Node r = list.firstChild(); r; r = r.nextSibling(), ++k) {
    if (IsOne(r.child(n::kIs_Slot))) {
      base = k;
      haveBase = true;
      break;
    }
  }
  k = 0;
  for (Node r = list.firstChild(); r; r = r.nextSibling(), ++k) {
    const Node isSlot = r.child(n::kIs_Slot);
    if (!isSlot) return;
    TPD_Def* record = nullptr;
    if (IsOne(isSlot)) {
      if (haveBase && k - base < slots.size()) record = slots[k - base].get();
    } else if (k < device.size()) {
      record = device[k].get();
    }
    // A record without counterpart ends the reading of this list; the rest keeps empty places.
    if (!record) return;
    size_t j = 0;
    for (Node e = r.child(n::kEntry_List).firstChild(); e; e = e.nextSibling(), ++j) {
      if (j >= record->Entry_List.size()) return;
      TPD_Entry_Def& entry = record->Entry_List[j];
      CopyIfPresent(e, n::kPosition, entry.Position);
      CopyIfPresent(e, n::kStartBit, entry.StartBit);
      CopyIfPresent(e, n::kMnemonic, entry.Mnemonic);
    }
  }
}

// The CoE_Object children the reader takes (the others come from the ESI), by their position in
// names::kCoEObjectChildren.
enum CoEChild : int {
  kEnableChild = 0,
  kPositionReadChild = 8,
  kBitAddressReadChild,
  kTimeReadChild,
  kPositionWriteChild,
  kBitAddressWriteChild,
  kOnChangeWriteChild,
  kOnCMDWriteChild,
  kOnTimerWriteChild,
  kTimeWriteChild,
  kMnemonicChild,
};
constexpr int kCoEChildren = static_cast<int>(n::kCoEObjectChildren.size());

int CoEChildAt(std::string_view name, int expected) {
  // The writer's order first: then each name matches on the first comparison.
  if (expected < kCoEChildren && name == n::kCoEObjectChildren[static_cast<size_t>(expected)]) return expected;
  for (int f = 0; f < kCoEChildren; ++f) {
    if (name == n::kCoEObjectChildren[static_cast<size_t>(f)]) return f;
  }
  return -1;
}

void ReadCoEObjects(Node list, TCOE_ObjectList& objects) {
  TCoESettings s;
  size_t k = 0;
  for (Node o = list.firstChild(); o && k < objects.size(); o = o.nextSibling(), ++k) {
    s = TCoESettings();
    uint32_t seen = 0;
    int expected = 0;
    for (Node c = o.firstChild(); c; c = c.nextSibling()) {
      const int f = CoEChildAt(c.name(), expected);
      if (f < 0) continue;
      expected = f + 1;
      // The first element of a name counts, as a lookup by name finds it.
      if (seen & (1u << f)) continue;
      seen |= 1u << f;
      switch (f) {
        case kEnableChild:
          s.Enable = IsOne(c);
          break;
        case kOnChangeWriteChild:
          s.OnChangeWrite = IsOne(c);
          break;
        case kOnCMDWriteChild:
          s.OnCMDWrite = IsOne(c);
          break;
        case kOnTimerWriteChild:
          s.OnTimerWrite = IsOne(c);
          break;
        case kPositionReadChild:
          s.PositionRead = Text(c);
          break;
        case kBitAddressReadChild:
          s.BitAddressRead = Text(c);
          break;
        case kTimeReadChild:
          s.TimeRead = Text(c);
          break;
        case kPositionWriteChild:
          s.PositionWrite = Text(c);
          break;
        case kBitAddressWriteChild:
          s.BitAddressWrite = Text(c);
          break;
        case kTimeWriteChild:
          s.TimeWrite = Text(c);
          break;
        case kMnemonicChild:
          s.Mnemonic = Text(c);
          break;
        default:
          break;  // Index, SubIndex, Name, Type, BitLength, BitOffset, Access come from the ESI
      }
    }
    if (!s.IsDefault()) objects.SetSettings(k, std::move(s));
  }
}

// One EtherCAT_Device: the slave rebuilt from its ESI file with the stored choices, or null (and
// why in `dropped`) when it cannot be rebuilt.
std::unique_ptr<TESI_File> ReadDevice(Node dev, size_t position, const fs::path& esiDir, EsiFileCache& cache,
                                      const std::string& name, Loaded<DevList>& load) {
  const std::string fileName = Text(dev.child(n::kESI_FileName));
  const int32_t deviceIndex = IntegerText(dev.child(n::kDevice_Index).text(), -1);
  auto leftOut = [&](const std::string& why) {
    load.Problem("The file " + name + ": slave " + std::to_string(position + 1) + " (" + fileName +
                 ") is left out: " + why);
  };
  if (deviceIndex < 0) {
    leftOut("its Device_Index is no device number.");
    return nullptr;
  }
  // The name of a file in ESI_Files; one that would lead elsewhere is none.
  const std::optional<fs::path> path = InfoReferencePath(esiDir, fileName);
  std::error_code ec;
  if (!path || !fs::is_regular_file(*path, ec)) {
    leftOut("its ESI file is not in " + PathText(esiDir) + ".");
    return nullptr;
  }
  const EsiFileCache::File& file = cache.Decode(*path, esiDir);
  if (!file.status.ok()) {
    leftOut(file.status.message());
    return nullptr;
  }
  if (static_cast<size_t>(deviceIndex) >= file.DeviceCount()) {
    leftOut("its Device_Index " + std::to_string(deviceIndex) + " is not below the file's number of devices, " +
            std::to_string(file.DeviceCount()) + ".");
    return nullptr;
  }

  auto s = std::make_unique<TESI_File>();
  cache.Attach(*s, file);
  s->ESIFileName = fileName;
  s->DeviceIndex = deviceIndex;
  cache.ShareLists(*s);
  // Only "False" disables: "false" and an empty or missing text enable.
  s->Enable = dev.child(n::kEnable).text() != n::kEnableFalse;
  s->NodeAddress = Text(dev.child(n::kNode_Address));
  s->Mnemonic = Text(dev.child(n::kMnemonic));

  s->Prepare_Slots();
  if (const Node slotsConf = dev.child(n::kSlots_Conf)) ReadSlots(slotsConf, *s);
  // The slot choices just read decide which slot process data exist.
  s->Prepare_ProcessDataLists();
  s->Prepare_COE_Objects();
  s->Prepare_Init_Command();

  if (const Node mapping = dev.child(n::kPDO_Mapping)) {
    const TDevice& device = *s->Device();
    TPdoMapping stored = s->PDO_Mapping;
    ReadMapping(mapping.child(n::kPDO_Mapping_Inputs), device.TxPdo_List, stored.Tx, s->List_In_Elemnts_PDO().size());
    ReadMapping(mapping.child(n::kPDO_Mapping_Outputs), device.RxPdo_List, stored.Rx, s->List_Out_Elemnts_PDO().size());
    // The device's process data rebuilt from the stored mapping; the mapping the preparation made
    // gives the lists it already made.
    s->Apply_PDO_Mapping(std::move(stored));
  }
  if (const Node in = dev.child(n::kProcessData_List_Input)) ReadPlaces(in, s->PD_In_List, s->PD_In_Slot_List);
  if (const Node out = dev.child(n::kProcessData_List_Output)) ReadPlaces(out, s->PD_Out_List, s->PD_Out_Slot_List);
  if (const Node objects = dev.child(n::kCoE).child(n::kCoE_Object_List)) ReadCoEObjects(objects, s->COE_Objects_List);
  return s;
}

// Reads the slaves of EtherCAT_List_Devices, whose Start the scanner has just returned.
bool ReadDevices(XmlScanner& scanner, const fs::path& esiDir, EsiFileCache& cache, const std::string& name,
                 Loaded<DevList>& load) {
  XmlSubtree device;
  size_t position = 0;
  for (;;) {
    switch (scanner.Next()) {
      case XmlScanner::Token::Start:
        // Every child element is a slave, whatever its name.
        if (!device.Read(scanner)) return false;
        if (auto s = ReadDevice(device.Root(), position++, esiDir, cache, name, load)) load.value.push_back(std::move(s));
        break;
      case XmlScanner::Token::End:
        return true;
      case XmlScanner::Token::Text:
      case XmlScanner::Token::Comment:
        break;
      case XmlScanner::Token::Eof:
      case XmlScanner::Token::Error:
        return false;
    }
  }
}

}  // namespace

Loaded<DevList> ParseEtherCATMaster(std::string bytes, const std::string& name, const fs::path& projectDir,
                                    EsiFileCache& cache) {
  Loaded<DevList> load;
  load.fileExists = true;
  auto prepared = PrepareXmlEncoding(std::move(bytes), name);
  if (!prepared) {
    load.Problem(prepared.message());
    return load;
  }
  std::string& text = prepared->bytes;
  if (prepared->encoding == pugi::encoding_latin1) {
    text = Latin1ToUtf8(text);
  } else if (prepared->encoding != pugi::encoding_utf8) {
    load.Problem("The file " + name + " uses a character encoding (UTF-32) that cannot be read.");
    return load;
  }

  // The document element must be EtherCAT_Master, and its first EtherCAT_List_Devices holds the
  // slaves; any other document is an empty list. The whole file is read in any case: a file that
  // is not well-formed is a problem, whatever part of it the list is.
  XmlScanner scanner(text);
  bool ok = true;
  XmlScanner::Token t = scanner.Next();
  if (t == XmlScanner::Token::Start && scanner.Name() == n::kRoot) {
    bool listSeen = false;
    while (ok && (t = scanner.Next()) != XmlScanner::Token::End) {
      if (t == XmlScanner::Token::Error || t == XmlScanner::Token::Eof) {
        ok = false;
      } else if (t == XmlScanner::Token::Start) {
        if (!listSeen && scanner.Name() == n::kListDevices) {
          listSeen = true;
          ok = ReadDevices(scanner, EsiFilesDir(projectDir), cache, name, load);
        } else {
          ok = scanner.SkipElement();
        }
      }
    }
  } else if (t == XmlScanner::Token::Start) {
    ok = scanner.SkipElement();
  } else {
    ok = false;
  }
  if (ok && scanner.Next() != XmlScanner::Token::Eof) ok = false;
  if (!ok) {
    load.value.clear();
    load.problems.clear();
    load.Problem("The file " + name + " is not well-formed XML: " + scanner.Error() +
                 XmlErrorPlace(text, static_cast<ptrdiff_t>(scanner.ErrorOffset())) + ".");
  }
  return load;
}

Loaded<DevList> Load_Configuration(const fs::path& projectDir) {
  EsiFileCache cache;
  return ReadLoaded<DevList>(Set_Files(projectDir).EtherCAT_Master_File, kEtherCATMasterFileLimit,
                             [&](std::string& bytes, const std::string& name) {
                               return ParseEtherCATMaster(std::move(bytes), name, projectDir, cache);
                             });
}

}  // namespace swt::ethercat
