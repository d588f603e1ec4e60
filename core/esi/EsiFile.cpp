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

// Counts the entries of whichever list Prepare_Slots chose for the slot: the ModuleIdent list when
// ModuleIdent is set, otherwise the ModuleClass list. It is zero when Module_List is null, which
// happens when the slot named neither.
size_t TSlot_Def::ModuleListCount() const {
  if (!Module_List) return 0;
  return ModuleIdent ? Module_List->ModuleIdent_List.size() : Module_List->ModuleClass_List.size();
}

// Returns entry k of the same list: the DataType of an ident or the Class_ of a class. at() throws
// std::out_of_range for k at or past the end, and Module_List must be non-null, so check
// ModuleListCount first.
const std::string& TSlot_Def::ModuleListText(size_t k) const {
  return ModuleIdent ? Module_List->ModuleIdent_List.at(k).DataType : Module_List->ModuleClass_List.at(k).Class_;
}

// True only when all four flags are false and all seven texts are empty. SetSettings uses this to
// drop entries instead of storing default settings.
bool TCoESettings::IsDefault() const {
  return !Enable && !OnChangeWrite && !OnCMDWrite && !OnTimerWrite && PositionRead.empty() && BitAddressRead.empty() &&
         TimeRead.empty() && PositionWrite.empty() && BitAddressWrite.empty() && TimeWrite.empty() && Mnemonic.empty();
}

bool TCoESettings::operator==(const TCoESettings& o) const {
  return Enable == o.Enable && PositionRead == o.PositionRead && BitAddressRead == o.BitAddressRead &&
         TimeRead == o.TimeRead && PositionWrite == o.PositionWrite && BitAddressWrite == o.BitAddressWrite &&
         OnChangeWrite == o.OnChangeWrite && OnCMDWrite == o.OnCMDWrite && OnTimerWrite == o.OnTimerWrite &&
         TimeWrite == o.TimeWrite && Mnemonic == o.Mnemonic;
}

// Builds a standalone object from the description Describe gives for i and the settings stored for
// i. Each field of the view is copied into o before scratch, which Describe is given to fill, goes
// out of scope.
TCOE_Object TCOE_ObjectList::operator[](size_t i) const {
  TCoEScratch scratch;
  const TCoEObjectView v = Describe(i, scratch);
  TCOE_Object o;
  static_cast<TCoESettings&>(o) = Settings(i);
  o.Index_ = v.Index_;
  o.SubIndex = v.SubIndex;
  o.Name = v.Name;
  o.Type_ = v.Type_;
  o.BitLength = v.BitLength;
  o.BitOffset = v.BitOffset;
  o.Access = v.Access;
  return o;
}

// Indices without an entry share one static default-constructed settings object. This lets the map
// hold only non-default settings.
const TCoESettings& TCOE_ObjectList::Settings(size_t i) const {
  static const TCoESettings defaults;
  const auto it = settings_.find(i);
  return it == settings_.end() ? defaults : it->second;
}

// Indices at or past size() are ignored. Default settings erase any entry for i. Other settings
// are stored using lower_bound(i), the place where i is or would go, as the insertion hint.
void TCOE_ObjectList::SetSettings(size_t i, TCoESettings settings) {
  if (i >= size()) return;
  if (settings.IsDefault()) {
    settings_.erase(i);
  } else {
    settings_.insert_or_assign(settings_.lower_bound(i), i, std::move(settings));
  }
}

// Settings are keyed by position in the previous lists, so they are all dropped along with those
// lists.
void TCOE_ObjectList::Reset(std::shared_ptr<const TDeviceLists> lists) {
  lists_ = std::move(lists);
  settings_.clear();
}

// Counts the PDOs not marked removed plus the added ones. For example, Removed {false, true,
// false} with two added PDOs gives 2 + 2 = 4.
int TPdoMapState::GetPDOCount() const {
  int n = 0;
  for (bool removed : Removed) n += removed ? 0 : 1;
  return n + static_cast<int>(List_AddPDO.size());
}

// A read error returns its own status. A missing file fails with its own message. Otherwise the
// bytes are decoded, with the path text as the name used in messages.
Status TESI_File::DecodeESI(const fs::path& ESI_File, const fs::path& OriginPath) {
  auto bytes = ReadFileIfExists(ESI_File, kEsiFileLimit);
  if (!bytes) return bytes.status();
  if (!*bytes) return Status::Fail("The ESI file " + PathText(ESI_File) + " does not exist.");
  return DecodeESIBytes(std::move(**bytes), PathText(ESI_File), OriginPath);
}

// ESIFileName keeps only the last path component. The root is stored even when decoding fails,
// since it then holds whatever was decoded. lists_ is dropped because it was derived from the
// previous root.
Status TESI_File::DecodeESIBytes(std::string bytes, const std::string& fileName, const fs::path& OriginPath) {
  ESIFileName = PathText(PathFromText(fileName).filename());
  std::unique_ptr<TEtherCATInfo> info;
  const Status st = DecodeEtherCATInfoBytes(std::move(bytes), fileName, OriginPath, info);
  EtherCATInfo = std::move(info);
  lists_.reset();
  return st;
}

// Adopts a root that is already decoded, possibly shared with other slaves, without parsing. The
// derived lists are dropped for the same reason as in DecodeESIBytes.
void TESI_File::UseDecodedFile(std::shared_ptr<const TEtherCATInfo> info, const std::string& fileName) {
  ESIFileName = fileName;
  EtherCATInfo = std::move(info);
  lists_.reset();
}

// Lists are taken only if they were built from this root and this DeviceIndex. Otherwise they are
// ignored, and DeviceLists builds its own.
void TESI_File::ShareDeviceLists(std::shared_ptr<const TDeviceLists> lists) {
  if (lists && lists->info == EtherCATInfo && lists->deviceIndex == DeviceIndex) lists_ = std::move(lists);
}

// Rebuilds lazily when there are no lists, or when the root pointer or DeviceIndex has changed
// since they were built.
const std::shared_ptr<const TDeviceLists>& TESI_File::DeviceLists() {
  if (!lists_ || lists_->info != EtherCATInfo || lists_->deviceIndex != DeviceIndex) {
    lists_ = BuildDeviceLists(EtherCATInfo, DeviceIndex);
  }
  return lists_;
}

// Returns a static empty vector until candidates are ready and lists exist. Either way the
// returned reference stays valid to hold.
const std::vector<TPDOMapVar>& TESI_File::List_In_Elemnts_PDO() const {
  static const std::vector<TPDOMapVar> none;
  return candidatesReady_ && lists_ ? lists_->candidatesIn : none;
}

const std::vector<TPDOMapVar>& TESI_File::List_Out_Elemnts_PDO() const {
  static const std::vector<TPDOMapVar> none;
  return candidatesReady_ && lists_ ? lists_->candidatesOut : none;
}

// Returns null when there is no root, no Descriptions, or DeviceIndex is out of range, negative
// values included.
const TDevice* TESI_File::Device() const {
  if (!EtherCATInfo || !EtherCATInfo->Descriptions) return nullptr;
  const auto& devices = EtherCATInfo->Descriptions->Devices;
  if (DeviceIndex < 0 || static_cast<size_t>(DeviceIndex) >= devices.size()) return nullptr;
  return devices[static_cast<size_t>(DeviceIndex)].get();
}

// Only the first profile's dictionary is used.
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

const TModule* ModuleLookup::Find(std::string_view ident) const {
  const auto it = byIdent_.find(ident);
  return it == byIdent_.end() ? nullptr : it->second;
}

// Linear search that returns the first module whose ident (or class, when ModIdent is false)
// equals Name.
const TModule* TESI_File::GetModuleByName(const std::string& Name, bool ModIdent) const {
  if (!EtherCATInfo || !EtherCATInfo->Descriptions) return nullptr;
  for (const auto& m : EtherCATInfo->Descriptions->Modules) {
    if ((ModIdent ? m->ModuleType.ModuleIdent : m->ModuleType.ModuleClass) == Name) return m.get();
  }
  return nullptr;
}

const TModule* TESI_File::GetModuleByModuleIdent(const std::string& ModuleIdent) const {
  return GetModuleByName(ModuleIdent, true);
}

// Returns false only when there is no device. Slots are appended to Slots_List, which is not
// cleared here; ClearPrepared empties it.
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
    // Each max is capped at what is left below kMaxDerivedRecords, so instances never exceeds it
    // and the subtraction above stays non-negative. For example, MaxInstances "-3" gives 0.
    instances += static_cast<size_t>(max);

    TSlot_Def def;
    def.MinInstances = min;
    def.MaxInstances = max;
    def.SlotPdoIncrement = NumberText(s.SlotPdoIncrement, -1);
    def.SlotIndexIncrement = NumberText(s.SlotIndexIncrement, -1);
    std::string d;
    // An ident list takes precedence over a class list. A slot with neither list leaves
    // Module_List as TSlot_Def constructs it.
    if (!s.ModuleIdent_List.empty()) {
      def.ModuleIdent = true;
      def.Module_List = &s;
      for (const TModuleIdent& mi : s.ModuleIdent_List) {
        // The last ident marked Default_ "1" wins. Class-based slots get no default, so d stays
        // empty.
        if (mi.Default_ == "1") d = mi.DataType;
      }
    } else if (!s.ModuleClass_List.empty()) {
      def.ModuleIdent = false;
      def.Module_List = &s;
    }
    // m is null when there is no default or no module has that ident. The instances then carry
    // ident d but no class or name.
    const TModule* m = d.empty() ? nullptr : modules.Find(d);
    def.Select_Module.resize(static_cast<size_t>(max));
    for (int i = 0; i < max; ++i) {
      TModuleForSlot& inst = def.Select_Module[static_cast<size_t>(i)];
      // A single instance takes the slot name. Otherwise the index is appended: slot "Term" with
      // max 3 gives Term_0, Term_1 and Term_2.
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

// Fails without a dictionary. Otherwise it takes the current device lists and clears any
// per-object settings.
bool TESI_File::Prepare_COE_Objects() {
  if (!Dictionary()) return false;
  COE_Objects_List.Reset(DeviceLists());
  return true;
}

bool TESI_File::Clear_Init_Command() {
  Init_Command_List.clear();
  return true;
}

// Rebuilds the list from empty, and still returns true when there is no device.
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
      // Skipped instances produce no commands, so they do not advance k.
      if (!m || !m->Mailbox || !m->Mailbox->CoE) continue;
      for (const TInitCmd& c : m->Mailbox->CoE->InitCmdList) {
        // The break leaves only this module's command loop. Later modules reach the check again
        // and stop at once.
        if (Init_Command_List.size() >= kMaxDerivedRecords) break;
        // Each positive increment (device-wide and per-slot) is multiplied by k. For example, a
        // device increment of 16, a slot increment of 0 and k = 2 turn Index 0x8000 into 0x8020.
        const int64_t inc = (SlotIndexIncrement > 0 ? SlotIndexIncrement * k : 0) +
                            (s.SlotIndexIncrement > 0 ? s.SlotIndexIncrement * k : 0);
        Init_Command_List.push_back(
            TInitCmdDef{IndexText(static_cast<uint32_t>(NumberText(c.Index_, 0) + inc)), c.SubIndex, c.Data});
        ++k;
      }
    }
  }
  // The device's own commands come after all module commands and get no increment.
  if (device->Mailbox.CoE) {
    for (const TInitCmd& c : device->Mailbox.CoE->InitCmdList) {
      Init_Command_List.push_back(
          TInitCmdDef{IndexText(static_cast<uint32_t>(NumberText(c.Index_, 0))), c.SubIndex, c.Data});
    }
  }
  return true;
}

// Sums MaxInstances with negatives counted as zero, matching the Select_Module sizes Prepare_Slots
// creates.
int TESI_File::Get_InstanceSlot_Number() const {
  int n = 0;
  for (const TSlot_Def& s : Slots_List) n += std::max(s.MaxInstances, 0);
  return n;
}

// Maps a flat instance index to a slot and an instance within it. With slots of max 2 and 3, index
// 3 gives slot 1 with Instance 1. A negative index, or one at or past the total, gives -1 with
// Instance 0.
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

// Empties everything the Prepare steps build, plus the PDO mapping, so PrepareDevice can run again
// from empty.
void TESI_File::ClearPrepared() {
  Slots_List.clear();
  COE_Objects_List.clear();
  Init_Command_List.clear();
  PD_In_List.clear();
  PD_Out_List.clear();
  PD_In_Slot_List.clear();
  PD_Out_Slot_List.clear();
  PDO_Mapping = TPdoMapping();
  // The shared lists stay with the other slaves; this one derives or takes them again.
  lists_.reset();
  candidatesReady_ = false;
}

// Slots must come first, since Prepare_Init_Command walks Slots_List and its instances. Step
// results are ignored. Because Prepare_Slots appends, call ClearPrepared before repeating.
bool TESI_File::PrepareDevice() {
  Prepare_Slots();
  Prepare_ProcessDataLists();
  Prepare_COE_Objects();
  Prepare_Init_Command();
  return true;
}

}  // namespace swt
