#pragma once
// The offset definition: for every byte of every DeviceNet slave, its place in the converter's
// data array ("None" when the byte is not passed on) and a mnemonic, kept in DNETM_DefOff.xml.

#include <vector>

#include <QDialog>
#include <QLabel>
#include <QStringList>
#include <QTabWidget>

#include "LangForms.h"
#include "TGrid.h"
#include "Widgets.h"
#include "devicenet/DefOffset.h"
#include "devicenet/DeviceNetTables.h"
#include "util/Loaded.h"

namespace swt::app {

class TFDefOffset : public QDialog, public ILangForm {
  Q_OBJECT
 public:
  explicit TFDefOffset(QWidget* parent = nullptr);
  ~TFDefOffset() override;

  void FormShow();
  void Set_Lang() override;
  // Both files through the core's reader: the slave table and List_Slaves_DN with their bytes.
  void Load_Slave_DN();
  void Select_First();
  // The slave table's current row changed: keep the shown bytes, then show that slave's.
  void ACG_DN_SlavesClick();
  // Binds the byte tables to the bytes of slave Slave_Before_Select.
  void Update_Slave_DN();
  // The byte tables are bound to the slave's bytes, so every closed edit is there already; an
  // edit still open is written into its byte.
  bool Save_Data_ByteIN_ByteOUT();
  bool Check_Data();
  bool Save_Offset_Slave_DN();
  void bitbtn1Click();
  // Tells what the last showing could not take from the files; nothing when all was read.
  void ReportLoadProblems();

  TitlePanel Title;
  QLabel* L_Select_Slave = nullptr;
  TGrid* ACG_DN_Slaves = nullptr;
  QLabel* L_Position = nullptr;
  QLabel* L_None = nullptr;
  QTabWidget* PC_Bytes = nullptr;
  QWidget* TS_ByteIN = nullptr;
  QWidget* TS_ByteOUT = nullptr;
  TGrid* ACG_ByteIN = nullptr;
  TGrid* ACG_ByteOUT = nullptr;
  TLbButton* Btn_OK = nullptr;
  TLbButton* Btn_Cancel = nullptr;
  QFrame* P_Button = nullptr;

  std::vector<devicenet::TSlave_DN> List_Slaves_DN;
  int Slave_Before_Select = -1;
  int MAX_BYTE_IN = devicenet::kDataArrayBytes;
  int MAX_BYTE_OUT = devicenet::kDataArrayBytes;
  QStringList LoadProblems;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  std::vector<devicenet::DNetRow> netRows_;
  grid::RowBinding<devicenet::DNetRow> slaveRows_{devicenet::OffsetSlaveColumns()};
  grid::RowBinding<devicenet::SlaveByte> bytesIn_{devicenet::ByteColumns(devicenet::ByteSide::In)};
  grid::RowBinding<devicenet::SlaveByte> bytesOut_{devicenet::ByteColumns(devicenet::ByteSide::Out)};
  SaveTarget target_;
};

}  // namespace swt::app
