#pragma once
// Tables bound to rows of the core model.
//
// A table is described by its columns: the kind of cell, the text indexes of its header and of
// the header's hint, and how the cell is read from its row and written back. The program's one
// table widget (app/TGrid) shows any binding, so a dialog never copies texts into cells and back:
// an edit reaches its row when the editor closes, every text is stored exactly as typed (checks
// come later, on OK), and headers and hints are looked up in the text table when they are shown,
// so a language switch is one refresh.
//
// The rows are fixed when they are bound. Before other rows are bound (another slave clicked, the
// dialog reloaded) the listener hears of it while the old rows are still there, and the table
// writes an edit still open into the row it was started on; no row is looked up again when an
// edit ends. Whoever binds rows keeps them alive, at their places, until the next Bind or Unbind.
//
// Cells are addressed from 0 here: row 0 is the first data row (the header is no row), columns
// are the real ones, hidden columns included. Only the visible rows are ever read, so binding
// 65,535 rows costs what building a list of 65,535 handles costs, and nothing per cell.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace swt::grid {

enum class CellKind {
  Fixed,     // the display column, grey like the header and never edited (the row number); column 0 only
  ReadOnly,  // shown and selectable, never edited
  Edit,      // free text
  Check,     // a Y/N check box: the cell's text is "Y" or "N"
  DropDown,  // one of the column's items; a text that is none of them stays until the user picks one
};

// How a row stands out: the table colours marked rows (a finding on the row, worst last).
enum class RowMark { None, Note, Warning, Fault };

inline constexpr const char* kCheckedText = "Y";
inline constexpr const char* kUncheckedText = "N";
// A check-box cell is on when its text is "Y" in either case, blanks around it ignored.
bool IsCheckedText(std::string_view text);
inline std::string CheckText(bool on) { return on ? kCheckedText : kUncheckedText; }

// What the table widget needs to know of a column, whatever its rows are.
struct ColumnInfo {
  CellKind kind = CellKind::ReadOnly;
  int header = -1;  // text index of the header; -1: no header text
  int hint = -1;    // text index of the header's hint; -1: no hint
  int width = 64;   // pixels at 96 dpi, like every layout of the program
  bool hidden = false;
  std::vector<std::string> items;  // the drop-down's items
  int numberFrom = -1;             // a numbering column: data row r shows numberFrom + r

  bool Editable() const { return kind == CellKind::Edit || kind == CellKind::Check || kind == CellKind::DropDown; }
};

// A column over rows of type Row. `write` is empty for the kinds that are never edited; a check
// box writes "Y" or "N" (a pasted row may bring any text: it is written as it stands).
template <class Row>
struct Column : ColumnInfo {
  using Read = std::function<std::string(const Row&)>;
  using Write = std::function<void(Row&, const std::string&)>;
  Read read;
  Write write;
};

// The columns, made the way the dialogs' tables describe them. The text indexes are those of the
// owning window's block; -1 where the table has no hint.
template <class Row>
Column<Row> NumberColumn(int header, int width, int from) {
  Column<Row> c;
  c.kind = CellKind::Fixed;
  c.header = header;
  c.width = width;
  c.numberFrom = from;
  return c;
}

template <class Row>
Column<Row> ReadOnlyColumn(int header, int hint, int width, typename Column<Row>::Read read) {
  Column<Row> c;
  c.kind = CellKind::ReadOnly;
  c.header = header;
  c.hint = hint;
  c.width = width;
  c.read = std::move(read);
  return c;
}

template <class Row>
Column<Row> EditColumn(int header, int hint, int width, typename Column<Row>::Read read,
                       typename Column<Row>::Write write) {
  Column<Row> c = ReadOnlyColumn<Row>(header, hint, width, std::move(read));
  c.kind = CellKind::Edit;
  c.write = std::move(write);
  return c;
}

template <class Row>
Column<Row> DropDownColumn(int header, int hint, int width, std::vector<std::string> items,
                           typename Column<Row>::Read read, typename Column<Row>::Write write) {
  Column<Row> c = EditColumn<Row>(header, hint, width, std::move(read), std::move(write));
  c.kind = CellKind::DropDown;
  c.items = std::move(items);
  return c;
}

// A Y/N check box over a Boolean of the row.
template <class Row>
Column<Row> CheckColumn(int header, int hint, int width, std::function<bool(const Row&)> get,
                        std::function<void(Row&, bool)> set) {
  Column<Row> c = EditColumn<Row>(
      header, hint, width, [get = std::move(get)](const Row& r) { return CheckText(get(r)); },
      [set = std::move(set)](Row& r, const std::string& text) { set(r, IsCheckedText(text)); });
  c.kind = CellKind::Check;
  return c;
}

// Shorthands for a text member of the row, read and written as it stands.
template <class Row>
Column<Row> ReadOnlyColumn(int header, int hint, int width, std::string Row::*field) {
  return ReadOnlyColumn<Row>(header, hint, width, [field](const Row& r) { return r.*field; });
}
template <class Row>
Column<Row> EditColumn(int header, int hint, int width, std::string Row::*field) {
  return EditColumn<Row>(
      header, hint, width, [field](const Row& r) { return r.*field; },
      [field](Row& r, const std::string& text) { r.*field = text; });
}

// What the table widget reads and writes. Implemented by RowBinding (rows of the core model) and
// TextRows (a table of texts of its own).
class TableBinding {
 public:
  class Listener {
   public:
    virtual ~Listener() = default;
    // The rows bound so far are still there: the last moment to write an open edit into them.
    virtual void RowsAboutToChange() = 0;
    // Other rows are bound, or the rows' contents changed outside the table.
    virtual void RowsChanged() = 0;
    // The binding is being destroyed and must no longer be read.
    virtual void BindingGone() = 0;
  };

  TableBinding() = default;
  TableBinding(const TableBinding&) = delete;
  TableBinding& operator=(const TableBinding&) = delete;
  virtual ~TableBinding() = default;

  virtual int ColCount() const = 0;
  virtual const ColumnInfo& Info(int col) const = 0;
  virtual int RowCount() const = 0;

  // The cell's text; empty outside the table.
  std::string Text(int row, int col) const;
  // How the row stands out; RowMark::None outside the table and for tables that mark no rows.
  RowMark Mark(int row) const { return IsCell(row, 0) ? RowMarkOf(row) : RowMark::None; }
  // Writes the text as it stands; false when the cell does not exist or its column has no writer.
  // The table that writes shows the change itself; other writers call Refresh.
  bool SetText(int row, int col, const std::string& text);

  // The rows' contents changed outside the table (a move, a rebuild): the table shows them again.
  void Refresh();

  // One listener, the table showing the binding; null to detach it.
  void SetListener(Listener* listener) { listener_ = listener; }
  Listener* GetListener() const { return listener_; }

 protected:
  virtual std::string CellText(int row, int col) const = 0;
  virtual bool SetCellText(int row, int col, const std::string& text) = 0;
  virtual RowMark RowMarkOf(int /*row*/) const { return RowMark::None; }
  bool IsCell(int row, int col) const { return row >= 0 && row < RowCount() && col >= 0 && col < ColCount(); }
  void AboutToChange() {
    if (listener_) listener_->RowsAboutToChange();
  }
  void Changed() {
    if (listener_) listener_->RowsChanged();
  }
  // For the destructors of the final classes, while the binding is still whole.
  void Detach() {
    if (Listener* l = listener_) {
      listener_ = nullptr;
      l->BindingGone();
    }
  }

 private:
  Listener* listener_ = nullptr;
};

// Rows of type Row under fixed columns. The rows are bound in place (a list of the model, or
// pointers to its records) or handed over (small handles, such as one byte of a slave).
template <class Row>
class RowBinding final : public TableBinding {
 public:
  explicit RowBinding(std::vector<Column<Row>> columns) : columns_(std::move(columns)) {}
  ~RowBinding() override { Detach(); }

  int ColCount() const override { return static_cast<int>(columns_.size()); }
  const ColumnInfo& Info(int col) const override { return columns_[static_cast<size_t>(col)]; }
  int RowCount() const override { return static_cast<int>(count_); }

  // The records of `rows`, in place; the list must keep its size until the next Bind or Unbind.
  void Bind(std::vector<Row>& rows) { Set(rows.data(), rows.size(), {}, {}); }
  // The records pointed to, in this order.
  void Bind(std::vector<Row*> rows) { Set(nullptr, rows.size(), std::move(rows), {}); }
  // Rows that the binding keeps itself.
  void BindOwned(std::vector<Row> rows) { Set(nullptr, 0, {}, std::move(rows)); }
  void Unbind() { Set(nullptr, 0, {}, {}); }

  // Marks each row as `mark` says of its record (read when the row is shown); empty: no marks.
  void SetMarks(std::function<RowMark(const Row&)> mark) { mark_ = std::move(mark); }

  // The record shown in data row `row`, or null.
  Row* RowAt(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= count_) return nullptr;
    return base_ ? base_ + row : pointers_[static_cast<size_t>(row)];
  }

 protected:
  std::string CellText(int row, int col) const override {
    const Column<Row>& c = columns_[static_cast<size_t>(col)];
    return c.read ? c.read(*RowAt(row)) : std::string();
  }
  bool SetCellText(int row, int col, const std::string& text) override {
    const Column<Row>& c = columns_[static_cast<size_t>(col)];
    if (!c.write) return false;
    c.write(*RowAt(row), text);
    return true;
  }
  RowMark RowMarkOf(int row) const override { return mark_ ? mark_(*RowAt(row)) : RowMark::None; }

 private:
  void Set(Row* base, size_t count, std::vector<Row*> pointers, std::vector<Row> owned) {
    AboutToChange();
    owned_ = std::move(owned);
    pointers_ = std::move(pointers);
    if (!owned_.empty()) {
      base_ = owned_.data();
      count_ = owned_.size();
    } else {
      base_ = base;
      count_ = base ? count : pointers_.size();
    }
    Changed();
  }

  std::vector<Column<Row>> columns_;
  std::function<RowMark(const Row&)> mark_;
  Row* base_ = nullptr;
  size_t count_ = 0;
  std::vector<Row*> pointers_;
  std::vector<Row> owned_;
};

// A table whose texts the binding holds itself, for a table that shows no rows of the model.
// Every cell can be written by the program; the kinds only decide what the user may edit.
class TextRows final : public TableBinding {
 public:
  explicit TextRows(std::vector<ColumnInfo> columns = {}, int rows = 0);
  ~TextRows() override { Detach(); }

  int ColCount() const override { return static_cast<int>(columns_.size()); }
  const ColumnInfo& Info(int col) const override { return columns_[static_cast<size_t>(col)]; }
  int RowCount() const override { return rows_; }

  // New columns empty every cell; the row count stays.
  void SetColumns(std::vector<ColumnInfo> columns);
  // Rows added at the end are empty; the texts of the rows that stay are kept.
  void SetRowCount(int rows);
  // The column's description, for the widget to change what it shows (items, width).
  ColumnInfo& MutableInfo(int col) { return columns_[static_cast<size_t>(col)]; }

 protected:
  std::string CellText(int row, int col) const override { return cells_[Slot(row, col)]; }
  bool SetCellText(int row, int col, const std::string& text) override {
    cells_[Slot(row, col)] = text;
    return true;
  }

 private:
  size_t Slot(int row, int col) const { return static_cast<size_t>(row) * columns_.size() + static_cast<size_t>(col); }

  std::vector<ColumnInfo> columns_;
  int rows_ = 0;
  std::vector<std::string> cells_;
};

}  // namespace swt::grid
