// The configured slave: decoding its ESI file and preparing slots, CoE objects and init commands.

#include "esi/EsiFile.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

#include "esi/EsiDecode.h"
#include "text/TextRules.h"
#include "util/Files.h"

namespace swt {

namespace fs = std::filesystem;

size_t TSlot_Def::ModuleListCount() const {
  if (!Module_List) return 0;
  return ModuleIdent ? Module_List->ModuleIdent_List.size() : Module_List->ModuleClass_List.size();
}

const std::string& TSlot_Def::ModuleListText(size_t k) const {
  return ModuleIdent ? Module_List->ModuleIdent_List.at(k).DataType : Module_List->ModuleClass_List.at(k).Class_;
}

Status TESI_File::DecodeESI(const fs::path& ESI_File, const fs::path& OriginPath) {
  auto bytes = ReadFileIfExists(ESI_File, kEsiFileLimit);
  if (!bytes) return bytes.status();
  if (!*bytes) return Status::Fail("The ESI file " + PathText(ESI_File) + " does not exist.");
  ESIFileName = PathText(ESI_File.filename());
  return DecodeEtherCATInfoBytes(std::move(**bytes), PathText(ESI_File), OriginPath, EtherCATInfo);
}

Status TESI_File::DecodeESIBytes(std::string bytes, const std::string& fileName, const fs::path& OriginPath) {
  ESIFileName = PathText(PathFromText(fileName).filename());
  return DecodeEtherCATInfoBytes(std::move(bytes), fileName, OriginPath, EtherCATInfo);
}

TDevice* TESI_File::Device() const {
  if (!EtherCATInfo || !EtherCATInfo->Descriptions) return nullptr;
  const auto& devices = EtherCATInfo->Descriptions->Devices;
  if (DeviceIndex < 0 || static_cast<size_t>(DeviceIndex) >= devices.size()) return nullptr;
  return devices[static_cast<size_t>(DeviceIndex)].get();
}

const TDictionary* TESI_File::Dictionary() const {
  const TDevice* device = Device();
  if (!device || device->Profile_List.empty()) return nullptr;
  return &device->Profile_List.front().Dictionary;
}

ModuleLookup::ModuleLookup(const TESI_File& slave) {
  if (!slave.EtherCATInfo || !slave.EtherCATInfo->Descriptions) return;
  const auto& modules = slave.EtherCATInfo->Descriptions->Modules;
  byIdent_.reserve(modules.size());
  // emplace keeps the first module of an identifier, as GetModuleByModuleIdent does.
  for (const auto& m : modules) byIdent_.emplace(m->ModuleType.ModuleIdent, m.get());
}

TModule* ModuleLookup::Find(std::string_view ident) const {
  const auto it = byIdent_.find(ident);
  return it == byIdent_.end() ? nullptr : it->second;
}

TModule* TESI_File::GetModuleByName(const std::string& Name, bool ModIdent) const {
  if (!EtherCATInfo || !EtherCATInfo->Descriptions) return nullptr;
  for (const auto& m : EtherCATInfo->Descriptions->Modules) {
    if ((ModIdent ? m->ModuleType.ModuleIdent : m->ModuleType.ModuleClass) == Name) return m.get();
  }
  return nullptr;
}

TModule* TESI_File::GetModuleByModuleIdent(const std::string& ModuleIdent) const {
  return GetModuleByName(ModuleIdent, true);
}

bool TESI_File::Prepare_Slots() {
  const TDevice* device = Device();
  if (!device) return false;
  const TSlots& S = device->Slots;
  SlotPdoIncrement = NumberText(S.SlotPdoIncrement, -1);
  SlotIndexIncrement = NumberText(S.SlotIndexIncrement, -1);
  const ModuleLookup modules(*this);
  size_t instances = 0;
  for (const TSlot& s : S.Slot_List) {
    const int min = IntegerText(s.MinInstances, 0);
    // A negative count means no instance; the total stays within the bound on derived records.
    const int max = static_cast<int>(
        std::min<int64_t>(std::max(IntegerText(s.MaxInstances, 0), 0), kMaxDerivedRecords - instances));
    instances += static_cast<size_t>(max);

    TSlot_Def def;
    def.MinInstances = min;
    def.MaxInstances = max;
    def.SlotPdoIncrement = NumberText(s.SlotPdoIncrement, -1);
    def.SlotIndexIncrement = NumberText(s.SlotIndexIncrement, -1);
    std::string d;
    if (!s.ModuleIdent_List.empty()) {
      def.ModuleIdent = true;
      def.Module_List = &s;
      for (const TModuleIdent& mi : s.ModuleIdent_List) {
        if (mi.Default_ == "1") d = mi.DataType;
      }
    } else if (!s.ModuleClass_List.empty()) {
      def.ModuleIdent = false;
      def.Module_List = &s;
    }
    const TModule* m = d.empty() ? nullptr : modules.Find(d);
    def.Select_Module.resize(static_cast<size_t>(max));
    for (int i = 0; i < max; ++i) {
      TModuleForSlot& inst = def.Select_Module[static_cast<size_t>(i)];
      inst.ModuleName = max == 1 ? s.Name : s.Name + "_" + std::to_string(i);
      inst.ModuleIdent = d;
      if (m) {
        inst.ModuleClass = m->ModuleType.ModuleClass;
        inst.Name = m->Name;
      }
    }
    Slots_List.push_back(std::move(def));
  }
  return true;
}

bool TESI_File::Prepare_COE_Objects() {
  const TDictionary* dictionary = Dictionary();
  if (!dictionary) return false;
  Expansion x(*dictionary);
  static const std::string kZero = "0";
  for (const TDicObject& o : dictionary->Objects_List) {
    if (const TDicDataType* t = x.types.Find(o.Type_)) {
      ExpandDataType(x, *t, o.Index_, kZero, o.Name, o.BitSize, kZero, o.Flags.Access, 0);
    }
  }
  return true;
}

bool TESI_File::Prepare_COE_Objects_DataType(const TProfile& app_Profile, const TDicDataType& app_DataType,
                                             const std::string& Index_, const std::string& SubIndex,
                                             const std::string& Name, const std::string& BitSize,
                                             const std::string& BitOffset, const std::string& Access) {
  Expansion x(app_Profile.Dictionary);
  ExpandDataType(x, app_DataType, Index_, SubIndex, Name, BitSize, BitOffset, Access, 0);
  return true;
}

void TESI_File::ExpandDataType(Expansion& x, const TDicDataType& t, const std::string& Index_,
                               const std::string& SubIndex, const std::string& Name, const std::string& BitSize,
                               const std::string& BitOffset, const std::string& Access, int depth) {
  // A type whose sub-items lead back to itself would expand without end.
  if (depth > kMaxTypeExpansionDepth || !x.Spend()) return;
  auto full = [this] { return COE_Objects_List.size() >= kMaxDerivedRecords; };
  if (full()) return;

  if (!t.ArrayInfoList.empty()) {
    const TDicDataType* b = x.types.Find(t.BaseType);
    if (!b) return;
    int64_t off = IntegerText(BitOffset, 0);
    const int64_t step = IntegerText(b->BitSize, 8);
    int64_t sub = IntegerText(t.ArrayInfoList.front().LBound, 0);
    const int64_t n = IntegerText(t.ArrayInfoList.front().Elements, 0);
    for (int64_t k = 0; k < n && !full() && x.Spend(); ++k, ++sub, off += step) {
      TCOE_Object& o = COE_Objects_List.emplace_back();
      o.Index_ = Index_;
      o.SubIndex = std::to_string(sub);
      o.Name = Name;
      o.Type_ = t.BaseType;
      o.BitLength = b->BitSize;
      o.BitOffset = std::to_string(off);
      o.Access = Access;
    }
    return;
  }
  if (!t.SubItemList.empty()) {
    for (const TSubItem& si : t.SubItemList) {
      if (const TDicDataType* st = x.types.Find(si.SIType)) {
        ExpandDataType(x, *st, Index_, si.SubIdx, si.Name, si.BitSize, si.BitOffs, si.Flags.Access, depth + 1);
      }
    }
    return;
  }
  TCOE_Object& o = COE_Objects_List.emplace_back();
  o.Index_ = Index_;
  o.Name = Name;
  o.BitOffset = BitOffset;
  o.Access = Access;
  if (!t.EnumInfoList.empty()) {
    o.SubIndex = SubIndex;
    o.Type_ = t.BaseType;
    o.BitLength = t.BitSize;
  } else {
    o.SubIndex = SubIndex.empty() ? "0" : SubIndex;
    o.Type_ = t.Name;
    o.BitLength = t.BitSize.empty() ? BitSize : t.BitSize;
  }
}

bool TESI_File::Clear_Init_Command() {
  Init_Command_List.clear();
  return true;
}

bool TESI_File::Prepare_Init_Command() {
  Clear_Init_Command();
  const TDevice* device = Device();
  if (!device) return true;
  const ModuleLookup modules(*this);
  // k counts the module commands produced so far, over all slots, not the instances.
  int64_t k = 0;
  for (const TSlot_Def& s : Slots_List) {
    for (const TModuleForSlot& inst : s.Select_Module) {
      if (inst.ModuleIdent.empty()) continue;
      const TModule* m = modules.Find(inst.ModuleIdent);
      if (!m || !m->Mailbox || !m->Mailbox->CoE) continue;
      for (const TInitCmd& c : m->Mailbox->CoE->InitCmdList) {
        if (Init_Command_List.size() >= kMaxDerivedRecords) break;
        const int64_t inc = (SlotIndexIncrement > 0 ? SlotIndexIncrement * k : 0) +
                            (s.SlotIndexIncrement > 0 ? s.SlotIndexIncrement * k : 0);
        Init_Command_List.push_back(
            TInitCmdDef{IndexText(static_cast<uint32_t>(NumberText(c.Index_, 0) + inc)), c.SubIndex, c.Data});
        ++k;
      }
    }
  }
  if (device->Mailbox.CoE) {
    for (const TInitCmd& c : device->Mailbox.CoE->InitCmdList) {
      Init_Command_List.push_back(
          TInitCmdDef{IndexText(static_cast<uint32_t>(NumberText(c.Index_, 0))), c.SubIndex, c.Data});
    }
  }
  return true;
}

int TESI_File::Get_InstanceSlot_Number() const {
  int n = 0;
  for (const TSlot_Def& s : Slots_List) n += std::max(s.MaxInstances, 0);
  return n;
}

int TESI_File::Get_Slot_by_Instance_Index(int InstanceIndex, int& Instance) const {
  int r = 0;
  for (size_t i = 0; i < Slots_List.size(); ++i) {
    const int max = std::max(Slots_List[i].MaxInstances, 0);
    if (r <= InstanceIndex && InstanceIndex < r + max) {
      Instance = InstanceIndex - r;
      return static_cast<int>(i);
    }
    r += max;
  }
  Instance = 0;
  return -1;
}

void TESI_File::ClearPrepared() {
  // The candidates are about to go: no PDO may keep a reference to one.
  if (EtherCATInfo && EtherCATInfo->Descriptions) {
    for (const auto& device : EtherCATInfo->Descriptions->Devices) {
      if (!device) continue;
      for (auto& p : device->TxPdo_List) {
        p->List_AddPDO.clear();
        p->List_AppAddPDO.clear();
      }
      for (auto& p : device->RxPdo_List) {
        p->List_AddPDO.clear();
        p->List_AppAddPDO.clear();
      }
    }
  }
  Slots_List.clear();
  COE_Objects_List.clear();
  Init_Command_List.clear();
  PD_In_List.clear();
  PD_Out_List.clear();
  PD_In_Slot_List.clear();
  PD_Out_Slot_List.clear();
  List_In_Elemnts_PDO.clear();
  List_Out_Elemnts_PDO.clear();
}

bool TESI_File::PrepareDevice() {
  Prepare_Slots();
  Prepare_ProcessDataLists();
  Prepare_COE_Objects();
  Prepare_Init_Command();
  return true;
}

}  // namespace swt
