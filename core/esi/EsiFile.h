#pragma once
// The configured slave: one device of one ESI file, with everything derived from it (CoE objects,
// init commands, slots, process data and PDO candidates) and the user's choices on it.
//
// What a slave only reads is shared: the decoded file (TEtherCATInfo) by every slave made from
// that file, the CoE objects' ESI side and the PDO candidates (TDeviceLists) by every slave of one
// device of it. What the user chooses is the slave's own: enable, node address, mnemonic, the
// module of each slot instance, the PDO mapping (TPdoMapping, addressed by PDO and entry
// positions), the places of its process data and the settings of its CoE objects (stored only for
// the objects where something is set). A slave that shares behaves exactly as one that decoded
// and prepared its file alone.

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "esi/DeviceLists.h"
#include "esi/EsiModel.h"
#include "util/Result.h"

namespace swt {

// What the user sets on one CoE object (the EtherCAT master dialog's editable CoE cells), each
// text as typed. A default record (nothing set) is not stored.
struct TCoESettings {
  bool Enable = false;
  std::string PositionRead;
  std::string BitAddressRead;
  std::string TimeRead;
  std::string PositionWrite;
  std::string BitAddressWrite;
  bool OnChangeWrite = false;
  bool OnCMDWrite = false;
  bool OnTimerWrite = false;
  std::string TimeWrite;
  std::string Mnemonic;

  bool IsDefault() const;
  bool operator==(const TCoESettings& o) const;
  bool operator!=(const TCoESettings& o) const { return !(*this == o); }
};

// One CoE object, whole: an object, a sub-item of a record object or an element of an array
// object, as its dictionary gives it, with the user's settings. The slave keeps it packed
// (TCOE_ObjectList); this record is what reading one position gives.
struct TCOE_Object : TCoESettings {
  std::string Index_;
  std::string SubIndex;
  std::string Name;
  std::string Type_;
  std::string BitLength;
  std::string BitOffset;
  std::string Access;
};

// The slave's CoE objects (COE_Objects_List): the ESI side shared with the other slaves of the
// same device, the settings the slave's own and kept only where set.
class TCOE_ObjectList {
 public:
  size_t size() const { return lists_ ? lists_->coe.size() : 0; }
  bool empty() const { return size() == 0; }

  // Object `i` (< size()) whole.
  TCOE_Object operator[](size_t i) const;
  // Its ESI texts (Index_, SubIndex, Name, Type_, BitLength, BitOffset, Access).
  TCoEObjectView Describe(size_t i, TCoEScratch& scratch) const { return lists_->coe.Describe(i, scratch); }
  // Its settings; the defaults when nothing is set.
  const TCoESettings& Settings(size_t i) const;
  // Replaces the settings of object `i` (< size()); a default record removes them.
  void SetSettings(size_t i, TCoESettings settings);
  // The objects with settings, by position, in order.
  const std::map<size_t, TCoESettings>& SetObjects() const { return settings_; }

  // The objects of `lists`, without settings; an empty list without lists.
  void Reset(std::shared_ptr<const TDeviceLists> lists);
  void clear() { Reset(nullptr); }

  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = TCOE_Object;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = TCOE_Object;
    const_iterator(const TCOE_ObjectList* list, size_t i) : list_(list), i_(i) {}
    TCOE_Object operator*() const { return (*list_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }
    bool operator!=(const const_iterator& o) const { return i_ != o.i_; }

   private:
    const TCOE_ObjectList* list_;
    size_t i_;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

 private:
  std::shared_ptr<const TDeviceLists> lists_;
  std::map<size_t, TCoESettings> settings_;
};

struct TInitCmdDef {
  std::string Index_;
  std::string SubIndex;
  std::string Data;
};

// One slot instance and the module placed in it.
struct TModuleForSlot {
  std::string ModuleIdent;
  std::string ModuleClass;
  std::string Name;
  std::string ModuleName;

  bool operator==(const TModuleForSlot& o) const {
    return ModuleIdent == o.ModuleIdent && ModuleClass == o.ModuleClass && Name == o.Name && ModuleName == o.ModuleName;
  }
};

struct TSlot_Def {
  int MinInstances = -1;
  int MaxInstances = -1;
  int SlotPdoIncrement = -1;
  int SlotIndexIncrement = -1;
  std::vector<TModuleForSlot> Select_Module;
  bool ModuleIdent = true;
  // The model's slot whose list offers the modules: its ModuleIdent_List when ModuleIdent is true,
  // else its ModuleClass_List. Not owned; null when the slot offers neither.
  const TSlot* Module_List = nullptr;

  // The offered records, each by its text: the identifier (TModuleIdent::DataType) or the class
  // (TModuleClass::Class_).
  size_t ModuleListCount() const;
  const std::string& ModuleListText(size_t k) const;
};

struct TPD_Entry_Def {
  std::string OrigIndex;
  std::string Index;
  std::string SubIndex;
  std::string Name;
  std::string Datatype;
  std::string Bit_Len;
  std::string Position;
  std::string StartBit;
  std::string Mnemonic;
};

// One PDO of the process data, of the device or of a module in a slot instance.
struct TPD_Def {
  bool Is_Slot = false;
  int Slot_No = -1;
  int Slot_InstanceNo = -1;
  int Fixed = 0;
  int Mandatory = 0;
  std::string OrigIndex;
  std::string Index;
  std::string Name;
  std::vector<TPD_Entry_Def> Entry_List;
};

// The mapping state of one device PDO: whether it is part of the process data (PDO_Map_Select),
// which of its ESI entries are left out (Removed, one per entry of its EntryList) and which PDO
// candidates are added as extra entries (List_AddPDO: positions in the candidate list of the
// PDO's direction, List_In_Elemnts_PDO for a TxPDO, List_Out_Elemnts_PDO for an RxPDO, in the
// order added).
struct TPdoMapState {
  bool PDO_Map_Select = false;
  std::vector<bool> Removed;
  std::vector<int> List_AddPDO;

  // Entries the PDO has in this mapping: ESI entries not removed plus added candidates.
  int GetPDOCount() const;
  bool operator==(const TPdoMapState& o) const {
    return PDO_Map_Select == o.PDO_Map_Select && Removed == o.Removed && List_AddPDO == o.List_AddPDO;
  }
  bool operator!=(const TPdoMapState& o) const { return !(*this == o); }
};

// The mapping of a slave's device PDOs: one state per PDO of the device's TxPdo_List (Tx) and
// RxPdo_List (Rx), by position. The slave holds the committed mapping; the PDO mapping dialog
// edits a copy (the working copy: App_PDO_Map_Select, App_Rem, List_AppAddPDO) and commits it
// with Apply_PDO_Mapping.
struct TPdoMapping {
  std::vector<TPdoMapState> Tx;
  std::vector<TPdoMapState> Rx;

  bool operator==(const TPdoMapping& o) const { return Tx == o.Tx && Rx == o.Rx; }
  bool operator!=(const TPdoMapping& o) const { return !(*this == o); }
};

class TESI_File;

// GetModuleByModuleIdent in constant time per identifier, for the steps that look up the module of
// every slot instance.
class ModuleLookup {
 public:
  explicit ModuleLookup(const TESI_File& slave);
  const TModule* Find(std::string_view ident) const;

 private:
  std::unordered_map<std::string_view, const TModule*> byIdent_;
};

class TESI_File {
 public:
  std::string ESIFileName;
  int DeviceIndex = -1;
  bool Enable = true;
  std::string NodeAddress;
  std::string Mnemonic;
  // The decoded ESI file, shared with the other slaves of that file; never changed.
  std::shared_ptr<const TEtherCATInfo> EtherCATInfo;
  TCOE_ObjectList COE_Objects_List;
  std::vector<TInitCmdDef> Init_Command_List;
  int SlotPdoIncrement = -1;
  int SlotIndexIncrement = -1;
  std::vector<TSlot_Def> Slots_List;
  std::vector<std::unique_ptr<TPD_Def>> PD_In_List;
  std::vector<std::unique_ptr<TPD_Def>> PD_Out_List;
  std::vector<std::unique_ptr<TPD_Def>> PD_In_Slot_List;
  std::vector<std::unique_ptr<TPD_Def>> PD_Out_Slot_List;
  // The committed mapping of the device PDOs; sized by Prepare_ProcessDataLists.
  TPdoMapping PDO_Mapping;

  // PDO candidates, complete after Prepare_ProcessDataLists and unchanged for the slave's life
  // (a mapping names them by position).
  const std::vector<TPDOMapVar>& List_In_Elemnts_PDO() const;
  const std::vector<TPDOMapVar>& List_Out_Elemnts_PDO() const;

  // Decodes the ESI file; module files named by InfoReference are looked for in OriginPath.
  // On failure the message says why and whatever was decoded stays in EtherCATInfo.
  Status DecodeESI(const std::filesystem::path& ESI_File, const std::filesystem::path& OriginPath);
  // The same from bytes already in memory; `fileName` names them.
  Status DecodeESIBytes(std::string bytes, const std::string& fileName, const std::filesystem::path& OriginPath);
  // Takes a file decoded once for several slaves instead of decoding it again.
  void UseDecodedFile(std::shared_ptr<const TEtherCATInfo> info, const std::string& fileName);
  // Takes the lists that another slave of the same file and device derived, before preparing,
  // instead of deriving them again. Lists of another file or device are not taken.
  void ShareDeviceLists(std::shared_ptr<const TDeviceLists> lists);
  // The lists this slave derives or shares; made on first use, for the current DeviceIndex.
  const std::shared_ptr<const TDeviceLists>& DeviceLists();

  // The slave's device (entry DeviceIndex of the model's devices); null when there is none.
  const TDevice* Device() const;

  // Slave preparation. The recursive expansions of the dictionary (Prepare_COE_Objects_DataType,
  // SalvaListePDOMapping) build the shared lists: ExpandCoEObjects, ExpandCandidates.
  bool Prepare_Slots();
  bool Prepare_COE_Objects();
  bool Prepare_Init_Command();
  bool Clear_Init_Command();
  int Get_InstanceSlot_Number() const;
  int Get_Slot_by_Instance_Index(int InstanceIndex, int& Instance) const;
  const TModule* GetModuleByName(const std::string& Name, bool ModIdent) const;
  const TModule* GetModuleByModuleIdent(const std::string& ModuleIdent) const;

  // Process data and PDO candidates.
  bool PrepareDevice();
  // Releases everything PrepareDevice derived (slots, CoE objects with their settings, init
  // commands, process data lists, the PDO mapping, its hold on the PDO candidates), so the slave can
  // be prepared again, for another device for example. The decoded model stays.
  void ClearPrepared();
  bool Prepare_ProcessDataLists();
  int GetPDInputEntryNum(bool WithSlots) const;
  int GetPDOutputEntryNum(bool WithSlots) const;
  void GetStartIndexSlotPD(int SlotNum, int InstanceNum, int& IndIn, int& IndOut) const;
  bool Add_PD_Slot(int SlotNum, int InstanceNum, const std::string& NameModule);
  bool Delete_PD_Slot(int SlotNum, int InstanceNum);
  void CalcNewIndex();
  void Delete_List_PDO_In();
  void Delete_List_PDO_Out();
  void Create_List_PDO_In();
  void Create_List_PDO_Out();
  bool IsPDOConfigurable() const { return true; }

  // A mapping shaped like the device's PDOs and entries, every PDO unselected: the shape a
  // mapping read from elsewhere is fitted to.
  TPdoMapping EmptyMapping() const;
  // Commits a mapping (the PDO mapping dialog's working copy): fitted to the device's shape,
  // candidate positions outside their list dropped; when it differs from PDO_Mapping, it
  // replaces it and the device's process data are rebuilt (their places empty). True when
  // something changed.
  bool Apply_PDO_Mapping(TPdoMapping mapping);

 private:
  const TDictionary* Dictionary() const;
  void ShiftSlotList(std::vector<std::unique_ptr<TPD_Def>>& list) const;

  std::shared_ptr<const TDeviceLists> lists_;
  bool candidatesReady_ = false;
};

}  // namespace swt
