/*
 * Edits where each DeviceNet slave's input and output bytes go in the data array. Showing the
 * dialog reads the network and offset files: the slave table is bound to the network rows, and the
 * two byte tables are bound to the bytes of the selected slave in List_Slaves_DN. Edits in the
 * byte tables land directly in those bytes, so changing slave or pressing OK only has to commit an
 * edit still open. OK commits, checks the whole list and writes it through target_. target_ is
 * prepared at load time so that an old file whose content could not be shown is kept. Problems met
 * while loading are reported once the dialog stands.
 */
#include "UDefOffset.h"

#include <system_error>

#include <QShowEvent>
#include <QTimer>

#include "Seams.h"
#include "Shell.h"
#include "lang/TextFill.h"

namespace swt::app {

using devicenet::ByteSide;
using devicenet::TSlave_DN;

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
  ACG_DN_Slaves->SetBinding(&slaveRows_);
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
  // Builds one tab holding a byte table bound to `bytes`; `table` is filled through the reference,
  // so the In and Out member pointers are set by the two calls below.
  auto makePage = [this](const char* pageName, const char* tableName, TGrid*& table, grid::TableBinding& bytes) {
    auto* page = new QWidget(PC_Bytes);
    page->setObjectName(QString::fromLatin1(pageName));
    table = new TGrid(page, tableName);
    table->SetBinding(&bytes);
    table->setGeometry(4, 4, 452, 236);
    PC_Bytes->addTab(page, QString());
    return page;
  };
  TS_ByteIN = makePage("TS_ByteIN", "ACG_ByteIN", ACG_ByteIN, bytesIn_);
  TS_ByteOUT = makePage("TS_ByteOUT", "ACG_ByteOUT", ACG_ByteOUT, bytesOut_);
  PC_Bytes->setCurrentWidget(TS_ByteIN);

  ButtonPanel panel = MakeButtonPanel(this);
  P_Button = panel.P_Button;
  P_Button->setGeometry(0, 570, 482, 40);
  Btn_OK = panel.Btn_OK;
  Btn_Cancel = panel.Btn_Cancel;

  // The signal also fires for column moves inside one row; comparing the 1-based row with the
  // 0-based Slave_Before_Select keeps those from rebinding. Example: moving from column 1 to 2 in
  // row 3 while Slave_Before_Select is 2 does nothing.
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
  // Headers 3011 to 3020 are the tables' own.
  for (TGrid* t : {ACG_DN_Slaves, ACG_ByteIN, ACG_ByteOUT}) t->RefreshTexts();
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
  // The zero-delay timer runs the report after the show has finished, so the box appears over the
  // drawn dialog, with LoadProblems already filled by FormShow.
  QTimer::singleShot(0, this, &TFDefOffset::ReportLoadProblems);
}

void TFDefOffset::FormShow() {
  // The tables let go of the rows of the last showing before those rows are replaced.
  bytesIn_.Unbind();
  bytesOut_.Unbind();
  slaveRows_.Unbind();
  List_Slaves_DN.clear();
  LoadProblems.clear();
  // Both sides may use the whole data array; the offset choices of column 1 in each byte table are
  // built from this bound.
  MAX_BYTE_IN = devicenet::kDataArrayBytes;
  MAX_BYTE_OUT = devicenet::kDataArrayBytes;
  ACG_ByteIN->SetComboItems(1, ToQ(devicenet::OffsetItems(MAX_BYTE_IN)));
  ACG_ByteOUT->SetComboItems(1, ToQ(devicenet::OffsetItems(MAX_BYTE_OUT)));
  // -1 makes the first selection of this showing count as a change, whichever row was current
  // before.
  Slave_Before_Select = -1;
  Load_Slave_DN();
  Select_First();
}

void TFDefOffset::Load_Slave_DN() {
  // The reader returns the slave table's rows, the slaves with their bytes and the problems it
  // met, all moved into members below.
  Loaded<devicenet::OffsetSlaves> load = devicenet::ReadDefOff(G().DNETM_Net_File, G().DNETM_DefOff_File);
  netRows_ = std::move(load.value.rows);
  List_Slaves_DN = std::move(load.value.slaves);
  for (const std::string& p : load.problems) LoadProblems << ToQ(p);
  // Whatever could not be shown would be lost by a save: the old file is kept first.
  target_ = SaveTarget(G().DNETM_DefOff_File, load);
  // Bound only after netRows_ holds its final content.
  slaveRows_.Bind(netRows_);
}

void TFDefOffset::Select_First() {
  if (List_Slaves_DN.empty()) return;  // the byte tables stay empty, header only
  ACG_DN_Slaves->SetCurrentCell(0, 1);
  // If SetCurrentCell raised the signal, the click already ran and set 0; if the cell was already
  // current, no signal came and the slave is shown here.
  if (Slave_Before_Select != 0) ACG_DN_SlavesClick();
}

void TFDefOffset::ACG_DN_SlavesClick() {
  // An open edit goes to the bytes of the slave it was typed for, before the tables are rebound to
  // another slave.
  Save_Data_ByteIN_ByteOUT();
  const int row = ACG_DN_Slaves->Row();
  // Rejects the header row 0 and rows past the list; row n shows slave n-1.
  if (row < 1 || static_cast<size_t>(row) > List_Slaves_DN.size()) return;
  ACG_DN_Slaves->SelectRow(row);
  Slave_Before_Select = row - 1;
  Update_Slave_DN();
}

void TFDefOffset::Update_Slave_DN() {
  if (Slave_Before_Select < 0 || static_cast<size_t>(Slave_Before_Select) >= List_Slaves_DN.size()) return;
  TSlave_DN& s = List_Slaves_DN[static_cast<size_t>(Slave_Before_Select)];
  // The rows are built from `s` and write into its bytes, which is why committing an open edit is
  // all a save of the tables needs.
  bytesIn_.BindOwned(devicenet::ByteRows(s, ByteSide::In));
  bytesOut_.BindOwned(devicenet::ByteRows(s, ByteSide::Out));
  // Row 0 is the header, so only a table with at least one byte row gets its first byte's offset
  // cell made current.
  for (TGrid* t : {ACG_ByteIN, ACG_ByteOUT})
    if (t->RowCount() > 1) t->SetCurrentCell(1, 1);
}

bool TFDefOffset::Save_Data_ByteIN_ByteOUT() {
  ACG_ByteIN->CommitEdit();
  ACG_ByteOUT->CommitEdit();
  return true;
}

bool TFDefOffset::Check_Data() {
  const auto failure = devicenet::Check_Data(List_Slaves_DN, G().LangStrings);
  if (!failure) return true;
  ShowError(this, ToQ(failure->message));
  return false;
}

bool TFDefOffset::Save_Offset_Slave_DN() {
  // On a failed write, the message is followed by text 3028 and the dialog stays open with its
  // edits.
  if (const Status st = target_.Write(devicenet::DefOffXml(List_Slaves_DN)); !st.ok()) {
    ShowError(this, ToQ(st.message()) + QLatin1Char('\n') + LS(3028));
    return false;
  }
  return true;
}

// Commit, then check, then save; the dialog closes only when all three succeed.
void TFDefOffset::bitbtn1Click() {
  Save_Data_ByteIN_ByteOUT();
  if (!Check_Data()) return;
  if (Save_Offset_Slave_DN()) accept();
}

void TFDefOffset::ReportLoadProblems() {
  if (LoadProblems.isEmpty()) return;
  // Copied and cleared first, so each load's problems are shown once.
  const QStringList shown = LoadProblems;
  LoadProblems.clear();
  ShowError(this, shown.join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
                      ToQ(FillNames(FromQ(LS(3027)), {target_.KeptName()})));
}

}  // namespace swt::app
