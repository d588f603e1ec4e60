#pragma once
// The insert dialog of the PDO mapping: the objects that can still be added to the chosen PDO, one
// row each; OK closes with the row that is current. It decides nothing: the mapping dialog offers
// the objects (ethercat/PdoMapping.h) and adds the one chosen.

#include <vector>

#include <QDialog>
#include <QStringList>

#include "LangForms.h"
#include "TGrid.h"
#include "Widgets.h"
#include "ethercat/PdoMapping.h"

namespace swt::app {

class TFEtherCATMaster_PDO_Map_Insert : public QDialog, public ILangForm {
  Q_OBJECT
 public:
  explicit TFEtherCATMaster_PDO_Map_Insert(QWidget* parent = nullptr);
  ~TFEtherCATMaster_PDO_Map_Insert() override;

  void Set_Lang() override;
  // One row per offered object, in order; the first row current. The objects must stay while the
  // dialog shows them.
  void Fill(std::vector<const TPDOMapVar*> offer);
  // The data row current when the dialog closed, from 1; 0 when none.
  int CurrentRow() const;

  TitlePanel Title;
  TGrid* ACG_PDO_Insert = nullptr;
  QFrame* P_Button = nullptr;
  TLbButton* Btn_OK = nullptr;
  TLbButton* Btn_Cancel = nullptr;
  // Descriptions of the columns (texts 5811 to 5815); not shown as hints.
  QStringList ACG_Hint;

 private:
  grid::RowBinding<const TPDOMapVar*> rows_;
};

}  // namespace swt::app
