#include "ethercat/EtherCATTables.h"

#include <string>
#include <type_traits>
#include <utility>

namespace swt::ethercat {

namespace {

using K = ColumnKind;

std::string YN(bool on) { return on ? "Y" : "N"; }
bool Checked(std::string_view text) { return text == "Y"; }

std::string RowNumber(const TESI_File&, size_t row) { return std::to_string(row + 1); }

// ---- The slave table

const TDevice* DeviceOf(const TESI_File& s) { return s.Device(); }

// ---- The process data tables

template <Direction D>
PDRow Row(const TESI_File& s, size_t row) {
  return ProcessDataRow(s, D, row);
}

template <Direction D>
TPD_Entry_Def* Entry(TESI_File& s, size_t row) {
  return ProcessDataEntry(s, D, row);
}

template <Direction D>
std::array<Column, 8> PDColumns(int header, int hint) {
  return {{
      {K::RowNumber, header, 0, RowNumber, nullptr},
      {K::ReadOnly, header + 1, hint,
       [](const TESI_File& s, size_t row) { return std::string(Row<D>(s, row).slot ? "Slot" : ""); }, nullptr},
      {K::ReadOnly, header + 2, hint + 1,
       [](const TESI_File& s, size_t row) {
         const PDRow r = Row<D>(s, row);
         if (!r.entry) return std::string();
         const TDevice* d = DeviceOf(s);
         return (d ? d->Name : std::string()) + "_" + r.pdo->Name + "_" + r.entry->Name;
       },
       nullptr},
      {K::ReadOnly, header + 3, hint + 2,
       [](const TESI_File& s, size_t row) {
         const PDRow r = Row<D>(s, row);
         return r.entry ? r.entry->Datatype : std::string();
       },
       nullptr},
      {K::ReadOnly, header + 4, hint + 3,
       [](const TESI_File& s, size_t row) {
         const PDRow r = Row<D>(s, row);
         return r.entry ? r.entry->Bit_Len : std::string();
       },
       nullptr},
      {K::Edit, header + 5, hint + 4,
       [](const TESI_File& s, size_t row) {
         const PDRow r = Row<D>(s, row);
         return r.entry ? r.entry->Position : std::string();
       },
       [](TESI_File& s, size_t row, std::string_view t) {
         if (TPD_Entry_Def* e = Entry<D>(s, row)) e->Position = std::string(t);
       }},
      {K::Edit, header + 6, hint + 5,
       [](const TESI_File& s, size_t row) {
         const PDRow r = Row<D>(s, row);
         return r.entry ? r.entry->StartBit : std::string();
       },
       [](TESI_File& s, size_t row, std::string_view t) {
         if (TPD_Entry_Def* e = Entry<D>(s, row)) e->StartBit = std::string(t);
       }},
      {K::Edit, header + 7, hint + 6,
       [](const TESI_File& s, size_t row) {
         const PDRow r = Row<D>(s, row);
         return r.entry ? r.entry->Mnemonic : std::string();
       },
       [](TESI_File& s, size_t row, std::string_view t) {
         if (TPD_Entry_Def* e = Entry<D>(s, row)) e->Mnemonic = std::string(t);
       }},
  }};
}

// ---- The CoE table

std::string EsiText(const TESI_File& s, size_t row, std::string_view TCoEObjectView::*field) {
  if (row >= s.COE_Objects_List.size()) return {};
  TCoEScratch scratch;
  return std::string(s.COE_Objects_List.Describe(row, scratch).*field);
}

template <std::string_view TCoEObjectView::*Field>
Column EsiColumn(int header, int hint) {
  return {K::ReadOnly, header, hint, [](const TESI_File& s, size_t row) { return EsiText(s, row, Field); }, nullptr};
}

template <class T, T TCoESettings::*Field>
Column SettingColumn(int header, int hint) {
  constexpr bool flag = std::is_same_v<T, bool>;
  return {flag ? K::Check : K::Edit, header, hint,
          [](const TESI_File& s, size_t row) {
            const T& v = s.COE_Objects_List.Settings(row).*Field;
            if constexpr (flag) {
              return YN(v);
            } else {
              return v;
            }
          },
          [](TESI_File& s, size_t row, std::string_view t) {
            if (row >= s.COE_Objects_List.size()) return;
            TCoESettings settings = s.COE_Objects_List.Settings(row);
            if constexpr (flag) {
              settings.*Field = Checked(t);
            } else {
              settings.*Field = std::string(t);
            }
            s.COE_Objects_List.SetSettings(row, std::move(settings));
          }};
}

}  // namespace

const std::array<Column, 8>& DevicesColumns() {
  static const std::array<Column, 8> columns = {{
      {K::RowNumber, 5327, 0, RowNumber, nullptr},
      {K::Check, 5328, 5335, [](const TESI_File& s, size_t) { return YN(s.Enable); },
       [](TESI_File& s, size_t, std::string_view t) { s.Enable = Checked(t); }},
      {K::ReadOnly, 5329, 5336,
       [](const TESI_File& s, size_t) { return DeviceOf(s) ? DeviceOf(s)->Name : std::string(); }, nullptr},
      {K::ReadOnly, 5330, 5337,
       [](const TESI_File& s, size_t) {
         return s.EtherCATInfo && s.EtherCATInfo->Vendor ? s.EtherCATInfo->Vendor->Name : std::string();
       },
       nullptr},
      {K::ReadOnly, 5331, 5338,
       [](const TESI_File& s, size_t) { return DeviceOf(s) ? DeviceOf(s)->DeviceType.ProductCode : std::string(); },
       nullptr},
      {K::ReadOnly, 5332, 5339,
       [](const TESI_File& s, size_t) { return DeviceOf(s) ? DeviceOf(s)->DeviceType.RevisionNo : std::string(); },
       nullptr},
      {K::Edit, 5333, 5340, [](const TESI_File& s, size_t) { return s.NodeAddress; },
       [](TESI_File& s, size_t, std::string_view t) { s.NodeAddress = std::string(t); }},
      {K::Edit, 5334, 5341, [](const TESI_File& s, size_t) { return s.Mnemonic; },
       [](TESI_File& s, size_t, std::string_view t) { s.Mnemonic = std::string(t); }},
  }};
  return columns;
}

const std::array<Column, 8>& ProcessDataColumns(Direction d) {
  static const std::array<Column, 8> input = PDColumns<Direction::Input>(5342, 5350);
  static const std::array<Column, 8> output = PDColumns<Direction::Output>(5357, 5365);
  return d == Direction::Input ? input : output;
}

const std::array<Column, 17>& CoEColumns() {
  static const std::array<Column, 17> columns = {{
      {K::RowNumber, 5372, 0, RowNumber, nullptr},
      SettingColumn<bool, &TCoESettings::Enable>(5373, 5389),
      EsiColumn<&TCoEObjectView::Index_>(5374, 5390),
      EsiColumn<&TCoEObjectView::SubIndex>(5375, 5391),
      EsiColumn<&TCoEObjectView::Name>(5376, 5392),
      EsiColumn<&TCoEObjectView::BitLength>(5377, 5393),
      EsiColumn<&TCoEObjectView::Access>(5378, 5394),
      SettingColumn<std::string, &TCoESettings::PositionRead>(5379, 5395),
      SettingColumn<std::string, &TCoESettings::BitAddressRead>(5380, 5396),
      SettingColumn<std::string, &TCoESettings::TimeRead>(5381, 5397),
      SettingColumn<std::string, &TCoESettings::PositionWrite>(5382, 5398),
      SettingColumn<std::string, &TCoESettings::BitAddressWrite>(5383, 5399),
      SettingColumn<bool, &TCoESettings::OnChangeWrite>(5384, 5400),
      SettingColumn<bool, &TCoESettings::OnCMDWrite>(5385, 5401),
      SettingColumn<bool, &TCoESettings::OnTimerWrite>(5386, 5402),
      SettingColumn<std::string, &TCoESettings::TimeWrite>(5387, 5403),
      SettingColumn<std::string, &TCoESettings::Mnemonic>(5388, 5404),
  }};
  return columns;
}

size_t ProcessDataRowCount(const TESI_File& slave, Direction d) {
  return static_cast<size_t>(d == Direction::Input ? slave.GetPDInputEntryNum(true) : slave.GetPDOutputEntryNum(true));
}

size_t CoERowCount(const TESI_File& slave) { return slave.COE_Objects_List.size(); }

}  // namespace swt::ethercat
