#include "UEtherCATMaster_PDO_Mapping.h"

#include <algorithm>

#include <QShowEvent>

#include "Seams.h"
#include "Shell.h"
#include "UEtherCATMaster_PDO_Map_Insert.h"

namespace swt::app {

using ethercat::PdoMappingEdit;

TFEtherCATMaster_PDO_Mapping::TFEtherCATMaster_PDO_Mapping(QWidget* parent)
    : QDialog(parent), pdos_(ethercat::PdoMapColumns()), entries_(ethercat::PdoEntryColumns()) {
  setObjectName(QStringLiteral("TFEtherCATMaster_PDO_Mapping"));
  ApplyFormLook(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  FixClientSize(this, 960, 337);

  Title = MakeTitlePanel(this);
  Title.P_Title->setGeometry(0, 0, 960, 69);

  ACG_PDO_Map = new TGrid(this, "ACG_PDO_Map");
  ACG_PDO_Map->SetBinding(&pdos_);
  ACG_PDO_Map->setGeometry(8, 77, 400, 212);
  ACG_Desc_PDO = new TGrid(this, "ACG_Desc_PDO");
  ACG_Desc_PDO->SetBinding(&entries_);
  ACG_Desc_PDO->SetRowSelect(true);
  ACG_Desc_PDO->setGeometry(416, 77, 420, 212);

  Btn_AddPDO = new TLbButton(this, "Btn_AddPDO", QStyle::SP_FileDialogNewFolder, true);
  Btn_AddPDO->setGeometry(844, 77, 108, 30);
  Btn_DeletePDO = new TLbButton(this, "Btn_DeletePDO", QStyle::SP_DialogDiscardButton, true);
  Btn_DeletePDO->setGeometry(844, 113, 108, 30);
  Btn_AddPDO->setEnabled(false);
  Btn_DeletePDO->setEnabled(false);

  ButtonPanel panel = MakeButtonPanel(this);
  P_Button = panel.P_Button;
  P_Button->setGeometry(0, 297, 960, 40);
  Btn_OK = panel.Btn_OK;
  Btn_Cancel = panel.Btn_Cancel;

  FEtherCATMaster_PDO_Map_Insert = std::make_unique<TFEtherCATMaster_PDO_Map_Insert>(this);

  connect(ACG_PDO_Map, &TGrid::ClickCell, this, &TFEtherCATMaster_PDO_Mapping::ACG_PDO_MapClickCell);
  // The keys move through the PDOs as the mouse does.
  connect(ACG_PDO_Map, &TGrid::CurrentCellChanged, this, [this](int, int row) {
    if (row - 1 != shownPdo_) Show_Data_PDO(row - 1);
  });
  connect(ACG_PDO_Map, &TGrid::CheckBoxChange, this, &TFEtherCATMaster_PDO_Mapping::ACG_PDO_MapCheckBoxChange);
  connect(Btn_AddPDO, &QPushButton::clicked, this, &TFEtherCATMaster_PDO_Mapping::Insert_PDO);
  connect(Btn_DeletePDO, &QPushButton::clicked, this, &TFEtherCATMaster_PDO_Mapping::Remove_PDO);
  connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
  connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

  RegisterLangForm(LangOrder::EtherCATMaster_PDO_Mapping, this);
  Set_Lang();
}

TFEtherCATMaster_PDO_Mapping::~TFEtherCATMaster_PDO_Mapping() {
  UnregisterLangForm(this);
  Unbind();
}

void TFEtherCATMaster_PDO_Mapping::Set_Lang() {
  setWindowTitle(LS(5700));
  Title.L_SW_Desc->setText(LS(5701));
  Title.L_SW_Desc->adjustSize();
  Btn_OK->setText(LS(5702));
  Btn_OK->SetHint(LS(5703));
  Btn_Cancel->setText(LS(5704));
  Btn_Cancel->SetHint(LS(5705));
  Btn_AddPDO->setText(LS(5706));
  Btn_AddPDO->SetHint(LS(5707));
  Btn_DeletePDO->setText(LS(5708));
  Btn_DeletePDO->SetHint(LS(5709));
  ECATM_PDO_Map_List.clear();
  for (int i = 5714; i <= 5717; ++i) ECATM_PDO_Map_List << LS(i);
  ECATM_PDO_Entry_List.clear();
  for (int i = 5723; i <= 5727; ++i) ECATM_PDO_Entry_List << LS(i);
  // Headers 5710 to 5713 and 5718 to 5722 are the tables' own.
  ACG_PDO_Map->RefreshTexts();
  ACG_Desc_PDO->RefreshTexts();
  ACG_PDO_Map->setAccessibleName(LS(5700));
  ACG_Desc_PDO->setAccessibleName(LS(5701));
  NameControlsForAccessibility(this);
}

void TFEtherCATMaster_PDO_Mapping::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only a real showing starts over; restoring a minimised window keeps the choices.
  if (e->spontaneous()) return;
  FormShow();
}

void TFEtherCATMaster_PDO_Mapping::Unbind() {
  entries_.Unbind();
  pdos_.Unbind();
  shownPdo_ = -1;
}

void TFEtherCATMaster_PDO_Mapping::FormShow() {
  Unbind();
  edit_.reset();
  Btn_AddPDO->setEnabled(false);
  Btn_DeletePDO->setEnabled(false);
  if (!Device) return;
  edit_.emplace(*Device);
  pdos_.BindOwned(ethercat::PdoMapRows(*edit_));
  // The table takes a current row as soon as it has the focus; the entries shown are always those
  // of the current row, from the first one on.
  ACG_PDO_Map->SetCurrentCell(1, 1);
  Show_Data_PDO(CurrentPdo());
}

void TFEtherCATMaster_PDO_Mapping::done(int r) {
  // The tables let go of the slave; the working copy stays for Commit after OK.
  Unbind();
  if (r != QDialog::Accepted) edit_.reset();
  QDialog::done(r);
}

int TFEtherCATMaster_PDO_Mapping::CurrentPdo() const {
  const int k = ACG_PDO_Map->Row() - 1;
  return edit_ && edit_->IsPdo(k) ? k : -1;
}

void TFEtherCATMaster_PDO_Mapping::ACG_PDO_MapClickCell(int ARow, int /*ACol*/) {
  // The header row, or a table without PDOs, needs nothing.
  if (ARow >= 1) Show_Data_PDO(ARow - 1);
}

void TFEtherCATMaster_PDO_Mapping::Show_Data_PDO(int k) {
  entries_.Unbind();
  shownPdo_ = -1;
  const bool pdo = edit_ && edit_->IsPdo(k);
  // Each button is set once, to what it ends as: a button disabled on the way hands the keyboard
  // focus on (to OK), and the next Space after "Remove PDO" or "Add PDO" closed the dialog.
  const bool editable = pdo && !edit_->IsFixed(k);
  Btn_AddPDO->setEnabled(editable);
  Btn_DeletePDO->setEnabled(editable);
  if (!pdo) return;
  shownPdo_ = k;
  entries_.BindOwned(edit_->VisibleEntries(k));
}

void TFEtherCATMaster_PDO_Mapping::ACG_PDO_MapCheckBoxChange(int ACol, int ARow, bool State) {
  if (ACol != 0 || !edit_ || !edit_->IsPdo(ARow - 1)) return;
  const int k = ARow - 1;
  const int refused = edit_->SetSelected(k, State);
  // The box shows the working copy: a refused selection is "N" again. The same rows are drawn
  // again, the current cell kept.
  ACG_PDO_Map->BeginUpdate();
  ACG_PDO_Map->EndUpdate();
  if (refused != ethercat::kSelectAccepted) ShowError(this, LS(refused));
  // Deselecting undoes the PDO's removals and additions.
  if (k == shownPdo_) Show_Data_PDO(k);
}

void TFEtherCATMaster_PDO_Mapping::Insert_PDO() {
  const int k = CurrentPdo();
  if (k < 0) return;
  const std::vector<int> offer = edit_->InsertOffer(k);
  if (!offer.empty()) {
    const std::vector<TPDOMapVar>& candidates = edit_->Candidates(k);
    std::vector<const TPDOMapVar*> rows;
    rows.reserve(offer.size());
    for (const int c : offer) rows.push_back(&candidates[static_cast<size_t>(c)]);
    TFEtherCATMaster_PDO_Map_Insert& insert = *FEtherCATMaster_PDO_Map_Insert;
    insert.Fill(std::move(rows));
    const bool ok = insert.exec() == QDialog::Accepted;
    const int r = insert.CurrentRow();
    insert.Fill({});
    if (ok && r >= 1) edit_->AddObject(k, offer[static_cast<size_t>(r - 1)]);
  }
  Show_Data_PDO(k);
}

void TFEtherCATMaster_PDO_Mapping::Remove_PDO() {
  const int k = CurrentPdo();
  const int a = ACG_Desc_PDO->Row() - 1;
  if (k < 0 || a < 0) return;
  edit_->RemoveEntry(k, a);
  Show_Data_PDO(k);
  // The entry that took the removed one's place is current, ready for the next removal.
  ACG_Desc_PDO->SelectRow(std::min(a + 1, entries_.RowCount()));
}

bool TFEtherCATMaster_PDO_Mapping::Commit() {
  if (!edit_) return false;
  const bool changed = edit_->Commit();
  edit_.reset();
  return changed;
}

}  // namespace swt::app
