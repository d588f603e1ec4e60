#pragma once
// Dialog that lists the configuration folders and opens one of them.

#include <string>
#include <vector>

#include <QDialog>
#include <QLabel>
#include <QListWidget>

#include "LangForms.h"
#include "Widgets.h"

namespace swt::app {

class TFOpenConf : public QDialog, public ILangForm {
  Q_OBJECT
 public:
  explicit TFOpenConf(QWidget* parent = nullptr);
  ~TFOpenConf() override;

  void Set_Lang() override;
  void FormShow();

  std::vector<std::string> SL;  // folder names found
  std::string Name_Conf;        // the name the user selected

  TitlePanel Title;
  QLabel* Label1 = nullptr;
  QListWidget* ListBox1 = nullptr;
  TLbButton* Btn_OK = nullptr;
  TLbButton* Btn_Cancel = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
};

}  // namespace swt::app
