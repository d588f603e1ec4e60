/*
 * Keeps a working copy of a modular slave's slots, lets the dialog put offered modules into
 * instances or empty them, checks the minimum counts and writes the changes back. A table row r is
 * turned into a slot and an instance by the slave's Get_Slot_by_Instance_Index, then looked up in
 * the copy cs_. Update_Module_List fills offer_ for one row, and SelectModule indexes that same
 * offer, so the offer must be built for the row before a selection. Apply_Slots compares the copy
 * with the slave instance by instance and rebuilds slot process data only where the module
 * identifier differs.
 */
#include "ethercat/Slots.h"

#include <algorithm>
#include <utility>

#include "lang/TextTable.h"

namespace swt::ethercat {

std::optional<std::string> SlotsRefusal(const TESI_File *slave, const TextTable &texts) {
  if (!slave) return texts[5423];
  // After the null check, a slave without slots is refused with its own text.
  if (slave->Slots_List.empty()) return texts[5422];
  return std::nullopt;
}

std::vector<TSlot_Def> Copy_Slot_List(const TESI_File &slave) {
  // A TSlot_Def copies as the working copy wants it: its own instances, the
  // offer by reference.
  return slave.Slots_List;
}

SlotsEdit::SlotsEdit(const TESI_File &slave) : slave_(slave), cs_(Copy_Slot_List(slave)) {}

// The const lookup reuses the mutable one and only returns the pointer it finds.
const TModuleForSlot *SlotsEdit::Instance(int r) const { return const_cast<SlotsEdit *>(this)->MutableInstance(r); }

TModuleForSlot *SlotsEdit::MutableInstance(int r) {
  if (r < 0) return nullptr;
  int i = 0;
  // The slave, not the copy, maps row r to slot s and instance i. Both are then checked against
  // the copy's sizes, so a mismatch gives null.
  const int s = slave_.Get_Slot_by_Instance_Index(r, i);
  if (s < 0 || static_cast<size_t>(s) >= cs_.size()) return nullptr;
  auto &instances = cs_[static_cast<size_t>(s)].Select_Module;
  return static_cast<size_t>(i) < instances.size() ? &instances[static_cast<size_t>(i)] : nullptr;
}

const std::vector<TModuleForSlot> &SlotsEdit::Update_Module_List(int r) {
  // The previous offer is cleared first, so a row outside the table, or a slave without ESI
  // descriptions, leaves the offer empty.
  offer_.clear();
  int i = 0;
  const int s = r < 0 ? -1 : slave_.Get_Slot_by_Instance_Index(r, i);
  if (s < 0 || static_cast<size_t>(s) >= cs_.size() || !slave_.EtherCATInfo || !slave_.EtherCATInfo->Descriptions) {
    return offer_;
  }
  const TSlot_Def &slot = cs_[static_cast<size_t>(s)];
  const auto &modules = slave_.EtherCATInfo->Descriptions->Modules;
  // Each offer takes its identifier, class and name from the ESI module, and its fourth field is
  // left empty.
  auto offer = [&](const TModule &m) {
    offer_.push_back(TModuleForSlot{m.ModuleType.ModuleIdent, m.ModuleType.ModuleClass, m.Name, std::string()});
  };
  for (size_t k = 0; k < slot.ModuleListCount(); ++k) {
    const std::string &N = slot.ModuleListText(k);
    // A slot whose records are identifiers looks each text up through GetModuleByName. Otherwise
    // each text is a class, and every ESI module of that class is offered, so a class named twice
    // offers its modules twice.
    if (slot.ModuleIdent) {
      if (const TModule *m = slave_.GetModuleByName(N, true)) offer(*m);
    } else {
      for (const auto &m : modules) {
        if (m->ModuleType.ModuleClass == N) offer(*m);
      }
    }
  }
  return offer_;
}

bool SlotsEdit::SelectModule(int r, int m) {
  TModuleForSlot *inst = MutableInstance(r);
  if (!inst) return false;
  // A position outside the offer, such as the empty row shown for an empty offer, empties the
  // instance instead.
  if (m < 0 || static_cast<size_t>(m) >= offer_.size()) return ClearSlot(r);
  const TModuleForSlot &chosen = offer_[static_cast<size_t>(m)];
  inst->Name = chosen.Name;
  inst->ModuleIdent = chosen.ModuleIdent;
  inst->ModuleClass = chosen.ModuleClass;
  return true;
}

bool SlotsEdit::ClearSlot(int r) {
  TModuleForSlot *inst = MutableInstance(r);
  if (!inst) return false;
  inst->Name.clear();
  inst->ModuleIdent.clear();
  inst->ModuleClass.clear();
  return true;
}

std::optional<std::string> SlotsEdit::Check_Conf() const {
  for (const TSlot_Def &s : cs_) {
    int filled = 0;
    for (const TModuleForSlot &inst : s.Select_Module) {
      // An instance counts as filled when its Name is non-empty, the same test the slot table
      // uses.
      if (!inst.Name.empty()) ++filled;
    }
    // Slots are checked in order, and the first one short of its minimum stops the check. For
    // example, MinInstances 2 with one filled instance gives the message followed by "2".
    if (filled < s.MinInstances) return kMinimumModulesMessage + std::to_string(s.MinInstances);
  }
  return std::nullopt;
}

bool Apply_Slots(TESI_File &slave, const std::vector<TSlot_Def> &CS_List) {
  bool changed = false;
  // When the slot counts differ, nothing is compared, but the recomputation below still runs.
  if (slave.Slots_List.size() == CS_List.size()) {
    for (size_t s = 0; s < CS_List.size(); ++s) {
      auto &mine = slave.Slots_List[s].Select_Module;
      const auto &working = CS_List[s].Select_Module;
      if (mine.size() != working.size()) continue;
      for (size_t i = 0; i < working.size(); ++i) {
        // Only a changed identifier counts. An instance whose name or class differs but whose
        // identifier matches is left as it is.
        if (working[i].ModuleIdent == mine[i].ModuleIdent) continue;
        const int slot = static_cast<int>(s), instance = static_cast<int>(i);
        // The old slot process data are deleted first. The new module's are added only when the
        // instance was not emptied.
        slave.Delete_PD_Slot(slot, instance);
        if (!working[i].ModuleIdent.empty()) slave.Add_PD_Slot(slot, instance, working[i].ModuleIdent);
        // The instance keeps its own name.
        mine[i].ModuleIdent = working[i].ModuleIdent;
        mine[i].ModuleClass = working[i].ModuleClass;
        mine[i].Name = working[i].Name;
        changed = true;
      }
    }
  }
  // This runs after every instance is applied, so the indexes and init commands see the final
  // process data.
  slave.CalcNewIndex();
  slave.Prepare_Init_Command();
  return changed;
}

// ---- Tables
// ------------------------------------------------------------------------------------

std::vector<SlotRow> SlotRows(const SlotsEdit &edit) {
  // A negative instance count gives no rows.
  std::vector<SlotRow> rows(static_cast<size_t>(std::max(edit.RowCount(), 0)));
  for (size_t r = 0; r < rows.size(); ++r) rows[r] = {&edit, static_cast<int>(r)};
  return rows;
}

namespace {

// A module text of an instance: empty for an instance without a module.
grid::Column<SlotRow> ModuleOfInstance(int header, int width, std::string TModuleForSlot::*field) {
  return grid::ReadOnlyColumn<SlotRow>(header, -1, width, [field](const SlotRow &row) {
    const TModuleForSlot *inst = row.edit->Instance(row.r);
    // An instance without a module shows empty cells, whatever the field holds.
    return inst && !inst->Name.empty() ? inst->*field : std::string();
  });
}

grid::Column<ModuleRow> ModuleText(int header, int width, std::string TModuleForSlot::*field) {
  return grid::ReadOnlyColumn<ModuleRow>(
      header, -1, width, [field](const ModuleRow &row) { return row.module ? row.module->*field : std::string(); });
}

}  // namespace

std::vector<grid::Column<SlotRow>> SlotColumns() {
  return {
      grid::ReadOnlyColumn<SlotRow>(5612, -1, 190,
                                    [](const SlotRow &row) {
                                      const TModuleForSlot *inst = row.edit->Instance(row.r);
                                      // The first column shows the instance's own ModuleName even
                                      // when it holds no module.
                                      return inst ? inst->ModuleName : std::string();
                                    }),
      ModuleOfInstance(5613, 170, &TModuleForSlot::Name),
      ModuleOfInstance(-1, 80, &TModuleForSlot::ModuleIdent),
      ModuleOfInstance(-1, 82, &TModuleForSlot::ModuleClass),
  };
}

std::vector<ModuleRow> ModuleRows(const SlotsEdit &edit) {
  const auto &offer = edit.ModulesListForSlot();
  // An empty offer still yields one row with no module. The number column shows it blank, and
  // SelectModule treats it as emptying.
  if (offer.empty()) return {ModuleRow{}};
  std::vector<ModuleRow> rows(offer.size());
  // Rows point into offer_, so they stay valid only until the next Update_Module_List.
  for (size_t m = 0; m < offer.size(); ++m) rows[m] = {&offer[m], static_cast<int>(m) + 1};
  return rows;
}

std::vector<grid::Column<ModuleRow>> ModuleColumns() {
  return {
      grid::ReadOnlyColumn<ModuleRow>(
          5614, -1, 50, [](const ModuleRow &row) { return row.module ? std::to_string(row.number) : std::string(); }),
      ModuleText(5615, 230, &TModuleForSlot::Name),
      ModuleText(-1, 90, &TModuleForSlot::ModuleIdent),
      ModuleText(-1, 90, &TModuleForSlot::ModuleClass),
  };
}

}  // namespace swt::ethercat
