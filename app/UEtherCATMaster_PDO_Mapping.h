#pragma once
// The PDO mapping dialog: which PDOs of the selected slave take part in its process data, which
// entries they leave out and which objects they add. A thin view over the working copy of
// ethercat/PdoMapping.h: the rules decide, the dialog shows and asks.
//
// The caller sets Device, shows the dialog modally and, when it closes with OK, commits it
// (Commit); Cancel leaves the slave as it was.

#include <memory>
#include <optional>
#include <vector>

#include <QDialog>
#include <QStringList>

#include "LangForms.h"
#include "TGrid.h"
#include "Widgets.h"
#include "ethercat/PdoMapping.h"

namespace swt::app {

class TFEtherCATMaster_PDO_Map_Insert;

class TFEtherCATMaster_PDO_Mapping : public QDialog, public ILangForm {
  Q_OBJECT
 public:
  explicit TFEtherCATMaster_PDO_Mapping(QWidget* parent = nullptr);
  ~TFEtherCATMaster_PDO_Mapping() override;

  void Set_Lang() override;
  // Takes the working copy of Device's mapping and shows its PDOs, the first one current with its
  // entries.
  void FormShow();
  // Row `ARow` of the PDO table clicked: its entries.
  void ACG_PDO_MapClickCell(int ARow, int ACol);
  // The check box of row `ARow` changed to `State`: the PDO selected or deselected, a refused
  // selection reported and its box set back to "N".
  void ACG_PDO_MapCheckBoxChange(int ACol, int ARow, bool State);
  // The entries of PDO row k + 1; "Add PDO" and "Remove PDO" enabled for a PDO that is not fixed.
  void Show_Data_PDO(int k);
  void Insert_PDO();  // "Add PDO"
  void Remove_PDO();  // "Remove PDO"

  // Writes the working copy into Device after the dialog closed with OK; true when the mapping
  // changed (the device's process data were rebuilt). Nothing without a working copy.
  bool Commit();

  // The slave being mapped; set by the caller before showing, not owned.
  TESI_File* Device = nullptr;

  TitlePanel Title;
  TGrid* ACG_PDO_Map = nullptr;
  TGrid* ACG_Desc_PDO = nullptr;
  TLbButton* Btn_AddPDO = nullptr;
  TLbButton* Btn_DeletePDO = nullptr;
  QFrame* P_Button = nullptr;
  TLbButton* Btn_OK = nullptr;
  TLbButton* Btn_Cancel = nullptr;
  // Descriptions of the two tables' columns (texts 5714 to 5717 and 5723 to 5727); not shown as hints.
  QStringList ECATM_PDO_Map_List, ECATM_PDO_Entry_List;

  std::unique_ptr<TFEtherCATMaster_PDO_Map_Insert> FEtherCATMaster_PDO_Map_Insert;

  // The working copy while the dialog is shown; none before the first showing and after Commit.
  const ethercat::PdoMappingEdit* Edit() const { return edit_ ? &*edit_ : nullptr; }

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  // The PDO of the PDO table's current row, from 0; -1 when none.
  int CurrentPdo() const;
  void Unbind();

  std::optional<ethercat::PdoMappingEdit> edit_;
  grid::RowBinding<ethercat::PdoMapRow> pdos_;
  grid::RowBinding<ethercat::PdoEntryRow> entries_;
  int shownPdo_ = -1;
};

}  // namespace swt::app
