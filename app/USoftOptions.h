#pragma once
// The software options dialog: the language, the connection options with the update check, and
// the table options. It shows a SoftOptionsModel; OK hands the choices to the shell's settings.

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QTabWidget>

#include "LangForms.h"
#include "Widgets.h"
#include "shell/SoftOptions.h"

namespace swt::app {

class TFSoftOptions : public QDialog, public ILangForm {
  Q_OBJECT
 public:
  explicit TFSoftOptions(QWidget* parent = nullptr);
  ~TFSoftOptions() override;

  void Set_Lang() override;
  // The settings' copies, the language files of the folder (SoftOptionsModel), page 1.
  void FormShow();
  // Shows the model's current page of languages.
  void Update_Lang_Page();
  void Btn_NextClick(QObject* sender);
  void LangClick(int slot);  // slot 1 to 6, from its picture or its label
  void Update_CheckBox();
  void Btn_Check_UpdateClick();
  void LL_Check_UpdateLinkClick(const QString& link);
  void Btn_OKClick();

  SoftOptionsModel Model;

  TitlePanel Title;
  QTabWidget* PC_Options = nullptr;
  QWidget* TS_Language = nullptr;
  QWidget* TS_Con_Options = nullptr;
  QWidget* TS_Soft_Settings = nullptr;
  QLabel* L_Sel_Lang = nullptr;
  TClickLabel* I_L[LangPage::kSlots] = {};  // I_L1 ... I_L6
  TClickLabel* L_L[LangPage::kSlots] = {};  // L_L1 ... L_L6
  QLabel* L_Page_Lang = nullptr;
  TLbButton* Btn_Prev = nullptr;
  TLbButton* Btn_Next = nullptr;
  QCheckBox* CB_En_Con = nullptr;
  QCheckBox* CB_Update = nullptr;
  TLbButton* Btn_Check_Update = nullptr;
  TLinkLabel* LL_Check_Update = nullptr;
  QCheckBox* CB_Soft_Set_Jump_Table = nullptr;
  QCheckBox* CB_DoubleClick_Auto_Size = nullptr;
  QFrame* P_Button = nullptr;
  TLbButton* Btn_OK = nullptr;
  TLbButton* Btn_Cancel = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void ShowCheckResult();
  enum class CheckResult { None, Newer, NoUpdate };
  CheckResult checkResult_ = CheckResult::None;
};

}  // namespace swt::app
