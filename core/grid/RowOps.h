#pragma once
// The row operations that every fixed-size table shares: copy a row into the program's row
// clipboard, paste it into another row, open an empty row, remove a row, and where the Enter key
// moves the cursor. They work on any table that exposes its cell texts; what needs a question
// or a refusal comes back as a decision, so the caller decides how to show it.
//
// Rows and columns are addressed the way the tables show them: row 0 is the header row, data rows
// are 1 to RowCount() - 1; column 0 is the fixed column and is never touched; data columns are 1
// to n, hidden columns included.

#include <optional>
#include <string>
#include <vector>

namespace swt::grid {

// Text indexes of the paste refusals and question.
constexpr int kTextRowUsed = 1500;    // "Row Already used. Do you want to overwrite the values?"
constexpr int kTextCopyShape = 1501;  // the clipboard holds a row of another shape
constexpr int kTextNoCopy = 1502;     // nothing was copied in this showing

class IRowTable {
 public:
  virtual ~IRowTable() = default;
  // Header row included.
  virtual int RowCount() const = 0;
  // n: every column but column 0, hidden ones included.
  virtual int DataColCount() const = 0;
  virtual std::string CellText(int col, int row) const = 0;
  virtual void SetCellText(int col, int row, const std::string& text) = 0;
  // Check-box columns do not make a row "used".
  virtual bool IsCheckBoxColumn(int col) const = 0;
};

inline bool IsDataRow(const IRowTable& t, int r) { return r >= 1 && r < t.RowCount(); }

// Replaces `clipboard` by the texts of columns 1 to n of row r. False (clipboard unchanged) when
// r is not a data row.
bool CopyRow(const IRowTable& t, int r, std::vector<std::string>& clipboard);

// A row is used when a cell outside the check-box columns holds more than blanks.
bool IsRowUsed(const IRowTable& t, int r);

enum class PasteDecision {
  NoRow,          // r is not a data row: nothing to do
  RefuseNoCopy,   // error box, text 1502
  RefuseShape,    // error box, text 1501
  AskOverwrite,   // question, text 1500; paste on Yes
  Paste,
};
struct PastePlan {
  PasteDecision decision;
  int text = 0;  // the text index of the box to show, 0 for none
};
PastePlan PlanPaste(const IRowTable& t, int r, bool doCopy, const std::vector<std::string>& clipboard);

// Writes the clipboard into row r; the clipboard keeps its texts. Does nothing when r is not a
// data row or the clipboard does not hold n texts.
void PasteRow(IRowTable& t, int r, const std::vector<std::string>& clipboard);

// Rows r .. last-1 move down one place (the last row's texts are lost) and row r is emptied;
// with `mark`, column 1 of row r becomes "Y". Nothing happens when r is not a data row.
void InsertRow(IRowTable& t, int r, bool mark);

// Rows below r move up one place and the last row is emptied. Nothing happens when r is not a
// data row.
void DeleteRow(IRowTable& t, int r);

// Where Enter moves the cursor when the jump option is on. Columns are counted by their position
// among the visible columns (the fixed column, when there is one, at position 0), because the
// bound counts visible columns only. `firstDataPos` is 1 for a table with a fixed column, else 0.
// No value when the current cell is not a data cell: Enter is then swallowed without moving.
struct CellPos {
  int pos;
  int row;
  bool operator==(const CellPos& o) const { return pos == o.pos && row == o.row; }
};
std::optional<CellPos> EnterTarget(CellPos current, int visibleColCount, int rowCount, int firstDataPos = 1);

}  // namespace swt::grid
