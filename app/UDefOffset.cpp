#include "UDefOffset.h"

#include <system_error>

#include <QShowEvent>
#include <QTimer>

#include "Seams.h"
#include "Shell.h"
#include "util/Files.h"

namespace swt::app {

using devicenet::TSlave_DN;

namespace {

QStringList OffsetItemsUpTo(int count) {
  QStringList items{ToQ(devicenet::kNoOffset)};
  items.reserve(count + 1);
  for (int i = 0; i < count; ++i) items << QString::number(i);
  return items;
}

void FillBytes(TGrid* t, const std::vector<std::string>& offsets, const std::vector<std::string>& mnemonics) {
  t->CommitEdit();
  t->BeginUpdate();
  t->SetRowCount(static_cast<int>(offsets.size()) + 1);
  for (size_t i = 0; i < offsets.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    t->SetCells(0, r, QString::number(i));
    t->SetCells(1, r, ToQ(offsets[i]));
    t->SetCells(2, r, i < mnemonics.size() ? ToQ(mnemonics[i]) : QString());
  }
  t->EndUpdate();
  if (t->RowCount() > 1) t->SetCurrentCell(1, 1);
}

void TakeBytes(TGrid* t, std::vector<std::string>& offsets, std::vector<std::string>& mnemonics) {
  t->CommitEdit();
  for (int r = 1; r < t->RowCount() && static_cast<size_t>(r - 1) < offsets.size(); ++r) {
    offsets[static_cast<size_t>(r - 1)] = t->CellText(1, r);
    mnemonics[static_cast<size_t>(r - 1)] = t->CellText(2, r);
  }
}

}  // namespace

TFDefOffset::TFDefOffset(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFDefOffset"));
  ApplyFormLook(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  FixClientSize(this, 482, 610);

  Title = MakeTitlePanel(this);
  Title.P_Title->setGeometry(0, 0, 482, 69);

  L_Select_Slave = new QLabel(this);
  L_Select_Slave->setObjectName(QStringLiteral("L_Select_Slave"));
  L_Select_Slave->setGeometry(8, 73, 466, 18);
  ACG_DN_Slaves = new TGrid(this, "ACG_DN_Slaves");
  ACG_DN_Slaves->SetColumns({{CellKind::ReadOnly, 70}, {CellKind::ReadOnly, 90}, {CellKind::ReadOnly, 90},
                             {CellKind::ReadOnly, 196}});
  ACG_DN_Slaves->SetRowSelect(true);
  ACG_DN_Slaves->setGeometry(8, 93, 466, 150);

  L_Position = new QLabel(this);
  L_Position->setObjectName(QStringLiteral("L_Position"));
  L_Position->setGeometry(8, 249, 466, 18);
  L_None = new QLabel(this);
  L_None->setObjectName(QStringLiteral("L_None"));
  L_None->setGeometry(8, 267, 466, 18);

  PC_Bytes = new QTabWidget(this);
  PC_Bytes->setObjectName(QStringLiteral("PC_Bytes"));
  PC_Bytes->setGeometry(8, 289, 466, 273);
  auto makePage = [this](const char* pageName, const char* tableName, TGrid*& table) {
    auto* page = new QWidget(PC_Bytes);
    page->setObjectName(QString::fromLatin1(pageName));
    table = new TGrid(page, tableName);
    table->SetColumns({{CellKind::Fixed, 60}, {CellKind::DropDown, 90}, {CellKind::Edit, 270}});
    table->setGeometry(4, 4, 452, 236);
    PC_Bytes->addTab(page, QString());
    return page;
  };
  TS_ByteIN = makePage("TS_ByteIN", "ACG_ByteIN", ACG_ByteIN);
  TS_ByteOUT = makePage("TS_ByteOUT", "ACG_ByteOUT", ACG_ByteOUT);
  PC_Bytes->setCurrentWidget(TS_ByteIN);

  ButtonPanel panel = MakeButtonPanel(this);
  P_Button = panel.P_Button;
  P_Button->setGeometry(0, 570, 482, 40);
  Btn_OK = panel.Btn_OK;
  Btn_Cancel = panel.Btn_Cancel;

  connect(ACG_DN_Slaves, &TGrid::CurrentCellChanged, this, [this](int, int row) {
    if (row - 1 != Slave_Before_Select) ACG_DN_SlavesClick();
  });
  connect(Btn_OK, &QPushButton::clicked, this, &TFDefOffset::bitbtn1Click);
  connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

  RegisterLangForm(LangOrder::DefOffset, this);
  Set_Lang();
}

TFDefOffset::~TFDefOffset() { UnregisterLangForm(this); }

void TFDefOffset::Set_Lang() {
  setWindowTitle(LS(3000));
  Title.L_SW_Desc->setText(LS(3001));
  Title.L_SW_Desc->adjustSize();
  Btn_OK->setText(LS(3002));
  Btn_OK->SetHint(LS(3004));
  Btn_Cancel->setText(LS(3003));
  Btn_Cancel->SetHint(LS(3005));
  PC_Bytes->setTabText(PC_Bytes->indexOf(TS_ByteIN), LS(3006));
  PC_Bytes->setTabText(PC_Bytes->indexOf(TS_ByteOUT), LS(3007));
  L_Select_Slave->setText(LS(3008));
  L_Position->setText(LS(3009));
  L_None->setText(LS(3010));
  for (int c = 0; c < 4; ++c) ACG_DN_Slaves->SetCells(c, 0, LS(3011 + c));
  for (int c = 0; c < 3; ++c) {
    ACG_ByteIN->SetCells(c, 0, LS(3015 + c));
    ACG_ByteOUT->SetCells(c, 0, LS(3018 + c));
  }
  ACG_DN_Slaves->setAccessibleName(LS(3008));
  ACG_ByteIN->setAccessibleName(LS(3006));
  ACG_ByteOUT->setAccessibleName(LS(3007));
  NameControlsForAccessibility(this);
}

void TFDefOffset::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only a real showing reloads; restoring a minimised window keeps the edits.
  if (e->spontaneous()) return;
  FormShow();
  QTimer::singleShot(0, this, &TFDefOffset::ReportLoadProblems);
}

void TFDefOffset::FormShow() {
  List_Slaves_DN.clear();
  LoadProblems.clear();
  MAX_BYTE_IN = devicenet::kDataArrayBytes;
  MAX_BYTE_OUT = devicenet::kDataArrayBytes;
  ACG_ByteIN->SetComboItems(1, OffsetItemsUpTo(MAX_BYTE_IN));
  ACG_ByteOUT->SetComboItems(1, OffsetItemsUpTo(MAX_BYTE_OUT));
  Slave_Before_Select = -1;
  Load_Slave_DN();
  Load_Offset_Slave_DN();
  // Whatever could not be shown would be lost by a save: the old file is kept first.
  keepBeforeSave_ = !LoadProblems.isEmpty();
  Select_First();
}

void TFDefOffset::Load_Slave_DN() {
  ACG_DN_Slaves->SetRowCount(1);
  const auto& file = G().DNETM_Net_File;
  devicenet::DNetNetFile net = devicenet::ReadDNetNet(file);
  std::vector<std::string> problems = net.problems;
  netRows_ = std::move(net.rows);
  ACG_DN_Slaves->BeginUpdate();
  ACG_DN_Slaves->SetRowCount(static_cast<int>(netRows_.size()) + 1);
  for (size_t i = 0; i < netRows_.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    ACG_DN_Slaves->SetCells(0, r, ToQ(netRows_[i].ID));
    ACG_DN_Slaves->SetCells(1, r, ToQ(netRows_[i].NB_IN));
    ACG_DN_Slaves->SetCells(2, r, ToQ(netRows_[i].NB_OUT));
    ACG_DN_Slaves->SetCells(3, r, ToQ(netRows_[i].Mnemonic));
  }
  ACG_DN_Slaves->EndUpdate();
  List_Slaves_DN = devicenet::SlavesFromRows(netRows_, PathText(file), problems);
  for (const std::string& p : problems) LoadProblems << ToQ(p);
}

void TFDefOffset::Load_Offset_Slave_DN() {
  std::vector<std::string> problems;
  devicenet::ApplyDefOff(List_Slaves_DN, G().DNETM_DefOff_File, problems);
  for (const std::string& p : problems) LoadProblems << ToQ(p);
}

void TFDefOffset::Select_First() {
  if (List_Slaves_DN.empty()) {
    ACG_ByteIN->SetRowCount(1);
    ACG_ByteOUT->SetRowCount(1);
    return;
  }
  ACG_DN_Slaves->SetCurrentCell(0, 1);
  if (Slave_Before_Select != 0) ACG_DN_SlavesClick();
}

void TFDefOffset::ACG_DN_SlavesClick() {
  Save_Data_ByteIN_ByteOUT();
  const int row = ACG_DN_Slaves->Row();
  if (row < 1 || static_cast<size_t>(row) > List_Slaves_DN.size()) return;
  ACG_DN_Slaves->SelectRow(row);
  Slave_Before_Select = row - 1;
  Update_Slave_DN();
}

void TFDefOffset::Update_Slave_DN() {
  if (Slave_Before_Select < 0 || static_cast<size_t>(Slave_Before_Select) >= List_Slaves_DN.size()) return;
  const TSlave_DN& s = List_Slaves_DN[static_cast<size_t>(Slave_Before_Select)];
  FillBytes(ACG_ByteIN, s.SL_ByteIN, s.SL_ByteIN_M);
  FillBytes(ACG_ByteOUT, s.SL_ByteOUT, s.SL_ByteOUT_M);
}

bool TFDefOffset::Save_Data_ByteIN_ByteOUT() {
  if (Slave_Before_Select < 0 || static_cast<size_t>(Slave_Before_Select) >= List_Slaves_DN.size()) return true;
  TSlave_DN& s = List_Slaves_DN[static_cast<size_t>(Slave_Before_Select)];
  TakeBytes(ACG_ByteIN, s.SL_ByteIN, s.SL_ByteIN_M);
  TakeBytes(ACG_ByteOUT, s.SL_ByteOUT, s.SL_ByteOUT_M);
  return true;
}

bool TFDefOffset::Check_Data() {
  const auto failure = devicenet::Check_Data(List_Slaves_DN, G().LangStrings);
  if (!failure) return true;
  ShowError(this, ToQ(failure->message));
  return false;
}

bool TFDefOffset::Save_Offset_Slave_DN() {
  const auto& file = G().DNETM_DefOff_File;
  std::error_code ec;
  if (keepBeforeSave_ && std::filesystem::exists(file, ec)) {
    if (const Status st = KeepBackup(file); !st.ok()) {
      ShowError(this, ToQ(st.message()) + QStringLiteral("\nThe offsets were not saved."));
      return false;
    }
  }
  if (const Status st = devicenet::WriteDefOff(file, List_Slaves_DN); !st.ok()) {
    ShowError(this, ToQ(st.message()));
    return false;
  }
  keepBeforeSave_ = false;
  return true;
}

void TFDefOffset::bitbtn1Click() {
  Save_Data_ByteIN_ByteOUT();
  if (!Check_Data()) return;
  if (Save_Offset_Slave_DN()) accept();
}

void TFDefOffset::ReportLoadProblems() {
  if (LoadProblems.isEmpty()) return;
  const QStringList shown = LoadProblems;
  LoadProblems.clear();
  ShowError(this, shown.join(QLatin1Char('\n')) + QStringLiteral("\n\nThe tables show what could be read. When the "
                                                                 "offsets are saved, the old file is kept as ") +
                      PathToQ(G().DNETM_DefOff_File.filename()) + QStringLiteral(".bak."));
}

}  // namespace swt::app
