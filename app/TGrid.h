#pragma once
// The one table widget of the program. A table shows a binding (core/grid/TableBinding.h): rows of
// the core model under column descriptors (fixed, read-only text, edit, Y/N check box, drop-down
// list). One model turns any binding into cells and one delegate turns the column kinds into
// painting and editors. An editor exists only while a cell is being edited, so a table of 65,535
// drop-down rows costs no more than its visible texts.
//
// An edit reaches its row through the column's writer when the editor closes. When the binding is
// about to show other rows, an edit still open is first written into the row it was started on.
// An edit stays open while its window is minimised or another window is active, and goes on when
// the user comes back; a table hidden for real (its window closed) ends it.
// Headers and hints are text indexes, looked up when shown: RefreshTexts after a language switch.
// A cell whose text is cut to fit its column shows the whole text as its tooltip.
//
// A table without a binding of its own keeps texts itself (SetColumns, SetRowCount, SetCells).
//
// Cells are addressed like the dialogs describe them: Cells(col, row) with row 0 the header row and
// data rows from 1; column indexes are the real ones, hidden columns included. Column 0 is the
// fixed column when its kind is CellKind::Fixed.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QTableView>

#include "grid/RowOps.h"
#include "grid/TableBinding.h"

class QStringListModel;

namespace swt::app {

using grid::CellKind;

// A column of a table that keeps its texts itself; header and hint are texts, not text indexes.
struct GridColumn {
  GridColumn() = default;
  GridColumn(CellKind k, int w, QString head = {}, QString hnt = {}, QStringList its = {}, bool hide = false)
      : kind(k), width(w), header(std::move(head)), hint(std::move(hnt)), items(std::move(its)), hidden(hide) {}

  CellKind kind = CellKind::Edit;
  int width = 64;
  QString header;
  QString hint;       // tooltip of the header cell
  QStringList items;  // the drop-down's items
  bool hidden = false;
};

class TGridModel;

class TGrid : public QTableView, public grid::IRowTable, private grid::TableBinding::Listener {
  Q_OBJECT
 public:
  TGrid(QWidget* parent, const char* objectName);
  ~TGrid() override;

  // Shows `binding`, which the caller owns (a destroyed binding leaves the table empty); null goes
  // back to the table's own texts. Columns, widths and drop-down items come from its descriptors.
  void SetBinding(grid::TableBinding* binding);
  grid::TableBinding* Binding() const { return binding_; }
  // Headers and hints again from the text table: after a language switch.
  void RefreshTexts();

  // A table of its own texts: replaces the columns (and empties every cell); the row count stays.
  void SetColumns(const std::vector<GridColumn>& columns);
  int ColCount() const;
  CellKind Kind(int col) const;
  // 1 when column 0 is the fixed column, else 0.
  int FixedCols() const;

  // Header row included; at least 1.
  int RowCount() const override;
  // Only a table of its own texts; a bound table has the rows of its binding.
  void SetRowCount(int rows);

  QString Cells(int col, int row) const;
  // Row 0 sets the header's text in place of its text index. A data cell is written through its
  // column's writer; columns without one keep their text.
  void SetCells(int col, int row, const QString& text);
  // Empties every data cell of the columns from `fromCol` on.
  void ClearCells(int fromCol = 0);

  // Bulk filling: between BeginUpdate and EndUpdate, cell changes are not drawn one by one.
  void BeginUpdate();
  void EndUpdate();

  // Sets the hint's text in place of its text index.
  void SetHeaderHint(int col, const QString& hint);
  QString HeaderHint(int col) const;
  void SetComboItems(int col, const QStringList& items);
  QStringList ComboItems(int col) const;
  // The shared item list the drop-down editors of a column show.
  QStringListModel* ComboModel(int col) const;

  void SetColHidden(int col, bool hidden);
  bool IsColHidden(int col) const;
  // Columns shown, the fixed one included.
  int VisibleColCount() const;
  // Position of a column among the visible ones; -1 for a hidden column.
  int VisiblePos(int col) const;
  // The column shown at a visible position; -1 when there is none.
  int ColAtVisiblePos(int pos) const;
  void SetColWidth(int col, int width);
  int ColWidth(int col) const;
  // Fits a column so that its widest text, header included, is shown whole.
  void AutoSizeCol(int col);
  // True when a data cell's text does not fit its column and is drawn cut ("..."); such a cell
  // shows its whole text as its tooltip. Measured when asked, never for the fixed column or a
  // check box.
  bool IsCellTextCut(int col, int row) const;

  // Whole-row selection: a click selects the row, not the cell.
  void SetRowSelect(bool on);
  bool RowSelect() const { return rowSelect_; }
  // Whole rows, several at once: Shift and Ctrl extend the selection as in a file list.
  void SetMultiRowSelect(bool on);
  // Selects data rows `first` to `last` (from 1) alone, makes `first` current and shows it.
  void SelectRows(int first, int last);
  // The data rows selected, in order (from 1).
  std::vector<int> SelectedRows() const;

  // The background of a row that its binding marks (grid::RowMark); invalid for an unmarked row.
  static QColor MarkColour(grid::RowMark mark);

  // The current cell; -1 when there is none.
  int Row() const;
  int Col() const;
  void SetCurrentCell(int col, int row);
  // Selects the whole of one data row and makes it current.
  void SelectRow(int row);

  // Opens the editor of a cell, as the view does.
  using QTableView::edit;
  // Ends an open edit, keeping what was typed.
  void CommitEdit();
  bool IsEditing() const { return !editor_.isNull(); }
  QWidget* ActiveEditor() const { return editor_.data(); }

  // Key presses of the table and of its cell editors reach this hook first; true consumes the key.
  std::function<bool(QKeyEvent*)> KeyPressHook;

  // Tab moves from cell to cell and leaves the table from its last cell, Shift+Tab from its first;
  // Ctrl+Tab and Ctrl+Shift+Tab leave from any cell, and a whole-row table is left by Tab at once.
  // An open edit is kept. True when `e` took the focus on to the next (previous) control.
  bool TabOut(QKeyEvent* e);

  // grid::IRowTable
  int DataColCount() const override { return ColCount() - 1; }
  std::string CellText(int col, int row) const override;
  void SetCellText(int col, int row, const std::string& text) override;
  bool IsCheckBoxColumn(int col) const override { return Kind(col) == CellKind::Check; }

  // Used by the delegate.
  bool RunKeyPressHook(QKeyEvent* e);
  void EditorOpened(QWidget* editor) { editor_ = editor; }
  void ToggleCheck(int col, int row);

 signals:
  void ClickCell(int row, int col);
  void DblClickCell(int row, int col);
  void CheckBoxChange(int col, int row, bool checked);
  void CurrentCellChanged(int col, int row);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void hideEvent(QHideEvent* e) override;

 private:
  // grid::TableBinding::Listener
  void RowsAboutToChange() override;
  void RowsChanged() override;
  void BindingGone() override;

  void Attach(grid::TableBinding* binding);
  void DiscardEdit();

  std::unique_ptr<grid::TextRows> ownTexts_;
  grid::TableBinding* binding_ = nullptr;
  TGridModel* model_ = nullptr;
  QPointer<QWidget> editor_;
  bool rowSelect_ = false;
};

}  // namespace swt::app
