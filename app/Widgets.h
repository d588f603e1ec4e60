#pragma once
// Building blocks shared by the windows: the look of a form, the flat image button, the title
// band with the software code, and the OK/Cancel band.

#include <QColor>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace swt::app {

inline const QColor kFormBackground(248, 247, 237);

// Font, background and fixed 96-dpi pixel geometry of every window.
void ApplyFormLook(QWidget* form);

// A fixed client size that the user cannot change.
void FixClientSize(QWidget* form, int width, int height);

// The flat button with an icon and a caption used for every button; its hint is the tooltip.
class TLbButton : public QPushButton {
  Q_OBJECT
 public:
  explicit TLbButton(QWidget* parent, const char* objectName, QStyle::StandardPixmap icon = QStyle::SP_CustomBase,
                     bool leftAligned = false);
  void SetHint(const QString& hint) { setToolTip(hint); }
};

// A grey label of the given pixel height, optionally bold.
QLabel* MakeGreyLabel(QWidget* parent, const char* objectName, int pixelHeight = 0, bool bold = false);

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
