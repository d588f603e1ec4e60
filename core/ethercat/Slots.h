#pragma once
// The slot dialog without the dialog: the working copy of a modular slave's
// slot instances, the modules offered for an instance, putting a module into an
// instance or emptying it, the minimum check run by OK, and applying the result
// to the slave.
//
// Rows of the slot table are the slave's instances over all slots
// (Get_Slot_by_Instance_Index), counted from 0 here. Nothing reaches the slave
// before Apply_Slots, so Cancel is simply dropping the copy.

#include <optional>
#include <string>
#include <vector>

#include "esi/EsiFile.h"
#include "grid/TableBinding.h"

namespace swt {
class TextTable;
}

namespace swt::ethercat {

// The message of the warning box that keeps the slot dialog closed
// (Slots_Config, step 1): no slave selected (text 5423), or a slave without
// slots (text 5422).
std::optional<std::string> SlotsRefusal(const TESI_File *slave, const TextTable &texts);

// The working copy of a slave's slots (Copy_Slot_List): every slot with its
// counts, increments and its reference to the ESI's offer, and a copy of each
// instance with its module. The ESI records stay the model's.
std::vector<TSlot_Def> Copy_Slot_List(const TESI_File &slave);

class SlotsEdit {
 public:
  // Takes the working copy of `slave`, which must outlive the edit.
  explicit SlotsEdit(const TESI_File &slave);

  const TESI_File &Slave() const { return slave_; }
  const std::vector<TSlot_Def> &CS_List() const { return cs_; }

  // Rows of the slot table: Get_InstanceSlot_Number.
  int RowCount() const { return slave_.Get_InstanceSlot_Number(); }
  // The working instance of row `r`; null outside the table or when the working
  // copy has no such instance.
  const TModuleForSlot *Instance(int r) const;

  // Update_Module_List: the modules offered for the instance of row `r`
  // (ModulesListForSlot), in the order of the slot's records: by identifier the
  // first module of that identifier, by class every module of that class in ESI
  // order. A module named by several records is offered as often. Empty outside
  // the table. Each offer has ModuleIdent, ModuleClass and Name set.
  const std::vector<TModuleForSlot> &Update_Module_List(int r);
  const std::vector<TModuleForSlot> &ModulesListForSlot() const { return offer_; }

  // "Select Module": puts offered module `m` (a row of ModulesListForSlot, from
  // 0) into the instance of row `r`; a row beyond the offer, as the one empty
  // row of an empty offer, empties the instance. False when `r` is no instance.
  bool SelectModule(int r, int m);
  // "Clear Slot": empties the instance of row `r`. False when `r` is no
  // instance.
  bool ClearSlot(int r);

  // Check_Conf: the message for the first slot with fewer filled instances (a
  // non-empty Name) than its MinInstances; none when every slot has enough.
  std::optional<std::string> Check_Conf() const;

 private:
  TModuleForSlot *MutableInstance(int r);

  const TESI_File &slave_;
  std::vector<TSlot_Def> cs_;
  std::vector<TModuleForSlot> offer_;
};

// Applies the working copy `CS_List` to the slave on OK: every instance whose
// module identifier changed loses its slot process data and gains those of its
// new module (with empty places), and takes the module's identifier, class and
// name; every other process data record keeps its places. Then the slot indexes
// and the init commands are recomputed, changed or not. Slots whose count (or
// whose number of instances) differs from the slave's are skipped. True when an
// instance changed.
bool Apply_Slots(TESI_File &slave, const std::vector<TSlot_Def> &CS_List);

// The slot dialog's tables as column descriptors (grid/TableBinding.h).

// A row of ACG_Slots: instance `r` of an edit.
struct SlotRow {
  const SlotsEdit *edit = nullptr;
  int r = 0;
};
std::vector<SlotRow> SlotRows(const SlotsEdit &edit);
// "Slot" (5612, the instance's own name), "Module Selected" (5613), "Module
// Ident", "Module Class" (no text); the last three empty for an instance
// without a module (an empty Name).
std::vector<grid::Column<SlotRow>> SlotColumns();
// A row of ACG_Modules: offered module `number` - 1, or the one empty row of an
// empty offer (no module, number 0).
struct ModuleRow {
  const TModuleForSlot *module = nullptr;
  int number = 0;
};
std::vector<ModuleRow> ModuleRows(const SlotsEdit &edit);
// "Module" (5614, the row number from 1), "Name" (5615), "Module Ident",
// "Module Class" (no text).
std::vector<grid::Column<ModuleRow>> ModuleColumns();

// The minimum message, in every language the same.
inline constexpr const char *kMinimumModulesMessage = "Error!! the Minimun Modules selected mus be ";

}  // namespace swt::ethercat
