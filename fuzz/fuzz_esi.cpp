// Fuzz target: arbitrary bytes decoded as an ESI document, then every derived list of a few of its
// devices prepared and the slot operations run over them.

#include <cstddef>
#include <cstdint>
#include <string>

#include "esi/EsiFile.h"

namespace {

void Exercise(swt::TESI_File& slave) {
  slave.PrepareDevice();
  // Move the first instance's module through the slot operations as the slot dialog does.
  if (!slave.Slots_List.empty() && !slave.Slots_List[0].Select_Module.empty()) {
    const std::string ident = slave.Slots_List[0].Select_Module[0].ModuleIdent;
    slave.Delete_PD_Slot(0, 0);
    slave.Add_PD_Slot(0, 0, ident);
    slave.CalcNewIndex();
    slave.Prepare_Init_Command();
  }
  int instance = 0;
  slave.Get_Slot_by_Instance_Index(slave.Get_InstanceSlot_Number() - 1, instance);
  // A mapping change: every candidate added to the first PDO of each direction, the first entry of
  // each removed.
  swt::TPdoMapping working = slave.PDO_Mapping;
  if (!working.Tx.empty()) {
    for (size_t c = 0; c < slave.List_In_Elemnts_PDO().size(); ++c) working.Tx[0].List_AddPDO.push_back(static_cast<int>(c));
    working.Tx[0].PDO_Map_Select = true;
    if (!working.Tx[0].Removed.empty()) working.Tx[0].Removed[0] = true;
  }
  if (!working.Rx.empty()) {
    for (size_t c = 0; c < slave.List_Out_Elemnts_PDO().size(); ++c) working.Rx[0].List_AddPDO.push_back(static_cast<int>(c));
  }
  slave.Apply_PDO_Mapping(working);
  // Settings on the last CoE object, as the dialog stores them.
  if (!slave.COE_Objects_List.empty()) {
    swt::TCoESettings settings;
    settings.Enable = true;
    settings.Mnemonic = "m";
    slave.COE_Objects_List.SetSettings(slave.COE_Objects_List.size() - 1, settings);
    (void)slave.COE_Objects_List[slave.COE_Objects_List.size() - 1];
  }
  slave.GetPDInputEntryNum(true);
  slave.GetPDOutputEntryNum(true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  swt::TESI_File slave;
  // No folder: InfoReference files are not looked for.
  slave.DecodeESIBytes(std::string(reinterpret_cast<const char*>(data), size), "fuzz.xml", {});
  if (!slave.EtherCATInfo || !slave.EtherCATInfo->Descriptions) return 0;
  const size_t devices = slave.EtherCATInfo->Descriptions->Devices.size();
  for (size_t i = 0; i < devices && i < 3; ++i) {
    slave.ClearPrepared();
    slave.DeviceIndex = static_cast<int>(i);
    Exercise(slave);
  }
  return 0;
}
