#pragma once
// The DeviceNet slave list: 64 rows of node identifier, input and output byte counts and a free
// mnemonic, kept in DNETM_Net.xml.

#include <QDialog>
#include <QStringList>

#include "LangForms.h"
#include "TGrid.h"
#include "Widgets.h"
#include "devicenet/DNetNet.h"
#include "util/Loaded.h"

namespace swt::app {

class TFDNet : public QDialog, public ILangForm {
  Q_OBJECT
 public:
  explicit TFDNet(QWidget* parent = nullptr);
  ~TFDNet() override;

  void FormShow();
  void Set_Lang() override;
  // The data check run by OK; the first failure is shown in an error box.
  bool controllo_dati();
  // OK: the check, then the file, then close.
  void bitbtn1Click();
  void ClickCell(int row, int col);
  void Btn_DelRow_Click();
  void Btn_InsRowClick();
  void Btn_CopyRowClick();
  void Btn_PasteRowClick();
  // Tells what the last showing could not take from the file; nothing when all was read.
  void ReportLoadProblems();

  TitlePanel Title;
  TGrid* ASG = nullptr;
  TLbButton* Btn_DelRow = nullptr;
  TLbButton* Btn_InsRow = nullptr;
  TLbButton* Btn_CopyRow = nullptr;
  TLbButton* Btn_PasteRow = nullptr;
  TLbButton* Btn_OK = nullptr;
  TLbButton* Btn_Cancel = nullptr;
  QFrame* P_Button = nullptr;

  QStringList Hint_DeviceNet;
  bool Do_Copy = false;
  QStringList LoadProblems;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  // The table's 64 rows; the slave list is their run up to the first empty ID.
  std::vector<devicenet::DNetRow> rows_;
  grid::RowBinding<devicenet::DNetRow> table_;
  SaveTarget target_;
};

}  // namespace swt::app
