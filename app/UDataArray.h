#pragma once
// The data array at a glance: every byte of the converter's data array with the items that write
// into it and read from it, coloured by the worst finding on it; the findings, where choosing one
// selects its bytes; narrowing to one slave or node; automatic placing of what has no place yet.
//
// The window reads the saved files, never a dialog's unsaved edits: it is a window of its own beside
// the main window (not modal, not kept over it) and read again when a configuration dialog closes
// with OK.

#include <memory>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>

#include "LangForms.h"
#include "TGrid.h"
#include "Widgets.h"
#include "dataarray/ArrayBytes.h"
#include "dataarray/DataArray.h"

namespace swt::app {

class TFDataArray : public QDialog, public ILangForm {
  Q_OBJECT
 public:
  explicit TFDataArray(QWidget* parent = nullptr);
  ~TFDataArray() override;

  void Set_Lang() override;
  // Reads the active configuration's saved files again and shows them; the filter, the every-byte
  // switch and the current byte stay where they can.
  void Refresh();
  // The rows of the bytes table and of the findings list for the filter and switch shown; `keepByte`
  // stays the current byte when it is among them.
  void ShowRows(int keepByte);
  // Selects the bytes of the finding in row `row` of the findings list (from 1).
  void ACG_FindingsClick(int row);
  // Shows the items of the byte in row `row` of the bytes table (from 1) whole, one a line.
  void ACG_BytesClick(int row);
  void Btn_PlaceClick();

  // The byte shown in a row of the bytes table (from 1); -1 for no row.
  int ByteOfRow(int row) const;
  // The row showing a byte; -1 when the byte is not shown.
  int RowOfByte(int byte) const;

  TitlePanel Title;
  QLabel* L_Filter = nullptr;
  QComboBox* CB_Filter = nullptr;
  QCheckBox* CB_All_Bytes = nullptr;
  QLabel* L_Summary = nullptr;
  QLabel* L_Problems = nullptr;
  TGrid* ACG_Bytes = nullptr;
  QPlainTextEdit* M_Byte = nullptr;
  QLabel* L_Findings = nullptr;
  TGrid* ACG_Findings = nullptr;
  QFrame* P_Button = nullptr;
  TLbButton* Btn_Place = nullptr;
  TLbButton* Btn_Refresh = nullptr;
  TLbButton* Btn_Close = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  // Refresh, keeping `keepByte` current (-1: none).
  void Reload(int keepByte);
  // How many shown rows hold bytes below `byte` (the shown bytes are in array order).
  int RowsBelow(int byte) const;
  dataarray::ItemFilter Filter() const;
  void ShowSummary();
  void FillFilter();

  dataarray::ArrayFiles files_;
  dataarray::DataArrayMap map_;
  std::unique_ptr<dataarray::ArrayBytes> bytes_;
  std::vector<dataarray::FilterChoice> choices_;
  std::vector<const dataarray::ArrayByte*> shown_;
  grid::RowBinding<dataarray::ByteRow> byteRows_;
  grid::RowBinding<dataarray::FindingRow> findingRows_;
};

}  // namespace swt::app
