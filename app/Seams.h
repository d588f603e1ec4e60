#pragma once
// The program reaches the outside world (message boxes, file dialogs, the web browser) through
// these small interfaces, so that tests can answer questions and check what the user is shown.

#include <QString>

class QWidget;

namespace swt::app {

enum class MsgIcon { Error, Warning, Question, Information };
enum class MsgButtons { Ok, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Yes, No, Cancel };

class IMessageBoxes {
 public:
  virtual ~IMessageBoxes() = default;
  virtual MsgAnswer Show(QWidget* parent, MsgIcon icon, MsgButtons buttons, const QString& text) = 0;
};

class IFileDialogs {
 public:
  virtual ~IFileDialogs() = default;
  // Empty when the user cancels.
  virtual QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& proposedPath,
                                  const QString& filter) = 0;
  virtual QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                  const QString& filter) = 0;
};

class IUrlOpener {
 public:
  virtual ~IUrlOpener() = default;
  virtual void OpenUrl(const QString& url) = 0;
};

// The services in use; the real Qt implementations unless a test installed others.
struct Services {
  IMessageBoxes* messages = nullptr;
  IFileDialogs* files = nullptr;
  IUrlOpener* urls = nullptr;
};
Services& services();

// The title of a box with this icon, in the current language (texts 55 to 58).
QString MessageBoxTitle(MsgIcon icon);

// Shorthands over services().messages.
MsgAnswer ShowMessage(QWidget* parent, MsgIcon icon, MsgButtons buttons, const QString& text);
void ShowError(QWidget* parent, const QString& text);
void ShowWarning(QWidget* parent, const QString& text);
void ShowInformation(QWidget* parent, const QString& text);

}  // namespace swt::app
