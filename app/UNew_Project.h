/*
 * Declares a dialog for creating a new configuration: a title panel, one label with a name edit
 * and a button panel, retitled through Set_Lang and acting on Btn_OKClick.
 */
#pragma once
// Dialog that creates a new configuration folder.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>

#include "LangForms.h"
#include "Widgets.h"

namespace swt::app {

class TFNew_Project : public QDialog, public ILangForm {
  Q_OBJECT
 public:
  explicit TFNew_Project(QWidget* parent = nullptr);
  ~TFNew_Project() override;

  void Set_Lang() override;
  void Btn_OKClick();

  TitlePanel Title;
  QLabel* Label1 = nullptr;
  QLineEdit* E_New_Proj = nullptr;
  ButtonPanel Buttons;

 protected:
  void showEvent(QShowEvent* e) override;
};

}  // namespace swt::app
