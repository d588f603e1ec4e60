#pragma once
// The EtherCAT master dialog: the configuration's EtherCAT slaves in network order, each with its
// process data and CoE objects placed in the converter's data array, kept in EtherCAT_Master.xml.
//
// A view over the core's slave list (ethercat/EtherCATMaster.h): the four tables are bound to the
// slaves, their entries and their CoE objects (ethercat/EtherCATTables.h), so a cell's text reaches
// its own slave when its editor closes. An edit still open is closed before any button acts and
// whenever another slave's rows are bound, so nothing typed is lost or lands on another slave; the
// lower tables follow the slave table's current row however it moves.

#include <memory>
#include <vector>

#include <QDialog>
#include <QLabel>
#include <QSplitter>
#include <QStringList>
#include <QTabWidget>

#include "LangForms.h"
#include "TGrid.h"
#include "Widgets.h"
#include "ethercat/EtherCATMaster.h"
#include "ethercat/EtherCATTables.h"
#include "util/Loaded.h"

namespace swt::app {

class TFEtherCATMaster_SelectDev;
class TFEtherCATMaster_PDO_Mapping;
class TFEtherCATMaster_Slots;

class TFEtherCATMaster : public QDialog, public ILangForm {
  Q_OBJECT
 public:
  explicit TFEtherCATMaster(QWidget* parent = nullptr);
  ~TFEtherCATMaster() override;

  // Discards whatever the last showing left and reloads EtherCAT_Master.xml.
  void FormShow();
  void Set_Lang() override;

  void Show_Data();
  void Show_Devices();
  void Show_ProcessData();
  void Show_CoE();
  void Show_Button();

  // The slave of the slave table's current row; null when no slave is selected.
  TESI_File* SelectedSlave() const;
  int SelectedIndex() const;
  // Closes an edit still open in any of the four tables; the text goes to the slave it was typed for.
  void CommitEdits();

  void Add_EtherCAT_Slave();
  void Remove_EtherCAT_Slave();
  void EtherCAT_Slave_Move_Up();
  void EtherCAT_Slave_Move_Down();
  void PDO_Mapping_Config();
  void Slots_Config();
  // The data check run by OK; the first failure is shown and its cell made current.
  bool Check_Configuration();
  // OK: the check, then the file, then close.
  void Btn_OKClick();
  // Tells what the last showing could not take from the file; nothing when all was read.
  void ReportLoadProblems();

  TitlePanel Title;
  QLabel* L_Devices_List = nullptr;
  TLbButton* Btn_Add_EtherCAT_Slave = nullptr;
  TLbButton* Btn_Delete_EtherCAT_Slave = nullptr;
  TLbButton* Btn_Move_Up = nullptr;
  TLbButton* Btn_Move_Down = nullptr;
  TLbButton* Btn_PDO_Mapping_EtherCAT_Slave = nullptr;
  TLbButton* Btn_Slots_Conf_EtherCAT_Slave = nullptr;
  QSplitter* Splitter1 = nullptr;
  TGrid* EtherCAT_Devices = nullptr;
  QTabWidget* PC_EtherCAT = nullptr;
  QWidget* TS_Process_Data = nullptr;
  QLabel* L_Process_Data = nullptr;
  QTabWidget* PC_Process_Data = nullptr;
  QWidget* TS_Process_Data_Input = nullptr;
  QWidget* TS_Process_Data_Output = nullptr;
  TGrid* ACG_EtherCATM_PD_Input = nullptr;
  TGrid* ACG_EtherCATM_PD_Output = nullptr;
  QWidget* TS_CoE_Object = nullptr;
  QLabel* L_CoE_Object = nullptr;
  TGrid* ACG_EtherCATM_COE_Object = nullptr;
  TLbButton* Btn_OK = nullptr;
  TLbButton* Btn_Cancel = nullptr;
  QFrame* P_Button = nullptr;

  std::unique_ptr<TFEtherCATMaster_SelectDev> FEtherCATMaster_SelectDev;
  std::unique_ptr<TFEtherCATMaster_PDO_Mapping> FEtherCATMaster_PDO_Mapping;
  std::unique_ptr<TFEtherCATMaster_Slots> FEtherCATMaster_Slots;

  ethercat::DevList DevList;
  // The slave whose process data or CoE table has the keyboard focus; -1 when none.
  int Ind_Server = -1;
  // Header hints of the four tables, columns 1 on.
  QStringList ECATM_Dev, ECATM_PD_In, ECATM_PD_Out, ECATM_CoE;
  QStringList LoadProblems;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  // The selected slave's PDO mapping and slot dialogs. They change the slave in place (its process
  // data lists may be rebuilt: the lower tables are unbound while they run) and return true when
  // they changed it; its tables are then shown again.
  bool Open_PDO_Mapping(TESI_File& slave);
  bool Open_Slots(TESI_File& slave);

  // Shows the selected slave in the lower tables, unless they show it already.
  void Show_Selected();
  void Unbind_Lower();
  // Binds the lower table in view to the selected slave and lets the others go.
  void Bind_In_View();
  bool InView(const QWidget* page) const;
  void Unbind_All();
  // The slave table's current row after its rows were bound again.
  void Select_Row(int row);
  void Show_Failure(const CheckFailure& failure);
  void FocusChanged(QWidget* old, QWidget* now);
  TGrid* LowerTableOf(QWidget* w) const;

  grid::RowBinding<TESI_File> devices_{ethercat::DevicesColumns()};
  grid::RowBinding<ethercat::ProcessDataEntryRow> pdInput_{ethercat::ProcessDataColumns(ethercat::Direction::Input)};
  grid::RowBinding<ethercat::ProcessDataEntryRow> pdOutput_{ethercat::ProcessDataColumns(ethercat::Direction::Output)};
  grid::RowBinding<ethercat::CoEObjectRow> coe_{ethercat::CoEColumns()};
  // The one empty row of the slave table without slaves and of the CoE table without objects.
  grid::TextRows noDevices_, noCoE_;
  // The slave the lower tables show; null when none.
  const TESI_File* shown_ = nullptr;
  // The process data page the user chose last; shown whenever the selected slave has it.
  QWidget* chosenPD_ = nullptr;
  // The slave each lower table is bound to; null while it shows no slave's rows.
  const TESI_File* boundInput_ = nullptr;
  const TESI_File* boundOutput_ = nullptr;
  const TESI_File* boundCoE_ = nullptr;
  // The slave table's current column, kept when its rows are bound again (a move, a removal).
  int devicesCol_ = ethercat::col::kEnable;
  SaveTarget target_;
};

}  // namespace swt::app
