#pragma once
// The device update dialog: the converter's address, what to update, the ping, the download
// tool's parameter file and the wait for the tool.

#include <chrono>
#include <memory>
#include <string>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "LangForms.h"
#include "UserWait.h"
#include "Widgets.h"
#include "update/Ping.h"
#include "update/ProgramStart.h"
#include "util/Result.h"

namespace swt::app {

class TFBoot : public QDialog, public ILangForm {
  Q_OBJECT
 public:
  explicit TFBoot(QWidget* parent = nullptr);
  ~TFBoot() override;

  void Set_Lang() override;
  void FormShow();
  void Btn_UpdateClick();
  // Pings the address of the four fields; ping_res tells the outcome of the last echo.
  bool Send_Ping();
  // Writes Skiff_Loader.xml into Exe_Dir from the fields and the remembered options.
  Status Compile_XML_Parameter_New_Boot();

  // The four address fields joined by ".", as typed.
  std::string IP_Address_Text() const;
  // True while a ping or the download tool is being waited for.
  bool Busy() const { return busy_; }
  // Input events swallowed while waiting, since the dialog was created.
  int DroppedInput() const;

  int Form_Type = 1;  // 1 update over Ethernet, the only layout of this model
  int ping_res = 0;   // 0 none yet, 1 a reply with data, 2 no reply

  // The outside world; tests replace them.
  std::unique_ptr<IEchoClient> Ping;
  std::unique_ptr<IProgramStarter> Programs;
  WaitHooks Wait;  // its processEvents keeps the windows painted and refuses user input
  std::chrono::milliseconds Program_Wait_Limit = kProgramWaitLimit;

  TitlePanel Title;
  QFrame* P_IP_Address = nullptr;
  QLabel* L_IP_Address = nullptr;
  QLineEdit* E_IP[4] = {};  // E_IP1 ... E_IP4
  QFrame* P_Options = nullptr;
  QLabel* L_Update_Option = nullptr;
  QComboBox* CB_Update_Options = nullptr;
  QCheckBox* CB_Update_Option_Read_Back = nullptr;
  QLabel* L_Boot_Status = nullptr;  // what the dialog waits for, or how the download tool's wait ended
  QFrame* P_Button = nullptr;
  TLbButton* Btn_Cancel = nullptr;
  TLbButton* Btn_Update = nullptr;

 public slots:
  void reject() override;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  class BusyScope;
  void ShowStatus(const QString& text);
  bool busy_ = false;
  std::unique_ptr<InputDrop> inputDrop_;
  PingOutcome lastPing_;
};

}  // namespace swt::app
