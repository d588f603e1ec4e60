#pragma once
// The About dialog: the product, its codes and version, and the way to the maker's site. Its
// texts are fixed; they do not follow the language.

#include <QDialog>
#include <QLabel>

#include "Widgets.h"

namespace swt::app {

class TFAbout : public QDialog {
  Q_OBJECT
 public:
  explicit TFAbout(QWidget* parent = nullptr);

  void FormShow();
  void Label4Click();  // also the logo's

  TClickLabel* Image2 = nullptr;  // the maker's logo
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label9 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label10 = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* Label12 = nullptr;
  TClickLabel* Label4 = nullptr;  // the maker's web address
  TLbButton* LbButton1 = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
};

}  // namespace swt::app
