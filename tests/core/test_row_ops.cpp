/*
 * Checks the RowOps row operations against FakeTable, an in-memory IRowTable whose row 0 is the
 * header and whose column 0 holds row numbers. The operations are CopyRow, PlanPaste, PasteRow,
 * InsertRow, DeleteRow and EnterTarget. Each test fills rows with SetRow, runs one operation and
 * then compares whole rows through Row, which includes column 0, so every check also shows that
 * the row numbers stayed in place. CopyRow fills a clipboard vector owned by the caller. PlanPaste
 * judges that clipboard before PasteRow writes it, and its doCopy flag says whether a copy was
 * ever made.
 */
#include <gtest/gtest.h>

#include <set>

#include "grid/RowOps.h"

namespace swt::grid {
namespace {

// A table of texts: header row 0 and fixed column 0 like the grids, `checks` marks check-box columns.
class FakeTable : public IRowTable {
 public:
  // Cells are stored row by row at index r * cols + c. Each row from 1 on gets its own number in
  // column 0, so a 9-row table shows 1 to 8 there while row 0 stays empty.
  FakeTable(int rows, int cols, std::set<int> checks = {}) : rows_(rows), cols_(cols), checks_(std::move(checks)) {
    cells_.assign(static_cast<size_t>(rows * cols), std::string());
    for (int r = 1; r < rows; ++r) Set(0, r, std::to_string(r));
  }
  int RowCount() const override { return rows_; }
  // Column 0 is the fixed numbering column, so a table of 5 columns reports 4 data columns.
  int DataColCount() const override { return cols_ - 1; }
  // at() throws on an index outside the cell vector instead of reading past it.
  std::string CellText(int c, int r) const override { return cells_.at(static_cast<size_t>(r * cols_ + c)); }
  void SetCellText(int c, int r, const std::string& t) override {
    // Any write to column 0 fails the running test, which is how the tests prove the operations
    // leave row numbers alone.
    ASSERT_NE(c, 0) << "column 0 is never touched";
    Set(c, r, t);
  }
  bool IsCheckBoxColumn(int c) const override { return checks_.count(c) != 0; }

  // Set has no column-0 guard, so the constructor can write the row numbers with it.
  void Set(int c, int r, const std::string& t) { cells_.at(static_cast<size_t>(r * cols_ + c)) = t; }
  // Texts fill the columns from 1 on; a shorter list leaves the remaining cells as they were.
  void SetRow(int r, std::vector<std::string> texts) {
    for (size_t i = 0; i < texts.size(); ++i) Set(static_cast<int>(i) + 1, r, texts[i]);
  }
  std::vector<std::string> Row(int r) const {
    std::vector<std::string> out;
    for (int c = 0; c < cols_; ++c) out.push_back(CellText(c, r));
    return out;
  }

 private:
  int rows_, cols_;
  std::set<int> checks_;
  std::vector<std::string> cells_;
};

using Texts = std::vector<std::string>;

TEST(RowOps, CopyThenPasteIntoEmptyRowCopiesEveryColumnAndKeepsTheClipboard) {
  FakeTable t(9, 5);
  t.SetRow(3, {"5", "8", "2", "Motor"});
  std::vector<std::string> clip = {"old"};
  ASSERT_TRUE(CopyRow(t, 3, clip));
  // CopyRow replaces the old clipboard content with the data columns only, without the row number.
  EXPECT_EQ(clip, (Texts{"5", "8", "2", "Motor"}));

  // Row 7 is empty and a copy was made, so the plan allows the paste.
  EXPECT_EQ(PlanPaste(t, 7, true, clip).decision, PasteDecision::Paste);
  PasteRow(t, 7, clip);
  EXPECT_EQ(t.Row(7), (Texts{"7", "5", "8", "2", "Motor"}));
  // The same row can be pasted again.
  PasteRow(t, 8, clip);
  EXPECT_EQ(t.Row(8), (Texts{"8", "5", "8", "2", "Motor"}));
}

TEST(RowOps, CopyOutsideTheDataRowsLeavesTheClipboard) {
  FakeTable t(4, 3);
  std::vector<std::string> clip = {"a", "b"};
  // -1 and 0 lie before the data rows, and 4 equals RowCount, one past the last row.
  for (int r : {-1, 0, 4}) {
    EXPECT_FALSE(CopyRow(t, r, clip)) << r;
    EXPECT_EQ(clip, (Texts{"a", "b"}));
  }
}

TEST(RowOps, PasteDecisions) {
  // Column 2 is a check-box column, so a Y or N in it does not count as content when PlanPaste
  // decides whether a row is in use.
  FakeTable t(6, 4, {2});
  t.SetRow(1, {"x", "", ""});         // used
  t.SetRow(2, {"", "Y", ""});         // only a check box: not used
  t.SetRow(3, {" ", "N", "\t"});      // blanks: not used
  t.SetRow(4, {"", "", " a "});       // used
  const Texts three = {"1", "Y", "z"};
  // text is the message number the plan carries with its decision; it is 0 for Paste and NoRow.
  struct Case {
    int row;
    bool doCopy;
    Texts clip;
    PasteDecision decision;
    int text;
  } cases[] = {
      {5, false, three, PasteDecision::RefuseNoCopy, 1502},
      {1, false, three, PasteDecision::RefuseNoCopy, 1502},  // the missing copy is told first
      {5, true, {"1", "2"}, PasteDecision::RefuseShape, 1501},
      {5, true, {}, PasteDecision::RefuseShape, 1501},
      {1, true, three, PasteDecision::AskOverwrite, 1500},
      {4, true, three, PasteDecision::AskOverwrite, 1500},
      {2, true, three, PasteDecision::Paste, 0},
      {3, true, three, PasteDecision::Paste, 0},
      {5, true, three, PasteDecision::Paste, 0},
      {0, true, three, PasteDecision::NoRow, 0},
      {6, true, three, PasteDecision::NoRow, 0},
  };
  // The cases fix the order of the checks. A missing copy is reported first. Next, a clipboard
  // whose length differs from the 3 data columns is refused, even an empty one. Only after that is
  // an in-use target row asked about.
  for (const auto& c : cases) {
    const PastePlan p = PlanPaste(t, c.row, c.doCopy, c.clip);
    EXPECT_EQ(p.decision, c.decision) << "row " << c.row;
    EXPECT_EQ(p.text, c.text) << "row " << c.row;
  }
}

TEST(RowOps, PasteOfAnotherShapeChangesNothing) {
  FakeTable t(3, 4);
  t.SetRow(1, {"a", "b", "c"});
  // Two texts for three data columns: PasteRow checks the shape itself and writes nothing.
  PasteRow(t, 1, {"x", "y"});
  EXPECT_EQ(t.Row(1), (Texts{"1", "a", "b", "c"}));
}

TEST(RowOps, InsertMovesRowsDownAndLosesTheLast) {
  FakeTable t(5, 3);
  for (int r = 1; r <= 4; ++r) t.SetRow(r, {"a" + std::to_string(r), "b" + std::to_string(r)});
  // Rows from row 2 down move one place. Row 4's texts have nowhere to go in a 5-row table and are
  // dropped.
  InsertRow(t, 2, false);
  EXPECT_EQ(t.Row(1), (Texts{"1", "a1", "b1"}));
  EXPECT_EQ(t.Row(2), (Texts{"2", "", ""}));
  EXPECT_EQ(t.Row(3), (Texts{"3", "a2", "b2"}));
  EXPECT_EQ(t.Row(4), (Texts{"4", "a3", "b3"}));  // a4/b4 are gone

  // With true, the new row gets Y in its first data column, although this table has no check-box
  // column.
  InsertRow(t, 1, true);
  EXPECT_EQ(t.Row(1), (Texts{"1", "Y", ""}));
  EXPECT_EQ(t.Row(2), (Texts{"2", "a1", "b1"}));
}

TEST(RowOps, InsertAtTheLastRowOnlyEmptiesIt) {
  FakeTable t(4, 3);
  for (int r = 1; r <= 3; ++r) t.SetRow(r, {"a" + std::to_string(r), "b"});
  // At the last row there is nothing below to shift into, so the row is only emptied.
  InsertRow(t, 3, false);
  EXPECT_EQ(t.Row(1), (Texts{"1", "a1", "b"}));
  EXPECT_EQ(t.Row(2), (Texts{"2", "a2", "b"}));
  EXPECT_EQ(t.Row(3), (Texts{"3", "", ""}));
}

TEST(RowOps, DeleteAtRowOneMovesTheRestUpAndKeepsRowNumbers) {
  FakeTable t(6, 3);
  for (int r = 1; r <= 3; ++r) t.SetRow(r, {"a" + std::to_string(r), "b" + std::to_string(r)});
  t.SetRow(5, {"last", "x"});
  // Rows 2 and 3 move up, and the empty row 4 becomes row 3. Row 5, the last, is left empty, and
  // column 0 keeps 1 to 5 throughout.
  DeleteRow(t, 1);
  EXPECT_EQ(t.Row(1), (Texts{"1", "a2", "b2"}));
  EXPECT_EQ(t.Row(2), (Texts{"2", "a3", "b3"}));
  EXPECT_EQ(t.Row(3), (Texts{"3", "", ""}));
  EXPECT_EQ(t.Row(4), (Texts{"4", "last", "x"}));
  EXPECT_EQ(t.Row(5), (Texts{"5", "", ""}));
}

TEST(RowOps, InsertAndDeleteOutsideTheDataRowsDoNothing) {
  FakeTable t(3, 3);
  t.SetRow(1, {"a", "b"});
  t.SetRow(2, {"c", "d"});
  // Each out-of-range row is tried with both operations; afterwards both data rows must be
  // unchanged.
  for (int r : {-1, 0, 3}) {
    InsertRow(t, r, true);
    DeleteRow(t, r);
  }
  EXPECT_EQ(t.Row(1), (Texts{"1", "a", "b"}));
  EXPECT_EQ(t.Row(2), (Texts{"2", "c", "d"}));
}

TEST(RowOps, EnterMovesRightThenToTheNextRowThenBackToTheFirst) {
  // Five visible columns (the fixed one included), rows 1 to 3.
  struct Case {
    CellPos from;
    std::optional<CellPos> to;
  } cases[] = {
      {{1, 1}, CellPos{2, 1}},
      {{3, 2}, CellPos{4, 2}},
      {{4, 2}, CellPos{1, 3}},
      {{4, 3}, CellPos{1, 1}},  // last cell: back to the first data cell
      {{0, 2}, std::nullopt},   // fixed column
      {{2, 0}, std::nullopt},   // header row
  };
  for (const auto& c : cases) {
    // From the last column {4,2} the move wraps to position 1 of row 3. From the last cell {4,3}
    // it wraps to the first data cell. A start in the fixed column or the header row gives no
    // target.
    EXPECT_EQ(EnterTarget(c.from, 5, 4), c.to) << c.from.pos << "," << c.from.row;
  }
  // A table without a fixed column starts its rows at position 0.
  EXPECT_EQ(EnterTarget({3, 2}, 4, 4, 0), (CellPos{0, 3}));
  EXPECT_EQ(EnterTarget({0, 2}, 4, 4, 0), (CellPos{1, 2}));
}

}  // namespace
}  // namespace swt::grid
