#pragma once
// The choice of one device when an ESI file added to the EtherCAT network describes several: one
// read-only row per device (name, vendor, product code, revision), whole-row selection.

#include <vector>

#include <QDialog>

#include "LangForms.h"
#include "TGrid.h"
#include "Widgets.h"
#include "ethercat/AddSlave.h"

namespace swt::app {

class TFEtherCATMaster_SelectDev : public QDialog, public ILangForm {
  Q_OBJECT
 public:
  explicit TFEtherCATMaster_SelectDev(QWidget* parent = nullptr);
  ~TFEtherCATMaster_SelectDev() override;

  void Set_Lang() override;
  // One row per device, in the ESI file's order; the first row is current.
  void Fill(std::vector<ethercat::DeviceChoice> devices);
  // Closes with OK only while a row is current.
  void Btn_OKClick();
  // The device of the current row (0-based); -1 when no row is current.
  int SelectedDevice() const;

  TitlePanel Title;
  TGrid* ACG = nullptr;
  TLbButton* Btn_OK = nullptr;
  TLbButton* Btn_Cancel = nullptr;
  QFrame* P_Button = nullptr;

 private:
  grid::RowBinding<ethercat::DeviceChoice> devices_;
};

}  // namespace swt::app
