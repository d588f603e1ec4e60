#pragma once
// The object model of one EtherCAT Slave Information (ESI) document.
//
// Values stay the texts the document holds (*#x1A00*, *true*, *16*); they are converted only where
// they are used, by the number, flag and index text rules (text/TextRules.h). Records are plain
// structs; every list owns its records. Lists whose records other objects keep pointers to hold
// them by unique_ptr, so that those pointers survive the growth of the list.
//
// A decoded model never changes: every slave made from one file shares it (held as
// std::shared_ptr<const TEtherCATInfo>), and what a slave chooses (which PDOs it maps, which
// entries it removes or adds) is kept by the slave, addressed by the positions of the PDOs and
// entries here (esi/EsiFile.h, TPdoMapping). Derived lists may therefore point at its texts.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace swt {

struct TVendor {
  std::string Id;
  std::string Name;
  std::string Comment;
  std::string URL;
  std::string DescriptionURL;
};

struct TGroup {
  std::string SortOrder;
  std::string ParentGroup;
  std::string GroupType;
  std::string Name;
  std::string Comment;
};

struct TDeviceType {
  std::string DevType;
  std::string ProductCode;
  std::string RevisionNo;
  std::string SerialNo;
};

struct TSm {
  std::string Sm;
  std::string MinSize;
  std::string MaxSize;
  std::string DefaultSize;
  std::string StartAddress;
  std::string ControlByte;
  std::string Enable;
  std::string OneByteMode;
  std::string Virtual_;
  std::string Watchdog;
  std::string OpOnly;
  std::string FixedAssignment;
};

struct TFmmu {
  std::string Fmmu;
  std::string OpOnly;
  std::string Sm;
  std::string Su;
};

struct TAoE {
  std::string AdsRouter;
  std::string GenerateOwnNetId;
  std::string InitializeOwnNetId;
};

struct TInitCmd {
  std::string Index_;
  std::string SubIndex;
  std::string Data;
};

struct TCoE {
  std::string SdoInfo;
  std::string PdoAssign;
  std::string PdoConfig;
  std::string PdoUpload;
  std::string CompleteAccess;
  std::string EdsFile;
  std::string DS402Channels;
  std::string SegmentedSdo;
  std::string DiagHistory;
  std::string SdoUploadWithMaxLength;
  std::string TimeDistribution;
  std::vector<TInitCmd> InitCmdList;
};

struct TMailbox {
  std::string DataLinkLayer;
  std::string RealTimeMode;
  std::unique_ptr<TAoE> AoE;
  std::unique_ptr<TCoE> CoE;
};

struct TDataType {
  std::string DataType;
  std::string DScale;
  std::string SwapData;
};

struct TEntry {
  std::string Fixed;
  std::string Index_;
  std::string SubIndex;
  std::string BitLen;
  std::string Name;
  std::string Comment;
  std::string Position = "0";
  std::string BitAdd = "0";
  std::string Mnemonic;
  // Always present after decoding: an entry without a DataType element gets "INT".
  TDataType DataType;

  bool GetFixed() const;
};

// A PDO of a device. TRxPdo and TTxPdo are distinct types with the same fields.
template <int Direction>
struct TDevicePdo {
  std::string Fixed;
  std::string Mandatory;
  std::string Virtual_;
  std::string Sm;
  std::string Su;
  std::string PdoOrder;
  std::string OSFac;
  std::string OSMin;
  std::string OSMax;
  std::string OSIndexInc;
  std::string OverwrittenByModule;
  std::string Index_;
  std::string Name;
  std::vector<std::string> ExcludeList;
  std::vector<std::string> ExcludeSmList;
  std::vector<TEntry> EntryList;

  bool GetFixed() const;
};
using TRxPdo = TDevicePdo<0>;
using TTxPdo = TDevicePdo<1>;

struct TUnitType {
  std::string NotationIndex;
  std::string Index;
  std::string Name;
  std::string Symbol;
};

struct TArrayInfo {
  std::string LBound;
  std::string Elements;
};

struct TFlags {
  std::string Access;
  std::string AccReadRest;
  std::string AccWriteRest;
  std::string Category;
  std::string PdoMapping;
  std::string Attribute;
  std::string SdoAccess;
  std::string Backup;
  std::string Setting;
};

struct TSubItem {
  std::string SubIdx;
  std::string Name;
  std::string DisplayName;
  std::string SIType;
  std::string Comment;
  std::string BitSize;
  std::string BitOffs;
  TFlags Flags;
};

struct TEnumInfo {
  std::string Text;
  std::string Enum;
  std::string Comment;
};

struct TDicDataType {
  std::string Index_;
  std::string Name;
  std::string BaseType;
  std::string Comment;
  std::string BitSize;
  std::vector<TArrayInfo> ArrayInfoList;
  std::vector<TSubItem> SubItemList;
  std::vector<TEnumInfo> EnumInfoList;
};

struct TDicObject {
  std::string Index_;
  std::string Name;
  std::string Comment;
  std::string Type_;
  std::string BitSize;
  TFlags Flags;
};

struct TDictionary {
  std::vector<TUnitType> UnitTypes_List;
  std::vector<TDicDataType> DataTypes_List;
  std::vector<TDicObject> Objects_List;

  // The first data type whose Name is exactly `NameDataType`; null when there is none.
  const TDicDataType* GetDataType(std::string_view NameDataType) const;
};

// GetDataType over a whole dictionary in constant time per name, for the preparation steps that
// look up every object's type (a linear search per object would make them quadratic).
class DataTypeLookup {
 public:
  explicit DataTypeLookup(const TDictionary& dictionary);
  const TDicDataType* Find(std::string_view name) const;

 private:
  std::unordered_map<std::string_view, const TDicDataType*> byName_;
};

struct TProfile {
  std::string ProfileNo;
  std::string AddInfo;
  std::string ChannelCount;
  TDictionary Dictionary;
};

struct TModuleIdent {
  std::string DataType;
  std::string Default_;
};

struct TModuleClass {
  std::string Class_;
  std::string VendorId;
  std::string Name;
};

struct TSlot {
  std::string SlotGroup;
  std::string MinInstances;
  std::string MaxInstances;
  std::string SlotPdoIncrement;
  std::string SlotGroupPdoIncrement;
  std::string SlotIndexIncrement;
  std::string SlotGroupIndexIncrement;
  std::string TreeView;
  std::string Name;
  std::vector<TModuleIdent> ModuleIdent_List;
  std::vector<TModuleClass> ModuleClass_List;
};

struct TSlotGroupData {
  std::string SlotGroup;
  std::string Name;
};

struct TModulePdoGroup {
  std::string DataType;
  std::string Alignment;
  std::string RxPdo;
  std::string TxPdo;
};

struct TSlotSelections {
  std::string Name;
  std::string ModuleIdent;
};

struct TSlots {
  std::string DownloadModuleIdentList;
  std::string DownloadModuleAddressList;
  std::string DownloadModuleListTransition;
  std::string MaxSlotCount;
  std::string MaxSlotGroupCount;
  std::string SlotPdoIncrement;
  std::string SlotGroupPdoIncrement;
  std::string SlotIndexIncrement;
  std::string SlotGroupIndexIncrement;
  std::string IdentifyModuleBy;
  std::vector<TSlot> Slot_List;
  std::vector<TSlotGroupData> SlotGroupData_List;
  std::vector<TModulePdoGroup> ModulePdoGroup_List;
  std::vector<TSlotSelections> SlotSelections_List;
};

struct TDevice {
  std::string Invisible;
  std::string Physics;
  std::string CRC;
  std::string Name;
  std::string Comment;
  std::string URL;
  TDeviceType DeviceType;
  TSlots Slots;
  TMailbox Mailbox;
  std::vector<TSm> Sm_List;
  std::vector<TFmmu> Fmmu_List;
  std::vector<TProfile> Profile_List;
  std::vector<std::unique_ptr<TRxPdo>> RxPdo_List;
  std::vector<std::unique_ptr<TTxPdo>> TxPdo_List;
};

struct TModuleType {
  std::string ModType;
  std::string ModuleIdent;
  std::string ModuleClass;
  std::string ModulePdoGroup;
  std::string SRA_ParameterSupported;
};

struct TModCoE {
  std::string EdsFile;
  std::string ModuleOD;
  std::vector<TInitCmd> InitCmdList;
};

struct TModMailbox {
  std::unique_ptr<TModCoE> CoE;
};

struct TModuleExclude {
  std::string DataType;
  std::string DependOnSlot;
  std::string DependOnSlotGroup;
};

// A PDO of a module. TModuleRxPdo and TModuleTxPdo are distinct types with the same fields.
template <int Direction>
struct TModulePdo {
  std::string Fixed;
  std::string Mandatory;
  std::string Virtual_;
  std::string Sm;
  std::string Su;
  std::string PdoOrder;
  std::string OSFac;
  std::string OSMin;
  std::string OSMax;
  std::string OSIndexInc;
  std::string SafetyPdoType;
  std::string SafetyConnNumber;
  std::string Index_;
  std::string Name;
  std::vector<TModuleExclude> ExcludeList;
  std::vector<std::string> ExcludeSmList;
  std::vector<TEntry> EntryList;
};
using TModuleRxPdo = TModulePdo<0>;
using TModuleTxPdo = TModulePdo<1>;

struct TModule {
  std::string CRC;
  std::string Name;
  TModuleType ModuleType;
  std::unique_ptr<TModMailbox> Mailbox;
  std::vector<TModuleRxPdo> ModuleRxPdo_List;
  std::vector<TModuleTxPdo> ModuleTxPdo_List;
};

struct TDescriptions {
  std::vector<TGroup> Groups;
  std::vector<std::unique_ptr<TDevice>> Devices;
  std::vector<std::unique_ptr<TModule>> Modules;
};

struct TEtherCATInfo {
  std::string Version;
  std::vector<std::string> InfoRef_SL;
  std::unique_ptr<TVendor> Vendor;
  std::unique_ptr<TDescriptions> Descriptions;
};

// A PDO candidate: an object (or one sub-item or array element of it) that the user may add to a
// PDO as an extra entry. Derived from the device's dictionary; a slave's mapping names a candidate
// by its position in the candidate list of its direction.
struct TPDOMapVar {
  std::string Name;
  std::string Index_;
  std::string SubIndex;
  std::string DataType;
  std::string BitSize;
};

}  // namespace swt
