#include "UBoot.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QShowEvent>

#include "Seams.h"
#include "Shell.h"
#include "shell/Product.h"
#include "update/BootParameters.h"
#include "update/IcmpEcho.h"

namespace swt::app {

namespace {

constexpr int kClientWidth = 449;
constexpr int kTitleHeight = 69;
constexpr int kAddressHeight = 49;
constexpr int kOptionsHeight = 72;
constexpr int kButtonHeight = 40;

constexpr int kTextLookingForDevice = 1638;
constexpr int kTextToolRunning = 1639;
constexpr int kTextToolNotStarted = 1640;
constexpr int kTextToolEnded = 1641;
constexpr int kTextToolStillRunning = 1642;
constexpr int kTextToolNotStartedStatus = 1643;

QFrame* MakePanel(QWidget* parent, const char* name, int top, int height) {
  auto* p = new QFrame(parent);
  p->setObjectName(QString::fromLatin1(name));
  p->setGeometry(0, top, kClientWidth, height);
  return p;
}

}  // namespace

// While the dialog waits, its controls refuse input and it says what it waits for, with a busy
// cursor; the windows go on painting through the wait's event pump. Input given meanwhile is
// dropped, never replayed (UserWait.h): a second download to a device is the worst thing this
// program can do by accident; the held input is swallowed before the controls come back.
class TFBoot::BusyScope {
 public:
  BusyScope(TFBoot& form, int statusText) : form_(form), drop_(*form.inputDrop_) {
    form_.busy_ = true;
    for (QWidget* w : {static_cast<QWidget*>(form_.P_IP_Address), static_cast<QWidget*>(form_.P_Options),
                       static_cast<QWidget*>(form_.P_Button)}) {
      w->setEnabled(false);
    }
    form_.ShowStatus(LS(statusText));
    form_.repaint();
  }
  ~BusyScope() {
    drop_.End();
    form_.L_Boot_Status->hide();
    for (QWidget* w : {static_cast<QWidget*>(form_.P_IP_Address), static_cast<QWidget*>(form_.P_Options),
                       static_cast<QWidget*>(form_.P_Button)}) {
      w->setEnabled(true);
    }
    form_.busy_ = false;
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  TFBoot& form_;
  InputDropScope drop_;
};

TFBoot::TFBoot(QWidget* parent) : QDialog(parent) {
  // FormCreate
  setObjectName(QStringLiteral("TFBoot"));
  ApplyFormLook(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  setModal(true);
  FixClientSize(this, kClientWidth, kTitleHeight + kAddressHeight + kOptionsHeight + kButtonHeight);

  Title = MakeTitlePanel(this, kTitleHeight);
  Title.P_Title->setGeometry(0, 0, kClientWidth, kTitleHeight);

  P_IP_Address = MakePanel(this, "P_IP_Address", kTitleHeight, kAddressHeight);
  L_IP_Address = new QLabel(P_IP_Address);
  L_IP_Address->setObjectName(QStringLiteral("L_IP_Address"));
  L_IP_Address->move(16, 4);
  const int fieldLeft[4] = {35, 91, 147, 203};
  for (int i = 0; i < 4; ++i) {
    E_IP[i] = new QLineEdit(QStringLiteral("0"), P_IP_Address);
    E_IP[i]->setObjectName(QStringLiteral("E_IP%1").arg(i + 1));
    E_IP[i]->setGeometry(fieldLeft[i], 23, 41, 21);
    E_IP[i]->installEventFilter(this);
    if (i < 3) {
      auto* dot = new QLabel(QStringLiteral("."), P_IP_Address);
      dot->setObjectName(QStringLiteral("L_Dot%1").arg(i + 1));
      dot->setAlignment(Qt::AlignCenter);
      dot->setGeometry(fieldLeft[i] + 41, 23, fieldLeft[i + 1] - fieldLeft[i] - 41, 21);
    }
  }

  P_Options = MakePanel(this, "P_Options", kTitleHeight + kAddressHeight, kOptionsHeight);
  L_Update_Option = new QLabel(P_Options);
  L_Update_Option->setObjectName(QStringLiteral("L_Update_Option"));
  L_Update_Option->move(16, 4);
  CB_Update_Options = new QComboBox(P_Options);
  CB_Update_Options->setObjectName(QStringLiteral("CB_Update_Options"));
  CB_Update_Options->setGeometry(35, 23, 382, 21);
  CB_Update_Option_Read_Back = new QCheckBox(P_Options);
  CB_Update_Option_Read_Back->setObjectName(QStringLiteral("CB_Update_Option_Read_Back"));
  CB_Update_Option_Read_Back->move(16, 50);

  // On the dialog itself, over the free part of the options panel, so that it stays readable
  // while the panels are disabled.
  L_Boot_Status = MakeGreyLabel(this, "L_Boot_Status", 0, true);
  L_Boot_Status->setGeometry(140, kTitleHeight + kAddressHeight + 50, kClientWidth - 140 - 8, 18);
  L_Boot_Status->hide();

  P_Button = MakePanel(this, "P_Button", kTitleHeight + kAddressHeight + kOptionsHeight, kButtonHeight);
  Btn_Cancel = new TLbButton(P_Button, "Btn_Cancel", QStyle::SP_DialogCancelButton);
  Btn_Cancel->setGeometry(16, 6, 110, 28);
  Btn_Update = new TLbButton(P_Button, "Btn_Update", QStyle::SP_BrowserReload);
  Btn_Update->setGeometry(132, 6, 228, 28);
  Btn_Update->setAutoDefault(false);
  Btn_Cancel->setAutoDefault(false);
  connect(Btn_Cancel, &QPushButton::clicked, this, &TFBoot::reject);
  connect(Btn_Update, &QPushButton::clicked, this, &TFBoot::Btn_UpdateClick);

  // Keyboard order: the address, the options, the buttons.
  QWidget* order[] = {E_IP[0], E_IP[1], E_IP[2], E_IP[3], CB_Update_Options, CB_Update_Option_Read_Back,
                      Btn_Cancel, Btn_Update};
  for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

  Ping = std::make_unique<IcmpEchoClient>();
  Programs = std::make_unique<ProcessStarter>();
  inputDrop_ = std::make_unique<InputDrop>(this);
  // Every event, input included: the input is swallowed while busy (BusyScope), not held back.
  Wait = UserInterfaceWait();

  RegisterLangForm(LangOrder::Boot, this);
  Set_Lang();
}

TFBoot::~TFBoot() { UnregisterLangForm(this); }

void TFBoot::Set_Lang() {
  setWindowTitle(LS(1602));
  Title.L_SW_Desc->setText(LS(1603));
  Title.L_SW_Desc->adjustSize();
  L_IP_Address->setText(LS(1606));
  L_IP_Address->adjustSize();
  for (int i = 0; i < 4; ++i) E_IP[i]->setToolTip(LS(1621 + i));
  L_Update_Option->setText(LS(1614));
  L_Update_Option->adjustSize();
  CB_Update_Options->clear();
  CB_Update_Options->addItems({LS(1615), LS(1616), LS(1617)});
  CB_Update_Options->setCurrentIndex(0);
  CB_Update_Options->setToolTip(LS(1632));
  CB_Update_Option_Read_Back->setText(LS(1618));
  CB_Update_Option_Read_Back->adjustSize();
  CB_Update_Option_Read_Back->setToolTip(LS(1633));
  Btn_Cancel->setText(LS(1619));
  Btn_Cancel->SetHint(LS(1634));
  Btn_Update->setText(LS(1620));
  Btn_Update->SetHint(LS(1635));
  NameControlsForAccessibility(this);
}

void TFBoot::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only a real showing refills the fields; restoring a minimised window keeps what was typed.
  if (e->spontaneous()) return;
  FormShow();
}

void TFBoot::FormShow() {
  const Globals& g = G();
  Set_Lang();
  Title.L_SW_Code->setText(ToQ(kSW_Code));
  Title.L_SW_Code->adjustSize();
  if (!g.Device_IP_Address.empty()) {
    const SplitIpResult ip = Split_IP(g.Device_IP_Address);
    if (ip.ok) {
      for (int i = 0; i < 4; ++i) E_IP[i]->setText(ToQ(ip.parts[static_cast<size_t>(i)]));
    }
  }
  CB_Update_Options->setCurrentIndex(g.Update_Option >= 0 && g.Update_Option <= 2 ? g.Update_Option : 0);
  CB_Update_Option_Read_Back->setChecked(g.Read_Back);
  L_Boot_Status->hide();
  E_IP[0]->setFocus(Qt::OtherFocusReason);
}

void TFBoot::ShowStatus(const QString& text) {
  L_Boot_Status->setText(text);
  L_Boot_Status->show();
  L_Boot_Status->raise();
}

int TFBoot::DroppedInput() const { return inputDrop_->dropped; }

std::string TFBoot::IP_Address_Text() const {
  return FromQ(E_IP[0]->text()) + "." + FromQ(E_IP[1]->text()) + "." + FromQ(E_IP[2]->text()) + "." +
         FromQ(E_IP[3]->text());
}

bool TFBoot::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    for (int i = 0; i < 4; ++i) {
      if (watched != E_IP[i]) continue;
      auto* key = static_cast<QKeyEvent*>(e);
      if (key->text() != QLatin1String(".")) break;
      // The dot separates the fields: it is never typed into one, it moves on to the next.
      if (i < 3) E_IP[i + 1]->setFocus(Qt::TabFocusReason);
      return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}

bool TFBoot::Send_Ping() {
  BusyScope busy(*this, kTextLookingForDevice);
  lastPing_ = swt::Send_Ping(*Ping, IP_Address_Text(), Wait);
  ping_res = lastPing_.ping_res;
  return lastPing_.ok;
}

Status TFBoot::Compile_XML_Parameter_New_Boot() {
  const Globals& g = G();
  BootParameters p;
  p.ipAddress = IP_Address_Text();
  p.option = UpdateOptionFromIndex(g.Update_Option);
  p.readBack = g.Read_Back;
  p.masterDir = g.Master_Dir;
  p.projectDir = g.Project_Dir;
  return WriteBootParameters(g.Exe_Dir, p);
}

void TFBoot::Btn_UpdateClick() {
  if (busy_) return;
  if (!Send_Ping()) {
    if (ping_res == 2) {
      ShowWarning(this, LS(1636));
    } else if (lastPing_.failure == EchoFailure::System) {
      // The address may be right: say why nothing could be sent.
      ShowError(this, LS(1637) + QStringLiteral("\n\n") + ToQ(lastPing_.message));
    } else {
      ShowError(this, LS(1637));
    }
    return;
  }

  Globals& g = G();
  g.Device_IP_Address = IP_Address_Text();
  g.Update_Option = CB_Update_Options->currentIndex();
  g.Read_Back = CB_Update_Option_Read_Back->isChecked();

  const Status written = Compile_XML_Parameter_New_Boot();
  if (!written.ok()) {
    // Started on an old parameter file, the tool would load what the user did not ask for.
    ShowError(this, ToQ(written.message()));
    return;
  }

  const std::filesystem::path tool = DownloadToolPath(g.Exe_Dir);
  ProgramWait waited;
  {
    BusyScope busy(*this, kTextToolRunning);
    waited = Start_Program(*Programs, tool, std::string(), false, g.Exe_Dir, Wait, Program_Wait_Limit);
  }
  // The user must tell a tool that never ran from a finished update; the parameter file stays
  // written, ready for a start by hand.
  switch (waited) {
    case ProgramWait::NotStarted: {
      ShowStatus(LS(kTextToolNotStartedStatus));
      QString text = LS(kTextToolNotStarted) + QStringLiteral("\n") + PathToQ(tool);
      const std::string why = Programs->LastStartError();
      if (!why.empty()) text += QStringLiteral("\n") + ToQ(why);
      ShowError(this, text);
      break;
    }
    case ProgramWait::Ended:
      ShowStatus(LS(kTextToolEnded));
      break;
    case ProgramWait::TimeUp:
      ShowStatus(LS(kTextToolStillRunning));
      break;
  }
}

void TFBoot::reject() {
  if (busy_) return;
  QDialog::reject();
}

void TFBoot::closeEvent(QCloseEvent* e) {
  if (busy_) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

}  // namespace swt::app
