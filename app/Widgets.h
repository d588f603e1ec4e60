#pragma once
// Building blocks shared by the windows: the look of a form, the flat image button, the title
// band with the software code, and the OK/Cancel band.

#include <QColor>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QPushButton>
#include <QStyle>

namespace swt::app {

inline const QColor kFormBackground(248, 247, 237);

// Font, background and fixed 96-dpi pixel geometry of every window.
void ApplyFormLook(QWidget* form);

// A fixed client size that the user cannot change.
void FixClientSize(QWidget* form, int width, int height);

// The flat button with an icon and a caption used for every button; its hint is the tooltip. It is
// no automatic default button of its dialog (see the constructor).
class TLbButton : public QPushButton {
  Q_OBJECT
 public:
  explicit TLbButton(QWidget* parent, const char* objectName, QStyle::StandardPixmap icon = QStyle::SP_CustomBase,
                     bool leftAligned = false);
  void SetHint(const QString& hint) { setToolTip(hint); }
};

// Gives every control of `window` its caption as accessible name, or its hint where it has no
// caption (icon-only buttons, edits, lists), so that a screen reader names it; objectName stays the
// control's own name. Run at the end of every Set_Lang, so the names follow the language. A table
// without hint keeps the name its window gave it.
void NameControlsForAccessibility(QWidget* window);

// Shows `text` in `label`, cut with "..." where it would pass `maxWidth` pixels; the whole text is
// then the tooltip and the accessible name.
void SetElidedText(QLabel* label, const QString& text, int maxWidth);

// Where a window of frame size `size` stands beside `anchor` (a frame on the screen) inside the
// screen's `available` area: to its right, else to its left, else as far right as the screen allows
// (over the anchor); its top at the anchor's, moved up as far as needed to end on the screen.
QPoint PlaceBeside(const QRect& available, const QRect& anchor, const QSize& size);

// A grey label of the given pixel height, optionally bold.
QLabel* MakeGreyLabel(QWidget* parent, const char* objectName, int pixelHeight = 0, bool bold = false);
void MakeGrey(QLabel* label, int pixelHeight = 0, bool bold = false);

// A label or picture that acts when clicked, with a hand cursor. With `keyboard` it also takes the
// focus by Tab, shows it, and Space or Enter click it.
class TClickLabel : public QLabel {
  Q_OBJECT
 public:
  TClickLabel(QWidget* parent, const char* objectName, bool keyboard = false);

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
};

// A link label: its text as a link to an address, or plain text. The link takes the focus by Tab
// and opens with Space or Enter as with a click (QLabel's own keyboard links must first be
// selected inside the label, which Shift+Tab does not do); plain text takes neither.
class TLinkLabel : public TClickLabel {
  Q_OBJECT
 public:
  TLinkLabel(QWidget* parent, const char* objectName);
  // Shows `text` as the markup <a href="url">text</a>.
  void ShowLink(const QString& text, const QString& url);
  void ShowPlain(const QString& text);
  // The address of the link shown; empty while the text is plain.
  const QString& Url() const { return url_; }

 private:
  QString url_;
};

// The maker's logo, drawn at `side` x `side` pixels.
QPixmap MakerLogo(int side);

// Title band `P_Title` with `L_SW_Code` (the software code, large and grey) and `L_SW_Desc`.
struct TitlePanel {
  QFrame* P_Title = nullptr;
  QLabel* L_SW_Code = nullptr;
  QLabel* L_SW_Desc = nullptr;
};
TitlePanel MakeTitlePanel(QWidget* form, int height = 69);

// Bottom band `P_Button` with `Btn_OK` and `Btn_Cancel`.
struct ButtonPanel {
  QFrame* P_Button = nullptr;
  TLbButton* Btn_OK = nullptr;
  TLbButton* Btn_Cancel = nullptr;
};
ButtonPanel MakeButtonPanel(QWidget* form, int height = 40);

}  // namespace swt::app
