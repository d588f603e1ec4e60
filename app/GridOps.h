#pragma once
// The six table operations that the dialogs wire to their row buttons and table events. The
// decisions live in grid/RowOps (core); these functions bring them to a TGrid, the shared
// Row_Clipboard and the message boxes. The two options are read at every event, so a change in
// the options dialog takes effect at once.

#include <functional>

#include <QKeyEvent>

#include "TGrid.h"

namespace swt::app {

// Fills Row_Clipboard with columns 1 to n of row r; true when a row was copied (the caller then
// sets its Do_Copy).
bool Grid_Copy_Row(TGrid* table, int r);

// Pastes Row_Clipboard into row r: refused with text 1502 without a copy in this showing, with
// text 1501 when the copy has another shape; a used row is overwritten only after Yes to text 1500.
// True when the row was written.
bool Grid_Paste_Row(TGrid* table, int r, bool Do_Copy);

// Opens an empty row at r (the last row's contents are lost); with `mark`, column 1 becomes "Y".
void Grid_Insert_Row(int r, TGrid* table, bool mark);

// Removes row r; the rows below move up and the last row becomes empty.
void Grid_Delete_Row(int r, TGrid* table);

// With Double_Click_Auto_Size on, a double click on a header cell fits that column to its text.
void Grid_DblClick_Cell(TGrid* table, int row, int col);

// With enable_jump_field_tables on, Enter moves to the next cell (next row after the last column,
// row 1 after the last row) and is consumed. True when the key was consumed.
bool Grid_Key_Press(TGrid* table, QKeyEvent* key);

// Connects a table's double click and key press to the two shared behaviours.
void WireSharedTableEvents(TGrid* table);

// A list to choose from: Enter or a double click on a data row runs `choose`, as the dialog's button
// for the current row does.
void WireRowChoice(TGrid* table, std::function<void()> choose);

}  // namespace swt::app
