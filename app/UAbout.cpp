/*
 * Builds the modal, fixed-size About dialog: labels at fixed positions, a logo, a link label and
 * one OK button. The product texts (description, software code, version, document code) are not
 * set in the constructor but in FormShow on every show the program asks for. Clicking the
 * web-address label or the logo opens the maker's home page.
 */
#include "UAbout.h"

#include <QShowEvent>

#include "MakerSite.h"
#include "Shell.h"
#include "shell/Product.h"

namespace swt::app {

namespace {
// Creates a named label at (x, y) sized to its text. A label made empty here is only as wide as
// nothing, so it must be sized again once it gets its text.
QLabel* MakeLabel(QWidget* parent, const char* name, int x, int y, const QString& text = QString()) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  l->move(x, y);
  l->adjustSize();
  return l;
}
}  // namespace

TFAbout::TFAbout(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFAbout"));
  ApplyFormLook(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  setModal(true);
  setWindowTitle(QStringLiteral("About..."));
  FixClientSize(this, 425, 148);

  Image2 = new TClickLabel(this, "Image2");
  Image2->setGeometry(32, 24, 81, 81);
  Image2->setPixmap(MakerLogo(81));
  Image2->setAccessibleName(ToQ(kMakerName));
  Label1 = MakeLabel(this, "Label1", 128, 24, QStringLiteral("Software Fabbro "));
  Label2 = MakeLabel(this, "Label2", 128, 39);
  Label6 = MakeLabel(this, "Label6", 128, 62, QStringLiteral("Software Code : "));
  Label9 = MakeLabel(this, "Label9", 240, 62);
  Label3 = MakeLabel(this, "Label3", 128, 77, QStringLiteral("Version :"));
  Label10 = MakeLabel(this, "Label10", 240, 77);
  Label8 = MakeLabel(this, "Label8", 128, 93, QStringLiteral("Document Code :"));
  Label12 = MakeLabel(this, "Label12", 240, 93);
  Label4 = new TClickLabel(this, "Label4", true);
  MakeGrey(Label4, 0, true);
  Label4->setText(ToQ(kMakerWebAddress));
  Label4->move(316, 131);
  Label4->adjustSize();
  LbButton1 = new TLbButton(this, "LbButton1");
  LbButton1->setGeometry(32, 115, 81, 22);
  LbButton1->setText(QStringLiteral("OK"));
  // The only button: Enter closes the dialog as Escape does.
  LbButton1->setDefault(true);

  connect(LbButton1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Label4, &TClickLabel::clicked, this, &TFAbout::Label4Click);
  connect(Image2, &TClickLabel::clicked, this, &TFAbout::Label4Click);
  setTabOrder(LbButton1, Label4);
  NameControlsForAccessibility(this);
}

void TFAbout::showEvent(QShowEvent* e) {
  // Spontaneous show events come from the window system, such as restoring a minimised window, so
  // the texts are filled only when the program shows the dialog.
  if (!e->spontaneous()) FormShow();
  QDialog::showEvent(e);
}

void TFAbout::FormShow() {
  // adjustSize after each setText widens the label made empty in the constructor to fit its new
  // text.
  for (auto [label, text] : {std::pair{Label2, kSW_Desc}, std::pair{Label9, kSW_Code}, std::pair{Label10, kSW_Version},
                             std::pair{Label12, kDocumentCode}}) {
    label->setText(ToQ(text));
    label->adjustSize();
  }
  LbButton1->setFocus(Qt::OtherFocusReason);
}

// The logo's clicks are routed here too, so both open the same page.
void TFAbout::Label4Click() { OpenMakerHomePage(); }

}  // namespace swt::app
