/*
 * A window listing the bytes of the project's data array and the findings read from the project's
 * array files, with a filter by item and an option to show all bytes. Reload reads the files and
 * rebuilds the map, the byte index, the filter choices and the filter list; ShowRows then binds
 * row views that point into bytes_ and map_. For this reason the tables are always unbound before
 * those objects are replaced. Choosing a byte writes its details into M_Byte, and choosing a
 * finding selects the run of rows holding its bytes. Place writes the items into the configuration
 * from freshly read files and then refreshes.
 */
#include "UDataArray.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QShowEvent>
#include <QSignalBlocker>

#include "Seams.h"
#include "Shell.h"
#include "dataarray/AutoPlace.h"
#include "lang/TextFill.h"

namespace swt::app {

using dataarray::ArrayBytes;
using dataarray::FindingKind;
using dataarray::ItemFilter;

TFDataArray::TFDataArray(QWidget* parent)
    : QDialog(parent),
      byteRows_(dataarray::ByteColumns(G().LangStrings)),
      findingRows_(dataarray::FindingColumns(G().LangStrings)) {
  setObjectName(QStringLiteral("TFDataArray"));
  ApplyFormLook(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  const int width = 900;
  FixClientSize(this, width, 680);

  Title = MakeTitlePanel(this);
  Title.P_Title->setGeometry(0, 0, width, 69);

  L_Filter = new QLabel(this);
  L_Filter->setObjectName(QStringLiteral("L_Filter"));
  L_Filter->setGeometry(8, 79, 112, 18);
  CB_Filter = new QComboBox(this);
  CB_Filter->setObjectName(QStringLiteral("CB_Filter"));
  CB_Filter->setGeometry(120, 77, 380, 22);
  CB_Filter->setMaxVisibleItems(20);
  // This placeholder gives Set_Lang an item 0 to name before any file has been read; FillFilter
  // rebuilds the whole list on each Reload.
  CB_Filter->addItem(QString());  // every slave and node; the others come with the files
  L_Filter->setBuddy(CB_Filter);
  CB_All_Bytes = new QCheckBox(this);
  CB_All_Bytes->setObjectName(QStringLiteral("CB_All_Bytes"));
  CB_All_Bytes->setGeometry(516, 78, 376, 20);

  L_Summary = new QLabel(this);
  L_Summary->setObjectName(QStringLiteral("L_Summary"));
  L_Summary->setGeometry(8, 105, width - 16, 18);
  L_Problems = new QLabel(this);
  L_Problems->setObjectName(QStringLiteral("L_Problems"));
  L_Problems->setGeometry(8, 123, width - 16, 18);
  L_Problems->setStyleSheet(QStringLiteral("color: rgb(180, 0, 0);"));
  L_Problems->hide();

  ACG_Bytes = new TGrid(this, "ACG_Bytes");
  ACG_Bytes->SetBinding(&byteRows_);
  ACG_Bytes->SetMultiRowSelect(true);
  ACG_Bytes->setGeometry(8, 143, width - 16, 290);
  // Each byte row's mark is worked out from the row itself by dataarray::MarkOf.
  byteRows_.SetMarks([](const dataarray::ByteRow& r) { return dataarray::MarkOf(r); });

  M_Byte = new QPlainTextEdit(this);
  M_Byte->setObjectName(QStringLiteral("M_Byte"));
  M_Byte->setReadOnly(true);
  M_Byte->setLineWrapMode(QPlainTextEdit::NoWrap);
  M_Byte->setTabChangesFocus(true);
  M_Byte->setGeometry(8, 437, width - 16, 70);

  L_Findings = new QLabel(this);
  L_Findings->setObjectName(QStringLiteral("L_Findings"));
  L_Findings->setGeometry(8, 511, width - 16, 18);
  ACG_Findings = new TGrid(this, "ACG_Findings");
  ACG_Findings->SetBinding(&findingRows_);
  ACG_Findings->SetRowSelect(true);
  ACG_Findings->setGeometry(8, 529, width - 16, 104);
  findingRows_.SetMarks([](const dataarray::FindingRow& r) { return dataarray::MarkOf(r); });
  L_Findings->setBuddy(ACG_Findings);
  // Nothing to edit in these tables: Tab goes on to the next control instead of the next cell.
  for (TGrid* t : {ACG_Bytes, ACG_Findings}) t->setTabKeyNavigation(false);

  P_Button = new QFrame(this);
  P_Button->setObjectName(QStringLiteral("P_Button"));
  P_Button->setGeometry(0, 640, width, 40);
  auto* lay = new QHBoxLayout(P_Button);
  lay->setContentsMargins(8, 6, 16, 6);
  Btn_Place = new TLbButton(P_Button, "Btn_Place", QStyle::SP_ArrowDown);
  Btn_Refresh = new TLbButton(P_Button, "Btn_Refresh", QStyle::SP_BrowserReload);
  Btn_Close = new TLbButton(P_Button, "Btn_Close", QStyle::SP_DialogCloseButton);
  for (TLbButton* b : {Btn_Place, Btn_Refresh, Btn_Close}) b->setMinimumWidth(110);
  lay->addWidget(Btn_Place);
  lay->addWidget(Btn_Refresh);
  lay->addStretch(1);
  lay->addWidget(Btn_Close);

  // A change of filter or of the all-bytes option rebuilds the rows and keeps the byte under the
  // current row selected if it is still shown.
  connect(CB_Filter, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int) { ShowRows(ByteOfRow(ACG_Bytes->Row())); });
  connect(CB_All_Bytes, &QCheckBox::toggled, this, [this](bool) { ShowRows(ByteOfRow(ACG_Bytes->Row())); });
  // Moving the current byte row, by keys or by mouse, refills the details box.
  connect(ACG_Bytes, &TGrid::CurrentCellChanged, this, [this](int, int row) { ACG_BytesClick(row); });
  // Choosing a finding, by keys or by a click (a click on the finding already current chooses it again).
  connect(ACG_Findings, &TGrid::CurrentCellChanged, this, [this](int, int row) { ACG_FindingsClick(row); });
  connect(ACG_Findings, &TGrid::ClickCell, this, [this](int row, int) { ACG_FindingsClick(row); });
  connect(Btn_Place, &QPushButton::clicked, this, &TFDataArray::Btn_PlaceClick);
  connect(Btn_Refresh, &QPushButton::clicked, this, &TFDataArray::Refresh);
  connect(Btn_Close, &QPushButton::clicked, this, &QDialog::close);

  RegisterLangForm(LangOrder::DataArray, this);
  Set_Lang();
}

TFDataArray::~TFDataArray() { UnregisterLangForm(this); }

void TFDataArray::Set_Lang() {
  setWindowTitle(LS(1400));
  Title.L_SW_Desc->setText(LS(1401));
  Title.L_SW_Desc->adjustSize();
  L_Filter->setText(LS(1402));
  // The guard covers a filter list that has been cleared; item 0 is always the entry for all
  // items.
  if (CB_Filter->count() > 0) CB_Filter->setItemText(0, LS(1403));
  CB_Filter->setToolTip(LS(1402));
  CB_All_Bytes->setText(LS(1404));
  CB_All_Bytes->setToolTip(LS(1405));
  L_Findings->setText(LS(1406));
  Btn_Place->setText(LS(1407));
  Btn_Place->SetHint(LS(1408));
  Btn_Refresh->setText(LS(1409));
  Btn_Refresh->SetHint(LS(1410));
  Btn_Close->setText(LS(1411));
  Btn_Close->SetHint(LS(1412));
  L_Problems->setText(LS(1414));
  ShowSummary();
  // Headers, hints and the finding names in the cells are read when they are drawn.
  for (TGrid* t : {ACG_Bytes, ACG_Findings}) {
    t->RefreshTexts();
    t->viewport()->update();
  }
  // Fills the details again so that they follow the new language.
  ACG_BytesClick(ACG_Bytes->Row());
  ACG_Bytes->setAccessibleName(LS(1400));
  ACG_Findings->setAccessibleName(LS(1406));
  NameControlsForAccessibility(this);
}

void TFDataArray::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only a real showing reads the files again, and starts with every item and the bytes in use, like
  // every window of the program; restoring a minimised window keeps what is shown.
  if (e->spontaneous()) return;
  {
    // The blockers stop these two resets from calling ShowRows on the data of the previous
    // showing; Reload below rebuilds everything once.
    const QSignalBlocker blockFilter(CB_Filter), blockAll(CB_All_Bytes);
    CB_Filter->setCurrentIndex(0);
    CB_All_Bytes->setChecked(false);
  }
  // A byte of -1 matches no row, so nothing from before is kept; the first data row, if there is
  // one, is made current next.
  Reload(-1);
  ACG_Bytes->clearSelection();
  // Setting this cell sends CurrentCellChanged, which fills the details of that byte.
  if (ACG_Bytes->RowCount() > 1) ACG_Bytes->SetCurrentCell(0, 1);
}

// Keeps the byte under the current row current across the re-read, if it is still shown.
void TFDataArray::Refresh() { Reload(ByteOfRow(ACG_Bytes->Row())); }

void TFDataArray::Reload(int keepByte) {
  // The filter is read while choices_ still holds the old list, since Filter indexes into it. It
  // is then matched by value against the new choices.
  const ItemFilter filter = Filter();
  // The tables let go of the rows before the map they point into is replaced.
  byteRows_.Unbind();
  findingRows_.Unbind();
  shown_.clear();
  bytes_.reset();
  // With no active project, the tables are built from an empty set of files.
  files_ = G().ProjectActive() ? dataarray::ReadArrayFiles(G().Project_Dir) : dataarray::ArrayFiles();
  map_ = files_.Map();
  bytes_ = std::make_unique<ArrayBytes>(map_);
  choices_ = dataarray::FilterChoices(map_);

  const std::vector<std::string> problems = files_.Problems();
  QStringList lines;
  for (const std::string& p : problems) lines << ToQ(p);
  L_Problems->setToolTip(lines.join(QLatin1Char('\n')));
  // The label's text is fixed; the individual problems are given only in its tooltip, and the
  // label is shown only when there are problems.
  L_Problems->setVisible(!problems.empty());

  {
    const QSignalBlocker block(CB_Filter);
    FillFilter();
    // If the old filter is no longer offered, index 0 (all items) is chosen; if several choices
    // match, the last one wins.
    int at = 0;
    for (size_t i = 0; i < choices_.size(); ++i)
      if (choices_[i].filter == filter) at = static_cast<int>(i) + 1;
    CB_Filter->setCurrentIndex(at);
  }
  ShowRows(keepByte);
  ShowSummary();
}

void TFDataArray::FillFilter() {
  CB_Filter->clear();
  CB_Filter->addItem(LS(1403));
  for (const dataarray::FilterChoice& c : choices_) CB_Filter->addItem(ToQ(c.label));
}

ItemFilter TFDataArray::Filter() const {
  const int at = CB_Filter->currentIndex();
  if (at < 1 || static_cast<size_t>(at) > choices_.size()) return ItemFilter();
  return choices_[static_cast<size_t>(at) - 1].filter;
}

void TFDataArray::ShowRows(int keepByte) {
  // Before the first Reload, bytes_ is null and a signal from the filter controls does nothing.
  if (!bytes_) return;
  const ItemFilter filter = Filter();
  // shown_ points into bytes_ and is in array order; RowsBelow's binary search relies on that
  // order.
  shown_ = bytes_->Rows(filter, CB_All_Bytes->isChecked());
  std::vector<dataarray::ByteRow> rows;
  rows.reserve(shown_.size());
  for (const dataarray::ArrayByte* b : shown_) rows.push_back({bytes_.get(), b});
  byteRows_.BindOwned(std::move(rows));
  std::vector<dataarray::FindingRow> findings;
  for (size_t k : bytes_->Findings(filter)) findings.push_back({&map_, k});
  findingRows_.BindOwned(std::move(findings));
  // If the kept byte is no longer shown, the details box is cleared instead.
  if (const int row = RowOfByte(keepByte); row > 0) {
    ACG_Bytes->SetCurrentCell(0, row);
    ACG_Bytes->SelectRow(row);
  } else {
    ACG_BytesClick(-1);
  }
}

void TFDataArray::ShowSummary() {
  const auto count = [this](FindingKind k) { return static_cast<int64_t>(map_.Count(k)); };
  // The fill values are in this order: item count, then conflicts, out-of-array, unfed and unused.
  L_Summary->setText(ToQ(FillText(FromQ(LS(1413)),
                                  {static_cast<int64_t>(map_.items.size()), count(FindingKind::Conflict),
                                   count(FindingKind::OutOfArray), count(FindingKind::Unfed), count(FindingKind::Unused)})));
}

int TFDataArray::ByteOfRow(int row) const {
  // Grid row 1 is shown_[0]; row 0, a negative row or a row past the end gives -1. For example,
  // row 3 gives shown_[2]->byte.
  if (row < 1 || static_cast<size_t>(row) > shown_.size()) return -1;
  return shown_[static_cast<size_t>(row) - 1]->byte;
}

// Counts the shown bytes whose number is below byte, by binary search over the sorted shown_.
int TFDataArray::RowsBelow(int byte) const {
  const auto it = std::lower_bound(shown_.begin(), shown_.end(), byte,
                                   [](const dataarray::ArrayByte* b, int n) { return b->byte < n; });
  return static_cast<int>(it - shown_.begin());
}

int TFDataArray::RowOfByte(int byte) const {
  if (byte < 0) return -1;
  const int below = RowsBelow(byte);
  // With shown bytes 4, 5 and 9, byte 5 gives below 1, and row 2 holds 5, so the result is 2. Byte
  // 7 gives below 2, but row 3 holds 9, so the result is -1.
  return ByteOfRow(below + 1) == byte ? below + 1 : -1;
}

void TFDataArray::ACG_FindingsClick(int row) {
  // Grid row 1 is binding row 0, so row 0 and -1 give null and nothing happens.
  const dataarray::FindingRow* f = findingRows_.RowAt(row - 1);
  if (!f) return;
  // The finding's bytes form the half-open range from first up to, but not including, end.
  const auto [first, end] = ArrayBytes::FindingBytes(map_.findings[f->finding]);
  if (first >= end) {
    ACG_Bytes->clearSelection();
    return;
  }
  // The shown bytes are in array order: the rows of the finding's bytes are one run.
  const int firstRow = RowsBelow(first) + 1, lastRow = RowsBelow(end);
  if (lastRow < firstRow) {
    ACG_Bytes->clearSelection();
    return;
  }
  ACG_Bytes->SelectRows(firstRow, lastRow);
  // The details box shows the first byte of the selected run.
  ACG_BytesClick(firstRow);
}

void TFDataArray::ACG_BytesClick(int row) {
  // Row 0, -1 or a row past the end gives null and clears the details, as ShowRows relies on when
  // the kept byte is gone.
  const dataarray::ByteRow* r = byteRows_.RowAt(row - 1);
  if (!r || !bytes_) {
    M_Byte->clear();
    return;
  }
  M_Byte->setPlainText(ToQ(dataarray::ByteDetails(*bytes_, *r->byte, G().LangStrings)));
}

void TFDataArray::Btn_PlaceClick() {
  // Without an active project there is nothing to place, and nothing is asked.
  if (!G().ProjectActive()) return;
  if (ShowMessage(this, MsgIcon::Question, MsgButtons::YesNo, LS(1427)) != MsgAnswer::Yes) return;
  // The files as they are now: another program may have changed them since they were shown.
  dataarray::ArrayFiles files = dataarray::ReadArrayFiles(G().Project_Dir);
  const auto outcome = dataarray::PlaceInConfiguration(files, G().Project_Dir);
  if (!outcome) {
    ShowError(this, ToQ(outcome.message()));
    // The shown tables are re-read after a failed attempt as well, keeping the current byte.
    Refresh();
    return;
  }
  // The report text is built before Refresh; it draws on the outcome and the language strings, not
  // on the tables.
  const QString text = ToQ(dataarray::PlaceReport(*outcome, G().LangStrings));
  Refresh();
  // A warning rather than information box is used when any item could not be placed.
  if (outcome->notPlaced.empty()) {
    ShowInformation(this, text);
  } else {
    ShowWarning(this, text);
  }
}

}  // namespace swt::app
