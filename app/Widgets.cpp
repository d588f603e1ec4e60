/*
 * Helpers shared by the windows. They set a form's look and fixed size, build buttons and
 * clickable labels, derive accessible names from captions, place a window beside another, cut long
 * label texts and draw the title and button bands. The clickable label emits clicked on a mouse
 * release inside it or, when it takes focus, on Space or Enter. The link label derives from it and
 * switches between a focusable link and plain text that cannot take focus.
 */
#include "Widgets.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QStyleOptionFocusRect>

#include "Shell.h"
#include "shell/Product.h"

namespace swt::app {

// setAutoFillBackground is needed, or the Window colour of the palette would not be painted.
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
  // Never a dialog's automatic default: Enter meant for a table or an edit would otherwise press
  // Delete Row or OK. A window that wants Enter to press a button says so itself.
  setAutoDefault(false);
  setCursor(Qt::PointingHandCursor);
  // SP_CustomBase serves as "no icon".
  if (icon != QStyle::SP_CustomBase) setIcon(QApplication::style()->standardIcon(icon));
  if (leftAligned) setStyleSheet(QStringLiteral("text-align: left; padding-left: 6px;"));
}

void NameControlsForAccessibility(QWidget* window) {
  // Every descendant widget of the window is visited, at any depth.
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->window() != window) continue;  // drop-down lists and other popups of their own
    QString name;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      // "&&" is a literal "&"; a single "&" only marks the shortcut letter.
      name = b->text();
      // "&&" is parked as character 1 while single "&" signs are removed, then restored; "Save &&
      // &Exit" becomes "Save & Exit".
      name.replace(QLatin1String("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QChar(1), QLatin1Char('&'));
    } else if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w) && !qobject_cast<QAbstractSpinBox*>(w) &&
               !(qobject_cast<QAbstractItemView*>(w) && !qobject_cast<QHeaderView*>(w))) {
      continue;
    }
    if (name.isEmpty()) name = w->toolTip();
    // A control with neither caption nor tooltip keeps the accessible name it already has.
    if (!name.isEmpty()) w->setAccessibleName(name);
  }
}

QPoint PlaceBeside(const QRect& available, const QRect& anchor, const QSize& size) {
  constexpr int kGap = 8;
  // The window first goes right of the anchor with an 8-pixel gap. With available x 0 to 1919 and
  // an anchor at 1200 to 1799, a 400-pixel window at 1808 would end at 2207. It therefore goes
  // left, at 1200 - 8 - 400 = 792.
  int x = anchor.right() + 1 + kGap;
  if (x + size.width() - 1 > available.right()) {
    x = anchor.left() - kGap - size.width();
    // If the left side does not fit either, the window ends at the right edge of the screen (1920
    // - 400 = 1520), but never starts left of the screen.
    if (x < available.left()) x = std::max(available.left(), available.right() + 1 - size.width());
  }
  // The window is moved up only as far as needed to end on the screen, and never above its top.
  int y = std::min(anchor.top(), available.bottom() + 1 - size.height());
  y = std::max(y, available.top());
  return {x, y};
}

void SetElidedText(QLabel* label, const QString& text, int maxWidth) {
  const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, maxWidth);
  label->setText(shown);
  // The tooltip is set only when the text was cut, and is cleared otherwise.
  label->setToolTip(shown == text ? QString() : text);
  label->setAccessibleName(text);
  label->adjustSize();
  // The label is capped at maxWidth, because adjustSize may still make it wider than the cut text.
  if (label->width() > maxWidth) label->resize(maxWidth, label->height());
}

void MakeGrey(QLabel* l, int pixelHeight, bool bold) {
  QFont f = l->font();
  // A pixelHeight of 0 or less keeps the font's size.
  if (pixelHeight > 0) f.setPixelSize(pixelHeight);
  f.setBold(bold);
  l->setFont(f);
  QPalette pal = l->palette();
  pal.setColor(QPalette::WindowText, QColor(128, 128, 128));
  l->setPalette(pal);
}

QLabel* MakeGreyLabel(QWidget* parent, const char* objectName, int pixelHeight, bool bold) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(objectName));
  MakeGrey(l, pixelHeight, bold);
  return l;
}

TClickLabel::TClickLabel(QWidget* parent, const char* objectName, bool keyboard) : QLabel(parent) {
  setObjectName(QString::fromLatin1(objectName));
  setCursor(Qt::PointingHandCursor);
  if (keyboard) setFocusPolicy(Qt::StrongFocus);
}

void TClickLabel::mouseReleaseEvent(QMouseEvent* e) {
  // A click counts only when the left button is released inside the label, so dragging off it
  // cancels.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
    emit clicked();
    return;
  }
  QLabel::mouseReleaseEvent(e);
}

void TClickLabel::keyPressEvent(QKeyEvent* e) {
  // The keypad modifier is allowed so that Enter on the number pad clicks too; with Ctrl, Alt or
  // Shift the key passes on.
  const bool plain = e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier;
  // The focus-policy check keeps labels without keyboard use from reacting to keys.
  if (focusPolicy() != Qt::NoFocus && plain &&
      (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
    emit clicked();
    return;
  }
  QLabel::keyPressEvent(e);
}

void TClickLabel::paintEvent(QPaintEvent* e) {
  QLabel::paintEvent(e);
  // The focus frame is drawn over QLabel's own painting, and only while the label has focus.
  if (!hasFocus()) return;
  QPainter p(this);
  QStyleOptionFocusRect option;
  option.initFrom(this);
  option.backgroundColor = palette().color(QPalette::Window);
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
}

TLinkLabel::TLinkLabel(QWidget* parent, const char* objectName) : TClickLabel(parent, objectName) {
  setTextInteractionFlags(Qt::NoTextInteraction);
  // QLabel neither selects nor opens the link itself; opening goes through the clicked signal and
  // Url().
  setOpenExternalLinks(false);
}

void TLinkLabel::ShowLink(const QString& text, const QString& url) {
  url_ = url;
  setTextFormat(Qt::RichText);
  // Both parts are escaped so that "&", "<" or quotes in them cannot break the markup.
  setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), text.toHtmlEscaped()));
  setAccessibleName(text);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  adjustSize();
}

void TLinkLabel::ShowPlain(const QString& text) {
  url_.clear();
  setTextFormat(Qt::PlainText);
  setText(text);
  setAccessibleName(text);
  unsetCursor();
  // The focus is passed on before the label stops taking it, so the keyboard focus is not left on
  // a control that no longer accepts it.
  if (hasFocus()) focusNextChild();
  setFocusPolicy(Qt::NoFocus);
  adjustSize();
}

QPixmap MakerLogo(int side) {
  // A rounded square in the maker's dark teal with a white "V" between two arcs.
  QPixmap pix(side, side);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  // The figure is drawn in 81-unit design coordinates and scaled to `side`.
  p.scale(side / 81.0, side / 81.0);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 92, 105));
  p.drawRoundedRect(QRectF(1, 1, 79, 79), 14, 14);
  QPen arc(QColor(120, 200, 205), 3.0);
  p.setPen(arc);
  p.setBrush(Qt::NoBrush);
  // The angles are in sixteenths of a degree: arcs from 30° to 150° and from 210° to 330°, over
  // and under the letter.
  p.drawArc(QRectF(10, 10, 61, 61), 30 * 16, 120 * 16);
  p.drawArc(QRectF(10, 10, 61, 61), 210 * 16, 120 * 16);
  QPainterPath v;
  v.moveTo(22, 24);
  v.lineTo(33, 24);
  v.lineTo(40.5, 46);
  v.lineTo(48, 24);
  v.lineTo(59, 24);
  v.lineTo(45, 58);
  v.lineTo(36, 58);
  v.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPath(v);
  return pix;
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
  // The description starts empty; its window sets the text, as Set_Lang does.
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
  // The stretch pushes OK and Cancel to the right edge of the band.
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
