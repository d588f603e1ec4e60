/*
 * Builds and runs a dialog that lists the configuration folders under the projects directory and
 * lets the user pick one. The constructor lays out the title panel, a list and an OK/Cancel row,
 * and keeps Name_Conf in step with the list selection through two list signals. Each
 * non-spontaneous show calls FormShow, which refills SL and the list and preselects the active
 * configuration, so a caller reads Name_Conf after accept().
 */
#include "UOpenConf.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include "Shell.h"
#include "project/Project.h"
#include "util/Files.h"
#include "util/Text.h"

namespace swt::app {

TFOpenConf::TFOpenConf(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFOpenConf"));
  ApplyFormLook(this);
  resize(377, 351);

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  Title = MakeTitlePanel(this);
  lay->addWidget(Title.P_Title);

  auto* body = new QWidget(this);
  auto* bodyLay = new QVBoxLayout(body);
  bodyLay->setContentsMargins(16, 4, 16, 4);
  Label1 = new QLabel(body);
  Label1->setObjectName(QStringLiteral("Label1"));
  ListBox1 = new QListWidget(body);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  bodyLay->addWidget(Label1);
  bodyLay->addWidget(ListBox1, 1);
  lay->addWidget(body, 1);

  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("P_Button"));
  panel->setFixedHeight(40);
  auto* pl = new QHBoxLayout(panel);
  pl->setContentsMargins(16, 6, 16, 6);
  pl->addStretch(1);
  Btn_OK = new TLbButton(panel, "Btn_OK", QStyle::SP_DialogOkButton);
  Btn_Cancel = new TLbButton(panel, "Btn_Cancel", QStyle::SP_DialogCancelButton);
  Btn_OK->setMinimumWidth(110);
  Btn_Cancel->setMinimumWidth(110);
  pl->addWidget(Btn_OK);
  pl->addWidget(Btn_Cancel);
  lay->addWidget(panel);

  // A plain list and two buttons: Enter opens the selected configuration, as in any open dialog.
  Btn_OK->setAutoDefault(true);
  Btn_Cancel->setAutoDefault(true);
  connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
  connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  // A click on the row that is already current emits no currentItemChanged, so itemClicked also
  // sets Name_Conf.
  connect(ListBox1, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { Name_Conf = FromQ(item->text()); });
  // item can be null here; Name_Conf then keeps its previous value.
  connect(ListBox1, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item, QListWidgetItem*) {
    if (item) Name_Conf = FromQ(item->text());
  });

  RegisterLangForm(LangOrder::OpenConf, this);
  Set_Lang();
}

TFOpenConf::~TFOpenConf() { UnregisterLangForm(this); }

void TFOpenConf::Set_Lang() {
  setWindowTitle(LS(200));
  Title.L_SW_Desc->setText(LS(201));
  Title.L_SW_Desc->adjustSize();
  Label1->setText(LS(202));
  ListBox1->setToolTip(LS(205));
  Btn_OK->setText(LS(203));
  Btn_OK->SetHint(LS(206));
  Btn_Cancel->setText(LS(204));
  Btn_Cancel->SetHint(LS(207));
  NameControlsForAccessibility(this);
}

void TFOpenConf::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only a real showing lists the folders again; restoring a minimised window keeps the choice.
  if (e->spontaneous()) return;
  FormShow();
}

void TFOpenConf::FormShow() {
  SL = ListProjects(G().Projects_Dir);
  // Signals are blocked while the list is rebuilt so clearing and refilling do not rewrite
  // Name_Conf; it is set explicitly below.
  ListBox1->blockSignals(true);
  ListBox1->clear();
  for (const auto& name : SL) ListBox1->addItem(ToQ(name));
  ListBox1->blockSignals(false);

  std::string active;
  if (G().ProjectActive()) active = PathText(G().Project_Dir.filename());
  Name_Conf.clear();
  // The folder of exactly the active name first: on a file system that tells letter case apart,
  // "plant a" and "PLANT A" can both be listed.
  int found = -1;
  for (size_t i = 0; i < SL.size() && found < 0; ++i)
    if (SL[i] == active) found = static_cast<int>(i);
  // The second pass ignores letter case: SL {"plant a"} with active "Plant A" selects row 0, while
  // SL {"plant a", "Plant A"} was already settled on row 1 by the exact pass.
  for (size_t i = 0; i < SL.size() && found < 0; ++i)
    if (IEquals(SL[i], active)) found = static_cast<int>(i);
  // No match falls back to the first folder; an empty list leaves nothing selected and Name_Conf
  // empty.
  if (found < 0 && !SL.empty()) found = 0;
  if (found >= 0) {
    ListBox1->setCurrentRow(found);
    Name_Conf = SL[static_cast<size_t>(found)];
  }
}

}  // namespace swt::app
