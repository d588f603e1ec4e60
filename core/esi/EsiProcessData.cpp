// The configured slave's process data (device and slot PDOs), PDO candidates and mapping state.

#include <algorithm>
#include <cstdint>

#include "esi/EsiFile.h"
#include "text/TextRules.h"

namespace swt {

namespace {

int64_t Positive(int increment) { return increment > 0 ? increment : 0; }

std::string ShiftedIndex(const std::string& origIndex, int64_t shift) {
  return IndexText(static_cast<uint32_t>(NumberText(origIndex, 0) + shift));
}

TPD_Entry_Def EntryRecord(const TEntry& e) {
  TPD_Entry_Def r;
  r.OrigIndex = e.Index_;
  r.Index = e.Index_;
  r.SubIndex = e.SubIndex;
  r.Name = e.Name;
  r.Datatype = e.DataType.DataType;
  r.Bit_Len = e.BitLen;
  return r;
}

// A device PDO's record without its entries.
template <class Pdo>
std::unique_ptr<TPD_Def> DeviceRecordHead(const Pdo& pdo) {
  auto r = std::make_unique<TPD_Def>();
  r->Fixed = FlagText(pdo.Fixed, false) ? 1 : 0;
  r->Mandatory = FlagText(pdo.Mandatory, false) ? 1 : 0;
  r->OrigIndex = pdo.Index_;
  r->Index = pdo.Index_;
  r->Name = pdo.Name;
  return r;
}

template <class Pdo>
std::unique_ptr<TPD_Def> DeviceRecord(const Pdo& pdo) {
  auto r = DeviceRecordHead(pdo);
  r->Entry_List.reserve(pdo.EntryList.size());
  for (const TEntry& e : pdo.EntryList) r->Entry_List.push_back(EntryRecord(e));
  return r;
}

// A module PDO's record for a slot instance; its indexes are the PDO's own until the slot shift
// is applied.
template <class Pdo>
std::unique_ptr<TPD_Def> ModuleRecord(const Pdo& pdo, int slot, int instance) {
  auto r = std::make_unique<TPD_Def>();
  r->Is_Slot = true;
  r->Slot_No = slot;
  r->Slot_InstanceNo = instance;
  r->Fixed = FlagText(pdo.Fixed, false) ? 1 : 0;
  r->Mandatory = FlagText(pdo.Mandatory, false) ? 1 : 0;
  r->OrigIndex = pdo.Index_;
  r->Index = ShiftedIndex(pdo.Index_, 0);
  r->Name = pdo.Name;
  r->Entry_List.reserve(pdo.EntryList.size());
  for (const TEntry& e : pdo.EntryList) {
    TPD_Entry_Def entry = EntryRecord(e);
    entry.Index = ShiftedIndex(e.Index_, 0);
    r->Entry_List.push_back(std::move(entry));
  }
  return r;
}

size_t EntryCount(const std::vector<std::unique_ptr<TPD_Def>>& list) {
  size_t n = 0;
  for (const auto& r : list) n += r->Entry_List.size();
  return n;
}

// The records of a module's PDOs in one direction go into a slot list, at `at` (append when -1).
// The entries of a slot list, counted in `entries`, stay within the bound on derived records.
template <class Pdo>
void InsertModulePdos(const std::vector<Pdo>& pdos, const char* sm, int slot, int instance,
                      std::vector<std::unique_ptr<TPD_Def>>& list, int at, size_t& entries) {
  for (const Pdo& p : pdos) {
    if (p.Sm != sm || p.EntryList.empty()) continue;
    if (entries + p.EntryList.size() > kMaxDerivedRecords) break;
    entries += p.EntryList.size();
    auto record = ModuleRecord(p, slot, instance);
    if (at < 0 || static_cast<size_t>(at) > list.size()) {
      list.push_back(std::move(record));
    } else {
      list.insert(list.begin() + at, std::move(record));
      ++at;
    }
  }
}

bool HasLetter(const std::string& flags, char upper) {
  for (char c : flags) {
    if (c == upper || c == upper + ('a' - 'A')) return true;
  }
  return false;
}

}  // namespace

bool TESI_File::Prepare_ProcessDataLists() {
  TDevice* device = Device();
  if (!device) return false;
  for (auto& p : device->TxPdo_List) {
    if (p->Sm != "3" || p->EntryList.empty()) continue;
    PD_In_List.push_back(DeviceRecord(*p));
    p->PDO_Map_Select = true;
  }
  for (auto& p : device->RxPdo_List) {
    if (p->Sm != "2" || p->EntryList.empty()) continue;
    PD_Out_List.push_back(DeviceRecord(*p));
    p->PDO_Map_Select = true;
  }

  const ModuleLookup modules(*this);
  size_t entriesIn = EntryCount(PD_In_Slot_List), entriesOut = EntryCount(PD_Out_Slot_List);
  for (size_t s = 0; s < Slots_List.size(); ++s) {
    const auto& instances = Slots_List[s].Select_Module;
    for (size_t i = 0; i < instances.size(); ++i) {
      if (instances[i].ModuleIdent.empty()) continue;
      const TModule* m = modules.Find(instances[i].ModuleIdent);
      if (!m) continue;
      const int slot = static_cast<int>(s), instance = static_cast<int>(i);
      InsertModulePdos(m->ModuleTxPdo_List, "3", slot, instance, PD_In_Slot_List, -1, entriesIn);
      InsertModulePdos(m->ModuleRxPdo_List, "2", slot, instance, PD_Out_Slot_List, -1, entriesOut);
    }
  }
  // Records only ever appended here, so shifting the whole lists gives each the shift of the
  // position at which it was appended.
  CalcNewIndex();

  if (const TDictionary* dictionary = Dictionary()) {
    Expansion x(*dictionary);
    static const std::string kZero = "0";
    for (const TDicObject& o : dictionary->Objects_List) {
      AddCandidates(x, o.Name, o.Index_, kZero, o.Type_, o.BitSize, o.Flags.PdoMapping, 0);
    }
  }
  return true;
}

void TESI_File::SalvaListePDOMapping(const std::string& Name, const std::string& Index, const std::string& SubInd,
                                     const std::string& DataType, const std::string& BitSize,
                                     const std::string& FlagPDO) {
  const TDictionary* dictionary = Dictionary();
  static const TDictionary kEmpty;
  Expansion x(dictionary ? *dictionary : kEmpty);
  AddCandidates(x, Name, Index, SubInd, DataType, BitSize, FlagPDO, 0);
}

void TESI_File::AddCandidates(Expansion& x, const std::string& Name, const std::string& Index,
                              const std::string& SubInd, const std::string& DataType, const std::string& BitSize,
                              const std::string& FlagPDO, int depth) {
  // A record whose sub-items lead back to itself would recurse without end.
  if (depth > kMaxTypeExpansionDepth || !x.Spend()) return;
  const bool T = HasLetter(FlagPDO, 'T');
  const bool R = HasLetter(FlagPDO, 'R');
  auto add = [&](std::vector<std::unique_ptr<TPDOMapVar>>& list, const std::string& name, const std::string& sub,
                 const std::string& type, const std::string& bits) {
    if (list.size() < kMaxDerivedRecords) list.push_back(std::make_unique<TPDOMapVar>(TPDOMapVar{name, Index, sub, type, bits}));
  };

  const TDicDataType* t = x.types.Find(DataType);
  if (!t || (t->BaseType.empty() && t->SubItemList.empty() && t->ArrayInfoList.empty() && t->EnumInfoList.empty())) {
    const std::string& bits = t ? t->BitSize : BitSize;
    if (T) add(List_In_Elemnts_PDO, Name, SubInd, DataType, bits);
    if (R) add(List_Out_Elemnts_PDO, Name, SubInd, DataType, bits);
    return;
  }
  if (!t->SubItemList.empty()) {
    for (const TSubItem& si : t->SubItemList) {
      AddCandidates(x, si.Name.empty() ? Name : Name + "\\" + si.Name, Index, si.SubIdx.empty() ? SubInd : si.SubIdx,
                    si.SIType, si.BitSize, si.Flags.PdoMapping.empty() ? FlagPDO : si.Flags.PdoMapping, depth + 1);
    }
    return;
  }
  if (!t->ArrayInfoList.empty() && (T || R)) {
    const TDicDataType* b = x.types.Find(t->BaseType);
    if (!b) return;
    const int64_t lb = IntegerText(t->ArrayInfoList.front().LBound, 0);
    const int64_t n = IntegerText(t->ArrayInfoList.front().Elements, 0);
    auto room = [&] {
      return (T && List_In_Elemnts_PDO.size() < kMaxDerivedRecords) ||
             (R && List_Out_Elemnts_PDO.size() < kMaxDerivedRecords);
    };
    for (int64_t k = 0; k < n && room() && x.Spend(); ++k) {
      const std::string c = std::to_string(lb + k);
      const std::string name = Name + "_" + c;
      if (T) add(List_In_Elemnts_PDO, name, c, t->BaseType, b->BitSize);
      if (R) add(List_Out_Elemnts_PDO, name, c, t->BaseType, b->BitSize);
    }
  }
}

int TESI_File::GetPDInputEntryNum(bool WithSlots) const {
  size_t n = EntryCount(PD_In_List);
  if (WithSlots) n += EntryCount(PD_In_Slot_List);
  return static_cast<int>(n);
}

int TESI_File::GetPDOutputEntryNum(bool WithSlots) const {
  size_t n = EntryCount(PD_Out_List);
  if (WithSlots) n += EntryCount(PD_Out_Slot_List);
  return static_cast<int>(n);
}

namespace {

int FirstAfter(const std::vector<std::unique_ptr<TPD_Def>>& list, int SlotNum, int InstanceNum) {
  for (size_t i = 0; i < list.size(); ++i) {
    const TPD_Def& r = *list[i];
    if (r.Slot_No > SlotNum || (r.Slot_No == SlotNum && r.Slot_InstanceNo > InstanceNum)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

void TESI_File::GetStartIndexSlotPD(int SlotNum, int InstanceNum, int& IndIn, int& IndOut) const {
  IndIn = FirstAfter(PD_In_Slot_List, SlotNum, InstanceNum);
  IndOut = FirstAfter(PD_Out_Slot_List, SlotNum, InstanceNum);
}

bool TESI_File::Add_PD_Slot(int SlotNum, int InstanceNum, const std::string& NameModule) {
  int IndIn = -1, IndOut = -1;
  GetStartIndexSlotPD(SlotNum, InstanceNum, IndIn, IndOut);
  const TModule* m = GetModuleByModuleIdent(NameModule);
  if (!m) return false;
  size_t entriesIn = EntryCount(PD_In_Slot_List), entriesOut = EntryCount(PD_Out_Slot_List);
  InsertModulePdos(m->ModuleTxPdo_List, "3", SlotNum, InstanceNum, PD_In_Slot_List, IndIn, entriesIn);
  InsertModulePdos(m->ModuleRxPdo_List, "2", SlotNum, InstanceNum, PD_Out_Slot_List, IndOut, entriesOut);
  return true;
}

bool TESI_File::Delete_PD_Slot(int SlotNum, int InstanceNum) {
  auto of = [&](const std::unique_ptr<TPD_Def>& r) { return r->Slot_No == SlotNum && r->Slot_InstanceNo == InstanceNum; };
  PD_In_Slot_List.erase(std::remove_if(PD_In_Slot_List.begin(), PD_In_Slot_List.end(), of), PD_In_Slot_List.end());
  PD_Out_Slot_List.erase(std::remove_if(PD_Out_Slot_List.begin(), PD_Out_Slot_List.end(), of), PD_Out_Slot_List.end());
  return true;
}

void TESI_File::ShiftSlotList(std::vector<std::unique_ptr<TPD_Def>>& list) const {
  // The multiplier is the record's position in its list, not its slot number; entries shift by
  // the records before them that have entries.
  int64_t withEntries = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    TPD_Def& r = *list[i];
    const TSlot_Def* s = r.Slot_No >= 0 && static_cast<size_t>(r.Slot_No) < Slots_List.size()
                             ? &Slots_List[static_cast<size_t>(r.Slot_No)]
                             : nullptr;
    const int64_t pdoStep = Positive(SlotPdoIncrement) + (s ? Positive(s->SlotPdoIncrement) : 0);
    const int64_t indexStep = Positive(SlotIndexIncrement) + (s ? Positive(s->SlotIndexIncrement) : 0);
    r.Index = ShiftedIndex(r.OrigIndex, static_cast<int64_t>(i) * pdoStep);
    for (TPD_Entry_Def& e : r.Entry_List) e.Index = ShiftedIndex(e.OrigIndex, withEntries * indexStep);
    if (!r.Entry_List.empty()) ++withEntries;
  }
}

void TESI_File::CalcNewIndex() {
  ShiftSlotList(PD_In_Slot_List);
  ShiftSlotList(PD_Out_Slot_List);
}

void TESI_File::Delete_List_PDO_In() { PD_In_List.clear(); }
void TESI_File::Delete_List_PDO_Out() { PD_Out_List.clear(); }

namespace {

template <class Pdo>
void RebuildDeviceList(const std::vector<std::unique_ptr<Pdo>>& pdos, std::vector<std::unique_ptr<TPD_Def>>& list) {
  for (const auto& p : pdos) {
    if (!p->PDO_Map_Select) continue;
    auto r = DeviceRecordHead(*p);
    for (const TEntry& e : p->EntryList) {
      if (!e.Removed) r->Entry_List.push_back(EntryRecord(e));
    }
    for (const TPDOMapVar* c : p->List_AddPDO) {
      TPD_Entry_Def entry;
      entry.OrigIndex = c->Index_;
      entry.Index = c->Index_;
      entry.SubIndex = c->SubIndex;
      entry.Name = c->Name;
      entry.Datatype = c->DataType;
      entry.Bit_Len = c->BitSize;
      r->Entry_List.push_back(std::move(entry));
    }
    list.push_back(std::move(r));
  }
}

}  // namespace

void TESI_File::Create_List_PDO_In() {
  if (const TDevice* device = Device()) RebuildDeviceList(device->TxPdo_List, PD_In_List);
}

void TESI_File::Create_List_PDO_Out() {
  if (const TDevice* device = Device()) RebuildDeviceList(device->RxPdo_List, PD_Out_List);
}

}  // namespace swt
