/*
 * Carries the row buttons and the table events to a TGrid. Each row operation first commits an
 * open edit, so that typed text is in the row before the grid functions read or move it. It then
 * hands the table and G().Row_Clipboard to those functions. Paste turns the plan's decision into a
 * refusal, a question or a write. The two event handlers read their option from G() at every call,
 * and the two Wire functions install them as the table's double-click connection and its
 * KeyPressHook.
 */
#include "GridOps.h"

#include "Seams.h"
#include "Shell.h"

namespace swt::app {

bool Grid_Copy_Row(TGrid* table, int r) {
  // Without this commit, a value still in the cell's editor would be missing from the copy.
  table->CommitEdit();
  return grid::CopyRow(*table, r, G().Row_Clipboard);
}

bool Grid_Paste_Row(TGrid* table, int r, bool Do_Copy) {
  table->CommitEdit();
  // plan.text is a text index, shown through LS in the refusal or the question below.
  const grid::PastePlan plan = grid::PlanPaste(*table, r, Do_Copy, G().Row_Clipboard);
  switch (plan.decision) {
    case grid::PasteDecision::NoRow:
      return false;
    case grid::PasteDecision::RefuseNoCopy:
    case grid::PasteDecision::RefuseShape:
      ShowError(table->window(), LS(plan.text));
      return false;
    case grid::PasteDecision::AskOverwrite:
      // Any answer other than Yes leaves the row as it was.
      if (ShowMessage(table->window(), MsgIcon::Question, MsgButtons::YesNo, LS(plan.text)) != MsgAnswer::Yes)
        return false;
      break;
    case grid::PasteDecision::Paste:
      break;
  }
  grid::PasteRow(*table, r, G().Row_Clipboard);
  return true;
}

void Grid_Insert_Row(int r, TGrid* table, bool mark) {
  table->CommitEdit();
  grid::InsertRow(*table, r, mark);
}

void Grid_Delete_Row(int r, TGrid* table) {
  table->CommitEdit();
  grid::DeleteRow(*table, r);
}

void Grid_DblClick_Cell(TGrid* table, int row, int col) {
  // Row 0 is the header row, because a header double click arrives as row 0.
  if (G().Double_Click_Auto_Size && row == 0) table->AutoSizeCol(col);
}

bool Grid_Key_Press(TGrid* table, QKeyEvent* key) {
  if (!G().enable_jump_field_tables) return false;
  if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
  // Positions count only visible columns, so hidden columns are skipped. The target is then mapped
  // back to a real column by ColAtVisiblePos.
  const auto target = grid::EnterTarget({table->VisiblePos(table->Col()), table->Row()}, table->VisibleColCount(),
                                        table->RowCount(), table->FixedCols());
  if (target) {
    const int col = table->ColAtVisiblePos(target->pos);
    if (col >= 0) {
      // Moving the current cell ends an open edit and keeps what was typed.
      table->CommitEdit();
      table->SetCurrentCell(col, target->row);
    }
  }
  // Enter is consumed even when no target or column is found, so it never reaches the dialog's
  // default button.
  key->accept();
  return true;
}

void WireSharedTableEvents(TGrid* table) {
  QObject::connect(table, &TGrid::DblClickCell, table,
                   [table](int row, int col) { Grid_DblClick_Cell(table, row, col); });
  // This replaces any hook set before, because a table holds a single hook.
  table->KeyPressHook = [table](QKeyEvent* e) { return Grid_Key_Press(table, e); };
}

void WireRowChoice(TGrid* table, std::function<void()> choose) {
  QObject::connect(table, &TGrid::DblClickCell, table, [choose](int row, int) {
    // Row 0 is the header, so a double click there chooses nothing.
    if (row >= 1) choose();
  });
  table->KeyPressHook = [choose](QKeyEvent* e) {
    // Other keys return false, so the table handles them as usual.
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
    choose();
    return true;
  };
}

}  // namespace swt::app
