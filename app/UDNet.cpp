/*
 * A dialog that edits a fixed-size table of DeviceNet rows bound to a grid and saves it to the net
 * file named in the globals. Each real showing reads the file into the rows, pads the rest with
 * empty rows and queues a report of what could not be read, so the box appears once the dialog
 * stands. OK ends any cell edit, runs the data check and writes the slave list through the save
 * target, and the dialog closes only if both succeed. The row buttons hand over to shared grid
 * operations; a successful copy sets Do_Copy, which paste is then given.
 */
#include "UDNet.h"

#include <system_error>

#include <QShowEvent>
#include <QTimer>

#include "GridOps.h"
#include "Seams.h"
#include "Shell.h"
#include "devicenet/DeviceNetTables.h"
#include "lang/TextFill.h"

namespace swt::app {

using devicenet::DNetRow;
using devicenet::kDNetTableRows;

// rows_ gets its full size here and never changes size; FormShow overwrites its elements in place,
// so the table bound to it at construction keeps pointing at the same vector.
TFDNet::TFDNet(QWidget* parent)
    : QDialog(parent), rows_(kDNetTableRows), table_(devicenet::SlaveListColumns()) {
  setObjectName(QStringLiteral("TFDNet"));
  ApplyFormLook(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  FixClientSize(this, 745, 337);

  Title = MakeTitlePanel(this);
  Title.P_Title->setGeometry(0, 0, 745, 69);

  ASG = new TGrid(this, "ASG");
  table_.Bind(rows_);
  ASG->SetBinding(&table_);
  ASG->setGeometry(8, 77, 625, 212);

  auto rowButton = [this](const char* name, QStyle::StandardPixmap icon, int y) {
    auto* b = new TLbButton(this, name, icon, true);
    b->setGeometry(641, y, 96, 30);
    return b;
  };
  Btn_DelRow = rowButton("Btn_DelRow", QStyle::SP_DialogDiscardButton, 77);
  Btn_InsRow = rowButton("Btn_InsRow", QStyle::SP_FileDialogNewFolder, 113);
  Btn_CopyRow = rowButton("Btn_CopyRow", QStyle::SP_FileDialogContentsView, 149);
  Btn_PasteRow = rowButton("Btn_PasteRow", QStyle::SP_DialogSaveButton, 185);

  ButtonPanel panel = MakeButtonPanel(this);
  P_Button = panel.P_Button;
  P_Button->setGeometry(0, 297, 745, 40);
  Btn_OK = panel.Btn_OK;
  Btn_Cancel = panel.Btn_Cancel;

  WireSharedTableEvents(ASG);
  connect(ASG, &TGrid::ClickCell, this, &TFDNet::ClickCell);
  connect(Btn_DelRow, &QPushButton::clicked, this, &TFDNet::Btn_DelRow_Click);
  connect(Btn_InsRow, &QPushButton::clicked, this, &TFDNet::Btn_InsRowClick);
  connect(Btn_CopyRow, &QPushButton::clicked, this, &TFDNet::Btn_CopyRowClick);
  connect(Btn_PasteRow, &QPushButton::clicked, this, &TFDNet::Btn_PasteRowClick);
  connect(Btn_OK, &QPushButton::clicked, this, &TFDNet::bitbtn1Click);
  connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

  RegisterLangForm(LangOrder::DNet, this);
  Set_Lang();
}

TFDNet::~TFDNet() { UnregisterLangForm(this); }

void TFDNet::Set_Lang() {
  setWindowTitle(LS(2900));
  Title.L_SW_Desc->setText(LS(2901));
  Title.L_SW_Desc->adjustSize();
  Btn_OK->setText(LS(2902));
  Btn_OK->SetHint(LS(2908));
  Btn_Cancel->setText(LS(2903));
  Btn_Cancel->SetHint(LS(2909));
  Btn_DelRow->setText(LS(2904));
  Btn_DelRow->SetHint(LS(2910));
  Btn_InsRow->setText(LS(2905));
  Btn_InsRow->SetHint(LS(2911));
  Btn_CopyRow->setText(LS(2906));
  Btn_CopyRow->SetHint(LS(2912));
  Btn_PasteRow->setText(LS(2907));
  Btn_PasteRow->SetHint(LS(2913));
  Hint_DeviceNet.clear();
  for (int i = 2919; i <= 2922; ++i) Hint_DeviceNet << LS(i);
  // Headers 2914 to 2918 and hints 2919 to 2922 (GridHint) are the table's own.
  ASG->RefreshTexts();
  ASG->setAccessibleName(LS(2901));
  NameControlsForAccessibility(this);
}

void TFDNet::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Restoring a minimised window sends a spontaneous show: only a real showing reloads, else
  // the user's edits would be thrown away.
  if (e->spontaneous()) return;
  FormShow();
  // The box comes once the dialog stands, so the user sees what it could show.
  QTimer::singleShot(0, this, &TFDNet::ReportLoadProblems);
}

void TFDNet::FormShow() {
  // Ends any open cell edit before the rows under it are overwritten by the file's contents.
  ASG->CommitEdit();
  LoadProblems.clear();
  const auto& file = G().DNETM_Net_File;
  const Loaded<std::vector<DNetRow>> load = devicenet::ReadDNetNet(file);
  for (const std::string& p : load.problems) LoadProblems << ToQ(p);
  // The target keeps the file name and the load's keepBeforeSave for the later Write; its KeptName
  // is named in the problem report.
  target_ = SaveTarget(file, load.keepBeforeSave);
  // A file shorter than the table empties the rows it does not fill; for example, three rows read
  // fill rows 0 to 2 and reset the rest. This also clears whatever an earlier showing left behind.
  for (size_t i = 0; i < rows_.size(); ++i) rows_[i] = i < load.value.size() ? load.value[i] : DNetRow{};
  table_.Refresh();
  // Starts on the first data row; row 0 is not treated as data, as ClickCell and Btn_DelRow act
  // only on row 1 and up.
  ASG->SetCurrentCell(1, 1);
  Do_Copy = false;
}

void TFDNet::ReportLoadProblems() {
  if (LoadProblems.isEmpty()) return;
  // The list is copied and emptied before the modal box opens, so a second report queued while the
  // box is up finds nothing to show again.
  const QStringList shown = LoadProblems;
  LoadProblems.clear();
  ShowError(this, shown.join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
                      ToQ(FillNames(FromQ(LS(2928)), {target_.KeptName()})));
}

bool TFDNet::controllo_dati() {
  ASG->CommitEdit();
  // Only the first failure comes back and is shown; the user fixes it and presses OK again.
  const auto failure = devicenet::controllo_dati(rows_, G().LangStrings);
  if (!failure) return true;
  ShowError(this, ToQ(failure->message));
  return false;
}

void TFDNet::bitbtn1Click() {
  if (!controllo_dati()) return;
  // The file is written only after the check passes; if the write fails, the dialog stays open
  // with the edits kept.
  if (const Status st = target_.Write(devicenet::DNetNetXml(devicenet::SlaveList(rows_))); !st.ok()) {
    ShowError(this, ToQ(st.message()) + QLatin1Char('\n') + LS(2929));
    return;
  }
  accept();
}

void TFDNet::ClickCell(int row, int col) {
  // Column 0 acts as a row header: a click there selects the whole row.
  if (col == 0 && row >= 1) ASG->SelectRow(row);
}

void TFDNet::Btn_DelRow_Click() {
  const int r = ASG->Row();
  if (r < 1) return;
  // The question names the row number, and the row is deleted only on Yes.
  if (ShowMessage(this, MsgIcon::Question, MsgButtons::YesNo, LS(2927) + QString::number(r)) != MsgAnswer::Yes) return;
  Grid_Delete_Row(r, ASG);
}

void TFDNet::Btn_InsRowClick() { Grid_Insert_Row(ASG->Row(), ASG, false); }

void TFDNet::Btn_CopyRowClick() {
  // Do_Copy stays false until a copy succeeds, and only FormShow sets it back to false.
  if (Grid_Copy_Row(ASG, ASG->Row())) Do_Copy = true;
}

void TFDNet::Btn_PasteRowClick() { Grid_Paste_Row(ASG, ASG->Row(), Do_Copy); }

}  // namespace swt::app
