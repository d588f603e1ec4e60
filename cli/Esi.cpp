// esi FILE [--device N] [--modules-dir DIR]: the decoded ESI file and one prepared slave, as JSON.

#include <cstdio>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Commands.h"
#include "esi/EsiFile.h"
#include "util/Files.h"

namespace swt::cli {

namespace {

using nlohmann::json;

// Builds one JSON object per PDO definition, with its slot fields and its entries nested as an
// array. An empty list gives [] rather than null, so readers can always iterate pd_in and the
// others.
json PdJson(const std::vector<std::unique_ptr<TPD_Def>>& list) {
  json out = json::array();
  for (const auto& r : list) {
    json entries = json::array();
    for (const TPD_Entry_Def& e : r->Entry_List) {
      // Both orig_index and index are kept so the output shows an entry's index as the file gives
      // it and as this slave uses it.
      entries.push_back({{"orig_index", e.OrigIndex},
                         {"index", e.Index},
                         {"subindex", e.SubIndex},
                         {"name", e.Name},
                         {"datatype", e.Datatype},
                         {"bit_len", e.Bit_Len}});
    }
    out.push_back({{"is_slot", r->Is_Slot},
                   {"slot_no", r->Slot_No},
                   {"slot_instance_no", r->Slot_InstanceNo},
                   {"fixed", r->Fixed},
                   {"mandatory", r->Mandatory},
                   {"orig_index", r->OrigIndex},
                   {"index", r->Index},
                   {"name", r->Name},
                   {"entries", std::move(entries)}});
  }
  return out;
}

// Lists the variables offered for mapping, one flat object each. An empty list again gives [].
json CandidatesJson(const std::vector<TPDOMapVar>& list) {
  json out = json::array();
  for (const auto& c : list) {
    out.push_back({{"name", c.Name},
                   {"index", c.Index_},
                   {"subindex", c.SubIndex},
                   {"datatype", c.DataType},
                   {"bitsize", c.BitSize}});
  }
  return out;
}

// Collects the prepared slave: each slot with the modules it may take as instances, the four PDO
// lists, CoE objects, init commands and the in and out mapping candidates. It is called only when
// Device() is set.
json SlaveJson(const TESI_File& slave) {
  json slots = json::array();
  for (const TSlot_Def& s : slave.Slots_List) {
    json instances = json::array();
    for (const TModuleForSlot& m : s.Select_Module) {
      instances.push_back({{"module_ident", m.ModuleIdent},
                           {"module_class", m.ModuleClass},
                           {"name", m.Name},
                           {"module_name", m.ModuleName}});
    }
    slots.push_back({{"min", s.MinInstances},
                     {"max", s.MaxInstances},
                     {"slot_pdo_increment", s.SlotPdoIncrement},
                     {"slot_index_increment", s.SlotIndexIncrement},
                     {"by_ident", s.ModuleIdent},
                     {"instances", std::move(instances)}});
  }
  json coe = json::array();
  for (const TCOE_Object& o : slave.COE_Objects_List) {
    coe.push_back({{"index", o.Index_},
                   {"subindex", o.SubIndex},
                   {"name", o.Name},
                   {"type", o.Type_},
                   {"bit_length", o.BitLength},
                   {"bit_offset", o.BitOffset},
                   {"access", o.Access}});
  }
  json init = json::array();
  for (const TInitCmdDef& c : slave.Init_Command_List) {
    init.push_back({{"index", c.Index_}, {"subindex", c.SubIndex}, {"data", c.Data}});
  }
  return {{"device_index", slave.DeviceIndex},
          {"slot_pdo_increment", slave.SlotPdoIncrement},
          {"slot_index_increment", slave.SlotIndexIncrement},
          {"slots", std::move(slots)},
          {"pd_in", PdJson(slave.PD_In_List)},
          {"pd_out", PdJson(slave.PD_Out_List)},
          {"pd_in_slot", PdJson(slave.PD_In_Slot_List)},
          {"pd_out_slot", PdJson(slave.PD_Out_Slot_List)},
          {"coe_objects", std::move(coe)},
          {"init_commands", std::move(init)},
          {"candidates_in", CandidatesJson(slave.List_In_Elemnts_PDO())},
          {"candidates_out", CandidatesJson(slave.List_Out_Elemnts_PDO())}};
}

// Vendor stays null when the file names none. Devices and modules stay empty arrays when there are
// no Descriptions, and slave is null when no device was prepared.
json EsiJson(const TESI_File& slave) {
  const TEtherCATInfo& info = *slave.EtherCATInfo;
  json vendor = nullptr;
  if (info.Vendor) vendor = {{"id", info.Vendor->Id}, {"name", info.Vendor->Name}};
  json devices = json::array();
  json modules = json::array();
  if (info.Descriptions) {
    for (const auto& d : info.Descriptions->Devices) {
      devices.push_back({{"name", d->Name},
                         {"product_code", d->DeviceType.ProductCode},
                         {"revision_no", d->DeviceType.RevisionNo},
                         {"type", d->DeviceType.DevType}});
    }
    for (const auto& m : info.Descriptions->Modules) {
      modules.push_back({{"name", m->Name},
                         {"module_ident", m->ModuleType.ModuleIdent},
                         {"module_class", m->ModuleType.ModuleClass}});
    }
  }
  return {{"file", slave.ESIFileName},
          {"version", info.Version},
          {"vendor", std::move(vendor)},
          {"info_references", info.InfoRef_SL},
          {"devices", std::move(devices)},
          {"modules", std::move(modules)},
          {"slave", slave.Device() ? SlaveJson(slave) : json(nullptr)}};
}

// Held in a shared_ptr because CLI11 fills these fields while parsing, and the callback runs later
// and reads the same object.
struct EsiOptions {
  std::string file;
  int device = 0;
  std::string modulesDir;
};

}  // namespace

void AddEsiCommand(CLI::App& app, int& exitStatus) {
  auto* cmd = app.add_subcommand("esi", "Decode an ESI file and print it, with one prepared slave, as JSON");
  auto opts = std::make_shared<EsiOptions>();
  cmd->add_option("FILE", opts->file, "ESI file (EtherCAT Slave Information, XML)")->required();
  // The option is kept so the callback can tell an explicit --device 0 from the default 0 through
  // count().
  CLI::Option* device = cmd->add_option("--device", opts->device, "Device of the file to prepare as the slave (from 0)")
                            ->capture_default_str();
  cmd->add_option("--modules-dir", opts->modulesDir,
                  "Folder of the module files named by InfoReference (default: the folder of FILE)");
  cmd->callback([opts, device, &exitStatus] {
    const fs::path file = PathFromText(opts->file);
    // Module files default to FILE's own folder. For a bare name such as drive.xml that parent is
    // empty, hence the "." fallback on the next line.
    fs::path origin = opts->modulesDir.empty() ? file.parent_path() : PathFromText(opts->modulesDir);
    if (origin.empty()) origin = ".";
    TESI_File slave;
    const Status st = slave.DecodeESI(file, origin);
    if (!st.ok()) {
      std::fprintf(stderr, "%s\n", st.message().c_str());
      exitStatus = 1;
      return;
    }
    // Set before the Device() checks that follow, so they look at the device asked for.
    slave.DeviceIndex = opts->device;
    // Without --device a file of no devices (a module file) is shown without a slave; a device
    // asked for must be there.
    if (!slave.Device() && device->count() > 0) {
      const size_t devices = slave.EtherCATInfo && slave.EtherCATInfo->Descriptions
                                 ? slave.EtherCATInfo->Descriptions->Devices.size()
                                 : 0;
      // With 3 devices and --device 5 the message reads "... has 3 devices: --device takes 0 to 2;
      // there is no device 5."
      const std::string has = devices == 0   ? " describes no device"
                              : devices == 1 ? " has 1 device: --device takes 0"
                                             : " has " + std::to_string(devices) + " devices: --device takes 0 to " +
                                                   std::to_string(devices - 1);
      std::fprintf(stderr, "The file %s%s; there is no device %d.\n", opts->file.c_str(), has.c_str(), opts->device);
      exitStatus = 1;
      return;
    }
    if (slave.Device()) {
      slave.PrepareDevice();
    } else {
      // With no device and no --device, the file is still printed, with slave set to null.
      slave.DeviceIndex = -1;
    }
    // Texts are the file's own; a byte sequence that is not UTF-8 must not stop the output.
    const std::string text = EsiJson(slave).dump(2, ' ', false, json::error_handler_t::replace);
    // Writes exactly text.size() bytes to stdout.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
  });
}

}  // namespace swt::cli
