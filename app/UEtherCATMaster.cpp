/*
 * Edits the EtherCAT master configuration. The upper table lists the slaves in DevList; the tab
 * pages below show the selected slave's input and output process data entries and its CoE objects.
 * Showing the dialog loads the configuration from the project folder. Each move of the selection
 * goes through Show_Selected, which rebinds only the lower table whose page is in view. Tab
 * changes, focus moves and every button commit open edits first, so an edit reaches the slave it
 * was typed for. Adding imports an ESI file, PDO mapping and slots open sub-dialogs on the
 * selected slave, and OK checks everything, leads to the first faulty cell and saves through
 * target_. Bindings are released before a slave is removed or its process data may be rebuilt,
 * since the bound rows refer into the slaves.
 */
#include "UEtherCATMaster.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <QApplication>
#include <QHeaderView>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "Seams.h"
#include "Shell.h"
#include "UEtherCATMaster_PDO_Mapping.h"
#include "UEtherCATMaster_SelectDev.h"
#include "UEtherCATMaster_Slots.h"
#include "ethercat/AddSlave.h"
#include "ethercat/EtherCATMasterFile.h"
#include "ethercat/PdoMapping.h"
#include "ethercat/Slots.h"
#include "lang/TextFill.h"

namespace swt::app {

namespace {

using ethercat::Direction;

// A one-row table in the columns of `like`, nothing editable: what a table shows when it has no
// rows of the model: the program's tables always keep one data row.
void MakeEmptyRow(const grid::TableBinding& like, grid::TextRows& rows) {
  std::vector<grid::ColumnInfo> columns;
  for (int c = 0; c < like.ColCount(); ++c) {
    grid::ColumnInfo info = like.Info(c);
    // Fixed columns keep their kind, so the header still looks like the real table's.
    if (info.kind != CellKind::Fixed) info.kind = CellKind::ReadOnly;
    info.numberFrom = -1;
    columns.push_back(std::move(info));
  }
  rows.SetColumns(std::move(columns));
  // Exactly one row, whatever the real table would hold.
  rows.SetRowCount(1);
}

// The hints of a table's columns 1 on, in the current language.
QStringList HintsOf(const grid::TableBinding& table) {
  QStringList hints;
  // Column 0 is skipped; a negative hint id gives an empty string, so the list keeps one entry for
  // each column from 1 on.
  for (int c = 1; c < table.ColCount(); ++c) hints << (table.Info(c).hint >= 0 ? LS(table.Info(c).hint) : QString());
  return hints;
}

QWidget* PageWithTitle(QTabWidget* pages, const char* pageName, const char* titleName, QLabel*& title) {
  auto* page = new QWidget(pages);
  page->setObjectName(QString::fromLatin1(pageName));
  auto* lay = new QVBoxLayout(page);
  lay->setContentsMargins(4, 4, 4, 4);
  lay->setSpacing(4);
  title = MakeGreyLabel(page, titleName, 0, true);
  lay->addWidget(title);
  return page;
}

QWidget* PageWithTable(QTabWidget* pages, const char* pageName, const char* tableName, TGrid*& table,
                       grid::TableBinding& rows) {
  auto* page = new QWidget(pages);
  page->setObjectName(QString::fromLatin1(pageName));
  auto* lay = new QVBoxLayout(page);
  lay->setContentsMargins(4, 4, 4, 4);
  table = new TGrid(page, tableName);
  table->SetBinding(&rows);
  lay->addWidget(table);
  return page;
}

// True for the widget itself and for anything inside it, such as a cell editor within a table;
// false when either pointer is null.
bool Inside(const QWidget* w, const QWidget* parent) { return w && parent && (w == parent || parent->isAncestorOf(w)); }

}  // namespace

TFEtherCATMaster::TFEtherCATMaster(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFEtherCATMaster"));
  ApplyFormLook(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint);
  FixClientSize(this, 1150, 660);

  Title = MakeTitlePanel(this);
  Title.P_Title->setGeometry(0, 0, 1150, 69);

  L_Devices_List = MakeGreyLabel(this, "L_Devices_List", 0, true);
  L_Devices_List->setGeometry(8, 77, 440, 24);
  // Six buttons side by side, 114 pixels apart: button 5 starts at 464+570=1034 and ends at 1142,
  // the splitter's right edge (8+1134).
  auto slaveButton = [this](const char* name, QStyle::StandardPixmap icon, int i) {
    auto* b = new TLbButton(this, name, icon, true);
    b->setGeometry(464 + 114 * i, 73, 108, 30);
    return b;
  };
  Btn_Add_EtherCAT_Slave = slaveButton("Btn_Add_EtherCAT_Slave", QStyle::SP_FileDialogNewFolder, 0);
  Btn_Delete_EtherCAT_Slave = slaveButton("Btn_Delete_EtherCAT_Slave", QStyle::SP_DialogDiscardButton, 1);
  Btn_Move_Up = slaveButton("Btn_Move_Up", QStyle::SP_ArrowUp, 2);
  Btn_Move_Down = slaveButton("Btn_Move_Down", QStyle::SP_ArrowDown, 3);
  Btn_PDO_Mapping_EtherCAT_Slave = slaveButton("Btn_PDO_Mapping_EtherCAT_Slave", QStyle::SP_FileDialogDetailedView, 4);
  Btn_Slots_Conf_EtherCAT_Slave = slaveButton("Btn_Slots_Conf_EtherCAT_Slave", QStyle::SP_FileDialogListView, 5);

  Splitter1 = new QSplitter(Qt::Vertical, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setGeometry(8, 109, 1134, 505);
  Splitter1->setChildrenCollapsible(false);
  // noDevices_ takes devices_' columns, so an empty configuration shows the same header.
  MakeEmptyRow(devices_, noDevices_);
  EtherCAT_Devices = new TGrid(Splitter1, "EtherCAT_Devices");
  EtherCAT_Devices->SetBinding(&devices_);
  EtherCAT_Devices->horizontalHeader()->setStretchLastSection(true);
  Splitter1->addWidget(EtherCAT_Devices);

  PC_EtherCAT = new QTabWidget(Splitter1);
  PC_EtherCAT->setObjectName(QStringLiteral("PC_EtherCAT"));
  TS_Process_Data = PageWithTitle(PC_EtherCAT, "TS_Process_Data", "L_Process_Data", L_Process_Data);
  PC_Process_Data = new QTabWidget(TS_Process_Data);
  PC_Process_Data->setObjectName(QStringLiteral("PC_Process_Data"));
  TS_Process_Data->layout()->addWidget(PC_Process_Data);
  TS_Process_Data_Input = PageWithTable(PC_Process_Data, "TS_Process_Data_Input", "ACG_EtherCATM_PD_Input",
                                        ACG_EtherCATM_PD_Input, pdInput_);
  TS_Process_Data_Output = PageWithTable(PC_Process_Data, "TS_Process_Data_Output", "ACG_EtherCATM_PD_Output",
                                         ACG_EtherCATM_PD_Output, pdOutput_);
  PC_Process_Data->addTab(TS_Process_Data_Input, QString());
  PC_Process_Data->addTab(TS_Process_Data_Output, QString());
  TS_CoE_Object = PageWithTitle(PC_EtherCAT, "TS_CoE_Object", "L_CoE_Object", L_CoE_Object);
  MakeEmptyRow(coe_, noCoE_);
  // The empty CoE row shows its Enable cell unchecked.
  noCoE_.SetText(0, ethercat::col::kCoEEnable, grid::kUncheckedText);
  ACG_EtherCATM_COE_Object = new TGrid(TS_CoE_Object, "ACG_EtherCATM_COE_Object");
  ACG_EtherCATM_COE_Object->SetBinding(&noCoE_);
  TS_CoE_Object->layout()->addWidget(ACG_EtherCATM_COE_Object);
  PC_EtherCAT->addTab(TS_Process_Data, QString());
  PC_EtherCAT->addTab(TS_CoE_Object, QString());
  PC_EtherCAT->setCurrentWidget(TS_Process_Data);
  PC_Process_Data->setCurrentWidget(TS_Process_Data_Input);
  // chosenPD_ remembers the process data page the user picked, so a slave that hides that page
  // does not make the choice forget it.
  chosenPD_ = TS_Process_Data_Input;
  Splitter1->addWidget(PC_EtherCAT);
  Splitter1->setSizes({170, 335});

  ButtonPanel panel = MakeButtonPanel(this);
  P_Button = panel.P_Button;
  P_Button->setGeometry(0, 620, 1150, 40);
  Btn_OK = panel.Btn_OK;
  Btn_Cancel = panel.Btn_Cancel;

  // Created once and reused for every slave.
  FEtherCATMaster_SelectDev = std::make_unique<TFEtherCATMaster_SelectDev>(this);
  FEtherCATMaster_PDO_Mapping = std::make_unique<TFEtherCATMaster_PDO_Mapping>(this);
  FEtherCATMaster_Slots = std::make_unique<TFEtherCATMaster_Slots>(this);

  // The keyboard starts in the slave list and goes on to its buttons, the lower pages, OK, Cancel.
  QWidget* const order[] = {EtherCAT_Devices,
                            Btn_Add_EtherCAT_Slave,
                            Btn_Delete_EtherCAT_Slave,
                            Btn_Move_Up,
                            Btn_Move_Down,
                            Btn_PDO_Mapping_EtherCAT_Slave,
                            Btn_Slots_Conf_EtherCAT_Slave,
                            PC_EtherCAT,
                            PC_Process_Data,
                            ACG_EtherCATM_PD_Input,
                            ACG_EtherCATM_PD_Output,
                            ACG_EtherCATM_COE_Object,
                            Btn_OK,
                            Btn_Cancel};
  // Each pair of neighbours is chained, so Tab walks the list in order.
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  // The lower tables follow the slave table's current row, however it moves.
  connect(EtherCAT_Devices, &TGrid::CurrentCellChanged, this, [this](int col, int) {
    // The column is kept so that Select_Row reselects in the column the user was in.
    devicesCol_ = col;
    Show_Selected();
  });
  connect(EtherCAT_Devices, &TGrid::ClickCell, this, [this](int, int) { Show_Selected(); });
  // A double click on what cannot be edited opens the slots; on an edit cell it edits.
  connect(EtherCAT_Devices, &TGrid::DblClickCell, this, [this](int row, int col) {
    // Row 0 is the header; editable cells are left to the table's own editing.
    if (row >= 1 && !EtherCAT_Devices->Binding()->Info(col).Editable()) Slots_Config();
  });
  // A page hidden takes an open edit with it to its slave first; a page shown gets its rows.
  for (QTabWidget* pages : {PC_EtherCAT, PC_Process_Data}) {
    connect(pages, &QTabWidget::currentChanged, this, [this](int) {
      CommitEdits();
      Bind_In_View();
    });
  }
  // Connected after the commit-and-bind handler, so it runs after it. Show_ProcessData blocks this
  // tab widget's signals while it switches pages, so only the user's own choices land here.
  connect(PC_Process_Data, &QTabWidget::currentChanged, this,
          [this](int) { chosenPD_ = PC_Process_Data->currentWidget(); });
  // Focus moves are watched application-wide to commit a lower table's edit when the focus leaves
  // it.
  connect(qApp, &QApplication::focusChanged, this, &TFEtherCATMaster::FocusChanged);

  connect(Btn_Add_EtherCAT_Slave, &QPushButton::clicked, this, &TFEtherCATMaster::Add_EtherCAT_Slave);
  connect(Btn_Delete_EtherCAT_Slave, &QPushButton::clicked, this, &TFEtherCATMaster::Remove_EtherCAT_Slave);
  connect(Btn_Move_Up, &QPushButton::clicked, this, &TFEtherCATMaster::EtherCAT_Slave_Move_Up);
  connect(Btn_Move_Down, &QPushButton::clicked, this, &TFEtherCATMaster::EtherCAT_Slave_Move_Down);
  connect(Btn_PDO_Mapping_EtherCAT_Slave, &QPushButton::clicked, this, &TFEtherCATMaster::PDO_Mapping_Config);
  connect(Btn_Slots_Conf_EtherCAT_Slave, &QPushButton::clicked, this, &TFEtherCATMaster::Slots_Config);
  connect(Btn_OK, &QPushButton::clicked, this, &TFEtherCATMaster::Btn_OKClick);
  connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

  RegisterLangForm(LangOrder::EtherCATMaster, this);
  Set_Lang();
  // At construction DevList is empty, so the tables show their empty rows.
  Show_Data();
}

TFEtherCATMaster::~TFEtherCATMaster() {
  UnregisterLangForm(this);
  // Widgets going away move the focus: nothing of this window may answer any more.
  disconnect(qApp, nullptr, this, nullptr);
  // The tables let go of the slaves before the slaves go.
  Unbind_All();
}

void TFEtherCATMaster::Set_Lang() {
  setWindowTitle(LS(5300));
  Title.L_SW_Desc->setText(LS(5301));
  Title.L_SW_Desc->adjustSize();
  L_Devices_List->setText(LS(5302));
  PC_EtherCAT->setTabText(PC_EtherCAT->indexOf(TS_Process_Data), LS(5303));
  PC_EtherCAT->setTabText(PC_EtherCAT->indexOf(TS_CoE_Object), LS(5304));
  L_Process_Data->setText(LS(5305));
  L_CoE_Object->setText(LS(5306));
  PC_Process_Data->setTabText(PC_Process_Data->indexOf(TS_Process_Data_Input), LS(5307));
  PC_Process_Data->setTabText(PC_Process_Data->indexOf(TS_Process_Data_Output), LS(5308));
  Btn_Add_EtherCAT_Slave->setText(LS(5309));
  Btn_Add_EtherCAT_Slave->SetHint(LS(5310));
  Btn_Delete_EtherCAT_Slave->setText(LS(5311));
  Btn_Delete_EtherCAT_Slave->SetHint(LS(5312));
  Btn_Move_Up->setText(LS(5424));
  Btn_Move_Up->SetHint(LS(5425));
  Btn_Move_Down->setText(LS(5426));
  Btn_Move_Down->SetHint(LS(5427));
  // The one caption the program holds fixed in every language.
  Btn_PDO_Mapping_EtherCAT_Slave->setText(QStringLiteral("PDO Map"));
  Btn_Slots_Conf_EtherCAT_Slave->setText(LS(5313));
  Btn_Slots_Conf_EtherCAT_Slave->SetHint(LS(5314));
  Btn_OK->setText(LS(5315));
  Btn_OK->SetHint(LS(5316));
  Btn_Cancel->setText(LS(5317));
  Btn_Cancel->SetHint(LS(5318));
  // Headers 5327 to 5388 and hints 5335 to 5404 are the tables' own, looked up when shown.
  ECATM_Dev = HintsOf(devices_);
  ECATM_PD_In = HintsOf(pdInput_);
  ECATM_PD_Out = HintsOf(pdOutput_);
  ECATM_CoE = HintsOf(coe_);
  for (TGrid* t : {EtherCAT_Devices, ACG_EtherCATM_PD_Input, ACG_EtherCATM_PD_Output, ACG_EtherCATM_COE_Object})
    t->RefreshTexts();
  EtherCAT_Devices->setAccessibleName(LS(5302));
  ACG_EtherCATM_PD_Input->setAccessibleName(LS(5307));
  ACG_EtherCATM_PD_Output->setAccessibleName(LS(5308));
  ACG_EtherCATM_COE_Object->setAccessibleName(LS(5306));
  NameControlsForAccessibility(this);
}

void TFEtherCATMaster::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Restoring a minimised window sends a spontaneous show: only a real showing reloads, else
  // the user's edits would be thrown away.
  if (e->spontaneous()) return;
  FormShow();
  EtherCAT_Devices->setFocus(Qt::OtherFocusReason);
  // The box comes once the dialog stands, so the user sees what it could show.
  QTimer::singleShot(0, this, &TFEtherCATMaster::ReportLoadProblems);
}

void TFEtherCATMaster::FormShow() {
  // The bound rows refer into the slaves about to be replaced.
  Unbind_All();
  LoadProblems.clear();
  Ind_Server = -1;
  const auto& projectDir = G().Project_Dir;
  // A folder that cannot be made is only reported; loading goes on.
  if (const Status st = ethercat::MakeEsiFilesDir(projectDir); !st.ok()) LoadProblems << ToQ(st.message());
  ethercat::Clear_Configuration(DevList);
  Loaded<ethercat::DevList> load = ethercat::Load_Configuration(projectDir);
  DevList = std::move(load.value);
  for (const std::string& p : load.problems) LoadProblems << ToQ(p);
  // Whatever could not be shown would be lost by a save: the old file is kept first.
  target_ = SaveTarget(G().EtherCAT_Master_File, load.keepBeforeSave);
  Show_Devices();
  // With an empty list no row becomes current, but the lower tables and buttons are still set.
  Select_Row(1);
}

void TFEtherCATMaster::ReportLoadProblems() {
  if (LoadProblems.isEmpty()) return;
  const QStringList shown = LoadProblems;
  LoadProblems.clear();
  // Each load's problems are shown once, with the name under which target_ keeps the old file.
  ShowError(this, shown.join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
                      ToQ(FillNames(FromQ(LS(5428)), {target_.KeptName()})));
}

// ---- Showing -----------------------------------------------------------------------------------

void TFEtherCATMaster::Show_Data() {
  // The current row survives rebuilding the slave rows.
  const int row = EtherCAT_Devices->Row();
  Show_Devices();
  Select_Row(row);
}

void TFEtherCATMaster::Show_Devices() {
  // With no slaves the table switches to noDevices_; SelectedIndex then returns -1, because the
  // table's binding is no longer devices_.
  if (DevList.empty()) {
    devices_.Unbind();
    if (EtherCAT_Devices->Binding() != &noDevices_) EtherCAT_Devices->SetBinding(&noDevices_);
    return;
  }
  if (EtherCAT_Devices->Binding() != &devices_) EtherCAT_Devices->SetBinding(&devices_);
  // The binding is switched back before the rows are bound.
  devices_.Bind(ethercat::SlaveRows(DevList));
}

void TFEtherCATMaster::Select_Row(int row) {
  if (!DevList.empty() && row >= 1) {
    // Clamped to the last slave: asking for row 7 with 5 slaves selects row 5. Rows below 1 or an
    // empty list leave the current cell alone.
    row = std::min(row, static_cast<int>(DevList.size()));
    EtherCAT_Devices->SetCurrentCell(devicesCol_, row);
  }
  Show_Selected();
}

void TFEtherCATMaster::Show_Selected() {
  const TESI_File* s = SelectedSlave();
  // The lower tables are rebuilt only for another slave, or when none is selected so they are
  // cleared; the buttons follow every call.
  if (s != shown_ || !s) {
    shown_ = s;
    Show_ProcessData();
    Show_CoE();
  }
  Show_Button();
}

void TFEtherCATMaster::Show_ProcessData() {
  const TESI_File* s = SelectedSlave();
  {
    // Hiding the page in view shows the other; the page the user chose comes back with its slave.
    const QSignalBlocker quiet(PC_Process_Data);
    auto show = [this](QWidget* page, bool on) {
      const int i = PC_Process_Data->indexOf(page);
      if (PC_Process_Data->isTabVisible(i) != on) PC_Process_Data->setTabVisible(i, on);
    };
    // A direction's page is visible only when the slave has entries for it.
    show(TS_Process_Data_Input, s && s->GetPDInputEntryNum(true) > 0);
    show(TS_Process_Data_Output, s && s->GetPDOutputEntryNum(true) > 0);
    // The page the user chose comes back when its tab is visible again; otherwise the tab widget
    // keeps whatever it switched to.
    const int chosen = PC_Process_Data->indexOf(chosenPD_);
    if (PC_Process_Data->currentIndex() != chosen && PC_Process_Data->isTabVisible(chosen))
      PC_Process_Data->setCurrentIndex(chosen);
  }
  Bind_In_View();
}

void TFEtherCATMaster::Show_CoE() { Bind_In_View(); }

bool TFEtherCATMaster::InView(const QWidget* page) const {
  // The CoE page counts as in view when it is the current outer tab. A process data page must be
  // the current inner tab of the current outer tab and visible, so a hidden current tab never
  // counts.
  if (page == TS_CoE_Object) return PC_EtherCAT->currentWidget() == TS_CoE_Object;
  return PC_EtherCAT->currentWidget() == TS_Process_Data && PC_Process_Data->currentWidget() == page &&
         PC_Process_Data->isTabVisible(PC_Process_Data->indexOf(PC_Process_Data->currentWidget()));
}

void TFEtherCATMaster::Bind_In_View() {
  // Only the table in view holds the selected slave's rows: a click on another slave costs the
  // rows of one page, not those of all three (a drive has tens of thousands of CoE objects).
  // The others let go of theirs and are bound when their page comes into view.
  TESI_File* s = SelectedSlave();
  // `bound` records which slave the rows were built for. Staying on the same slave with the page
  // still in view costs nothing; leaving the page unbinds, and coming back rebuilds.
  auto bindProcessData = [&](grid::RowBinding<ethercat::ProcessDataEntryRow>& rows, const TESI_File*& bound,
                             const QWidget* page, Direction d) {
    TESI_File* want = s && InView(page) ? s : nullptr;
    if (want == bound) return;
    if (want)
      rows.BindOwned(ethercat::ProcessDataEntryRows(*want, d));
    else
      rows.Unbind();
    bound = want;
  };
  bindProcessData(pdInput_, boundInput_, TS_Process_Data_Input, Direction::Input);
  bindProcessData(pdOutput_, boundOutput_, TS_Process_Data_Output, Direction::Output);

  // Without CoE objects the table shows its one empty row with Enable "N", in view or not.
  if (!s || s->COE_Objects_List.empty()) {
    coe_.Unbind();
    boundCoE_ = nullptr;
    if (ACG_EtherCATM_COE_Object->Binding() != &noCoE_) ACG_EtherCATM_COE_Object->SetBinding(&noCoE_);
    return;
  }
  // With CoE objects the real binding is used, but it holds rows only while its page is in view.
  if (ACG_EtherCATM_COE_Object->Binding() != &coe_) ACG_EtherCATM_COE_Object->SetBinding(&coe_);
  TESI_File* want = InView(TS_CoE_Object) ? s : nullptr;
  if (want == boundCoE_) return;
  if (want)
    coe_.BindOwned(ethercat::CoEObjectRows(*want));
  else
    coe_.Unbind();
  boundCoE_ = want;
}

void TFEtherCATMaster::Show_Button() {
  const TESI_File* s = SelectedSlave();
  // Enabled only for a selected slave that has slots.
  Btn_Slots_Conf_EtherCAT_Slave->setEnabled(s && !s->Slots_List.empty());
}

TESI_File* TFEtherCATMaster::SelectedSlave() const {
  const int i = SelectedIndex();
  // DevList holds owning pointers; the slave stays owned by the list.
  return i >= 0 ? DevList[static_cast<size_t>(i)].get() : nullptr;
}

int TFEtherCATMaster::SelectedIndex() const {
  if (EtherCAT_Devices->Binding() != &devices_) return -1;
  const int row = EtherCAT_Devices->Row();
  // Row 3 gives index 2; the header row and rows past the list give -1.
  return row >= 1 && static_cast<size_t>(row) <= DevList.size() ? row - 1 : -1;
}

void TFEtherCATMaster::Unbind_Lower() {
  pdInput_.Unbind();
  pdOutput_.Unbind();
  coe_.Unbind();
  // Clearing the trackers makes the next Bind_In_View rebuild every table in view.
  shown_ = boundInput_ = boundOutput_ = boundCoE_ = nullptr;
}

void TFEtherCATMaster::Unbind_All() {
  Unbind_Lower();
  devices_.Unbind();
}

// ---- Committing --------------------------------------------------------------------------------

void TFEtherCATMaster::CommitEdits() {
  // All four tables, so an edit open anywhere reaches its slave before the list changes.
  for (TGrid* t : {EtherCAT_Devices, ACG_EtherCATM_PD_Input, ACG_EtherCATM_PD_Output, ACG_EtherCATM_COE_Object})
    t->CommitEdit();
}

TGrid* TFEtherCATMaster::LowerTableOf(QWidget* w) const {
  for (TGrid* t : {ACG_EtherCATM_PD_Input, ACG_EtherCATM_PD_Output, ACG_EtherCATM_COE_Object})
    if (Inside(w, t)) return t;
  return nullptr;
}

void TFEtherCATMaster::FocusChanged(QWidget* old, QWidget* now) {
  // Leaving the window (another program, a message box) is no exit from a table: an edit stays open.
  if (!now || now->window() != this) return;
  TGrid* from = LowerTableOf(old);
  TGrid* to = LowerTableOf(now);
  // Moves within one table, or between widgets outside the lower tables, commit nothing.
  if (from == to) return;
  if (from) {
    // ACG_EtherCATM_PD_Exit: the table's edit goes to the slave it was typed for.
    from->CommitEdit();
    // Ind_Server holds the selected slave's index only while the focus is inside a lower table.
    Ind_Server = -1;
  }
  if (to) Ind_Server = SelectedIndex();  // ACG_EtherCATM_PD_Enter
}

// ---- The slave list ----------------------------------------------------------------------------

void TFEtherCATMaster::Add_EtherCAT_Slave() {
  CommitEdits();
  const auto& projectDir = G().Project_Dir;
  (void)ethercat::MakeEsiFilesDir(projectDir);
  const QString chosen = services().files->GetOpenFileName(this, QString(), PathToQ(ethercat::EsiFilesDir(projectDir)),
                                                           QStringLiteral("ESI File (*.xml)"));
  if (chosen.isEmpty()) return;
  // The wait cursor covers only the import; it is restored before any message.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const ethercat::EsiImport import = ethercat::ImportEsiFile(projectDir, PathFromQ(chosen), G().LangStrings);
  QApplication::restoreOverrideCursor();
  if (!import.status.ok()) {
    ShowError(this, ToQ(import.status.message()));
    return;
  }
  int device = 0;
  // A file describing one device uses device 0 without asking; with several, cancelling the choice
  // adds nothing.
  if (import.devices.size() > 1) {
    FEtherCATMaster_SelectDev->Fill(import.devices);
    if (FEtherCATMaster_SelectDev->exec() != QDialog::Accepted) return;
    device = FEtherCATMaster_SelectDev->SelectedDevice();
  }
  std::unique_ptr<TESI_File> slave = ethercat::MakeSlave(import, device);
  // A null slave adds nothing, silently.
  if (!slave) return;
  DevList.push_back(std::move(slave));
  Show_Devices();
  // The new slave is the selected one, ready for its node address.
  Select_Row(static_cast<int>(DevList.size()));
}

void TFEtherCATMaster::Remove_EtherCAT_Slave() {
  CommitEdits();
  const int row = EtherCAT_Devices->Row();
  const int i = SelectedIndex();
  // Nothing is removed when no slave is selected or the answer is not Yes.
  if (i >= 0 && ShowMessage(this, MsgIcon::Question, MsgButtons::YesNoCancel, LS(5421)) == MsgAnswer::Yes) {
    // The tables let go of the slave before it goes.
    Unbind_All();
    ethercat::Remove_EtherCAT_Slave(DevList, i);
  }
  // Show_Data, the row that takes the removed one's place (or the new last one) current.
  Show_Devices();
  // The row is clamped: removing slave 5 of 5 selects the new last row 4; otherwise the next slave
  // takes the same row number.
  Select_Row(row);
}

void TFEtherCATMaster::EtherCAT_Slave_Move_Up() {
  CommitEdits();
  // With no selection the row is 0. The core function returns the row the slave ends on, so an
  // equal value means nothing moved, such as the first slave moved up.
  const int row = SelectedIndex() + 1;
  const int now = ethercat::EtherCAT_Slave_Move_Up(DevList, row);
  if (now == row) return;
  Show_Devices();
  Select_Row(now);
}

void TFEtherCATMaster::EtherCAT_Slave_Move_Down() {
  CommitEdits();
  const int row = SelectedIndex() + 1;
  const int now = ethercat::EtherCAT_Slave_Move_Down(DevList, row);
  if (now == row) return;
  Show_Devices();
  Select_Row(now);
}

// ---- PDO mapping and slots ---------------------------------------------------------------------

void TFEtherCATMaster::PDO_Mapping_Config() {
  CommitEdits();
  TESI_File* s = SelectedSlave();
  if (const auto refusal = ethercat::PdoMappingRefusal(s, G().LangStrings)) {
    ShowWarning(this, ToQ(*refusal));
    return;
  }
  // The mapping may rebuild the slave's process data: no table holds its entries meanwhile.
  Unbind_Lower();
  Open_PDO_Mapping(*s);
  // Unbind_Lower cleared shown_, so the lower tables are rebuilt from the slave as the sub-dialog
  // left it.
  Show_Selected();
}

void TFEtherCATMaster::Slots_Config() {
  CommitEdits();
  TESI_File* s = SelectedSlave();
  if (const auto refusal = ethercat::SlotsRefusal(s, G().LangStrings)) {
    ShowWarning(this, ToQ(*refusal));
    return;
  }
  // Like the PDO mapping, the slots may change the slave's data, so no table holds its rows
  // meanwhile.
  Unbind_Lower();
  Open_Slots(*s);
  Show_Selected();
}

bool TFEtherCATMaster::Open_PDO_Mapping(TESI_File& slave) {
  TFEtherCATMaster_PDO_Mapping& d = *FEtherCATMaster_PDO_Mapping;
  d.Device = &slave;
  // Commit runs only when the dialog was accepted. The pointer is cleared afterwards so the reused
  // dialog keeps no slave between uses.
  const bool changed = d.exec() == QDialog::Accepted && d.Commit();
  d.Device = nullptr;
  return changed;
}

bool TFEtherCATMaster::Open_Slots(TESI_File& slave) {
  TFEtherCATMaster_Slots& d = *FEtherCATMaster_Slots;
  d.ESIFile = &slave;
  // Apply runs only on OK; the pointer is cleared as for the PDO mapping.
  const bool changed = d.exec() == QDialog::Accepted && d.Apply();
  d.ESIFile = nullptr;
  return changed;
}

// ---- OK ----------------------------------------------------------------------------------------

void TFEtherCATMaster::Show_Failure(const CheckFailure& failure) {
  ShowError(this, ToQ(failure.message));
  // Take the user to the value to correct: its slave, its page, its cell.
  const CheckPlace& p = failure.place;
  TGrid* table = nullptr;
  switch (p.table) {
    case ethercat::kDevicesTable:
      table = EtherCAT_Devices;
      // For the slave table, p.row is the slave's own row; for the other tables, ownerRow selects
      // the slave before its page is shown.
      Select_Row(p.row);
      break;
    case ethercat::kPDInputTable:
    case ethercat::kPDOutputTable:
      Select_Row(p.ownerRow);
      PC_EtherCAT->setCurrentWidget(TS_Process_Data);
      PC_Process_Data->setCurrentWidget(p.table == ethercat::kPDInputTable ? TS_Process_Data_Input
                                                                           : TS_Process_Data_Output);
      table = p.table == ethercat::kPDInputTable ? ACG_EtherCATM_PD_Input : ACG_EtherCATM_PD_Output;
      break;
    case ethercat::kCoETable:
      Select_Row(p.ownerRow);
      PC_EtherCAT->setCurrentWidget(TS_CoE_Object);
      table = ACG_EtherCATM_COE_Object;
      break;
    // A failure placed in no known table is only reported.
    default:
      return;
  }
  // The page is already in view, so the table holds the slave's rows and the cell can be made
  // current.
  table->SetCurrentCell(p.col, p.row);
  table->setFocus(Qt::OtherFocusReason);
}

bool TFEtherCATMaster::Check_Configuration() {
  CommitEdits();
  const auto failure = ethercat::Check_Configuration(DevList, G().LangStrings);
  if (!failure) return true;
  Show_Failure(*failure);
  return false;
}

void TFEtherCATMaster::Btn_OKClick() {
  CommitEdits();
  if (!Check_Configuration()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // A failed save appends text 5429 to the message and leaves the dialog open with its edits.
  const Status st = ethercat::Save_Configuration(target_, DevList);
  QApplication::restoreOverrideCursor();
  if (!st.ok()) {
    ShowError(this, ToQ(st.message()) + QLatin1Char('\n') + LS(5429));
    return;
  }
  accept();
}

}  // namespace swt::app
