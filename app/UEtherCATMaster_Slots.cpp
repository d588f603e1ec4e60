/*
 * Lets the user put a module into each slot instance of a slave, working on a copy in edit_ so
 * that the slave changes only in Apply. A non-spontaneous show builds that copy from ESIFile and
 * binds the slot rows. Moving to an instance rebuilds the module table for it and records that
 * instance in offeredFor_. Select Module and clear change only the copy and redraw the slot rows,
 * and OK runs the copy's check. done unbinds both tables and drops the copy unless the dialog was
 * accepted.
 */
#include "UEtherCATMaster_Slots.h"

#include <QShowEvent>

#include "GridOps.h"
#include "Seams.h"
#include "Shell.h"

namespace swt::app {

TFEtherCATMaster_Slots::TFEtherCATMaster_Slots(QWidget* parent)
    : QDialog(parent), slots_(ethercat::SlotColumns()), modules_(ethercat::ModuleColumns()) {
  setObjectName(QStringLiteral("TFEtherCATMaster_Slots"));
  ApplyFormLook(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  FixClientSize(this, 1160, 337);

  Title = MakeTitlePanel(this);
  Title.P_Title->setGeometry(0, 0, 1160, 69);

  L_Slots = new QLabel(this);
  L_Slots->setObjectName(QStringLiteral("L_Slots"));
  L_Slots->setGeometry(8, 71, 540, 18);
  ACG_Slots = new TGrid(this, "ACG_Slots");
  ACG_Slots->SetBinding(&slots_);
  ACG_Slots->SetRowSelect(true);
  ACG_Slots->setGeometry(8, 91, 540, 198);

  Btn_SelectModule = new TLbButton(this, "Btn_SelectModule", QStyle::SP_ArrowLeft, true);
  Btn_SelectModule->setGeometry(556, 91, 108, 30);
  Btn_ClestSlot = new TLbButton(this, "Btn_ClestSlot", QStyle::SP_DialogDiscardButton, true);
  Btn_ClestSlot->setGeometry(556, 127, 108, 30);

  L_Modules = new QLabel(this);
  L_Modules->setObjectName(QStringLiteral("L_Modules"));
  L_Modules->setGeometry(672, 71, 480, 18);
  ACG_Modules = new TGrid(this, "ACG_Modules");
  ACG_Modules->SetBinding(&modules_);
  ACG_Modules->SetRowSelect(true);
  ACG_Modules->setGeometry(672, 91, 480, 198);

  ButtonPanel panel = MakeButtonPanel(this);
  P_Button = panel.P_Button;
  P_Button->setGeometry(0, 297, 1160, 40);
  Btn_OK = panel.Btn_OK;
  Btn_Cancel = panel.Btn_Cancel;

  connect(ACG_Slots, &TGrid::ClickCell, this, &TFEtherCATMaster_Slots::ACG_SlotsClickCell);
  // The keys move through the instances as the mouse does.
  connect(ACG_Slots, &TGrid::CurrentCellChanged, this, [this](int, int row) {
    // Only a move to a different instance rebuilds the module list; grid row 1 is instance 0, so
    // row - 1 compares directly with offeredFor_.
    if (row - 1 != offeredFor_) Update_Module_List();
  });
  connect(Btn_SelectModule, &QPushButton::clicked, this, &TFEtherCATMaster_Slots::Btn_SelectModuleClick);
  // A double click or Enter on a module puts it into the instance, as "Select Module" does.
  WireRowChoice(ACG_Modules, [this] { Btn_SelectModuleClick(); });
  connect(Btn_ClestSlot, &QPushButton::clicked, this, &TFEtherCATMaster_Slots::Btn_ClestSlotClick);
  connect(Btn_OK, &QPushButton::clicked, this, &TFEtherCATMaster_Slots::Btn_OKClick);
  connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

  RegisterLangForm(LangOrder::EtherCATMaster_Slots, this);
  Set_Lang();
}

TFEtherCATMaster_Slots::~TFEtherCATMaster_Slots() {
  UnregisterLangForm(this);
  Unbind();
}

void TFEtherCATMaster_Slots::Set_Lang() {
  setWindowTitle(LS(5600));
  Title.L_SW_Desc->setText(LS(5601));
  Title.L_SW_Desc->adjustSize();
  Btn_OK->setText(LS(5602));
  Btn_OK->SetHint(LS(5603));
  Btn_Cancel->setText(LS(5604));
  Btn_Cancel->SetHint(LS(5605));
  Btn_SelectModule->setText(LS(5606));
  Btn_SelectModule->SetHint(LS(5607));
  Btn_ClestSlot->setText(LS(5608));
  Btn_ClestSlot->SetHint(LS(5609));
  L_Slots->setText(LS(5610));
  // Text 5611 keeps its two blanks.
  L_Modules->setText(LS(5611));
  // Headers 5612 to 5615 are the tables' own.
  ACG_Slots->RefreshTexts();
  ACG_Modules->RefreshTexts();
  // Runs after RefreshTexts so that these fixed texts are the last written to the header cells of
  // columns 2 and 3.
  SetFixedHeaders();
  ACG_Slots->setAccessibleName(LS(5610));
  ACG_Modules->setAccessibleName(LS(5611));
  NameControlsForAccessibility(this);
}

void TFEtherCATMaster_Slots::SetFixedHeaders() {
  for (TGrid* t : {ACG_Slots, ACG_Modules}) {
    // Row 0 is the header row in both tables, and these two texts are the same in every language.
    t->SetCells(2, 0, QStringLiteral("Module Ident"));
    t->SetCells(3, 0, QStringLiteral("Module Class"));
  }
}

void TFEtherCATMaster_Slots::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only a real showing starts over; restoring a minimised window keeps the choices.
  if (e->spontaneous()) return;
  FormShow();
}

void TFEtherCATMaster_Slots::Unbind() {
  modules_.Unbind();
  slots_.Unbind();
  // -1 means no instance's modules are on show, so the next move in the slot table always rebuilds
  // them.
  offeredFor_ = -1;
}

void TFEtherCATMaster_Slots::FormShow() {
  // The tables are unbound before the old copy is dropped, and each showing starts again from a
  // fresh copy of ESIFile.
  Unbind();
  edit_.reset();
  // Without ESIFile both tables stay empty, and OK passes Check_Conf because there is no copy to
  // check.
  if (!ESIFile) return;
  edit_.emplace(*ESIFile);
  slots_.BindOwned(ethercat::SlotRows(*edit_));
  // The binding's row count counts instances only, unlike the grid's, so above 0 means there is at
  // least one instance.
  if (slots_.RowCount() > 0) ACG_Slots->SelectRow(1);
  Update_Module_List();
}

void TFEtherCATMaster_Slots::done(int r) {
  // The tables let go of the slave; the working copy stays for Apply after OK.
  Unbind();
  // Cancel and the close box reject, so they drop the copy; after OK it stays so that Apply can
  // still use it.
  if (r != QDialog::Accepted) edit_.reset();
  QDialog::done(r);
}

void TFEtherCATMaster_Slots::ACG_SlotsClickCell(int ARow, int /*ACol*/) {
  // A click on header row 0 leaves the module list as it is.
  if (ARow >= 1) Update_Module_List();
}

void TFEtherCATMaster_Slots::Update_Module_List() {
  // Example: current grid row 3 gives instance 2; a value of r outside 0 to RowCount - 1 rebuilds
  // nothing.
  const int r = ACG_Slots->Row() - 1;
  // With no instance current the module table keeps what it shows.
  if (!edit_ || r < 0 || r >= slots_.RowCount()) return;
  // The old module rows are let go before the copy recomputes its list for instance r, and are
  // then bound again to the new list with its first module current.
  modules_.Unbind();
  edit_->Update_Module_List(r);
  offeredFor_ = r;
  modules_.BindOwned(ethercat::ModuleRows(*edit_));
  ACG_Modules->SelectRow(1);
}

void TFEtherCATMaster_Slots::Btn_SelectModuleClick() {
  const int r = ACG_Slots->Row() - 1;
  const int m = ACG_Modules->Row() - 1;
  // r must equal offeredFor_, so a module taken from a list shown for another instance is never
  // put in.
  if (!edit_ || r < 0 || m < 0 || r != offeredFor_) return;
  if (edit_->SelectModule(r, m)) ShowInstancesAgain();
}

void TFEtherCATMaster_Slots::Btn_ClestSlotClick() {
  const int r = ACG_Slots->Row() - 1;
  if (!edit_ || r < 0) return;
  // The slot rows are redrawn only when ClearSlot reports a change.
  if (edit_->ClearSlot(r)) ShowInstancesAgain();
}

void TFEtherCATMaster_Slots::ShowInstancesAgain() {
  // The same rows with new contents: drawn again, the current row kept.
  ACG_Slots->BeginUpdate();
  // The empty Begin/EndUpdate pair is what makes the grid redraw the bound rows.
  ACG_Slots->EndUpdate();
}

bool TFEtherCATMaster_Slots::Check_Conf() {
  if (!edit_) return true;
  const auto message = edit_->Check_Conf();
  if (!message) return true;
  // A message keeps the dialog open, and is shown as an error.
  ShowError(this, ToQ(*message));
  return false;
}

void TFEtherCATMaster_Slots::Btn_OKClick() {
  if (Check_Conf()) accept();
}

bool TFEtherCATMaster_Slots::Apply() {
  if (!edit_ || !ESIFile) return false;
  // The copy is dropped right after, so a second Apply returns false until the dialog is shown
  // again.
  const bool changed = ethercat::Apply_Slots(*ESIFile, edit_->CS_List());
  edit_.reset();
  return changed;
}

}  // namespace swt::app
