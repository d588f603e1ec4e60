#pragma once
// Helpers for the GUI tests: scripted message boxes and file dialogs that fail the test on any
// surprise, and a way to act inside a modal dialog. The scratch folder is support/TempDir.h.

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

#include "Seams.h"
#include "support/TempDir.h"

class QWidget;

namespace swt::app {
class TGrid;
}

namespace swt::testing {

using app::MsgAnswer;
using app::MsgButtons;
using app::MsgIcon;

// Installed for its lifetime in place of the real message boxes. Every box the program shows
// must have been expected, in order, with its icon, its buttons and its text; a box expected but
// never shown fails at destruction. The answer must be one of the box's buttons.
class ScriptedMessages final : public app::IMessageBoxes {
 public:
  ScriptedMessages();
  ~ScriptedMessages() override;

  // A box with the OK button only (error, warning, information), answered OK.
  ScriptedMessages& Expect(MsgIcon icon, const QString& text);
  // A box with `buttons`, answered `answer`.
  ScriptedMessages& Expect(MsgIcon icon, MsgButtons buttons, const QString& text, MsgAnswer answer);
  // The same for a box whose text starts with `prefix`.
  ScriptedMessages& ExpectPrefix(MsgIcon icon, const QString& prefix);
  ScriptedMessages& ExpectPrefix(MsgIcon icon, MsgButtons buttons, const QString& prefix, MsgAnswer answer);

  app::MsgAnswer Show(QWidget* parent, MsgIcon icon, MsgButtons buttons, const QString& text) override;

  int shown() const { return shown_; }
  std::vector<QString> texts;  // every text shown, in order

 private:
  struct Expected {
    MsgIcon icon;
    MsgButtons buttons;
    QString text;
    bool prefix;
    MsgAnswer answer;
  };
  ScriptedMessages& Add(Expected e);
  std::deque<Expected> queue_;
  app::IMessageBoxes* previous_;
  int shown_ = 0;
};

// Installed for its lifetime in place of the real file dialogs.
class ScriptedFileDialogs final : public app::IFileDialogs {
 public:
  ScriptedFileDialogs();
  ~ScriptedFileDialogs() override;

  // The next dialog answers `path` (empty: the user cancels).
  ScriptedFileDialogs& Answer(const QString& path);
  QString GetSaveFileName(QWidget*, const QString& caption, const QString& proposedPath, const QString& filter) override;
  QString GetOpenFileName(QWidget*, const QString& caption, const QString& folder, const QString& filter) override;

  std::vector<QString> proposed;  // the proposed path or folder of every dialog shown

 private:
  std::deque<QString> answers_;
  app::IFileDialogs* previous_;
};

// Records opened web addresses instead of starting a browser.
class RecordingUrlOpener final : public app::IUrlOpener {
 public:
  RecordingUrlOpener();
  ~RecordingUrlOpener() override;
  void OpenUrl(const QString& url) override { urls.push_back(url); }
  std::vector<QString> urls;

 private:
  app::IUrlOpener* previous_;
};

// Runs `action` as soon as a modal dialog is up (typically pressing its buttons), so that a
// test can go through code that calls exec().
void WhenModal(std::function<void(QWidget* modal)> action);

// Counts the paint events of the widgets it is installed on.
class PaintCounter final : public QObject {
 public:
  PaintCounter() = default;
  explicit PaintCounter(QWidget* w);
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override;
};

// A left click in the middle of a data cell of a table (row from 1), as the user clicks.
void ClickCell(app::TGrid* table, int col, int row);
// The texts of one column's data cells, top to bottom.
QStringList ColumnTexts(const app::TGrid* table, int col);

// Where a control of a window must stand: its objectName, its position, and its size when given.
struct Place {
  const char* name;
  int x, y;
  int width = 0, height = 0;  // 0: not checked
};
// Checks that `form` holds a control of every name at its place.
void ExpectPlaces(QWidget* form, const std::vector<Place>& places);

}  // namespace swt::testing
