#include "Widgets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPalette>

#include "Shell.h"
#include "shell/Product.h"

namespace swt::app {

void ApplyFormLook(QWidget* form) {
  QFont font(QStringLiteral("Verdana"));
  font.setPointSize(8);
  form->setFont(font);
  QPalette pal = form->palette();
  pal.setColor(QPalette::Window, kFormBackground);
  form->setPalette(pal);
  form->setAutoFillBackground(true);
}

void FixClientSize(QWidget* form, int width, int height) { form->setFixedSize(width, height); }

TLbButton::TLbButton(QWidget* parent, const char* objectName, QStyle::StandardPixmap icon, bool leftAligned)
    : QPushButton(parent) {
  setObjectName(QString::fromLatin1(objectName));
  setFlat(false);
  setCursor(Qt::PointingHandCursor);
  if (icon != QStyle::SP_CustomBase) setIcon(QApplication::style()->standardIcon(icon));
  if (leftAligned) setStyleSheet(QStringLiteral("text-align: left; padding-left: 6px;"));
}

QLabel* MakeGreyLabel(QWidget* parent, const char* objectName, int pixelHeight, bool bold) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(objectName));
  QFont f = l->font();
  if (pixelHeight > 0) f.setPixelSize(pixelHeight);
  f.setBold(bold);
  l->setFont(f);
  QPalette pal = l->palette();
  pal.setColor(QPalette::WindowText, QColor(128, 128, 128));
  l->setPalette(pal);
  return l;
}

TitlePanel MakeTitlePanel(QWidget* form, int height) {
  TitlePanel t;
  t.P_Title = new QFrame(form);
  t.P_Title->setObjectName(QStringLiteral("P_Title"));
  t.P_Title->setFixedHeight(height);
  t.L_SW_Code = MakeGreyLabel(t.P_Title, "L_SW_Code", 32, true);
  t.L_SW_Code->move(16, 8);
  t.L_SW_Code->setText(ToQ(kSW_Code));
  t.L_SW_Code->adjustSize();
  t.L_SW_Desc = MakeGreyLabel(t.P_Title, "L_SW_Desc", 0, true);
  t.L_SW_Desc->move(16, 42);
  return t;
}

ButtonPanel MakeButtonPanel(QWidget* form, int height) {
  ButtonPanel b;
  b.P_Button = new QFrame(form);
  b.P_Button->setObjectName(QStringLiteral("P_Button"));
  b.P_Button->setFixedHeight(height);
  auto* lay = new QHBoxLayout(b.P_Button);
  lay->setContentsMargins(16, 6, 16, 6);
  lay->addStretch(1);
  b.Btn_OK = new TLbButton(b.P_Button, "Btn_OK", QStyle::SP_DialogOkButton);
  b.Btn_Cancel = new TLbButton(b.P_Button, "Btn_Cancel", QStyle::SP_DialogCancelButton);
  b.Btn_OK->setMinimumWidth(110);
  b.Btn_Cancel->setMinimumWidth(110);
  lay->addWidget(b.Btn_OK);
  lay->addWidget(b.Btn_Cancel);
  return b;
}

}  // namespace swt::app
