/*
 * Plain string constants name each element once, and std::array lists fix the order of the
 * children for each group of elements, built from those same constants so a name is spelled in one
 * place only. Several names serve more than one element: kIndex, kName, kMnemonic and kEnable each
 * appear in two or more child lists below. The size of each array is part of its type, so adding
 * or removing a child means changing its count as well as its entries.
 */
#pragma once
// The element names of EtherCAT_Master.xml, in the order the writer emits them. The writer, the
// configuration reader and the image block's reader all take their names from here, so a name
// cannot differ between them. Names are case-sensitive; no element carries attributes.

#include <array>

namespace swt::ethercat::names {

// The three outer names of the file; each configured slave is written as one EtherCAT_Device.
inline constexpr const char* kRoot = "EtherCAT_Master";
inline constexpr const char* kListDevices = "EtherCAT_List_Devices";
inline constexpr const char* kDevice = "EtherCAT_Device";

// Children of EtherCAT_Device, in file order.
inline constexpr const char* kESI_FileName = "ESI_FileName";
inline constexpr const char* kVendor_Name = "Vendor_Name";
inline constexpr const char* kVendor_ID = "Vendor_ID";
inline constexpr const char* kInfo_References = "Info_References";
inline constexpr const char* kInfo_Reference = "Info_Reference";
inline constexpr const char* kDevice_Index = "Device_Index";
inline constexpr const char* kEnable = "Enable";
inline constexpr const char* kDevice_Name = "Device_Name";
inline constexpr const char* kProduct_Code = "Product_Code";
inline constexpr const char* kRevision_Number = "Revision_Number";
inline constexpr const char* kNode_Address = "Node_Address";
inline constexpr const char* kMnemonic = "Mnemonic";
inline constexpr const char* kAlignment = "Alignment";
inline constexpr const char* kSlots_Conf = "Slots_Conf";
inline constexpr const char* kProcessData_Conf = "ProcessData_Conf";
inline constexpr const char* kMailbox_Conf = "Mailbox_Conf";
inline constexpr const char* kPDO_Mapping = "PDO_Mapping";
inline constexpr const char* kProcessData_List_Input = "ProcessData_List_Input";
inline constexpr const char* kProcessData_List_Output = "ProcessData_List_Output";
inline constexpr const char* kCoE = "CoE";

// Lists every name declared above in the same order except kInfo_Reference, which is not among the
// direct children here; the 19 must match the number of entries.
inline constexpr std::array<const char*, 19> kDeviceChildren = {
    kESI_FileName, kVendor_Name,  kVendor_ID,       kInfo_References, kDevice_Index,      kEnable,
    kDevice_Name,  kProduct_Code, kRevision_Number, kNode_Address,    kMnemonic,          kAlignment,
    kSlots_Conf,   kProcessData_Conf, kMailbox_Conf, kPDO_Mapping,    kProcessData_List_Input,
    kProcessData_List_Output, kCoE};

// The two Boolean forms: a slave's Enable is "True"/"False", every other flag "1"/"0".
inline constexpr const char* kEnableTrue = "True";
// These two forms apply to the EtherCAT_Device child only; the Enable that starts a CoE_Object is
// one of the other flags, so it is written as 1 or 0.
inline constexpr const char* kEnableFalse = "False";

// Slots_Conf / Slot_Conf / Selected_Modules / Selected_Module.
inline constexpr const char* kSlot_Conf = "Slot_Conf";
inline constexpr const char* kSelected_Modules = "Selected_Modules";
inline constexpr const char* kSelected_Module = "Selected_Module";
inline constexpr const char* kName_Module = "Name_Module";            // ModuleIdent
inline constexpr const char* kName_Class = "Name_Class";              // ModuleClass
inline constexpr const char* kName_Description = "Name_Description";  // Name
inline constexpr const char* kName = "Name";                          // ModuleName
// Same order as the constants above; kName is the same constant used for the Name of process data
// and of CoE objects.
inline constexpr std::array<const char*, 4> kSelectedModuleChildren = {kName_Module, kName_Class, kName_Description,
                                                                       kName};

// ProcessData_Conf and Mailbox_Conf: six elements per sync manager, the "In" group (key INPUTS,
// respectively MBOXIN) before the "Out" group (OUTPUTS, MBOXOUT). The values come from the TSm
// properties StartAddress, MinSize, MaxSize, DefaultSize, ControlByte, Enable, in this order.
inline constexpr std::array<const char*, 6> kSmInChildren = {"Start_Address_In", "Min_Size_In",     "Max_Size_In",
                                                             "Default_Size_In",  "Control_Byte_In", "Enable_In"};
// Matches kSmInChildren position by position: entry i of both arrays takes the same TSm property,
// e.g. index 2 is MaxSize, written as Max_Size_In for the In group and Max_Size_Out for the Out
// group.
inline constexpr std::array<const char*, 6> kSmOutChildren = {"Start_Address_Out", "Min_Size_Out",
                                                              "Max_Size_Out",      "Default_Size_Out",
                                                              "Control_Byte_Out",  "Enable_Out"};
// INPUTS and OUTPUTS select the sync managers of ProcessData_Conf, MBOXIN and MBOXOUT those of
// Mailbox_Conf.
inline constexpr const char* kSmKeyInputs = "INPUTS";
inline constexpr const char* kSmKeyOutputs = "OUTPUTS";
inline constexpr const char* kSmKeyMboxIn = "MBOXIN";
inline constexpr const char* kSmKeyMboxOut = "MBOXOUT";

// PDO_Mapping.
inline constexpr const char* kPDO_Mapping_Inputs = "PDO_Mapping_Inputs";
inline constexpr const char* kPDO_Mapping_Outputs = "PDO_Mapping_Outputs";
inline constexpr const char* kTxPdo = "TxPdo";
inline constexpr const char* kRxPdo = "RxPdo";
inline constexpr const char* kPDO_Map_Select = "PDO_Map_Select";
inline constexpr const char* kEntry_List = "Entry_List";
inline constexpr const char* kEntry = "Entry";
inline constexpr const char* kRemoved = "Removed";
inline constexpr const char* kAdd_PDO_List = "Add_PDO_List";
inline constexpr const char* kAdd_PDO = "Add_PDO";
// Shared by PDO mapping, process data, their entries, CoE objects and InitCmd; only the enclosing
// element tells these apart.
inline constexpr const char* kIndex = "Index";

// ProcessData_List_Input / ProcessData_List_Output.
inline constexpr const char* kProcessData_Input = "ProcessData_Input";
inline constexpr const char* kProcessData_Output = "ProcessData_Output";
inline constexpr const char* kIs_Slot = "Is_Slot";
inline constexpr const char* kSlot_Number = "Slot_Number";
inline constexpr const char* kSlot_Instance_Number = "Slot_Instance_Number";
inline constexpr const char* kFixed = "Fixed";
inline constexpr const char* kMandatory = "Mandatory";
inline constexpr const char* kOriginal_Index = "Original_Index";
// Entry_List comes last, so a PDO's own fields all precede its entries in the file.
inline constexpr std::array<const char*, 9> kProcessDataChildren = {kIs_Slot,    kSlot_Number,   kSlot_Instance_Number,
                                                                    kFixed,      kMandatory,     kOriginal_Index,
                                                                    kIndex,      kName,          kEntry_List};
inline constexpr const char* kSubIndex = "SubIndex";
inline constexpr const char* kDatatype = "Datatype";
inline constexpr const char* kBit_Len = "Bit_Len";
inline constexpr const char* kPosition = "Position";
inline constexpr const char* kStartBit = "StartBit";
// The last three are the places of an entry; Position, StartBit and Mnemonic are the fields the
// process data table lets the user edit.
inline constexpr std::array<const char*, 9> kProcessDataEntryChildren = {
    kOriginal_Index, kIndex, kSubIndex, kName, kDatatype, kBit_Len, kPosition, kStartBit, kMnemonic};

// CoE: the capability settings (EdsFile and DS402Channels after TimeDistribution here, unlike
// their order in the ESI), then CoE_Object_List, then InitCmd_List.
inline constexpr std::array<const char*, 11> kCoESettings = {
    "SdoInfo",     "PdoAssign",   "PdoConfig",         "PdoUpload",        "CompleteAccess", "SegmentedSdo",
    "DiagHistory", "SdoUploadWithMaxLength", "TimeDistribution", "EdsFile", "DS402Channels"};
// The same strings as the last two entries of kCoESettings, also given as separate constants.
inline constexpr const char* kEdsFile = "EdsFile";
inline constexpr const char* kDS402Channels = "DS402Channels";
inline constexpr const char* kCoE_Object_List = "CoE_Object_List";
inline constexpr const char* kCoE_Object = "CoE_Object";
inline constexpr const char* kInitCmd_List = "InitCmd_List";
inline constexpr const char* kInitCmd = "InitCmd";
inline constexpr const char* kData = "Data";

// Children of CoE_Object, in file order.
inline constexpr const char* kType = "Type";
inline constexpr const char* kBitLength = "BitLength";
inline constexpr const char* kBitOffset = "BitOffset";
inline constexpr const char* kAccess = "Access";
inline constexpr const char* kPositionRead = "PositionRead";
inline constexpr const char* kBitAddressRead = "BitAddressRead";
inline constexpr const char* kTimeRead = "TimeRead";
inline constexpr const char* kPositionWrite = "PositionWrite";
inline constexpr const char* kBitAddressWrite = "BitAddressWrite";
inline constexpr const char* kOnChangeWrite = "OnChangeWrite";
inline constexpr const char* kOnCMDWrite = "OnCMDWrite";
inline constexpr const char* kOnTimerWrite = "OnTimerWrite";
inline constexpr const char* kTimeWrite = "TimeWrite";
// Of these, the CoE table shows Index, SubIndex, Name, BitLength and Access from the ESI and edits
// Enable, the Read and Write fields and Mnemonic as settings; Type and BitOffset have no column
// there.
inline constexpr std::array<const char*, 18> kCoEObjectChildren = {
    kEnable,       kIndex,          kSubIndex,       kName,          kType,           kBitLength,
    kBitOffset,    kAccess,         kPositionRead,   kBitAddressRead, kTimeRead,      kPositionWrite,
    kBitAddressWrite, kOnChangeWrite, kOnCMDWrite,   kOnTimerWrite,  kTimeWrite,      kMnemonic};

// Children of InitCmd, in file order.
inline constexpr std::array<const char*, 3> kInitCmdChildren = {kIndex, kSubIndex, kData};

}  // namespace swt::ethercat::names
