#pragma once
// The slot dialog: which module each slot instance of a modular slave holds. A thin view over the
// working copy of ethercat/Slots.h: the rules decide, the dialog shows and asks.
//
// The caller sets ESIFile, shows the dialog modally and, when it closes with OK, applies the
// working copy (Apply); Cancel or the close box leave the slave as it was.

#include <optional>
#include <vector>

#include <QDialog>
#include <QLabel>

#include "LangForms.h"
#include "TGrid.h"
#include "Widgets.h"
#include "ethercat/Slots.h"

namespace swt::app {

class TFEtherCATMaster_Slots : public QDialog, public ILangForm {
  Q_OBJECT
 public:
  explicit TFEtherCATMaster_Slots(QWidget* parent = nullptr);
  ~TFEtherCATMaster_Slots() override;

  void Set_Lang() override;
  // The working copy (Copy_Slot_List), the slot table, and the modules of its first row.
  void FormShow();
  void ACG_SlotsClickCell(int ARow, int ACol);
  // The modules offered for the slot table's current row.
  void Update_Module_List();
  void Btn_SelectModuleClick();
  void Btn_ClestSlotClick();
  // The minimum-instances check; the first slot short of modules is reported.
  bool Check_Conf();
  void Btn_OKClick();

  // Applies the working copy to ESIFile after the dialog closed with OK (slot process data, slot
  // indexes, init commands); true when an instance changed. Nothing without a working copy.
  bool Apply();

  // The slave being edited; set by the caller before showing, not owned.
  TESI_File* ESIFile = nullptr;

  TitlePanel Title;
  QLabel* L_Slots = nullptr;
  QLabel* L_Modules = nullptr;
  TGrid* ACG_Slots = nullptr;
  TGrid* ACG_Modules = nullptr;
  TLbButton* Btn_SelectModule = nullptr;
  TLbButton* Btn_ClestSlot = nullptr;
  QFrame* P_Button = nullptr;
  TLbButton* Btn_OK = nullptr;
  TLbButton* Btn_Cancel = nullptr;

  // The working copy while the dialog is shown; none before the first showing and after Apply.
  const ethercat::SlotsEdit* Edit() const { return edit_ ? &*edit_ : nullptr; }

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  void Unbind();
  void ShowInstancesAgain();
  // The headers without a text number.
  void SetFixedHeaders();

  std::optional<ethercat::SlotsEdit> edit_;
  grid::RowBinding<ethercat::SlotRow> slots_;
  grid::RowBinding<ethercat::ModuleRow> modules_;
  int offeredFor_ = -1;
};

}  // namespace swt::app
