#include "TGrid.h"

#include <algorithm>
#include <map>
#include <tuple>

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFocusEvent>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>
#include <QValidator>

#include "Shell.h"

namespace swt::app {

// ---------------------------------------------------------------------------------------------
// Model: the cells of a binding, with the header texts and the drop-down item lists that the
// widget keeps per column.

class TGridModel : public QAbstractTableModel {
 public:
  explicit TGridModel(TGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}

  struct Column {
    QString header;  // set instead of the header's text index; null: the text index
    QString hint;    // likewise for the hint
    QStringListModel* items = nullptr;  // owned by the model (Qt parent)
  };

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() || !binding_ ? 0 : binding_->RowCount();
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(cols_.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const CellKind kind = Kind(index.column());
    switch (role) {
      case Qt::DisplayRole:
        if (kind == CellKind::Check) return {};
        return Text(index.row(), index.column());
      case Qt::EditRole:
        return Text(index.row(), index.column());
      case Qt::CheckStateRole:
        if (kind != CellKind::Check) return {};
        return IsChecked(Text(index.row(), index.column())) ? Qt::Checked : Qt::Unchecked;
      case Qt::TextAlignmentRole:
        if (kind == CellKind::Fixed) return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
      case Qt::BackgroundRole: {
        if (!binding_ || kind == CellKind::Fixed) return {};
        const QColor c = TGrid::MarkColour(binding_->Mark(index.row()));
        return c.isValid() ? QVariant(c) : QVariant();
      }
      case Qt::ToolTipRole:
        // Asked for only when the pointer rests on a cell, so measuring here costs nothing per cell.
        if (!grid_->IsCellTextCut(index.column(), index.row() + 1)) return {};
        return Text(index.row(), index.column());
      default:
        return {};
    }
  }

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (!index.isValid()) return false;
    if (role == Qt::EditRole) return SetText(index.row(), index.column(), value.toString());
    if (role == Qt::CheckStateRole) {
      const bool on = value.toInt() == Qt::Checked;
      return SetText(index.row(), index.column(), ToQ(grid::CheckText(on)));
    }
    return false;
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const CellKind kind = Kind(index.column());
    if (kind == CellKind::Edit || kind == CellKind::DropDown) f |= Qt::ItemIsEditable;
    return f;
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    const Column& c = cols_[static_cast<size_t>(section)];
    const grid::ColumnInfo& info = binding_->Info(section);
    if (role == Qt::DisplayRole) return !c.header.isNull() ? c.header : info.header >= 0 ? LS(info.header) : QString();
    if (role == Qt::ToolTipRole) {
      const QString hint = !c.hint.isNull() ? c.hint : info.hint >= 0 ? LS(info.hint) : QString();
      if (!hint.isEmpty()) return hint;
    }
    return {};
  }

  static bool IsChecked(const QString& text) { return grid::IsCheckedText(FromQ(text)); }

  CellKind Kind(int col) const {
    if (!binding_ || col < 0 || col >= columnCount()) return CellKind::ReadOnly;
    return binding_->Info(col).kind;
  }

  QString Text(int row, int col) const { return binding_ ? ToQ(binding_->Text(row, col)) : QString(); }

  bool SetText(int row, int col, const QString& text) {
    if (!binding_ || !binding_->SetText(row, col, FromQ(text))) return false;
    if (updating_ == 0) {
      const QModelIndex i = index(row, col);
      emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole, Qt::CheckStateRole});
    }
    return true;
  }

  // Columns and items of a binding; every cell shown again.
  void Show(grid::TableBinding* binding) {
    beginResetModel();
    for (auto& c : cols_) delete c.items;
    cols_.clear();
    binding_ = binding;
    const int n = binding_ ? binding_->ColCount() : 0;
    for (int col = 0; col < n; ++col) {
      Column c;
      QStringList items;
      const auto& source = binding_->Info(col).items;
      items.reserve(static_cast<qsizetype>(source.size()));
      for (const std::string& item : source) items << ToQ(item);
      c.items = new QStringListModel(items, this);
      cols_.push_back(c);
    }
    endResetModel();
  }

  void BeginRows() { beginResetModel(); }
  void EndRows() { endResetModel(); }

  void AllChanged() {
    if (rowCount() > 0 && !cols_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  }

  void SetHeader(int col, const QString& text) {
    if (col < 0 || col >= columnCount()) return;
    cols_[static_cast<size_t>(col)].header = text.isNull() ? QStringLiteral("") : text;
    emit headerDataChanged(Qt::Horizontal, col, col);
  }
  void SetHint(int col, const QString& hint) {
    if (col < 0 || col >= columnCount()) return;
    cols_[static_cast<size_t>(col)].hint = hint.isNull() ? QStringLiteral("") : hint;
  }
  void HeadersChanged() {
    if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
  }

  std::vector<Column> cols_;
  grid::TableBinding* binding_ = nullptr;
  int updating_ = 0;

 private:
  TGrid* grid_;
};

// ---------------------------------------------------------------------------------------------
// Delegate: paints the fixed and check-box cells, creates an editor only for the cell being
// edited, and lets the table's key hook see keys typed into an editor.

namespace {

// Lets through only what can still become one of the items (compared ignoring letter case), so a
// typed value is always an item or the start of one.
class ItemPrefixValidator final : public QValidator {
 public:
  ItemPrefixValidator(QObject* parent, const QStringListModel* items) : QValidator(parent), items_(items) {}
  State validate(QString& input, int&) const override {
    if (input.isEmpty()) return Intermediate;
    bool prefix = false;
    const QStringList items = items_->stringList();
    for (const QString& item : items) {
      if (item.compare(input, Qt::CaseInsensitive) == 0) return Acceptable;
      if (!prefix && item.startsWith(input, Qt::CaseInsensitive)) prefix = true;
    }
    return prefix ? Intermediate : Invalid;
  }

 private:
  const QStringListModel* items_;
};

// The editor of a drop-down cell. Typing picks an item and keeps the editor open ("123" is 123,
// not three edits of one digit each); Enter, Tab or leaving the cell commit; a choice from the
// open list ends the edit at once. The list shows a screenful at a time, however many items.
class TDropDownEditor final : public QComboBox {
 public:
  static constexpr int kVisibleItems = 20;

  TDropDownEditor(QWidget* parent, QStringListModel* items) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setModel(items);
    setMaxVisibleItems(kVisibleItems);
    setFrame(false);
    completer()->setCompletionMode(QCompleter::InlineCompletion);
    completer()->setCaseSensitivity(Qt::CaseInsensitive);
    setValidator(new ItemPrefixValidator(this, items));
  }

  // The item a typed text stands for: the item itself (ignoring letter case), else the first item
  // it begins ("n" is "None"); an emptied cell is the first item (the offset column's "None").
  // -1 when no item fits.
  int ItemFor(const QString& typed) const {
    const QString text = typed.trimmed();
    if (text.isEmpty()) return count() > 0 ? 0 : -1;
    int begun = -1;
    for (int i = 0; i < count(); ++i) {
      const QString item = itemText(i);
      if (item.compare(text, Qt::CaseInsensitive) == 0) return i;
      if (begun < 0 && item.startsWith(text, Qt::CaseInsensitive)) begun = i;
    }
    return begun;
  }

  // True while an activated() comes from a choice in the open list (which hides the list first);
  // typing and the arrow keys activate items too, and must not end the edit.
  bool ChoosingFromList() const { return listChoice_; }

  void hidePopup() override {
    listChoice_ = true;
    QComboBox::hidePopup();
    QTimer::singleShot(0, this, [this] { listChoice_ = false; });
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    listChoice_ = false;
    QLineEdit* line = lineEdit();
    const QString before = line->text();
    const bool allSelected = !before.isEmpty() && line->selectedText() == before;
    QComboBox::keyPressEvent(e);
    // A refused key leaves the cell's text selected, so that the next key still replaces it.
    if (allSelected && !e->text().isEmpty() && line->text() == before) line->selectAll();
  }

 private:
  bool listChoice_ = false;
};

class TGridDelegate final : public QStyledItemDelegate {
 public:
  TGridDelegate(TGrid* grid, TGridModel* model) : QStyledItemDelegate(grid), grid_(grid), model_(model) {}

  CellKind KindOf(const QModelIndex& index) const { return model_->Kind(index.column()); }

  static QRect CheckRect(const QStyleOptionViewItem& option, const QWidget* widget) {
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, widget);
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, QSize(w, h), option.rect);
  }

  // True when the text of a cell drawn with `option` is cut to fit (ends in "..."). The style lays
  // the text out in the item's text rectangle less a margin each side, without word wrap (off in
  // every table), and cuts a line wider than that, or the last line that fits when a line break
  // would take the next one below the cell.
  bool TextCut(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const CellKind kind = KindOf(index);
    if (kind == CellKind::Fixed || kind == CellKind::Check) return false;
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (opt.text.isEmpty()) return false;
    const QWidget* w = opt.widget;
    const QStyle* style = w ? w->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w).adjusted(margin, 0, -margin, 0);
    QString text = opt.text;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextOption layoutOption;
    layoutOption.setWrapMode(QTextOption::ManualWrap);
    QTextLayout layout(text, opt.font);
    layout.setTextOption(layoutOption);
    bool cut = false;
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid() && !cut; line = layout.createLine()) {
      line.setLineWidth(room.width());
      const bool first = height == 0;
      height += line.height();
      cut = line.naturalTextWidth() > room.width() || (!first && height > room.height());
    }
    layout.endLayout();
    return cut;
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const CellKind kind = KindOf(index);
    if (kind == CellKind::Fixed) {
      painter->save();
      painter->fillRect(option.rect, option.palette.button());
      painter->setPen(option.palette.color(QPalette::ButtonText));
      painter->drawText(option.rect.adjusted(2, 0, -2, 0), Qt::AlignCenter,
                        model_->Text(index.row(), index.column()));
      painter->restore();
      return;
    }
    if (kind == CellKind::Check) {
      QStyleOptionViewItem opt = option;
      initStyleOption(&opt, index);
      opt.text.clear();
      opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
      const QWidget* w = option.widget;
      QStyle* style = w ? w->style() : QApplication::style();
      style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, w);
      QStyleOptionViewItem check = opt;
      check.rect = CheckRect(option, w);
      check.state &= ~QStyle::State_HasFocus;
      check.state |= TGridModel::IsChecked(model_->Text(index.row(), index.column())) ? QStyle::State_On
                                                                                      : QStyle::State_Off;
      painter->drawPixmap(check.rect.topLeft(), CheckPixmap(check, style, w, painter->device()->devicePixelRatioF()));
      return;
    }
    QStyledItemDelegate::paint(painter, option, index);
  }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = nullptr;
    if (KindOf(index) == CellKind::DropDown) {
      auto* combo = new TDropDownEditor(parent, model_->cols_[static_cast<size_t>(index.column())].items);
      connect(combo, QOverload<int>::of(&QComboBox::activated), this, [this, combo](int) {
        if (!combo->ChoosingFromList()) return;
        auto* self = const_cast<TGridDelegate*>(this);
        emit self->commitData(combo);
        emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
      });
      editor = combo;
    } else {
      editor = QStyledItemDelegate::createEditor(parent, option, index);
      if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setFrame(false);
    }
    if (editor) grid_->EditorOpened(editor);
    return editor;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* combo = dynamic_cast<TDropDownEditor*>(editor)) {
      const QString text = model_->Text(index.row(), index.column());
      combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
      combo->setEditText(text);
      // Selected, so that the key that opened the editor replaces the text instead of adding to it.
      combo->lineEdit()->selectAll();
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    if (auto* combo = dynamic_cast<TDropDownEditor*>(editor)) {
      // A text that is none of the items (only a file can hold one) stays as it is.
      const int item = combo->ItemFor(combo->currentText());
      if (item < 0) return;
      model->setData(index, combo->itemText(item), Qt::EditRole);
      return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
  }

  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    if (KindOf(index) != CellKind::Check) return QStyledItemDelegate::editorEvent(event, model, option, index);
    if (event->type() == QEvent::MouseButtonRelease) {
      auto* me = static_cast<QMouseEvent*>(event);
      if (me->button() != Qt::LeftButton) return false;
      if (!CheckRect(option, option.widget).adjusted(-3, -3, 3, 3).contains(me->position().toPoint())) return false;
      grid_->ToggleCheck(index.column(), index.row() + 1);
      return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
      // The second click of a double click toggles too, like two single clicks.
      auto* me = static_cast<QMouseEvent*>(event);
      return CheckRect(option, option.widget).adjusted(-3, -3, 3, 3).contains(me->position().toPoint());
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
      grid_->ToggleCheck(index.column(), index.row() + 1);
      return true;
    }
    return false;
  }

  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (grid_->RunKeyPressHook(key) || grid_->TabOut(key)) return true;
    }
    // Qt ends an edit when the editor's window stops being the active one (minimised, another
    // window or program chosen), and after the return the next key opens a new editor that
    // replaces the cell: "1234", minimise, restore, "5" left "5". The editor stays open instead,
    // its text, cursor and selection as the user left them, and the window gives it the focus back
    // when it is active again. A window closed meanwhile ends the edit as its table hides.
    if (event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason) {
      const auto* editor = qobject_cast<QWidget*>(object);
      if (editor && editor->window()->isVisible()) return false;
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  // The style's check box, drawn once per look and kept: a style draws it with gradients and
  // colour blends, and a CoE table shows four check boxes a row.
  QPixmap CheckPixmap(const QStyleOptionViewItem& check, QStyle* style, const QWidget* w, qreal dpr) const {
    const CheckKey key{style, check.palette.cacheKey(), int(check.state), check.rect.size(), dpr};
    auto it = checks_.find(key);
    if (it != checks_.end()) return it->second;
    if (checks_.size() > 64) checks_.clear();  // a new style or palette each time: stay small
    QPixmap pm((QSizeF(check.rect.size()) * dpr).toSize());
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QStyleOptionViewItem at = check;
    at.rect = QRect(QPoint(0, 0), check.rect.size());
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &at, &p, w);
    p.end();
    return checks_.emplace(key, pm).first->second;
  }
  struct CheckKey {
    const QStyle* style;
    qint64 palette;
    int state;
    QSize size;
    qreal dpr;
    bool operator<(const CheckKey& o) const {
      return std::make_tuple(style, palette, state, size.width(), size.height(), dpr) <
             std::make_tuple(o.style, o.palette, o.state, o.size.width(), o.size.height(), o.dpr);
    }
  };
  mutable std::map<CheckKey, QPixmap> checks_;

  TGrid* grid_;
  TGridModel* model_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

TGrid::TGrid(QWidget* parent, const char* objectName) : QTableView(parent) {
  setObjectName(QString::fromLatin1(objectName));
  ownTexts_ = std::make_unique<grid::TextRows>();
  model_ = new TGridModel(this);
  setModel(model_);
  setItemDelegate(new TGridDelegate(this, model_));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  setWordWrap(false);
  setTextElideMode(Qt::ElideRight);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

  QHeaderView* vh = verticalHeader();
  vh->hide();
  vh->setSectionResizeMode(QHeaderView::Fixed);
  vh->setMinimumSectionSize(8);
  vh->setDefaultSectionSize(20);

  QHeaderView* hh = horizontalHeader();
  hh->setSectionResizeMode(QHeaderView::Interactive);
  hh->setHighlightSections(false);
  hh->setStretchLastSection(false);
  hh->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  hh->setMinimumSectionSize(8);

  connect(hh, &QHeaderView::sectionDoubleClicked, this, [this](int col) { emit DblClickCell(0, col); });
  connect(this, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& i) { emit DblClickCell(i.row() + 1, i.column()); });
  connect(this, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& i) { emit ClickCell(i.row() + 1, i.column()); });
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& cur, const QModelIndex&) {
    if (cur.isValid()) emit CurrentCellChanged(cur.column(), cur.row() + 1);
  });
  Attach(ownTexts_.get());
}

TGrid::~TGrid() {
  if (binding_) binding_->SetListener(nullptr);
}

void TGrid::Attach(grid::TableBinding* binding) {
  CommitEdit();
  if (binding_) binding_->SetListener(nullptr);
  binding_ = binding;
  if (binding_) {
    // A binding is shown by one table at a time.
    if (auto* other = binding_->GetListener()) other->BindingGone();
    binding_->SetListener(this);
  }
  model_->Show(binding_);
  for (int c = 0; c < ColCount(); ++c) {
    const grid::ColumnInfo& info = binding_->Info(c);
    setColumnWidth(c, info.width);
    setColumnHidden(c, info.hidden);
  }
}

void TGrid::SetBinding(grid::TableBinding* binding) { Attach(binding ? binding : ownTexts_.get()); }

void TGrid::RowsAboutToChange() {
  // The edit belongs to the row it was started on, which is still bound.
  CommitEdit();
  model_->BeginRows();
}

void TGrid::RowsChanged() { model_->EndRows(); }

void TGrid::BindingGone() {
  // The rows may already be gone with their binding: an open edit has nowhere to go.
  DiscardEdit();
  binding_ = nullptr;
  Attach(ownTexts_.get());
}

void TGrid::RefreshTexts() { model_->HeadersChanged(); }

void TGrid::SetColumns(const std::vector<GridColumn>& columns) {
  std::vector<grid::ColumnInfo> infos;
  for (const GridColumn& d : columns) {
    grid::ColumnInfo info;
    info.kind = d.kind;
    info.width = d.width;
    info.hidden = d.hidden;
    for (const QString& item : d.items) info.items.push_back(FromQ(item));
    infos.push_back(std::move(info));
  }
  ownTexts_->SetColumns(std::move(infos));
  Attach(ownTexts_.get());
  for (int c = 0; c < ColCount(); ++c) {
    model_->SetHeader(c, columns[static_cast<size_t>(c)].header);
    model_->SetHint(c, columns[static_cast<size_t>(c)].hint);
  }
}

int TGrid::ColCount() const { return model_->columnCount(); }

CellKind TGrid::Kind(int col) const { return model_->Kind(col); }

int TGrid::FixedCols() const { return ColCount() > 0 && Kind(0) == CellKind::Fixed ? 1 : 0; }

int TGrid::RowCount() const { return model_->rowCount() + 1; }

void TGrid::SetRowCount(int rows) {
  if (binding_ == ownTexts_.get()) ownTexts_->SetRowCount(std::max(rows, 1) - 1);
}

QString TGrid::Cells(int col, int row) const {
  if (row == 0) return model_->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
  return model_->Text(row - 1, col);
}

void TGrid::SetCells(int col, int row, const QString& text) {
  if (row == 0) {
    model_->SetHeader(col, text);
    return;
  }
  model_->SetText(row - 1, col, text);
}

void TGrid::ClearCells(int fromCol) {
  BeginUpdate();
  for (int r = 1; r < RowCount(); ++r)
    for (int c = std::max(fromCol, 0); c < ColCount(); ++c) model_->SetText(r - 1, c, QString());
  EndUpdate();
}

void TGrid::BeginUpdate() { ++model_->updating_; }

void TGrid::EndUpdate() {
  if (model_->updating_ > 0 && --model_->updating_ == 0) model_->AllChanged();
}

void TGrid::SetHeaderHint(int col, const QString& hint) { model_->SetHint(col, hint); }

QString TGrid::HeaderHint(int col) const {
  return model_->headerData(col, Qt::Horizontal, Qt::ToolTipRole).toString();
}

void TGrid::SetComboItems(int col, const QStringList& items) {
  if (col < 0 || col >= ColCount()) return;
  model_->cols_[static_cast<size_t>(col)].items->setStringList(items);
}

QStringList TGrid::ComboItems(int col) const {
  if (col < 0 || col >= ColCount()) return {};
  return model_->cols_[static_cast<size_t>(col)].items->stringList();
}

QStringListModel* TGrid::ComboModel(int col) const {
  if (col < 0 || col >= ColCount()) return nullptr;
  return model_->cols_[static_cast<size_t>(col)].items;
}

bool TGrid::IsCellTextCut(int col, int row) const {
  const QModelIndex i = model_->index(row - 1, col);
  if (!i.isValid() || isColumnHidden(col)) return false;
  // The option the view paints the cell with.
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.widget = this;
  option.rect = visualRect(i);
  const auto* delegate = dynamic_cast<const TGridDelegate*>(itemDelegateForIndex(i));
  return delegate && delegate->TextCut(option, i);
}

void TGrid::SetColHidden(int col, bool hidden) { setColumnHidden(col, hidden); }
bool TGrid::IsColHidden(int col) const { return isColumnHidden(col); }

int TGrid::VisibleColCount() const {
  int n = 0;
  for (int c = 0; c < ColCount(); ++c)
    if (!isColumnHidden(c)) ++n;
  return n;
}

int TGrid::VisiblePos(int col) const {
  if (col < 0 || col >= ColCount() || isColumnHidden(col)) return -1;
  int pos = 0;
  for (int c = 0; c < col; ++c)
    if (!isColumnHidden(c)) ++pos;
  return pos;
}

int TGrid::ColAtVisiblePos(int pos) const {
  for (int c = 0; c < ColCount(); ++c) {
    if (isColumnHidden(c)) continue;
    if (pos-- == 0) return c;
  }
  return -1;
}

void TGrid::SetColWidth(int col, int width) { setColumnWidth(col, width); }
int TGrid::ColWidth(int col) const { return columnWidth(col); }

void TGrid::AutoSizeCol(int col) {
  if (col < 0 || col >= ColCount()) return;
  // Shown whole means the size the delegate asks for the cell (text laid out in the table's font
  // and rounded up, the style's margins, the check box), plus the grid line that the table draws
  // inside the column, and for the header the size the header asks for. Text widths alone fall
  // short by the grid line and by rounding: "Valve island" came out as "Valve isla...".
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const int rows = model_->rowCount();
  // Only the rows whose text is about the widest are measured exactly: 65,535 rows stay quick.
  std::vector<int> candidates;
  if (Kind(col) == CellKind::Check) {
    if (rows > 0) candidates.push_back(0);
  } else {
    const QFontMetricsF fm(option.font);
    std::vector<qreal> advance(static_cast<size_t>(rows));
    qreal most = 0;
    for (int r = 0; r < rows; ++r) {
      advance[static_cast<size_t>(r)] = fm.horizontalAdvance(model_->Text(r, col));
      most = std::max(most, advance[static_cast<size_t>(r)]);
    }
    for (int r = 0; r < rows; ++r)
      if (advance[static_cast<size_t>(r)] > 0 && advance[static_cast<size_t>(r)] >= most - 2) candidates.push_back(r);
  }
  int widest = 0;
  for (int r : candidates) widest = std::max(widest, itemDelegate()->sizeHint(option, model_->index(r, col)).width());
  if (widest > 0 && showGrid()) widest += 1;
  const QHeaderView* hh = horizontalHeader();
  if (!hh->isHidden() && !Cells(col, 0).isEmpty()) widest = std::max(widest, hh->sectionSizeHint(col));
  if (widest > 0) setColumnWidth(col, widest);
}

void TGrid::SetRowSelect(bool on) {
  rowSelect_ = on;
  setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void TGrid::SetMultiRowSelect(bool on) {
  SetRowSelect(on);
  setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TGrid::SelectRows(int first, int last) {
  const QModelIndex from = model_->index(first - 1, 0), to = model_->index(last - 1, ColCount() - 1);
  if (!from.isValid() || !to.isValid() || last < first) return;
  const int col = Col() >= 0 ? Col() : 0;
  selectionModel()->setCurrentIndex(model_->index(first - 1, col), QItemSelectionModel::NoUpdate);
  selectionModel()->select(QItemSelection(from, to), QItemSelectionModel::ClearAndSelect);
  // The last row first, so that the first one ends up in view when the range is taller than the table.
  scrollTo(model_->index(last - 1, col));
  scrollTo(model_->index(first - 1, col));
}

std::vector<int> TGrid::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& i : selectionModel()->selectedRows()) rows.push_back(i.row() + 1);
  std::sort(rows.begin(), rows.end());
  return rows;
}

QColor TGrid::MarkColour(grid::RowMark mark) {
  switch (mark) {
    case grid::RowMark::Fault:
      return QColor(255, 199, 199);
    case grid::RowMark::Warning:
      return QColor(255, 234, 160);
    case grid::RowMark::Note:
      return QColor(222, 240, 214);
    case grid::RowMark::None:
      break;
  }
  return {};
}

int TGrid::Row() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? i.row() + 1 : -1;
}

int TGrid::Col() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? i.column() : -1;
}

void TGrid::SetCurrentCell(int col, int row) {
  const QModelIndex i = model_->index(row - 1, col);
  if (!i.isValid()) return;
  setCurrentIndex(i);
  scrollTo(i);
}

void TGrid::SelectRow(int row) {
  const QModelIndex first = model_->index(row - 1, 0);
  if (!first.isValid()) return;
  const int col = Col() >= 0 ? Col() : 0;
  selectionModel()->setCurrentIndex(model_->index(row - 1, col), QItemSelectionModel::NoUpdate);
  selectionModel()->select(QItemSelection(first, model_->index(row - 1, ColCount() - 1)),
                           QItemSelectionModel::ClearAndSelect);
}

void TGrid::CommitEdit() {
  QWidget* editor = editor_.data();
  if (!editor) return;
  auto* d = itemDelegate();
  emit d->commitData(editor);
  emit d->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

std::string TGrid::CellText(int col, int row) const { return FromQ(Cells(col, row)); }

void TGrid::SetCellText(int col, int row, const std::string& text) { SetCells(col, row, ToQ(text)); }

bool TGrid::RunKeyPressHook(QKeyEvent* e) { return KeyPressHook && KeyPressHook(e); }

void TGrid::ToggleCheck(int col, int row) {
  if (Kind(col) != CellKind::Check || row < 1 || row >= RowCount()) return;
  const bool on = !TGridModel::IsChecked(Cells(col, row));
  SetCells(col, row, on ? QStringLiteral("Y") : QStringLiteral("N"));
  emit CheckBoxChange(col, row, on);
}

void TGrid::DiscardEdit() {
  QWidget* editor = editor_.data();
  if (!editor) return;
  emit itemDelegate()->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

bool TGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // A click on the selected cell opens its editor at once. The view would open it only after the
  // double-click interval, and keys typed in that time open an editor of their own that the late
  // one then resets to the cell's text: a quick click and "12" lost the 12.
  // Check boxes are no editors: their click still goes to the delegate, which toggles them.
  if (trigger == SelectedClicked && (model_->flags(index) & Qt::ItemIsEditable))
    return QTableView::edit(index, EditKeyPressed, nullptr);
  return QTableView::edit(index, trigger, event);
}

void TGrid::hideEvent(QHideEvent* e) {
  // Hidden for real (its window closed, another page shown), the table ends an open edit and keeps
  // what was typed; a minimised window hides it only on the screen, and the edit stays open.
  if (!e->spontaneous()) CommitEdit();
  QTableView::hideEvent(e);
}

void TGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  if (editor == editor_.data()) editor_.clear();
  QTableView::closeEditor(editor, hint);
}

bool TGrid::TabOut(QKeyEvent* e) {
  if (e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab) return false;
  const Qt::KeyboardModifiers mods = e->modifiers();
  if (mods & (Qt::AltModifier | Qt::MetaModifier)) return false;
  const bool back = e->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
  // Left alone, the view wraps Tab from the last cell to the first (and Ctrl+Tab moves a cell too):
  // the keyboard never got out of a table, and a dialog whose focus starts in one could not reach
  // its buttons.
  bool out = (mods & Qt::ControlModifier) || rowSelect_;
  if (!out) {
    const QModelIndex i = currentIndex();
    const int edgeRow = back ? 0 : model_->rowCount() - 1;
    const int edgeCol = ColAtVisiblePos(back ? 0 : VisibleColCount() - 1);
    out = !i.isValid() || (i.row() == edgeRow && i.column() == edgeCol);
  }
  if (!out) return false;
  CommitEdit();
  // The window's focus chain, not the view's own Tab handling (which moves between cells).
  QWidget::focusNextPrevChild(!back);
  e->accept();
  return true;
}

void TGrid::keyPressEvent(QKeyEvent* e) {
  if (RunKeyPressHook(e) || TabOut(e)) {
    e->accept();
    return;
  }
  QTableView::keyPressEvent(e);
  // Enter on a cell ends here, whatever the view made of it: passed on to the dialog, it would
  // press the dialog's default button (Delete Row, OK) behind the user's back.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) e->accept();
}

}  // namespace swt::app
