/*
 * Row operations for any table behind IRowTable: copying a row's data columns to a clipboard,
 * pasting them back once PlanPaste allows it, and shifting rows to insert or delete one. Data
 * columns run from 1 to DataColCount, and every operation checks its row with IsDataRow before
 * touching a cell. EnterTarget computes where the cursor goes on Enter.
 */
#include "grid/RowOps.h"

#include "util/Text.h"

namespace swt::grid {

bool CopyRow(const IRowTable& t, int r, std::vector<std::string>& clipboard) {
  if (!IsDataRow(t, r)) return false;
  clipboard.clear();
  const int n = t.DataColCount();
  clipboard.reserve(static_cast<size_t>(n));
  for (int c = 1; c <= n; ++c) clipboard.push_back(t.CellText(c, r));
  return true;
}

bool IsRowUsed(const IRowTable& t, int r) {
  if (!IsDataRow(t, r)) return false;
  const int n = t.DataColCount();
  for (int c = 1; c <= n; ++c) {
    // Check box columns are ignored, so a row holding only a ticked box counts as unused. A text
    // of spaces alone also counts as empty.
    if (t.IsCheckBoxColumn(c)) continue;
    if (!Trim(t.CellText(c, r)).empty()) return true;
  }
  return false;
}

PastePlan PlanPaste(const IRowTable& t, int r, bool doCopy, const std::vector<std::string>& clipboard) {
  // The checks run in order: no copy made, a clipboard of another column count, a row outside the
  // data, then an occupied row that needs confirmation.
  if (!doCopy) return {PasteDecision::RefuseNoCopy, kTextNoCopy};
  if (static_cast<size_t>(t.DataColCount()) != clipboard.size()) return {PasteDecision::RefuseShape, kTextCopyShape};
  if (!IsDataRow(t, r)) return {PasteDecision::NoRow, 0};
  if (IsRowUsed(t, r)) return {PasteDecision::AskOverwrite, kTextRowUsed};
  return {PasteDecision::Paste, 0};
}

void PasteRow(IRowTable& t, int r, const std::vector<std::string>& clipboard) {
  const int n = t.DataColCount();
  if (!IsDataRow(t, r) || static_cast<size_t>(n) != clipboard.size()) return;
  for (int c = 1; c <= n; ++c) t.SetCellText(c, r, clipboard[static_cast<size_t>(c - 1)]);
}

namespace {
void CopyRowTexts(IRowTable& t, int from, int to) {
  const int n = t.DataColCount();
  for (int c = 1; c <= n; ++c) t.SetCellText(c, to, t.CellText(c, from));
}
void EmptyRow(IRowTable& t, int r) {
  const int n = t.DataColCount();
  for (int c = 1; c <= n; ++c) t.SetCellText(c, r, std::string());
}
}  // namespace

void InsertRow(IRowTable& t, int r, bool mark) {
  if (!IsDataRow(t, r)) return;
  // Rows are shifted from the bottom up, so each one is copied before it is overwritten, and the
  // last row's texts are lost. Row r is then emptied and, when mark is set, column 1 gets "Y".
  for (int i = t.RowCount() - 2; i >= r; --i) CopyRowTexts(t, i, i + 1);
  EmptyRow(t, r);
  if (mark && t.DataColCount() >= 1) t.SetCellText(1, r, "Y");
}

void DeleteRow(IRowTable& t, int r) {
  if (!IsDataRow(t, r)) return;
  // Rows below r move up one at a time, and the last row is emptied afterwards.
  for (int i = r; i <= t.RowCount() - 2; ++i) CopyRowTexts(t, i + 1, i);
  EmptyRow(t, t.RowCount() - 1);
}

std::optional<CellPos> EnterTarget(CellPos current, int visibleColCount, int rowCount, int firstDataPos) {
  if (current.pos < firstDataPos || current.row < 1 || current.row >= rowCount) return std::nullopt;
  // Enter moves one column right until the last visible column, then wraps to the first data
  // column of the next row, and after the last row back to row 1. For example, with 5 visible
  // columns and 10 rows, position 4 in row 9 goes to firstDataPos in row 1.
  if (current.pos < visibleColCount - 1) return CellPos{current.pos + 1, current.row};
  const int next = current.row + 1 < rowCount ? current.row + 1 : 1;
  return CellPos{firstDataPos, next};
}

}  // namespace swt::grid
