/*
 * A modal options dialog with three tabs: a paged choice of language, connection ticks with a
 * version check, and table ticks. The constructor places every control at fixed pixel positions,
 * registers the dialog for language switches and fills the captions through Set_Lang. Each show
 * started by the program runs FormShow, which loads the model from the current settings and copies
 * its ticks into the boxes. Paging, language slots and toggled boxes all go through Model and then
 * redraw from it. checkResult_ is shared by the version check, FormShow and Set_Lang, so a shown
 * result is redrawn in a new language. OK writes the ticks back, stores the model into the
 * settings and accepts.
 */
#include "USoftOptions.h"

#include <QShowEvent>
#include <QTabBar>

#include "MakerSite.h"
#include "Seams.h"
#include "Shell.h"

namespace swt::app {

namespace {

// The tab widget fills what the title and button bands leave, 373 - 69 - 40 = 264 pixels of
// height.
constexpr int kClientWidth = 509;
constexpr int kClientHeight = 373;
constexpr int kTitleHeight = 69;
constexpr int kButtonHeight = 40;

// Slot i: the picture's place and the label's, in the language page.
struct SlotPlace {
  QPoint picture, label;
};
// Indexed by slot minus one: slots 1 to 3 form the left column, 4 to 6 the right, with rows 54
// pixels apart; each label stands 56 pixels right of its picture and 16 lower.
constexpr SlotPlace kSlotPlaces[LangPage::kSlots] = {
    {{24, 40}, {80, 56}},   {{26, 94}, {80, 110}},   {{24, 148}, {80, 164}},
    {{254, 40}, {310, 56}}, {{254, 94}, {310, 110}}, {{254, 148}, {310, 164}},
};
// Larger flag pictures are scaled down to this square in Update_Lang_Page; smaller ones keep their
// size and are centred.
constexpr int kFlagSide = 48;

// The tab starts with an empty caption; Set_Lang gives it one, so the caption follows the
// language.
QWidget* MakePage(QTabWidget* tabs, const char* name) {
  auto* page = new QWidget(tabs);
  page->setObjectName(QString::fromLatin1(name));
  tabs->addTab(page, QString());
  return page;
}

QCheckBox* MakeCheckBox(QWidget* page, const char* name, int x, int y) {
  auto* c = new QCheckBox(page);
  c->setObjectName(QString::fromLatin1(name));
  c->move(x, y);
  return c;
}

// The text is set and then the control is resized to fit it, because these controls are placed
// with move() and no layout; a longer translation would otherwise be cut.
void SetTextFitted(QAbstractButton* b, const QString& text) {
  b->setText(text);
  b->adjustSize();
}

void SetTextFitted(QLabel* l, const QString& text) {
  l->setText(text);
  l->adjustSize();
}

}  // namespace

TFSoftOptions::TFSoftOptions(QWidget* parent) : QDialog(parent) {
  // FormCreate
  setObjectName(QStringLiteral("TFSoftOptions"));
  ApplyFormLook(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  setModal(true);
  FixClientSize(this, kClientWidth, kClientHeight);

  Title = MakeTitlePanel(this, kTitleHeight);
  Title.P_Title->setGeometry(0, 0, kClientWidth, kTitleHeight);

  PC_Options = new QTabWidget(this);
  PC_Options->setObjectName(QStringLiteral("PC_Options"));
  PC_Options->setGeometry(0, kTitleHeight, kClientWidth, kClientHeight - kTitleHeight - kButtonHeight);
  TS_Language = MakePage(PC_Options, "TS_Language");
  TS_Con_Options = MakePage(PC_Options, "TS_Con_Options");
  TS_Soft_Settings = MakePage(PC_Options, "TS_Soft_Settings");
  PC_Options->setTabVisible(PC_Options->indexOf(TS_Con_Options), true);

  L_Sel_Lang = new QLabel(TS_Language);
  L_Sel_Lang->setObjectName(QStringLiteral("L_Sel_Lang"));
  L_Sel_Lang->move(12, 11);
  for (int i = 0; i < LangPage::kSlots; ++i) {
    // The object names count from 1 (I_L1, L_L1), as does the slot passed to LangClick.
    const QByteArray picture = "I_L" + QByteArray::number(i + 1);
    const QByteArray label = "L_L" + QByteArray::number(i + 1);
    I_L[i] = new TClickLabel(TS_Language, picture.constData());
    I_L[i]->setGeometry(QRect(kSlotPlaces[i].picture, QSize(kFlagSide, kFlagSide)));
    I_L[i]->setAlignment(Qt::AlignCenter);
    // The label takes the keyboard focus for its slot; the picture is the mouse's only.
    L_L[i] = new TClickLabel(TS_Language, label.constData(), true);
    L_L[i]->move(kSlotPlaces[i].label);
    // The picture and the label of a slot both call LangClick with the same number; for example, i
    // = 3 gives slot 4, the top of the right column.
    connect(I_L[i], &TClickLabel::clicked, this, [this, i] { LangClick(i + 1); });
    connect(L_L[i], &TClickLabel::clicked, this, [this, i] { LangClick(i + 1); });
  }
  L_Page_Lang = new QLabel(TS_Language);
  L_Page_Lang->setObjectName(QStringLiteral("L_Page_Lang"));
  L_Page_Lang->move(220, 212);
  Btn_Prev = new TLbButton(TS_Language, "Btn_Prev", QStyle::SP_ArrowBack);
  Btn_Prev->setGeometry(12, 204, 110, 28);
  Btn_Next = new TLbButton(TS_Language, "Btn_Next", QStyle::SP_ArrowForward);
  Btn_Next->setGeometry(379, 205, 110, 28);
  // Both paging buttons share one handler, which tells them apart by the pointer it receives.
  connect(Btn_Prev, &QPushButton::clicked, this, [this] { Btn_NextClick(Btn_Prev); });
  connect(Btn_Next, &QPushButton::clicked, this, [this] { Btn_NextClick(Btn_Next); });

  CB_En_Con = MakeCheckBox(TS_Con_Options, "CB_En_Con", 12, 16);
  CB_Update = MakeCheckBox(TS_Con_Options, "CB_Update", 36, 47);
  Btn_Check_Update = new TLbButton(TS_Con_Options, "Btn_Check_Update", QStyle::SP_BrowserReload);
  Btn_Check_Update->setGeometry(36, 78, 204, 28);
  connect(Btn_Check_Update, &QPushButton::clicked, this, &TFSoftOptions::Btn_Check_UpdateClick);
  LL_Check_Update = new TLinkLabel(TS_Con_Options, "LL_Check_Update");
  LL_Check_Update->move(40, 120);
  // The label stays hidden until a check has a result; ShowCheckResult shows it.
  LL_Check_Update->hide();
  // The address is read when the label is clicked, so it is empty while a plain result is shown,
  // and the click then opens nothing.
  connect(LL_Check_Update, &TClickLabel::clicked, this,
          [this] { LL_Check_UpdateLinkClick(LL_Check_Update->Url()); });

  CB_Soft_Set_Jump_Table = MakeCheckBox(TS_Soft_Settings, "CB_Soft_Set_Jump_Table", 12, 16);
  CB_DoubleClick_Auto_Size = MakeCheckBox(TS_Soft_Settings, "CB_DoubleClick_Auto_Size", 12, 39);
  // Every box calls the same slot, which rereads all four, so the order of the toggles does not
  // matter.
  for (QCheckBox* c : {CB_En_Con, CB_Update, CB_Soft_Set_Jump_Table, CB_DoubleClick_Auto_Size})
    connect(c, &QCheckBox::toggled, this, &TFSoftOptions::Update_CheckBox);

  P_Button = new QFrame(this);
  P_Button->setObjectName(QStringLiteral("P_Button"));
  P_Button->setGeometry(0, kClientHeight - kButtonHeight, kClientWidth, kButtonHeight);
  Btn_OK = new TLbButton(P_Button, "Btn_OK", QStyle::SP_DialogOkButton);
  Btn_OK->setGeometry(16, 6, 110, 28);
  Btn_Cancel = new TLbButton(P_Button, "Btn_Cancel", QStyle::SP_DialogCancelButton);
  Btn_Cancel->setGeometry(134, 6, 110, 28);
  connect(Btn_OK, &QPushButton::clicked, this, &TFSoftOptions::Btn_OKClick);
  // Cancel only rejects; the ticks kept in Model reach the settings through OK alone.
  connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Enter on a check box or a slot must not press a button it does not see: no button is the
  // dialog's default. Space presses the focused button; Escape cancels.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

  // Set_Lang runs last, because it writes to every control built above.
  RegisterLangForm(LangOrder::SoftOptions, this);
  Set_Lang();
}

TFSoftOptions::~TFSoftOptions() { UnregisterLangForm(this); }

void TFSoftOptions::Set_Lang() {
  setWindowTitle(LS(300));
  SetTextFitted(Title.L_SW_Desc, LS(301));
  PC_Options->setTabText(PC_Options->indexOf(TS_Language), LS(302));
  PC_Options->setTabText(PC_Options->indexOf(TS_Con_Options), LS(303));
  PC_Options->setTabText(PC_Options->indexOf(TS_Soft_Settings), LS(319));
  Btn_Prev->setText(LS(307));
  Btn_Next->setText(LS(308));
  SetTextFitted(CB_En_Con, LS(309));
  SetTextFitted(CB_Update, LS(310));
  Btn_Check_Update->setText(LS(311));
  Btn_OK->setText(LS(312));
  Btn_Cancel->setText(LS(313));
  SetTextFitted(CB_Soft_Set_Jump_Table, LS(320));
  SetTextFitted(CB_DoubleClick_Auto_Size, LS(321));
  // The selected language, the page line and a shown check result follow the language too.
  Update_Lang_Page();
  ShowCheckResult();
  // This runs after all captions are set, so the accessible names take the new texts.
  NameControlsForAccessibility(this);
}

void TFSoftOptions::showEvent(QShowEvent* e) {
  // A window manager shows a dialog again after it was minimised or its desktop was switched
  // away; that must not undo what the user has chosen so far.
  if (!e->spontaneous()) FormShow();
  QDialog::showEvent(e);
}

void TFSoftOptions::FormShow() {
  Model.FormShow(CurrentSettings(), G().Language_Dir);
  Update_Lang_Page();
  // Each time the dialog opens, the result of an earlier check is dropped.
  checkResult_ = CheckResult::None;
  ShowCheckResult();
  PC_Options->setCurrentWidget(TS_Language);
  // A copy: every tick set below reads all four boxes back into the model.
  const OptionTicks t = Model.ticks;
  CB_En_Con->setChecked(t.En_Con);
  CB_Update->setChecked(t.Update);
  CB_Soft_Set_Jump_Table->setChecked(t.Soft_Set_Jump_Table);
  CB_DoubleClick_Auto_Size->setChecked(t.DoubleClick_Auto_Size);
  // setChecked emits toggled only on a change, so when the boxes keep their state, only this call
  // recomputes which dependent controls are enabled.
  Update_CheckBox();
  PC_Options->tabBar()->setFocus(Qt::OtherFocusReason);
}

void TFSoftOptions::Update_Lang_Page() {
  const LangPage p = Model.Page();
  SetTextFitted(L_Sel_Lang, ToQ(Selected_Language_Text(G().LangStrings, Model.Language_In_Use())));
  SetTextFitted(L_Page_Lang, ToQ(Lang_Page_Text(G().LangStrings, p.page, p.pages)));
  Btn_Prev->setVisible(p.prevVisible);
  Btn_Next->setVisible(p.nextVisible);
  for (size_t i = 0; i < LangPage::kSlots; ++i) {
    // Slots past the names on this page are hidden; a page with two names shows slots 1 and 2 and
    // hides slots 3 to 6.
    if (i >= p.names.size()) {
      I_L[i]->hide();
      L_L[i]->hide();
      continue;
    }
    const QString name = ToQ(p.names[i]);
    SetTextFitted(L_L[i], name);
    L_L[i]->show();
    QPixmap flag;
    // An empty path means the language has no picture.
    const std::filesystem::path file = Flag_Picture(G().Language_Dir, p.names[i]);
    // A picture that cannot be read shows nothing, like a missing one.
    if (!file.empty() && flag.load(PathToQ(file))) {
      // The picture is scaled down keeping its proportions; for example, 96 x 64 becomes 48 x 32.
      if (flag.width() > kFlagSide || flag.height() > kFlagSide)
        flag = flag.scaled(kFlagSide, kFlagSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      I_L[i]->setPixmap(flag);
      // The picture has no text, so the language name is its accessible name.
      I_L[i]->setAccessibleName(name);
      I_L[i]->show();
    } else {
      I_L[i]->clear();
      I_L[i]->hide();
    }
  }
}

void TFSoftOptions::Btn_NextClick(QObject* sender) {
  // A sender that is neither button only redraws the page.
  if (sender == Btn_Next) Model.Next();
  if (sender == Btn_Prev) Model.Prev();
  Update_Lang_Page();
  // A button hidden under the keyboard's focus hands it to the other one.
  auto* pressed = static_cast<QWidget*>(sender);
  QWidget* other = sender == Btn_Next ? static_cast<QWidget*>(Btn_Prev) : static_cast<QWidget*>(Btn_Next);
  // For example, Next on the page before the last hides Next, and the focus moves to Prev.
  if (!pressed->isVisible() && other->isVisible()) other->setFocus(Qt::OtherFocusReason);
}

void TFSoftOptions::LangClick(int slot) {
  const std::string name = Model.Slot_Language(slot);
  // An empty name means the slot holds no language, so the click does nothing.
  if (name.empty()) return;
  const QString question = ToQ(Change_Language_Question(G().LangStrings, Model.Language_In_Use(), name));
  if (ShowMessage(this, MsgIcon::Question, MsgButtons::YesNo, question) != MsgAnswer::Yes) return;
  Model.Choose_Language(name);
  // The language is switched right away, not at OK.
  Switch_Language(name);
  Update_Lang_Page();
}

void TFSoftOptions::Update_CheckBox() {
  OptionTicks& t = Model.ticks;
  t.En_Con = CB_En_Con->isChecked();
  t.Update = CB_Update->isChecked();
  t.Soft_Set_Jump_Table = CB_Soft_Set_Jump_Table->isChecked();
  t.DoubleClick_Auto_Size = CB_DoubleClick_Auto_Size->isChecked();
  // The model's rule decides, from all four ticks, whether CB_Update and the check button can be
  // used.
  const ConnectionControls c = swt::Update_CheckBox(t);
  CB_Update->setEnabled(c.Update_Enabled);
  Btn_Check_Update->setEnabled(c.Check_Update_Enabled);
}

void TFSoftOptions::Btn_Check_UpdateClick() {
  // The button stays enabled while it asks, so that it keeps the keyboard's focus (a disabled one
  // would hand it to OK, where the next Space would close the dialog); clicks made meanwhile are
  // swallowed.
  if (VersionCheckRunning()) return;
  // The result is kept rather than only shown, so that Set_Lang can redraw it in another language.
  checkResult_ = Check_Version(this) ? CheckResult::Newer : CheckResult::NoUpdate;
  ShowCheckResult();
}

void TFSoftOptions::ShowCheckResult() {
  switch (checkResult_) {
    case CheckResult::None:
      LL_Check_Update->hide();
      // None returns before the final show(), leaving the label hidden.
      return;
    case CheckResult::Newer:
      LL_Check_Update->ShowLink(LS(314), DownloadPageUrl());
      break;
    case CheckResult::NoUpdate:
      LL_Check_Update->ShowPlain(LS(315));
      break;
  }
  LL_Check_Update->show();
}

void TFSoftOptions::LL_Check_UpdateLinkClick(const QString& link) {
  if (!link.isEmpty()) services().urls->OpenUrl(link);
}

void TFSoftOptions::Btn_OKClick() {
  Update_CheckBox();  // the ticks as shown
  // The dialog's choices are written into a copy of the current settings, which is handed over
  // before the dialog closes as accepted.
  Settings s = CurrentSettings();
  Model.Store(s);
  TakeSettings(s);
  accept();
}

}  // namespace swt::app
