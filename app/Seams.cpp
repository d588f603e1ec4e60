/*
 * Supplies the Qt implementations of the three service interfaces, plus the shorthands that route
 * every message box through services(). services() builds the implementations and the Services
 * record once, as function statics, and returns the record by reference. A test that replaces its
 * pointers therefore changes what every later ShowMessage, file dialog or link opening reaches.
 * MessageBoxTitle gives each icon's box a title from the text table.
 */
#include "Seams.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

#include "Shell.h"

namespace swt::app {

namespace {

class QtMessageBoxes final : public IMessageBoxes {
 public:
  MsgAnswer Show(QWidget* parent, MsgIcon icon, MsgButtons buttons, const QString& text) override {
    QMessageBox box(parent);
    switch (icon) {
      case MsgIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
      case MsgIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
      case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
      case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    }
    // The title is looked up at each Show, so boxes follow a language switch.
    box.setWindowTitle(MessageBoxTitle(icon));
    box.setText(text);
    switch (buttons) {
      case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
      case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
      case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // exec blocks until the box closes. Any result other than the three buttons, such as Cancel or
    // a box closed without a button, becomes Cancel.
    switch (box.exec()) {
      case QMessageBox::Yes:
        return MsgAnswer::Yes;
      case QMessageBox::No:
        return MsgAnswer::No;
      case QMessageBox::Ok:
        return MsgAnswer::Ok;
      default:
        return MsgAnswer::Cancel;
    }
  }
};

class QtFileDialogs final : public IFileDialogs {
 public:
  QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& proposedPath,
                          const QString& filter) override {
    // Qt asks nothing about an existing file, so any overwrite question is left to the caller.
    return QFileDialog::getSaveFileName(parent, caption, proposedPath, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
  }
  QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                          const QString& filter) override {
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
  }
};

class QtUrlOpener final : public IUrlOpener {
 public:
  void OpenUrl(const QString& url) override { QDesktopServices::openUrl(QUrl(url)); }
};

}  // namespace

QString MessageBoxTitle(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Error:
      return LS(55);
    case MsgIcon::Warning:
      return LS(56);
    case MsgIcon::Question:
      return LS(57);
    case MsgIcon::Information:
      return LS(58);
  }
  // Reached only with a value outside the four icons; it gives a null string.
  return {};
}

Services& services() {
  static QtMessageBoxes messages;
  static QtFileDialogs files;
  static QtUrlOpener urls;
  // Services holds pointers to these statics. A test that installs its own objects must keep them
  // alive while they are installed.
  static Services s{&messages, &files, &urls};
  return s;
}

MsgAnswer ShowMessage(QWidget* parent, MsgIcon icon, MsgButtons buttons, const QString& text) {
  return services().messages->Show(parent, icon, buttons, text);
}

// These shorthands show a box with only Ok and discard the answer.
void ShowError(QWidget* parent, const QString& text) { ShowMessage(parent, MsgIcon::Error, MsgButtons::Ok, text); }
void ShowWarning(QWidget* parent, const QString& text) { ShowMessage(parent, MsgIcon::Warning, MsgButtons::Ok, text); }
void ShowInformation(QWidget* parent, const QString& text) {
  ShowMessage(parent, MsgIcon::Information, MsgButtons::Ok, text);
}

}  // namespace swt::app
