#include "UDNet.h"

#include <system_error>

#include <QShowEvent>
#include <QTimer>

#include "GridOps.h"
#include "Seams.h"
#include "Shell.h"
#include "devicenet/DNetNet.h"
#include "util/Files.h"

namespace swt::app {

using devicenet::DNetRow;
using devicenet::kDNetTableRows;

namespace {
std::vector<DNetRow> TableRows(const TGrid& t) {
  std::vector<DNetRow> rows;
  for (int r = 1; r < t.RowCount(); ++r) rows.push_back({t.CellText(1, r), t.CellText(2, r), t.CellText(3, r), t.CellText(4, r)});
  return rows;
}
}  // namespace

TFDNet::TFDNet(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFDNet"));
  ApplyFormLook(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  FixClientSize(this, 745, 337);

  Title = MakeTitlePanel(this);
  Title.P_Title->setGeometry(0, 0, 745, 69);

  ASG = new TGrid(this, "ASG");
  ASG->SetColumns({{CellKind::Fixed, 30}, {CellKind::Edit, 90}, {CellKind::Edit, 110}, {CellKind::Edit, 110},
                   {CellKind::Edit, 262}});
  ASG->SetRowCount(kDNetTableRows + 1);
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
  for (int c = 0; c <= 4; ++c) ASG->SetCells(c, 0, LS(2914 + c));
  Hint_DeviceNet.clear();
  for (int i = 2919; i <= 2922; ++i) Hint_DeviceNet << LS(i);
  for (int c = 1; c <= 4; ++c) ASG->SetHeaderHint(c, Hint_DeviceNet[c - 1]);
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
  ASG->CommitEdit();
  ASG->BeginUpdate();
  for (int r = 1; r <= kDNetTableRows; ++r) {
    ASG->SetCells(0, r, QString::number(r));
    for (int c = 1; c <= 4; ++c) ASG->SetCells(c, r, QString());
  }
  LoadProblems.clear();
  keepBeforeSave_ = false;
  const devicenet::DNetNetFile file = devicenet::ReadDNetNet(G().DNETM_Net_File);
  for (const std::string& p : file.problems) LoadProblems << ToQ(p);
  if (const auto tooMany = devicenet::TooManyRowsProblem(file, G().DNETM_Net_File)) LoadProblems << ToQ(*tooMany);
  keepBeforeSave_ = file.keepBeforeSave || !LoadProblems.isEmpty();
  for (size_t i = 0; i < file.rows.size() && i < static_cast<size_t>(kDNetTableRows); ++i) {
    const DNetRow& row = file.rows[i];
    const int r = static_cast<int>(i) + 1;
    ASG->SetCells(1, r, ToQ(row.ID));
    ASG->SetCells(2, r, ToQ(row.NB_IN));
    ASG->SetCells(3, r, ToQ(row.NB_OUT));
    ASG->SetCells(4, r, ToQ(row.Mnemonic));
  }
  ASG->EndUpdate();
  ASG->SetCurrentCell(1, 1);
  Do_Copy = false;
}

void TFDNet::ReportLoadProblems() {
  if (LoadProblems.isEmpty()) return;
  const QStringList shown = LoadProblems;
  LoadProblems.clear();
  ShowError(this, shown.join(QLatin1Char('\n')) + QStringLiteral("\n\nThe table shows what could be read. When the "
                                                                 "list is saved, the old file is kept as ") +
                      PathToQ(G().DNETM_Net_File.filename()) + QStringLiteral(".bak."));
}

bool TFDNet::controllo_dati() {
  ASG->CommitEdit();
  const auto failure = devicenet::controllo_dati(TableRows(*ASG), G().LangStrings);
  if (!failure) return true;
  ShowError(this, ToQ(failure->message));
  return false;
}

void TFDNet::bitbtn1Click() {
  if (!controllo_dati()) return;
  const auto& file = G().DNETM_Net_File;
  std::error_code ec;
  if (keepBeforeSave_ && std::filesystem::exists(file, ec)) {
    if (const Status st = KeepBackup(file); !st.ok()) {
      ShowError(this, ToQ(st.message()) + QStringLiteral("\nThe list was not saved."));
      return;
    }
  }
  if (const Status st = devicenet::WriteDNetNet(file, devicenet::SlaveList(TableRows(*ASG))); !st.ok()) {
    ShowError(this, ToQ(st.message()));
    return;
  }
  keepBeforeSave_ = false;
  accept();
}

void TFDNet::ClickCell(int row, int col) {
  if (col == 0 && row >= 1) ASG->SelectRow(row);
}

void TFDNet::Btn_DelRow_Click() {
  const int r = ASG->Row();
  if (r < 1) return;
  if (ShowMessage(this, MsgIcon::Question, MsgButtons::YesNo, LS(2927) + QString::number(r)) != MsgAnswer::Yes) return;
  Grid_Delete_Row(r, ASG);
}

void TFDNet::Btn_InsRowClick() { Grid_Insert_Row(ASG->Row(), ASG, false); }

void TFDNet::Btn_CopyRowClick() {
  if (Grid_Copy_Row(ASG, ASG->Row())) Do_Copy = true;
}

void TFDNet::Btn_PasteRowClick() { Grid_Paste_Row(ASG, ASG->Row(), Do_Copy); }

}  // namespace swt::app
