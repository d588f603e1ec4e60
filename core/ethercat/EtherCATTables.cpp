/*
 * Builds the rows and columns of the configuration grids: the slaves, the process data entries of
 * one slave in one direction, the CoE objects of one slave, and the device choices. Rows hold raw
 * pointers and indices into the slaves rather than copies, so they stay valid only while the
 * DevList and the slaves' lists keep their elements. Each column pairs a getter with, for editable
 * ones, a setter that writes straight back into the slave, its entry records or its
 * COE_Objects_List. CoE object text from the ESI is recomputed for each cell, while the user's
 * settings are read and replaced whole per edit.
 */
#include "ethercat/EtherCATTables.h"

#include <string>
#include <utility>

namespace swt::ethercat {

using grid::Column;

// One pointer per slave, in list order; the pointers are borrowed from the list's owning pointers.
std::vector<TESI_File*> SlaveRows(DevList& devList) {
  std::vector<TESI_File*> rows;
  rows.reserve(devList.size());
  for (auto& s : devList) rows.push_back(s.get());
  return rows;
}

std::vector<ProcessDataEntryRow> ProcessDataEntryRows(TESI_File& slave, Direction d) {
  std::vector<ProcessDataEntryRow> rows;
  for (const PDRow& r : ProcessDataRows(slave, d)) {
    // The slave is the caller's to change: its entries are its own records.
    rows.push_back({&slave, r.pdo, const_cast<TPD_Entry_Def*>(r.entry), r.slot});
  }
  return rows;
}

// One row per object index, e.g. three objects give the rows {slave,0}, {slave,1}, {slave,2}.
std::vector<CoEObjectRow> CoEObjectRows(TESI_File& slave) {
  std::vector<CoEObjectRow> rows(slave.COE_Objects_List.size());
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = {&slave, i};
  return rows;
}

namespace {

// Gives an empty string when the slave has no device; the member pointer selects which text field
// to show.
std::string DeviceText(const TESI_File& s, std::string TDevice::*field) {
  const TDevice* d = s.Device();
  return d ? d->*field : std::string();
}

std::string DeviceTypeText(const TESI_File& s, std::string TDeviceType::*field) {
  const TDevice* d = s.Device();
  return d ? d->DeviceType.*field : std::string();
}

using PDRowColumn = Column<ProcessDataEntryRow>;

// An edit stores the typed text in the entry unchanged; no check is made here.
PDRowColumn PlaceColumn(int header, int hint, int width, std::string TPD_Entry_Def::*field) {
  return grid::EditColumn<ProcessDataEntryRow>(
      header, hint, width, [field](const ProcessDataEntryRow& r) { return r.entry->*field; },
      [field](ProcessDataEntryRow& r, const std::string& text) { r.entry->*field = text; });
}

using CoEColumn = Column<CoEObjectRow>;

// Each read decodes the object afresh with its own scratch; the view is copied into a std::string
// before the lambda returns, since it may refer to scratch, which ends with the call.
CoEColumn EsiColumn(int header, int hint, int width, std::string_view TCoEObjectView::*field) {
  return grid::ReadOnlyColumn<CoEObjectRow>(header, hint, width, [field](const CoEObjectRow& r) {
    TCoEScratch scratch;
    return std::string(r.slave->COE_Objects_List.Describe(r.index, scratch).*field);
  });
}

// A setting of the object: the slave's settings of it changed in one field, the rest kept.
template <class T>
void SetSetting(CoEObjectRow& r, T TCoESettings::*field, T value) {
  // Settings are fetched by value and stored back whole, so the fields not named keep their
  // values.
  TCoESettings s = r.slave->COE_Objects_List.Settings(r.index);
  s.*field = std::move(value);
  r.slave->COE_Objects_List.SetSettings(r.index, std::move(s));
}

CoEColumn SettingColumn(int header, int hint, int width, std::string TCoESettings::*field) {
  return grid::EditColumn<CoEObjectRow>(
      header, hint, width, [field](const CoEObjectRow& r) { return r.slave->COE_Objects_List.Settings(r.index).*field; },
      [field](CoEObjectRow& r, const std::string& text) { SetSetting(r, field, text); });
}

// The Boolean form of SettingColumn, shown as a check box.
CoEColumn FlagColumn(int header, int hint, int width, bool TCoESettings::*field) {
  return grid::CheckColumn<CoEObjectRow>(
      header, hint, width, [field](const CoEObjectRow& r) { return r.slave->COE_Objects_List.Settings(r.index).*field; },
      [field](CoEObjectRow& r, bool on) { SetSetting(r, field, on); });
}

}  // namespace

// Only Enable, NodeAddress and Mnemonic can be edited; the vendor column is empty when the slave
// has no EtherCATInfo or that has no Vendor.
std::vector<Column<TESI_File>> DevicesColumns() {
  return {
      grid::NumberColumn<TESI_File>(5327, 30, 1),
      grid::CheckColumn<TESI_File>(
          5328, 5335, 55, [](const TESI_File& s) { return s.Enable; }, [](TESI_File& s, bool on) { s.Enable = on; }),
      grid::ReadOnlyColumn<TESI_File>(5329, 5336, 330, [](const TESI_File& s) { return DeviceText(s, &TDevice::Name); }),
      grid::ReadOnlyColumn<TESI_File>(5330, 5337, 220,
                                      [](const TESI_File& s) {
                                        return s.EtherCATInfo && s.EtherCATInfo->Vendor ? s.EtherCATInfo->Vendor->Name
                                                                                        : std::string();
                                      }),
      grid::ReadOnlyColumn<TESI_File>(5331, 5338, 110,
                                      [](const TESI_File& s) { return DeviceTypeText(s, &TDeviceType::ProductCode); }),
      grid::ReadOnlyColumn<TESI_File>(5332, 5339, 110,
                                      [](const TESI_File& s) { return DeviceTypeText(s, &TDeviceType::RevisionNo); }),
      grid::EditColumn(5333, 5340, 100, &TESI_File::NodeAddress),
      grid::EditColumn(5334, 5341, 170, &TESI_File::Mnemonic),
  };
}

std::vector<Column<ProcessDataEntryRow>> ProcessDataColumns(Direction d) {
  // Input uses header numbers 5342 to 5349 and hints 5350 to 5356; Output uses 5357 to 5364 and
  // 5365 to 5371, so the two ranges do not overlap and CoE starts at 5372.
  const int header = d == Direction::Input ? 5342 : 5357;
  const int hint = d == Direction::Input ? 5350 : 5365;
  return {
      grid::NumberColumn<ProcessDataEntryRow>(header, 40, 1),
      grid::ReadOnlyColumn<ProcessDataEntryRow>(header + 1, hint, 50,
                                                [](const ProcessDataEntryRow& r) { return std::string(r.slot ? "Slot" : ""); }),
      grid::ReadOnlyColumn<ProcessDataEntryRow>(header + 2, hint + 1, 450,
                                                [](const ProcessDataEntryRow& r) {
                                                  // Joins the three names with underscores, e.g.
                                                  // device D, PDO P, entry E give D_P_E; without a
                                                  // device the text starts with an underscore.
                                                  return DeviceText(*r.slave, &TDevice::Name) + "_" + r.pdo->Name + "_" +
                                                         r.entry->Name;
                                                }),
      grid::ReadOnlyColumn<ProcessDataEntryRow>(header + 3, hint + 2, 100,
                                                [](const ProcessDataEntryRow& r) { return r.entry->Datatype; }),
      grid::ReadOnlyColumn<ProcessDataEntryRow>(header + 4, hint + 3, 70,
                                                [](const ProcessDataEntryRow& r) { return r.entry->Bit_Len; }),
      PlaceColumn(header + 5, hint + 4, 80, &TPD_Entry_Def::Position),
      PlaceColumn(header + 6, hint + 5, 70, &TPD_Entry_Def::StartBit),
      PlaceColumn(header + 7, hint + 6, 200, &TPD_Entry_Def::Mnemonic),
  };
}

std::vector<Column<CoEObjectRow>> CoEColumns() {
  return {
      grid::NumberColumn<CoEObjectRow>(5372, 50, 1),
      FlagColumn(5373, 5389, 55, &TCoESettings::Enable),
      EsiColumn(5374, 5390, 70, &TCoEObjectView::Index_),
      EsiColumn(5375, 5391, 70, &TCoEObjectView::SubIndex),
      EsiColumn(5376, 5392, 220, &TCoEObjectView::Name),
      EsiColumn(5377, 5393, 75, &TCoEObjectView::BitLength),
      EsiColumn(5378, 5394, 60, &TCoEObjectView::Access),
      SettingColumn(5379, 5395, 70, &TCoESettings::PositionRead),
      SettingColumn(5380, 5396, 75, &TCoESettings::BitAddressRead),
      // Wide enough for the longest time the check accepts, 1000000000 ms.
      SettingColumn(5381, 5397, 90, &TCoESettings::TimeRead),
      SettingColumn(5382, 5398, 70, &TCoESettings::PositionWrite),
      SettingColumn(5383, 5399, 75, &TCoESettings::BitAddressWrite),
      FlagColumn(5384, 5400, 70, &TCoESettings::OnChangeWrite),
      FlagColumn(5385, 5401, 65, &TCoESettings::OnCMDWrite),
      FlagColumn(5386, 5402, 65, &TCoESettings::OnTimerWrite),
      SettingColumn(5387, 5403, 90, &TCoESettings::TimeWrite),
      SettingColumn(5388, 5404, 150, &TCoESettings::Mnemonic),
  };
}

// Every column here is read-only and passes -1 as its hint, unlike the other lists.
std::vector<Column<DeviceChoice>> DeviceChoiceColumns() {
  return {
      grid::ReadOnlyColumn(5506, -1, 420, &DeviceChoice::Name),
      grid::ReadOnlyColumn(5507, -1, 280, &DeviceChoice::VendorName),
      grid::ReadOnlyColumn(5508, -1, 130, &DeviceChoice::ProductCode),
      grid::ReadOnlyColumn(5509, -1, 130, &DeviceChoice::RevisionNo),
  };
}

}  // namespace swt::ethercat
