/*
 * Asks for the name of a new configuration and creates it under Projects_Dir with CreateProject.
 * Each real showing empties the field. OK or Enter in the field try to create the project; on
 * failure the returned error text is shown and the dialog stays open. On success the new project
 * becomes the active configuration in the globals before the dialog accepts.
 */
#include "UNew_Project.h"

#include <QShowEvent>
#include <QVBoxLayout>

#include "Seams.h"
#include "Shell.h"
#include "UFabbroFirmWare.h"
#include "project/Project.h"

namespace swt::app {

TFNew_Project::TFNew_Project(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFNew_Project"));
  ApplyFormLook(this);
  FixClientSize(this, 331, 162);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  Title = MakeTitlePanel(this);
  Title.P_Title->setGeometry(0, 0, 331, 69);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->move(16, 70);
  E_New_Proj = new QLineEdit(this);
  E_New_Proj->setObjectName(QStringLiteral("E_New_Proj"));
  E_New_Proj->setGeometry(16, 94, 297, 21);
  Buttons = MakeButtonPanel(this);
  // The button panel fills the bottom 40 pixels, so its top is at 162 - 40 = 122.
  Buttons.P_Button->setGeometry(0, 162 - 40, 331, 40);

  connect(Buttons.Btn_OK, &QPushButton::clicked, this, &TFNew_Project::Btn_OKClick);
  connect(Buttons.Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(E_New_Proj, &QLineEdit::returnPressed, this, &TFNew_Project::Btn_OKClick);
  // Enter in the edit is the OK button; no button takes Enter on its own.
  Buttons.Btn_OK->setAutoDefault(false);
  Buttons.Btn_Cancel->setAutoDefault(false);

  RegisterLangForm(LangOrder::New_Project, this);
  Set_Lang();
}

TFNew_Project::~TFNew_Project() { UnregisterLangForm(this); }

void TFNew_Project::Set_Lang() {
  setWindowTitle(LS(100));
  Title.L_SW_Desc->setText(LS(101));
  Title.L_SW_Desc->adjustSize();
  Label1->setText(LS(102));
  Label1->adjustSize();
  E_New_Proj->setToolTip(LS(108));
  Buttons.Btn_OK->setText(LS(103));
  Buttons.Btn_OK->SetHint(LS(109));
  Buttons.Btn_Cancel->setText(LS(104));
  Buttons.Btn_Cancel->SetHint(LS(110));
  NameControlsForAccessibility(this);
}

void TFNew_Project::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only a real showing empties the name; restoring a minimised window keeps what was typed.
  if (e->spontaneous()) return;
  E_New_Proj->clear();
  E_New_Proj->setFocus();
}

void TFNew_Project::Btn_OKClick() {
  const std::string name = FromQ(E_New_Proj->text());
  const CreateProjectResult r = CreateProject(G().Projects_Dir, name);
  // errorText is a text number, with 0 meaning success; on an error the dialog stays open with the
  // typed name kept so the user can correct it.
  if (r.errorText != 0) {
    ShowError(this, LS(r.errorText));
    return;
  }
  // The globals change only after creation succeeded, and the main window shows them once the
  // dialog has been accepted.
  G().Project_Name = name;
  G().Project_Dir = r.projectDir;
  Set_Files();
  accept();
}

}  // namespace swt::app
