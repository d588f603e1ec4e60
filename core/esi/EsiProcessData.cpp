// The configured slave's process data (device and slot PDOs), PDO candidates and mapping state.

#include <algorithm>
#include <cstdint>

#include "esi/EsiFile.h"
#include "text/TextRules.h"

namespace swt {

namespace {

// Increments below 1, including the unset -1, add nothing to a shift.
int64_t Positive(int increment) { return increment > 0 ? increment : 0; }

// Reads the index with NumberText, adds `shift` and writes it back with IndexText; the cast to
// uint32_t makes the sum wrap modulo 2^32.
std::string ShiftedIndex(const std::string& origIndex, int64_t shift) {
  return IndexText(static_cast<uint32_t>(NumberText(origIndex, 0) + shift));
}

// Index and OrigIndex start equal; shifting recomputes Index from OrigIndex, so repeated shifts
// never add up. Position, StartBit and Mnemonic stay empty.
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
  // Flag texts, read with false as the fallback, become 1 or 0.
  auto r = std::make_unique<TPD_Def>();
  r->Fixed = FlagText(pdo.Fixed, false) ? 1 : 0;
  r->Mandatory = FlagText(pdo.Mandatory, false) ? 1 : 0;
  r->OrigIndex = pdo.Index_;
  r->Index = pdo.Index_;
  r->Name = pdo.Name;
  return r;
}

// Copies every ESI entry; RebuildDeviceList starts from DeviceRecordHead instead, so that it can
// honour the mapping.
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
  // A shift of 0 here; ShiftSlotList later sets the slot offset, computed from OrigIndex.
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
  // PDOs of another sync manager or without entries are skipped; the first one that would push
  // `entries` past kMaxDerivedRecords ends the loop, dropping the module's later PDOs too.
  for (const Pdo& p : pdos) {
    if (p.Sm != sm || p.EntryList.empty()) continue;
    if (entries + p.EntryList.size() > kMaxDerivedRecords) break;
    entries += p.EntryList.size();
    auto record = ModuleRecord(p, slot, instance);
    // A valid `at` is advanced after each insert, which keeps ESI order: three PDOs inserted at 2
    // land at 2, 3 and 4.
    if (at < 0 || static_cast<size_t>(at) > list.size()) {
      list.push_back(std::move(record));
    } else {
      list.insert(list.begin() + at, std::move(record));
      ++at;
    }
  }
}

}  // namespace

namespace {

// Unselected states, one false Removed flag per ESI entry, nothing added.
template <class Pdo>
std::vector<TPdoMapState> MappingShape(const std::vector<std::unique_ptr<Pdo>>& pdos) {
  std::vector<TPdoMapState> states(pdos.size());
  for (size_t k = 0; k < pdos.size(); ++k) states[k].Removed.assign(pdos[k]->EntryList.size(), false);
  return states;
}

}  // namespace

// Without a device it returns false; otherwise it appends to the four lists without clearing them.
bool TESI_File::Prepare_ProcessDataLists() {
  const TDevice* device = Device();
  if (!device) return false;
  PDO_Mapping = EmptyMapping();
  for (size_t k = 0; k < device->TxPdo_List.size(); ++k) {
    const TTxPdo& p = *device->TxPdo_List[k];
    // Only PDOs with entries on sync manager 3 (Tx) or 2 (Rx) are taken and selected, so the
    // initial mapping selects exactly the PDOs in PD_In_List and PD_Out_List.
    if (p.Sm != "3" || p.EntryList.empty()) continue;
    PD_In_List.push_back(DeviceRecord(p));
    PDO_Mapping.Tx[k].PDO_Map_Select = true;
  }
  for (size_t k = 0; k < device->RxPdo_List.size(); ++k) {
    const TRxPdo& p = *device->RxPdo_List[k];
    if (p.Sm != "2" || p.EntryList.empty()) continue;
    PD_Out_List.push_back(DeviceRecord(p));
    PDO_Mapping.Rx[k].PDO_Map_Select = true;
  }

  const ModuleLookup modules(*this);
  // Counts start from the slot lists' current entries, so the bound covers whole lists, not one
  // module.
  size_t entriesIn = EntryCount(PD_In_Slot_List), entriesOut = EntryCount(PD_Out_Slot_List);
  for (size_t s = 0; s < Slots_List.size(); ++s) {
    const auto& instances = Slots_List[s].Select_Module;
    for (size_t i = 0; i < instances.size(); ++i) {
      // Instances with no module chosen, or with an identifier that names no module, get no
      // records.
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

  // The candidates come with the shared lists of the device.
  DeviceLists();
  // Reached only when a device exists; the early false return leaves this flag as it was.
  candidatesReady_ = true;
  return true;
}

// Counts entries, not PDOs.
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

// Assumes ordering by slot, then instance; returns the first record of a later slot or a later
// instance, or -1, which InsertModulePdos treats as append. Records (0,0), (0,1), (1,0) give 2 for
// slot 0, instance 1.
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

// An unknown module changes nothing and returns false; indexes are not reshifted until
// CalcNewIndex runs.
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

// Returns true even when no record matched.
bool TESI_File::Delete_PD_Slot(int SlotNum, int InstanceNum) {
  auto of = [&](const std::unique_ptr<TPD_Def>& r) { return r->Slot_No == SlotNum && r->Slot_InstanceNo == InstanceNum; };
  PD_In_Slot_List.erase(std::remove_if(PD_In_Slot_List.begin(), PD_In_Slot_List.end(), of), PD_In_Slot_List.end());
  PD_Out_Slot_List.erase(std::remove_if(PD_Out_Slot_List.begin(), PD_Out_Slot_List.end(), of), PD_Out_Slot_List.end());
  return true;
}

// Steps add the slave's increment and the record's slot's increment; a Slot_No outside Slots_List
// adds only the slave's. Example: a PDO step of 1 at position 2 turns OrigIndex 0x1A00 into
// 0x1A02; an index step of 16 after two records with entries turns 0x6000 into 0x6020.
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

// Each list shifts by positions within itself alone.
void TESI_File::CalcNewIndex() {
  ShiftSlotList(PD_In_Slot_List);
  ShiftSlotList(PD_Out_Slot_List);
}

// Only the device lists are cleared; the slot lists are kept.
void TESI_File::Delete_List_PDO_In() { PD_In_List.clear(); }
void TESI_File::Delete_List_PDO_Out() { PD_Out_List.clear(); }

namespace {

// Selected PDOs come in ESI order: entries without a set Removed flag, then candidates in
// List_AddPDO order, with out-of-range positions skipped and repeated positions added again.
// Records are appended, so the caller clears `list` first.
template <class Pdo>
void RebuildDeviceList(const std::vector<std::unique_ptr<Pdo>>& pdos, const std::vector<TPdoMapState>& states,
                       const std::vector<TPDOMapVar>& candidates, std::vector<std::unique_ptr<TPD_Def>>& list) {
  for (size_t k = 0; k < pdos.size() && k < states.size(); ++k) {
    const Pdo& p = *pdos[k];
    const TPdoMapState& state = states[k];
    if (!state.PDO_Map_Select) continue;
    auto r = DeviceRecordHead(p);
    for (size_t j = 0; j < p.EntryList.size(); ++j) {
      if (j >= state.Removed.size() || !state.Removed[j]) r->Entry_List.push_back(EntryRecord(p.EntryList[j]));
    }
    for (const int at : state.List_AddPDO) {
      if (at < 0 || static_cast<size_t>(at) >= candidates.size()) continue;
      const TPDOMapVar& c = candidates[static_cast<size_t>(at)];
      // A candidate entry keeps the candidate's index in both Index and OrigIndex; CalcNewIndex
      // touches only the slot lists.
      TPD_Entry_Def entry;
      entry.OrigIndex = c.Index_;
      entry.Index = c.Index_;
      entry.SubIndex = c.SubIndex;
      entry.Name = c.Name;
      entry.Datatype = c.DataType;
      entry.Bit_Len = c.BitSize;
      r->Entry_List.push_back(std::move(entry));
    }
    list.push_back(std::move(r));
  }
}

// `states` shaped like `shape` (one state per PDO, one Removed flag per entry); candidate
// positions outside `candidates` dropped.
void FitStates(std::vector<TPdoMapState>& states, const std::vector<TPdoMapState>& shape, size_t candidates) {
  // Extra states are dropped, missing ones are added unselected, and Removed is cut or padded with
  // false; 5 states for a device with 3 TxPDOs keep the first 3.
  states.resize(shape.size());
  for (size_t k = 0; k < shape.size(); ++k) {
    states[k].Removed.resize(shape[k].Removed.size(), false);
    auto& added = states[k].List_AddPDO;
    added.erase(std::remove_if(added.begin(), added.end(),
                               [&](int at) { return at < 0 || static_cast<size_t>(at) >= candidates; }),
                added.end());
  }
}

}  // namespace

// Uses the committed PDO_Mapping with the input candidates; without a device nothing is added.
void TESI_File::Create_List_PDO_In() {
  if (const TDevice* device = Device()) {
    RebuildDeviceList(device->TxPdo_List, PDO_Mapping.Tx, List_In_Elemnts_PDO(), PD_In_List);
  }
}

void TESI_File::Create_List_PDO_Out() {
  if (const TDevice* device = Device()) {
    RebuildDeviceList(device->RxPdo_List, PDO_Mapping.Rx, List_Out_Elemnts_PDO(), PD_Out_List);
  }
}

// Without a device, both directions are empty.
TPdoMapping TESI_File::EmptyMapping() const {
  TPdoMapping m;
  if (const TDevice* device = Device()) {
    m.Tx = MappingShape(device->TxPdo_List);
    m.Rx = MappingShape(device->RxPdo_List);
  }
  return m;
}

// Fitting before comparing makes a mapping that differs only outside the device's shape, or only
// in invalid candidate positions, count as unchanged, so nothing is rebuilt. Each device list is
// cleared before its rebuild, since Create appends; the slot lists stay as they are.
bool TESI_File::Apply_PDO_Mapping(TPdoMapping mapping) {
  const TPdoMapping shape = EmptyMapping();
  FitStates(mapping.Tx, shape.Tx, List_In_Elemnts_PDO().size());
  FitStates(mapping.Rx, shape.Rx, List_Out_Elemnts_PDO().size());
  if (mapping == PDO_Mapping) return false;
  PDO_Mapping = std::move(mapping);
  Delete_List_PDO_In();
  Create_List_PDO_In();
  Delete_List_PDO_Out();
  Create_List_PDO_Out();
  return true;
}

}  // namespace swt
