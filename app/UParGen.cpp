/*
 * Implements the communication parameters dialog and its collapsible sections. TCategoryPanel is a
 * header button over a content widget whose children sit at fixed pixel positions; collapsing
 * hides the content and shrinks the panel to its header. TFParGen builds five sections inside a
 * scroll area, maps each ParGenValue to a control in controls_, and moves values between a ParGen
 * and the controls with ShowValues and ControlValues. Each non-spontaneous show reads the file and
 * clears the modified flag; OK checks the values, writes them through target_ and only then
 * accepts. An event filter on the children handles the dot key in address octets, wheel scrolling
 * and the download link.
 */
#include "UParGen.h"

#include <algorithm>
#include <cstdlib>

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QWheelEvent>

#include "UDownloadProgress.h"
#include "Seams.h"
#include "Shell.h"
#include "lang/TextFill.h"

namespace swt::app {

// ---------------------------------------------------------------------------------------------
// TCategoryPanel

TCategoryPanel::TCategoryPanel(QWidget* parent, const char* objectName) : QWidget(parent) {
  setObjectName(QString::fromLatin1(objectName));
  header_ = new QPushButton(this);
  header_->setObjectName(objectName + QStringLiteral("_Header"));
  header_->setFlat(true);
  header_->setAutoDefault(false);
  header_->setCursor(Qt::PointingHandCursor);
  // width() is not final yet; resizeEvent sets the real width once the scroll area's layout sizes
  // the panel.
  header_->setGeometry(0, 0, width(), kHeaderHeight);
  header_->setStyleSheet(QStringLiteral(
      "QPushButton { text-align: left; padding-left: 6px; font-weight: bold; color: #1E3C64;"
      " border: 1px solid #A0AFC3; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
      " stop:0 #F4F7FB, stop:1 #D5DEEA); }"
      "QPushButton:focus { border: 1px dotted #1E3C64; }"));
  content_ = new QWidget(this);
  content_->setObjectName(objectName + QStringLiteral("_Content"));
  // The header toggles the section; Apply then switches the arrow icon, the content's visibility
  // and the fixed height.
  connect(header_, &QPushButton::clicked, this, [this] { SetCollapsed(!collapsed_); });
  Apply();
}

void TCategoryPanel::SetFullHeight(int height) {
  fullHeight_ = height;
  Apply();
}

void TCategoryPanel::SetCollapsed(bool collapsed) {
  collapsed_ = collapsed;
  Apply();
}

// Example: with fullHeight_ 200, collapsing fixes the panel at 26 pixels and hides the content;
// expanding fixes it at 200, with the content spanning the 174 pixels below the header.
void TCategoryPanel::Apply() {
  header_->setIcon(QApplication::style()->standardIcon(collapsed_ ? QStyle::SP_ArrowRight : QStyle::SP_ArrowDown));
  header_->setIconSize(QSize(12, 12));
  content_->setVisible(!collapsed_);
  setFixedHeight(collapsed_ ? kHeaderHeight : fullHeight_);
  header_->setGeometry(0, 0, width(), kHeaderHeight);
  content_->setGeometry(0, kHeaderHeight, width(), fullHeight_ - kHeaderHeight);
}

void TCategoryPanel::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The width follows the scrolling container; header and content follow the panel.
  header_->setGeometry(0, 0, width(), kHeaderHeight);
  content_->setGeometry(0, kHeaderHeight, width(), fullHeight_ - kHeaderHeight);
}

// ---------------------------------------------------------------------------------------------
// TFParGen

namespace {

// Fixed pixel geometry: controls inside a section are placed at absolute coordinates within its
// content widget, with no layout.
constexpr int kClientWidth = 460;
constexpr int kClientHeight = 700;
constexpr int kLabelX = 12;
constexpr int kInputX = 200;
constexpr int kRowHeight = 21;
// Example: octets start at x, x+50, x+100 and x+150; each dot fills the 12 pixels right after its
// 38-pixel edit.
constexpr int kOctetWidth = 38;
constexpr int kOctetPitch = 50;  // octet edit plus its dot
constexpr int kBottomMargin = 12;

QLabel* MakeLabel(QWidget* parent, const char* name, int x, int y) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  // The 3-pixel offset sets the label text level with an edit or list placed at the same y.
  l->move(x, y + 3);
  return l;
}

QLineEdit* MakeEdit(QWidget* parent, const QString& name, int x, int y, int width) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setGeometry(x, y, width, kRowHeight);
  return e;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, int x, int y) {
  auto* c = new QCheckBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  c->move(x, y);
  return c;
}

QComboBox* MakeList(QWidget* parent, const char* name, int x, int y, int width) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  c->setEditable(false);
  // Two pixels taller than an edit row.
  c->setGeometry(x, y, width, kRowHeight + 2);
  return c;
}

// Four octet edits side by side with "." labels between them; names `base`1 .. `base`4.
std::array<QLineEdit*, 4> MakeOctets(QWidget* parent, const char* base, int x, int y) {
  std::array<QLineEdit*, 4> edits{};
  for (int i = 0; i < 4; ++i) {
    edits[static_cast<size_t>(i)] =
        MakeEdit(parent, QString::fromLatin1(base) + QString::number(i + 1), x + i * kOctetPitch, y, kOctetWidth);
    // Only three dots, between octets 1-2, 2-3 and 3-4.
    if (i < 3) {
      auto* dot = new QLabel(QStringLiteral("."), parent);
      dot->setObjectName(QString::fromLatin1(base) + QStringLiteral("_Dot") + QString::number(i + 1));
      dot->setAlignment(Qt::AlignCenter);
      dot->setGeometry(x + i * kOctetPitch + kOctetWidth, y, kOctetPitch - kOctetWidth, kRowHeight);
    }
  }
  return edits;
}

// Lower edge in parent coordinates; the RePosition_Object_ methods size each section from it.
int Bottom(const QWidget* w) { return w->y() + w->height(); }

// adjustSize fits the widget to its new text, since these widgets are placed with move and no
// layout sizes them.
void SetText(QLabel* l, const QString& text) {
  l->setText(text);
  l->adjustSize();
}

void SetText(QCheckBox* c, const QString& text) {
  c->setText(text);
  c->adjustSize();
}

}  // namespace

TFParGen::TFParGen(QWidget* parent) : QDialog(parent) { FormCreate(); }

TFParGen::~TFParGen() { UnregisterLangForm(this); }

void TFParGen::FormCreate() {
  setObjectName(QStringLiteral("TFParGen"));
  ApplyFormLook(this);
  // With CustomizeWindowHint only the listed hints apply, so the window has no minimize or
  // maximize button.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::CustomizeWindowHint);
  // Only the height can change.
  setFixedWidth(kClientWidth);
  setMinimumHeight(240);
  setMaximumHeight(QWIDGETSIZE_MAX);
  resize(kClientWidth, kClientHeight);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  Title = MakeTitlePanel(this);
  layout->addWidget(Title.P_Title);

  CPG_Sections = new QScrollArea(this);
  CPG_Sections->setObjectName(QStringLiteral("CPG_Sections"));
  // widgetResizable lets the stack follow the viewport width, which resizes each panel and,
  // through its resizeEvent, its header and content.
  CPG_Sections->setWidgetResizable(true);
  CPG_Sections->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  CPG_Sections->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  CPG_Sections->setFrameShape(QFrame::StyledPanel);
  auto* stack = new QWidget(CPG_Sections);
  stack->setObjectName(QStringLiteral("CPG_Sections_Stack"));
  auto* stackLayout = new QVBoxLayout(stack);
  stackLayout->setContentsMargins(0, 0, 0, 0);
  stackLayout->setSpacing(0);
  auto makeSection = [&](const char* name) {
    auto* p = new TCategoryPanel(stack, name);
    p->hide();  // the layout routine of this model shows the sections it uses
    stackLayout->addWidget(p);
    return p;
  };
  CP_Ethernet_Connection = makeSection("CP_Ethernet_Connection");
  CP_EtherCAT_Master = makeSection("CP_EtherCAT_Master");
  CP_DeviceNet_Master = makeSection("CP_DeviceNet_Master");
  CP_Ethernet = makeSection("CP_Ethernet");
  CP_PLC = makeSection("CP_PLC");
  // The stretch keeps the sections packed at the top when together they are shorter than the
  // viewport.
  stackLayout->addStretch(1);
  CPG_Sections->setWidget(stack);
  layout->addWidget(CPG_Sections, 1);

  Buttons = MakeButtonPanel(this);
  // Auto-default off so a focused button does not become the default one that Enter presses.
  Buttons.Btn_OK->setAutoDefault(false);
  Buttons.Btn_Cancel->setAutoDefault(false);
  layout->addWidget(Buttons.P_Button);

  // 1. Ethernet Connection
  QWidget* c = CP_Ethernet_Connection->Content();
  L_EthConn_Device_Name = MakeLabel(c, "L_EthConn_Device_Name", kLabelX, 12);
  E_EthConn_Device_Name = MakeEdit(c, QStringLiteral("E_EthConn_Device_Name"), kInputX, 12, 220);
  E_EthConn_Device_Name->setMaxLength(kDeviceNameMaxTyped);
  // A longer name from the file stays whole: the bound follows the text down as the user shortens
  // it, so typing never makes a name longer than it is, nor longer than 31 once it fits.
  connect(E_EthConn_Device_Name, &QLineEdit::textEdited, this, [this](const QString& text) {
    // Example: a 40-character name loaded from the file and edited down to 35 leaves the bound at
    // 35; once the text is shorter than kDeviceNameMaxTyped, the bound returns to that constant.
    E_EthConn_Device_Name->setMaxLength(std::max<int>(kDeviceNameMaxTyped, static_cast<int>(text.size())));
  });
  CB_EthConn_En_DHCP_Cable = MakeCheck(c, "CB_EthConn_En_DHCP_Cable", kLabelX, 42);
  CB_EthConn_En_DHCP_WiFi = MakeCheck(c, "CB_EthConn_En_DHCP_WiFi", kLabelX, 64);
  CB_EthConn_Enable_DNS = MakeCheck(c, "CB_EthConn_Enable_DNS", kLabelX, 86);
  L_EthConn_Pri_DNS = MakeLabel(c, "L_EthConn_Pri_DNS", kLabelX, 112);
  E_EthConn_Pri_DNS_IP = MakeOctets(c, "E_EthConn_Pri_DNS_IP", kInputX, 112);
  L_EthConn_Sec_DNS = MakeLabel(c, "L_EthConn_Sec_DNS", kLabelX, 140);
  E_EthConn_Sec_DNS_IP = MakeOctets(c, "E_EthConn_Sec_DNS_IP", kInputX, 140);

  // 2. EtherCAT Master
  c = CP_EtherCAT_Master->Content();
  CB_EtherCAT_Master_Clear_Data_On_Fault = MakeCheck(c, "CB_EtherCAT_Master_Clear_Data_On_Fault", kLabelX, 12);
  CB_EtherCAT_Master_Auto_Reset_On_Fails = MakeCheck(c, "CB_EtherCAT_Master_Auto_Reset_On_Fails", kLabelX, 34);

  // 3. DeviceNet Master
  c = CP_DeviceNet_Master->Content();
  L_DeviceNet_Master_IDDevice = MakeLabel(c, "L_DeviceNet_Master_IDDevice", kLabelX, 12);
  E_DeviceNet_Master_IDDevice = MakeEdit(c, QStringLiteral("E_DeviceNet_Master_IDDevice"), kInputX, 12, 60);
  L_DeviceNet_Master_Baudrate = MakeLabel(c, "L_DeviceNet_Master_Baudrate", kLabelX, 40);
  CB_DeviceNet_Master_Baudrate = MakeList(c, "CB_DeviceNet_Master_Baudrate", kInputX, 40, 100);
  // The row index of this list is what the file stores, see ControlValues.
  for (const char* item : kBaudrateItems) CB_DeviceNet_Master_Baudrate->addItem(QString::fromLatin1(item));

  // 4. Ethernet
  c = CP_Ethernet->Content();
  L_Ethernet_IP = MakeLabel(c, "L_Ethernet_IP", kLabelX, 12);
  E_Ethernet_IP = MakeOctets(c, "E_Ethernet_IP", kInputX, 12);
  L_Ethernet_SM = MakeLabel(c, "L_Ethernet_SM", kLabelX, 40);
  E_Ethernet_SM = MakeOctets(c, "E_Ethernet_SM", kInputX, 40);
  CB_Ethernet_En_GAT = MakeCheck(c, "CB_Ethernet_En_GAT", kLabelX, 70);
  E_Ethernet_GAT = MakeOctets(c, "E_Ethernet_GAT", kInputX, 68);
  // The port rows serve other models; this one never shows them.
  L_Ethernet_TCP_Port = MakeLabel(c, "L_Ethernet_TCP_Port", kLabelX, 96);
  E_Ethernet_TCP_Port = MakeEdit(c, QStringLiteral("E_Ethernet_TCP_Port"), kInputX, 96, 60);
  L_Ethernet_UDP_Port = MakeLabel(c, "L_Ethernet_UDP_Port", kLabelX, 124);
  E_Ethernet_UDP_Port = MakeEdit(c, QStringLiteral("E_Ethernet_UDP_Port"), kInputX, 124, 60);

  // 5. PLC
  c = CP_PLC->Content();
  CB_PLC_Enable = MakeCheck(c, "CB_PLC_Enable", kLabelX, 12);
  L_PLC_Diownload = MakeLabel(c, "L_PLC_Diownload", kLabelX, 34);
  // The link text is fixed here; Set_Lang does not translate it.
  L_PLC_Diownload->setText(QStringLiteral("Press Here to Download PLC Software"));
  L_PLC_Diownload->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
  L_PLC_Diownload->setCursor(Qt::PointingHandCursor);
  L_PLC_Diownload->adjustSize();
  L_PLC_Type = MakeLabel(c, "L_PLC_Type", kLabelX, 60);
  CB_PLC_Type = MakeList(c, "CB_PLC_Type", kInputX, 60, 140);
  // PLC_TYPE is stored as the item text, so the file does not depend on the order of kPlcTypes.
  for (const char* item : kPlcTypes) CB_PLC_Type->addItem(QString::fromLatin1(item));

  // Which control shows which value of the file.
  using V = ParGenValue;
  // controls_ is indexed by ParGenValue; a value left unbound stays nullptr and fails every
  // qobject_cast test in ShowValues and ControlValues.
  auto bind = [this](V v, QWidget* w) { controls_[static_cast<size_t>(v)] = w; };
  bind(V::Eth_Conn_Device_Name, E_EthConn_Device_Name);
  bind(V::Eth_Conn_DHCP_Cable, CB_EthConn_En_DHCP_Cable);
  bind(V::Eth_Conn_DHCP_WiFi, CB_EthConn_En_DHCP_WiFi);
  bind(V::Eth_Conn_Enable_DNS, CB_EthConn_Enable_DNS);
  // The four octets of each address are taken as consecutive enum values: Ethernet_IP1 + 2 binds
  // the third IP octet.
  for (int i = 0; i < 4; ++i) {
    const auto u = static_cast<size_t>(i);
    bind(static_cast<V>(static_cast<int>(V::Eth_Conn_Primary_DNS1) + i), E_EthConn_Pri_DNS_IP[u]);
    bind(static_cast<V>(static_cast<int>(V::Eth_Conn_Secondary_DNS1) + i), E_EthConn_Sec_DNS_IP[u]);
    bind(static_cast<V>(static_cast<int>(V::Ethernet_IP1) + i), E_Ethernet_IP[u]);
    bind(static_cast<V>(static_cast<int>(V::Ethernet_SM1) + i), E_Ethernet_SM[u]);
    bind(static_cast<V>(static_cast<int>(V::Ethernet_GAT1) + i), E_Ethernet_GAT[u]);
  }
  bind(V::ETHERCAT_MASTER_CLEAR_DATA_ON_FAULT, CB_EtherCAT_Master_Clear_Data_On_Fault);
  bind(V::ETHERCAT_MASTER_AUTO_RESET_ON_FAILS, CB_EtherCAT_Master_Auto_Reset_On_Fails);
  bind(V::DNETM_ID_DEV, E_DeviceNet_Master_IDDevice);
  // Lists are bound for change tracking and for focus on a failed check; ShowValues and
  // ControlValues set their values separately from edits and check boxes.
  bind(V::DNETM_BAUDRATE, CB_DeviceNet_Master_Baudrate);
  bind(V::Ethernet_EN_GAT, CB_Ethernet_En_GAT);
  bind(V::PLC_ENABLE, CB_PLC_Enable);
  bind(V::PLC_TYPE, CB_PLC_Type);

  // The dot key chains: primary DNS into secondary DNS; IP into mask into gateway.
  auto chain = [this](std::initializer_list<const std::array<QLineEdit*, 4>*> groups) {
    QLineEdit* previous = nullptr;
    for (const auto* g : groups)
      for (QLineEdit* e : *g) {
        if (previous) dotNext_[previous] = e;
        previous = e;
      }
    // The last octet maps to nullptr, so a dot typed there is still swallowed but moves nowhere.
    dotNext_[previous] = nullptr;
  };
  // Example: primary DNS octets 1→2→3→4 lead on to secondary DNS octet 1, and secondary octet 4
  // ends the chain.
  chain({&E_EthConn_Pri_DNS_IP, &E_EthConn_Sec_DNS_IP});
  chain({&E_Ethernet_IP, &E_Ethernet_SM, &E_Ethernet_GAT});

  for (QWidget* w : controls_) {
    // Edits and lists only mark the form modified; check boxes go through On_Click, which can also
    // re-run the layout.
    if (auto* e = qobject_cast<QLineEdit*>(w)) connect(e, &QLineEdit::textChanged, this, &TFParGen::On_Change);
    if (auto* l = qobject_cast<QComboBox*>(w))
      connect(l, &QComboBox::currentIndexChanged, this, &TFParGen::On_Change);
    if (auto* b = qobject_cast<QCheckBox*>(w)) connect(b, &QCheckBox::toggled, this, [this, b] { On_Click(b); });
  }
  connect(Buttons.Btn_OK, &QPushButton::clicked, this, &TFParGen::Btn_OKClick);
  connect(Buttons.Btn_Cancel, &QPushButton::clicked, this, &TFParGen::Btn_CancelClick);

  // Dot keys, the wheel rule and the link's click pass through the window first.
  installEventFilter(this);
  // Every child created above, the scroll viewport included, sends its keys, wheel events and
  // clicks to eventFilter before handling them.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

  // Order_TAB_Panels shows and captions the sections before Move_GroupBoxs sizes them.
  Order_TAB_Panels();
  Move_GroupBoxs();
  RegisterLangForm(LangOrder::ParGen, this);
  Set_Lang();
  ShowValues(ParGen());
  // ShowValues fires textChanged and toggled, which set modified_; clearing it afterwards makes a
  // fresh form count as unchanged.
  modified_ = false;
}

void TFParGen::Order_TAB_Panels() {
  // Each section is paired with the text number of its caption; array order gives the numbering 1
  // to 5 and the Tab order.
  const std::pair<TCategoryPanel*, int> sections[] = {{CP_Ethernet_Connection, 406},
                                                      {CP_EtherCAT_Master, 1344},
                                                      {CP_DeviceNet_Master, 620},
                                                      {CP_Ethernet, 425},
                                                      {CP_PLC, 1349}};
  int n = 1;
  for (const auto& [panel, text] : sections) {
    panel->show();
    panel->SetCaption(QString::number(n++) + QStringLiteral(". ") + LS(text));
  }
  // Tab goes through the sections top to bottom: each header, then its controls.
  QWidget* previous = nullptr;
  for (const auto& [panel, text] : sections) {
    QList<QWidget*> chain{panel->Header()};
    for (QWidget* w : panel->Content()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w->focusPolicy() & Qt::TabFocus) chain.push_back(w);
    for (QWidget* w : chain) {
      if (previous) setTabOrder(previous, w);
      previous = w;
    }
  }
  // The last control of the PLC section leads to OK, then Cancel.
  setTabOrder(previous, Buttons.Btn_OK);
  setTabOrder(Buttons.Btn_OK, Buttons.Btn_Cancel);
}

void TFParGen::Move_GroupBoxs() {
  RePosition_Object_Ethernet_Connection();
  RePosition_Object_EtherCAT_Master();
  RePosition_Object_DeviceNet_Master();
  RePosition_Object_Ethernet();
  RePosition_Object_PLC();
}

void TFParGen::RePosition_Object_Ethernet_Connection() {
  CB_EthConn_En_DHCP_WiFi->setEnabled(false);  // this model has no Wi-Fi
  // Example: the secondary DNS row starts at y 140 and is 21 pixels high, so the section is 161 +
  // 26 + 12 = 199 pixels tall.
  CP_Ethernet_Connection->SetFullHeight(Bottom(E_EthConn_Sec_DNS_IP[3]) + TCategoryPanel::kHeaderHeight +
                                        kBottomMargin);
}

void TFParGen::RePosition_Object_EtherCAT_Master() {
  CP_EtherCAT_Master->SetFullHeight(Bottom(CB_EtherCAT_Master_Auto_Reset_On_Fails) + TCategoryPanel::kHeaderHeight +
                                    kBottomMargin);
}

void TFParGen::RePosition_Object_DeviceNet_Master() {
  CP_DeviceNet_Master->SetFullHeight(Bottom(CB_DeviceNet_Master_Baudrate) + TCategoryPanel::kHeaderHeight +
                                     kBottomMargin);
}

void TFParGen::RePosition_Object_Ethernet() {
  for (QWidget* w : {static_cast<QWidget*>(L_Ethernet_TCP_Port), static_cast<QWidget*>(E_Ethernet_TCP_Port),
                     static_cast<QWidget*>(L_Ethernet_UDP_Port), static_cast<QWidget*>(E_Ethernet_UDP_Port)})
    w->hide();
  // An address from DHCP makes the typed ones meaningless; the gateway box does not switch its
  // own edits.
  const bool typed = !CB_EthConn_En_DHCP_Cable->isChecked();
  // Unchecking DHCP on cable enables the twelve address edits and the gateway box; checking it
  // disables them all.
  for (auto* group : {&E_Ethernet_IP, &E_Ethernet_SM, &E_Ethernet_GAT})
    for (QLineEdit* e : *group) e->setEnabled(typed);
  CB_Ethernet_En_GAT->setEnabled(typed);
  CP_Ethernet->SetFullHeight(Bottom(E_Ethernet_GAT[3]) + TCategoryPanel::kHeaderHeight + kBottomMargin);
}

void TFParGen::RePosition_Object_PLC() {
  CP_PLC->SetFullHeight(Bottom(CB_PLC_Type) + TCategoryPanel::kHeaderHeight + kBottomMargin);
}

// Section captions are set in Order_TAB_Panels, not here.
void TFParGen::Set_Lang() {
  setWindowTitle(LS(400));
  SetText(Title.L_SW_Desc, LS(401));
  Buttons.Btn_OK->setText(LS(402));
  Buttons.Btn_Cancel->setText(LS(403));
  Buttons.Btn_OK->SetHint(LS(404));
  Buttons.Btn_Cancel->SetHint(LS(405));

  SetText(L_EthConn_Device_Name, LS(407));
  L_EthConn_Device_Name->setToolTip(LS(408));
  E_EthConn_Device_Name->setToolTip(LS(408));
  SetText(CB_EthConn_En_DHCP_Cable, LS(409));
  CB_EthConn_En_DHCP_Cable->setToolTip(LS(410));
  SetText(CB_EthConn_En_DHCP_WiFi, LS(411));
  CB_EthConn_En_DHCP_WiFi->setToolTip(LS(412));
  SetText(CB_EthConn_Enable_DNS, LS(413));
  CB_EthConn_Enable_DNS->setToolTip(LS(414));
  SetText(L_EthConn_Pri_DNS, LS(415));
  SetText(L_EthConn_Sec_DNS, LS(420));

  SetText(CB_EtherCAT_Master_Clear_Data_On_Fault, LS(1345));
  CB_EtherCAT_Master_Clear_Data_On_Fault->setToolTip(LS(1346));
  SetText(CB_EtherCAT_Master_Auto_Reset_On_Fails, LS(1347));
  CB_EtherCAT_Master_Auto_Reset_On_Fails->setToolTip(LS(1348));

  SetText(L_DeviceNet_Master_IDDevice, LS(621));
  L_DeviceNet_Master_IDDevice->setToolTip(LS(622));
  E_DeviceNet_Master_IDDevice->setToolTip(LS(622));
  SetText(L_DeviceNet_Master_Baudrate, LS(623));
  L_DeviceNet_Master_Baudrate->setToolTip(LS(624));
  CB_DeviceNet_Master_Baudrate->setToolTip(LS(624));

  SetText(L_Ethernet_IP, LS(426));
  SetText(L_Ethernet_SM, LS(431));
  SetText(CB_Ethernet_En_GAT, LS(436));
  CB_Ethernet_En_GAT->setToolTip(LS(437));
  // The octet tooltips use consecutive text numbers: the third IP octet takes LS(429).
  for (int i = 0; i < 4; ++i) {
    const auto u = static_cast<size_t>(i);
    E_EthConn_Pri_DNS_IP[u]->setToolTip(LS(416 + i));
    E_EthConn_Sec_DNS_IP[u]->setToolTip(LS(421 + i));
    E_Ethernet_IP[u]->setToolTip(LS(427 + i));
    E_Ethernet_SM[u]->setToolTip(LS(432 + i));
    E_Ethernet_GAT[u]->setToolTip(LS(438 + i));
  }

  SetText(CB_PLC_Enable, LS(1350));
  CB_PLC_Enable->setToolTip(LS(1351));
  SetText(L_PLC_Type, LS(1352));
  L_PLC_Type->setToolTip(LS(1353));
  CB_PLC_Type->setToolTip(LS(1353));
  NameControlsForAccessibility(this);
}

void TFParGen::ShowValues(const ParGen& p) {
  // Loading takes the name as it stands: a bound on typing must not cut what the file holds.
  const QString name = ToQ(p[ParGenValue::Eth_Conn_Device_Name]);
  E_EthConn_Device_Name->setMaxLength(std::max<int>(kDeviceNameMaxTyped, static_cast<int>(name.size())));
  for (size_t i = 0; i < kParGenCount; ++i) {
    QWidget* w = controls_[i];
    // Edits take the stored string as is; a check box is checked only by the exact value "1", and
    // any other text unchecks it.
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(ToQ(p.values[i]));
    if (auto* b = qobject_cast<QCheckBox*>(w)) b->setChecked(p.values[i] == "1");
  }
  // This model has no Wi-Fi.
  CB_EthConn_En_DHCP_WiFi->setChecked(false);
  // The list index comes from BaudrateIndex, not from the raw stored text.
  CB_DeviceNet_Master_Baudrate->setCurrentIndex(p.BaudrateIndex());
  const int plc = CB_PLC_Type->findText(ToQ(p[ParGenValue::PLC_TYPE]), Qt::MatchExactly | Qt::MatchCaseSensitive);
  // A PLC type not found by an exact, case-sensitive match falls back to the first item.
  CB_PLC_Type->setCurrentIndex(plc >= 0 ? plc : 0);
}

ParGen TFParGen::ControlValues() const {
  ParGen p;
  for (size_t i = 0; i < kParGenCount; ++i) {
    QWidget* w = controls_[i];
    if (auto* e = qobject_cast<QLineEdit*>(w)) p.values[i] = FromQ(e->text());
    // Check boxes write "1" or "0", matching what ShowValues reads.
    if (auto* b = qobject_cast<QCheckBox*>(w)) p.values[i] = b->isChecked() ? "1" : "0";
  }
  const int baud = CB_DeviceNet_Master_Baudrate->currentIndex();
  // With no current row (index -1), kDefaultBaudrateIndex is written instead.
  p[ParGenValue::DNETM_BAUDRATE] = std::to_string(baud >= 0 ? baud : kDefaultBaudrateIndex);
  // The PLC type is saved as the shown text, not as its index.
  p[ParGenValue::PLC_TYPE] = FromQ(CB_PLC_Type->currentText());
  return p;
}

void TFParGen::FormShow() {
  const Loaded<ParGen> load = ReadParGen(G().ParGen_File);
  // target_ is built from the load result and is where OK later writes.
  target_ = SaveTarget(G().ParGen_File, load);
  ShowValues(load.value);
  modified_ = false;
  // Touchpad scrolling left over from an earlier showing is dropped.
  wheelRemainder_ = 0;
  // Re-run so the address edits follow the loaded DHCP setting.
  Move_GroupBoxs();
  // On a failed read the controls still show load.value, and the message adds the name that
  // target_.KeptName() gives.
  if (!load.ok()) {
    ShowError(this, ToQ(load.problems.front() + " " + FillNames(G().LangStrings[1354], {target_.KeptName()})));
  }
}

void TFParGen::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A spontaneous show, such as restoring from minimized, does not reload the file over the user's
  // edits.
  if (!e->spontaneous()) FormShow();
}

void TFParGen::ShowFailure(const CheckFailure& failure) {
  ShowError(this, ToQ(failure.message));
  // Take the user to the value to correct, when it can take the focus.
  const int field = failure.place.field;
  // A field out of range, or one with no bound control, leaves only the message and no focus
  // change.
  QWidget* w = field >= 0 && field < static_cast<int>(kParGenCount) ? Control(static_cast<ParGenValue>(field)) : nullptr;
  if (w && w->isEnabled() && w->isVisibleTo(this)) {
    w->setFocus(Qt::OtherFocusReason);
    CPG_Sections->ensureWidgetVisible(w);
  }
}

bool TFParGen::Controllo_Dati() {
  const auto failure = swt::Controllo_Dati(ControlValues(), G().LangStrings);
  if (!failure) return true;
  ShowFailure(*failure);
  return false;
}

void TFParGen::Btn_OKClick() {
  if (!Controllo_Dati()) return;
  // On a write failure the dialog stays open and keeps the values shown.
  if (const Status saved = target_.Write(ParGenXml(ControlValues())); !saved.ok()) {
    ShowError(this, ToQ(saved.message()) + QLatin1Char('\n') + LS(1355));
    return;
  }
  accept();
}

void TFParGen::Btn_CancelClick() {
  // Leaves without asking when nothing changed; otherwise only a Yes answer rejects.
  if (modified_ && ShowMessage(this, MsgIcon::Question, MsgButtons::YesNo, LS(1336)) != MsgAnswer::Yes) return;
  reject();
}

void TFParGen::keyPressEvent(QKeyEvent* e) {
  // Escape is the Cancel button (with its question); the close box leaves without one.
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    Btn_CancelClick();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TFParGen::On_Change() { modified_ = true; }

void TFParGen::On_Click(QObject* sender) {
  modified_ = true;
  // Only the two DHCP boxes re-run Move_GroupBoxs, which enables or disables the typed address
  // edits.
  if (sender == CB_EthConn_En_DHCP_Cable || sender == CB_EthConn_En_DHCP_WiFi) Move_GroupBoxs();
}

void TFParGen::KeyPress(QLineEdit* edit) {
  const auto it = dotNext_.find(edit);
  if (it == dotNext_.end()) return;
  QLineEdit* next = it->second;
  // A next octet that is disabled (under DHCP) or hidden, or the end of the chain, leaves the
  // focus where it is.
  if (next && next->isEnabled() && next->isVisibleTo(this)) {
    next->setFocus(Qt::TabFocusReason);  // selects the octet, ready to be typed over
    CPG_Sections->ensureWidgetVisible(next);
  }
}

void TFParGen::L_PLC_DiownloadClick() { PLC_Software_Download(this); }

bool TFParGen::FormMouseWheel(const QPoint& globalPos, int angleDelta) {
  QWidget* viewport = CPG_Sections->viewport();
  // Outside the viewport the event is not taken and reaches the widget normally.
  if (!viewport->rect().contains(viewport->mapFromGlobal(globalPos))) return false;
  // Whole wheel notches scroll; the small steps of a touchpad add up to one.
  wheelRemainder_ += angleDelta;
  // Example: touchpad deltas 40, 40, 40 give 0, 0 and then 1 notch with remainder 0; integer
  // division truncates toward zero, so remainders of either sign carry over.
  const int notches = wheelRemainder_ / QWheelEvent::DefaultDeltasPerStep;
  wheelRemainder_ -= notches * QWheelEvent::DefaultDeltasPerStep;
  const int lines = QApplication::wheelScrollLines();
  // A system setting of zero lines still takes the event, so the wheel does nothing here.
  if (lines < 1) return true;
  QScrollBar* bar = CPG_Sections->verticalScrollBar();
  for (int n = 0; n < std::abs(notches); ++n)
    for (int i = 0; i < lines; ++i)
      bar->triggerAction(notches < 0 ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
  return true;
}

bool TFParGen::eventFilter(QObject* watched, QEvent* e) {
  switch (e->type()) {
    case QEvent::KeyPress: {
      auto* edit = qobject_cast<QLineEdit*>(watched);
      // Only edits in a dot chain swallow the "." key; other keys and edits pass on.
      if (edit && dotNext_.count(edit) && static_cast<QKeyEvent*>(e)->text() == QStringLiteral(".")) {
        KeyPress(edit);
        return true;
      }
      break;
    }
    case QEvent::Wheel: {
      auto* w = static_cast<QWheelEvent*>(e);
      // Taking the event means a wheel over a list or edit inside the sections scrolls the
      // sections rather than changing that control.
      if (FormMouseWheel(w->globalPosition().toPoint(), w->angleDelta().y())) return true;
      break;
    }
    case QEvent::MouseButtonRelease:
      // A left-button release on the link label starts the download.
      if (watched == L_PLC_Diownload && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        L_PLC_DiownloadClick();
        return true;
      }
      break;
    default:
      break;
  }
  return QDialog::eventFilter(watched, e);
}

}  // namespace swt::app
