#pragma once
// The configured slave: one device of one ESI file, with everything derived from it (CoE objects,
// init commands, slots, process data and PDO candidates).

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "esi/EsiModel.h"
#include "util/Result.h"

namespace swt {

// One CoE object: an object, a sub-item of a record object or an element of an array object.
struct TCOE_Object {
  bool Enable = false;
  std::string Index_;
  std::string SubIndex;
  std::string Name;
  std::string Type_;
  std::string BitLength;
  std::string BitOffset;
  std::string Access;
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

// Bounds on what one slave derives from its ESI. Real devices stay far below them (a few
// thousand CoE objects, a few hundred slot instances); they keep a hostile file from exhausting
// memory or time through self-referencing types, huge array sizes or instance counts.
constexpr int kMaxTypeExpansionDepth = 16;
constexpr size_t kMaxDerivedRecords = 65536;
constexpr size_t kMaxExpansionSteps = 1u << 18;

class TESI_File;

// GetModuleByModuleIdent in constant time per identifier, for the steps that look up the module of
// every slot instance.
class ModuleLookup {
 public:
  explicit ModuleLookup(const TESI_File& slave);
  TModule* Find(std::string_view ident) const;

 private:
  std::unordered_map<std::string_view, TModule*> byIdent_;
};

class TESI_File {
 public:
  std::string ESIFileName;
  int DeviceIndex = -1;
  bool Enable = true;
  std::string NodeAddress;
  std::string Mnemonic;
  std::unique_ptr<TEtherCATInfo> EtherCATInfo;
  std::vector<TCOE_Object> COE_Objects_List;
  std::vector<TInitCmdDef> Init_Command_List;
  int SlotPdoIncrement = -1;
  int SlotIndexIncrement = -1;
  std::vector<TSlot_Def> Slots_List;
  std::vector<std::unique_ptr<TPD_Def>> PD_In_List;
  std::vector<std::unique_ptr<TPD_Def>> PD_Out_List;
  std::vector<std::unique_ptr<TPD_Def>> PD_In_Slot_List;
  std::vector<std::unique_ptr<TPD_Def>> PD_Out_Slot_List;
  // PDO candidates; the device PDOs keep pointers to them, so they never move or change.
  std::vector<std::unique_ptr<TPDOMapVar>> List_In_Elemnts_PDO;
  std::vector<std::unique_ptr<TPDOMapVar>> List_Out_Elemnts_PDO;

  // Decodes the ESI file; module files named by InfoReference are looked for in OriginPath.
  // On failure the message says why and whatever was decoded stays in EtherCATInfo.
  Status DecodeESI(const std::filesystem::path& ESI_File, const std::filesystem::path& OriginPath);
  // The same from bytes already in memory; `fileName` names them.
  Status DecodeESIBytes(std::string bytes, const std::string& fileName, const std::filesystem::path& OriginPath);

  // The slave's device (entry DeviceIndex of the model's devices); null when there is none.
  TDevice* Device() const;

  // Slave preparation.
  bool Prepare_Slots();
  bool Prepare_COE_Objects();
  bool Prepare_COE_Objects_DataType(const TProfile& app_Profile, const TDicDataType& app_DataType,
                                    const std::string& Index_, const std::string& SubIndex, const std::string& Name,
                                    const std::string& BitSize, const std::string& BitOffset,
                                    const std::string& Access);
  bool Prepare_Init_Command();
  bool Clear_Init_Command();
  int Get_InstanceSlot_Number() const;
  int Get_Slot_by_Instance_Index(int InstanceIndex, int& Instance) const;
  TModule* GetModuleByName(const std::string& Name, bool ModIdent) const;
  TModule* GetModuleByModuleIdent(const std::string& ModuleIdent) const;

  // Process data and PDO candidates.
  bool PrepareDevice();
  // Releases everything PrepareDevice derived (slots, CoE objects, init commands, process data
  // lists, PDO candidates) and the references the devices' PDOs hold to those candidates, so the
  // slave can be prepared again, for another device for example. The decoded model stays.
  void ClearPrepared();
  bool Prepare_ProcessDataLists();
  void SalvaListePDOMapping(const std::string& Name, const std::string& Index, const std::string& SubInd,
                            const std::string& DataType, const std::string& BitSize, const std::string& FlagPDO);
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

 private:
  // The state of one expansion over a dictionary: its types by name and the work done so far
  // (one step per expanded type and per produced record).
  struct Expansion {
    explicit Expansion(const TDictionary& dictionary) : types(dictionary) {}
    bool Spend() { return ++steps <= kMaxExpansionSteps; }

    DataTypeLookup types;
    size_t steps = 0;
  };
  void ExpandDataType(Expansion& x, const TDicDataType& t, const std::string& Index_, const std::string& SubIndex,
                      const std::string& Name, const std::string& BitSize, const std::string& BitOffset,
                      const std::string& Access, int depth);
  void AddCandidates(Expansion& x, const std::string& Name, const std::string& Index, const std::string& SubInd,
                     const std::string& DataType, const std::string& BitSize, const std::string& FlagPDO, int depth);
  const TDictionary* Dictionary() const;
  void ShiftSlotList(std::vector<std::unique_ptr<TPD_Def>>& list) const;
};

}  // namespace swt
