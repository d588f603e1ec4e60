/*
 * Shows one read-only row per device and lets the user pick one; the dialog closes through OK only
 * while a device row is current. Fill takes ownership of the list and binds it to the grid, and
 * SelectedDevice maps the grid's current row back to an index in that list, since grid row 1 holds
 * device 0. The OK button, a double click and Enter all end in Btn_OKClick.
 */
#include "UEtherCATMaster_SelectDev.h"

#include <QHeaderView>

#include "GridOps.h"
#include "Shell.h"
#include "ethercat/EtherCATTables.h"

namespace swt::app {

TFEtherCATMaster_SelectDev::TFEtherCATMaster_SelectDev(QWidget* parent)
    : QDialog(parent), devices_(ethercat::DeviceChoiceColumns()) {
  setObjectName(QStringLiteral("TFEtherCATMaster_SelectDev"));
  ApplyFormLook(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  FixClientSize(this, 1000, 337);

  Title = MakeTitlePanel(this);
  Title.P_Title->setGeometry(0, 0, 1000, 69);

  ACG = new TGrid(this, "ACG");
  ACG->SetBinding(&devices_);
  ACG->SetRowSelect(true);
  ACG->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ACG->setGeometry(8, 77, 984, 212);
  ACG->horizontalHeader()->setStretchLastSection(true);
  // A double click or Enter on a device chooses it, as OK does.
  WireRowChoice(ACG, [this] { Btn_OKClick(); });

  ButtonPanel panel = MakeButtonPanel(this);
  P_Button = panel.P_Button;
  P_Button->setGeometry(0, 297, 1000, 40);
  Btn_OK = panel.Btn_OK;
  Btn_Cancel = panel.Btn_Cancel;
  connect(Btn_OK, &QPushButton::clicked, this, &TFEtherCATMaster_SelectDev::Btn_OKClick);
  connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

  RegisterLangForm(LangOrder::EtherCATMaster_SelectDev, this);
  Set_Lang();
}

TFEtherCATMaster_SelectDev::~TFEtherCATMaster_SelectDev() { UnregisterLangForm(this); }

void TFEtherCATMaster_SelectDev::Set_Lang() {
  setWindowTitle(LS(5500));
  Title.L_SW_Desc->setText(LS(5501));
  Title.L_SW_Desc->adjustSize();
  Btn_OK->setText(LS(5502));
  Btn_OK->SetHint(LS(5503));
  Btn_Cancel->setText(LS(5504));
  Btn_Cancel->SetHint(LS(5505));
  // Headers 5506 to 5509 are the table's own.
  ACG->RefreshTexts();
  ACG->setAccessibleName(LS(5501));
  NameControlsForAccessibility(this);
}

void TFEtherCATMaster_SelectDev::Fill(std::vector<ethercat::DeviceChoice> devices) {
  devices_.BindOwned(std::move(devices));
  // The grid's row count also counts row 0, so it is above 1 only when at least one device is
  // bound; with an empty list no row is selected.
  if (ACG->RowCount() > 1) ACG->SelectRow(1);
  ACG->setFocus(Qt::OtherFocusReason);
}

int TFEtherCATMaster_SelectDev::SelectedDevice() const {
  const int row = ACG->Row();
  // Example: with three devices RowCount is 4, and current row 3 gives device 2; row 0, or a row
  // past the last device, gives -1.
  return row >= 1 && row < ACG->RowCount() ? row - 1 : -1;
}

void TFEtherCATMaster_SelectDev::Btn_OKClick() {
  // With no device current the click is ignored and the dialog stays open.
  if (SelectedDevice() >= 0) accept();
}

}  // namespace swt::app
