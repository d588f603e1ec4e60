/*
 * Implements the shared cell access of TableBinding and the text store of TextRows. Text and
 * SetText check the cell bounds and handle numbering columns before reaching the subclass hooks.
 * Every change to the shape of a TextRows is wrapped in AboutToChange and Changed, so the listener
 * can write an open edit into the old cells first.
 */
#include "grid/TableBinding.h"

#include <algorithm>

#include "util/Text.h"

namespace swt::grid {

bool IsCheckedText(std::string_view text) { return IEquals(Trim(text), kCheckedText); }

std::string TableBinding::Text(int row, int col) const {
  if (!IsCell(row, col)) return {};
  const ColumnInfo& info = Info(col);
  // A numbering column computes its text and stores nothing: with numberFrom 1, data row 0 shows
  // "1" and row 9 shows "10".
  if (info.numberFrom >= 0) return std::to_string(info.numberFrom + row);
  return CellText(row, col);
}

bool TableBinding::SetText(int row, int col, const std::string& text) {
  // Numbering columns refuse writes, because their text is computed.
  if (!IsCell(row, col) || Info(col).numberFrom >= 0) return false;
  return SetCellText(row, col, text);
}

void TableBinding::Refresh() {
  AboutToChange();
  Changed();
}

TextRows::TextRows(std::vector<ColumnInfo> columns, int rows) : columns_(std::move(columns)) { SetRowCount(rows); }

void TextRows::SetColumns(std::vector<ColumnInfo> columns) {
  AboutToChange();
  columns_ = std::move(columns);
  cells_.assign(static_cast<size_t>(rows_) * columns_.size(), std::string());
  Changed();
}

void TextRows::SetRowCount(int rows) {
  rows = std::max(rows, 0);
  if (rows == rows_) return;
  AboutToChange();
  // The texts are row-major: the rows that stay keep their places.
  cells_.resize(static_cast<size_t>(rows) * columns_.size());
  rows_ = rows;
  Changed();
}

}  // namespace swt::grid
