#pragma once
// The four tables of the EtherCAT master dialog as the core sees them: for each column its kind,
// its header and hint texts, and how a row's cell reads and writes the slaves. The dialog's table
// model turns these into cells (a check box column reads and writes "Y"/"N"), so a table never
// holds a copy of the slaves' values and no cell can point at the wrong record.
//
// Rows are counted from 0 here (the tables show them from 1, after the header row):
//   the slave table: one row per slave of the DevList, the slave itself, `row` its position;
//   the process data tables: one row per entry of the selected slave (ProcessDataRows);
//   the CoE table: one row per CoE object of the selected slave.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "ethercat/EtherCATMaster.h"

namespace swt::ethercat {

enum class ColumnKind {
  RowNumber,  // column 0: the row's number from 1
  ReadOnly,
  Edit,       // any text, kept as typed until the data check
  Check,      // "Y" or "N"
};

struct Column {
  ColumnKind kind;
  int header;  // text index of the header
  int hint;    // text index of the header's hint; 0 for none
  // The cell of row `row` of `slave`'s table (of the slave itself in the slave table).
  std::string (*get)(const TESI_File& slave, size_t row);
  // Stores what was typed; null for a cell that is not edited. A check box column takes "Y" as
  // checked and any other text as not.
  void (*set)(TESI_File& slave, size_t row, std::string_view text);
};

const std::array<Column, 8>& DevicesColumns();
const std::array<Column, 8>& ProcessDataColumns(Direction d);
const std::array<Column, 17>& CoEColumns();

// Rows of a slave's lower tables.
size_t ProcessDataRowCount(const TESI_File& slave, Direction d);
size_t CoERowCount(const TESI_File& slave);

}  // namespace swt::ethercat
