#pragma once
// The one shape of a failed data check: which text names it, the whole message as the dialog shows
// it, and where the failing value sits, so a dialog can put the focus on that cell.

#include <string>

namespace swt {

// Where a failing value is shown. `table` is the dialog's own number for one of its tables (or
// -1 for a value outside any table); `row` and `col` address the cell as the table shows it
// (row 1 is the first data row). -1 where a coordinate does not apply.
// `ownerRow`: when the table shows the rows of one entry of another table (the bytes of one
// slave, the process data of one EtherCAT slave), that entry's row there, to be selected first.
// `field`: a value outside any table, by the dialog's own number for it (ParGenValue).
struct CheckPlace {
  int table = -1;
  int row = -1;
  int col = -1;
  int ownerRow = -1;
  int field = -1;
  bool operator==(const CheckPlace& o) const {
    return table == o.table && row == o.row && col == o.col && ownerRow == o.ownerRow && field == o.field;
  }
};

struct CheckFailure {
  int text = 0;         // the text index that names the failure; 0 for a message of its own
  std::string message;  // complete, in the current language
  CheckPlace place;
};

}  // namespace swt
