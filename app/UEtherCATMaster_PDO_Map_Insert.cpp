/*
 * Shows the objects that the mapping dialog offers for one PDO and reports which one was chosen.
 * Fill binds the offered pointers to the row-select table and makes the first data row current;
 * after exec the caller reads CurrentRow, then clears the table with an empty Fill.
 */
#include "UEtherCATMaster_PDO_Map_Insert.h"

#include "GridOps.h"
#include "Shell.h"

namespace swt::app {

TFEtherCATMaster_PDO_Map_Insert::TFEtherCATMaster_PDO_Map_Insert(QWidget* parent)
    : QDialog(parent), rows_(ethercat::PdoInsertColumns()) {
  setObjectName(QStringLiteral("TFEtherCATMaster_PDO_Map_Insert"));
  ApplyFormLook(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  FixClientSize(this, 660, 337);

  Title = MakeTitlePanel(this);
  Title.P_Title->setGeometry(0, 0, 660, 69);

  ACG_PDO_Insert = new TGrid(this, "ACG_PDO_Insert");
  // The table reads its rows from rows_, so each Fill changes what it shows without binding it
  // again.
  ACG_PDO_Insert->SetBinding(&rows_);
  ACG_PDO_Insert->SetRowSelect(true);
  ACG_PDO_Insert->setGeometry(8, 77, 644, 212);

  ButtonPanel panel = MakeButtonPanel(this);
  P_Button = panel.P_Button;
  P_Button->setGeometry(0, 297, 660, 40);
  Btn_OK = panel.Btn_OK;
  Btn_Cancel = panel.Btn_Cancel;
  connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
  // A double click or Enter on an object chooses it, as OK does.
  WireRowChoice(ACG_PDO_Insert, [this] {
    // Row 0 is the header, so a choice there or in an empty table does not close the dialog.
    if (CurrentRow() >= 1) accept();
  });
  connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

  RegisterLangForm(LangOrder::EtherCATMaster_PDO_Map_Insert, this);
  Set_Lang();
}

TFEtherCATMaster_PDO_Map_Insert::~TFEtherCATMaster_PDO_Map_Insert() { UnregisterLangForm(this); }

void TFEtherCATMaster_PDO_Map_Insert::Set_Lang() {
  setWindowTitle(LS(5800));
  Title.L_SW_Desc->setText(LS(5801));
  Title.L_SW_Desc->adjustSize();
  Btn_OK->setText(LS(5802));
  Btn_OK->SetHint(LS(5803));
  Btn_Cancel->setText(LS(5804));
  Btn_Cancel->SetHint(LS(5805));
  ACG_Hint.clear();
  for (int i = 5811; i <= 5815; ++i) ACG_Hint << LS(i);
  // Headers 5806 to 5810 are the table's own.
  ACG_PDO_Insert->RefreshTexts();
  ACG_PDO_Insert->setAccessibleName(LS(5801));
  NameControlsForAccessibility(this);
}

void TFEtherCATMaster_PDO_Map_Insert::Fill(std::vector<const TPDOMapVar*> offer) {
  const bool any = !offer.empty();
  rows_.BindOwned(std::move(offer));
  // With an empty offer no row is selected, and CurrentRow gives 0.
  if (any) ACG_PDO_Insert->SelectRow(1);
}

int TFEtherCATMaster_PDO_Map_Insert::CurrentRow() const {
  const int row = ACG_PDO_Insert->Row();
  // With three objects offered, row 2 gives 2, while row 0 or any row past 3 gives 0.
  return row >= 1 && row <= rows_.RowCount() ? row : 0;
}

}  // namespace swt::app
