/*
 * Each test double puts itself into its slot of app::services() on construction and puts back the
 * pointer it found on destruction, so doubles that overlap must end in reverse order of creation.
 * ScriptedMessages and ScriptedFileDialogs keep queues that the program's calls consume front
 * first: each box or dialog takes the next entry. Anything left unused fails the test when the
 * double is destroyed. WhenModal, PaintCounter and the grid helpers drive and observe widgets
 * through the running Qt event loop.
 */
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "TGrid.h"

namespace swt::testing {

namespace {
// Enum values become names so that gtest failure messages read as words; a value outside the
// enumerators gives "?".
const char* IconName(MsgIcon i) {
  switch (i) {
    case MsgIcon::Error:
      return "error";
    case MsgIcon::Warning:
      return "warning";
    case MsgIcon::Question:
      return "question";
    case MsgIcon::Information:
      return "information";
  }
  return "?";
}

const char* ButtonsName(MsgButtons b) {
  switch (b) {
    case MsgButtons::Ok:
      return "OK";
    case MsgButtons::YesNo:
      return "Yes/No";
    case MsgButtons::YesNoCancel:
      return "Yes/No/Cancel";
  }
  return "?";
}

// Tells whether `answer` is one of the buttons the box offers: YesNo with Cancel is false,
// YesNoCancel with Cancel is true.
bool Offers(MsgButtons buttons, MsgAnswer answer) {
  switch (buttons) {
    case MsgButtons::Ok:
      return answer == MsgAnswer::Ok;
    case MsgButtons::YesNo:
      return answer == MsgAnswer::Yes || answer == MsgAnswer::No;
    case MsgButtons::YesNoCancel:
      return answer == MsgAnswer::Yes || answer == MsgAnswer::No || answer == MsgAnswer::Cancel;
  }
  return false;
}
}  // namespace

// The previous pointer is kept so the destructor can restore it, which may be another double or
// the real boxes.
ScriptedMessages::ScriptedMessages() : previous_(app::services().messages) { app::services().messages = this; }

ScriptedMessages::~ScriptedMessages() {
  app::services().messages = previous_;
  // Every expectation still queued here was never shown, and each one adds its own failure.
  for (const auto& e : queue_)
    ADD_FAILURE() << "expected " << IconName(e.icon) << " box never shown: " << e.text.toStdString();
}

ScriptedMessages& ScriptedMessages::Add(Expected e) {
  // A mismatched answer is still queued, so later boxes keep their order and only this entry is
  // reported.
  if (!Offers(e.buttons, e.answer)) {
    ADD_FAILURE() << "a box with " << ButtonsName(e.buttons) << " cannot be answered so: " << e.text.toStdString();
  }
  queue_.push_back(std::move(e));
  return *this;
}

ScriptedMessages& ScriptedMessages::Expect(MsgIcon icon, const QString& text) {
  return Add({icon, MsgButtons::Ok, text, false, MsgAnswer::Ok});
}

ScriptedMessages& ScriptedMessages::Expect(MsgIcon icon, MsgButtons buttons, const QString& text, MsgAnswer answer) {
  return Add({icon, buttons, text, false, answer});
}

ScriptedMessages& ScriptedMessages::ExpectPrefix(MsgIcon icon, const QString& prefix) {
  return Add({icon, MsgButtons::Ok, prefix, true, MsgAnswer::Ok});
}

ScriptedMessages& ScriptedMessages::ExpectPrefix(MsgIcon icon, MsgButtons buttons, const QString& prefix,
                                                 MsgAnswer answer) {
  return Add({icon, buttons, prefix, true, answer});
}

// The count and the recorded texts include boxes nobody expected; such a box gets Cancel.
app::MsgAnswer ScriptedMessages::Show(QWidget*, MsgIcon icon, MsgButtons buttons, const QString& text) {
  ++shown_;
  texts.push_back(text);
  if (queue_.empty()) {
    ADD_FAILURE() << "unexpected " << IconName(icon) << " box: " << text.toStdString();
    return MsgAnswer::Cancel;
  }
  Expected e = queue_.front();
  queue_.pop_front();
  // IconName returns const char*; the std::string on one side makes EXPECT_EQ compare the text,
  // not the pointers.
  EXPECT_EQ(IconName(icon), std::string(IconName(e.icon))) << "icon of the box " << text.toStdString();
  EXPECT_EQ(ButtonsName(buttons), std::string(ButtonsName(e.buttons))) << "buttons of the box " << text.toStdString();
  if (e.prefix) {
    EXPECT_TRUE(text.startsWith(e.text)) << "box text: " << text.toStdString() << "\nexpected prefix: "
                                         << e.text.toStdString();
  } else {
    EXPECT_EQ(text.toStdString(), e.text.toStdString());
  }
  // The scripted answer is returned even after a failed check, so the code under test runs on as
  // scripted.
  return e.answer;
}

ScriptedFileDialogs::ScriptedFileDialogs() : previous_(app::services().files) { app::services().files = this; }

ScriptedFileDialogs::~ScriptedFileDialogs() {
  app::services().files = previous_;
  for (const auto& a : answers_) ADD_FAILURE() << "file dialog answer never used: " << a.toStdString();
}

ScriptedFileDialogs& ScriptedFileDialogs::Answer(const QString& path) {
  answers_.push_back(path);
  return *this;
}

// With no answer queued, the empty QString it returns reads as a cancelled dialog.
QString ScriptedFileDialogs::GetSaveFileName(QWidget*, const QString&, const QString& proposedPath, const QString&) {
  proposed.push_back(proposedPath);
  if (answers_.empty()) {
    ADD_FAILURE() << "unexpected save dialog proposing " << proposedPath.toStdString();
    return {};
  }
  QString a = answers_.front();
  answers_.pop_front();
  return a;
}

QString ScriptedFileDialogs::GetOpenFileName(QWidget*, const QString&, const QString& folder, const QString&) {
  proposed.push_back(folder);
  if (answers_.empty()) {
    ADD_FAILURE() << "unexpected open dialog in " << folder.toStdString();
    return {};
  }
  QString a = answers_.front();
  answers_.pop_front();
  return a;
}

RecordingUrlOpener::RecordingUrlOpener() : previous_(app::services().urls) { app::services().urls = this; }
RecordingUrlOpener::~RecordingUrlOpener() { app::services().urls = previous_; }

// The timer belongs to qApp and polls every 5 ms until a visible modal widget appears; if none
// ever appears, it keeps polling.
void WhenModal(std::function<void(QWidget* modal)> action) {
  auto* timer = new QTimer(qApp);
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    // Stopping before `action` keeps the timer from firing again inside any event loop that
    // `action` starts.
    timer->stop();
    timer->deleteLater();
    action(modal);
  });
  timer->start();
}

PaintCounter::PaintCounter(QWidget* w) { w->installEventFilter(this); }

bool PaintCounter::eventFilter(QObject*, QEvent* e) {
  if (e->type() == QEvent::Paint) ++paints;
  // Returning false lets the paint event go on to the widget; the filter only counts.
  return false;
}

// Data rows count from 1 and the model's rows from 0: row 1 is model row 0.
void ClickCell(app::TGrid* table, int col, int row) {
  const QRect cell = table->visualRect(table->model()->index(row - 1, col));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}

QStringList ColumnTexts(const app::TGrid* table, int col) {
  QStringList out;
  // Row 0 is skipped, so RowCount() of 4 gives the texts of rows 1 to 3.
  for (int r = 1; r < table->RowCount(); ++r) out << table->Cells(col, r);
  return out;
}

void ExpectPlaces(QWidget* form, const std::vector<Place>& places) {
  for (const Place& p : places) {
    auto* c = form->findChild<QWidget*>(p.name);
    // ASSERT_NE leaves only this function, so the places after a missing control go unchecked.
    ASSERT_NE(c, nullptr) << p.name;
    EXPECT_EQ(c->pos(), QPoint(p.x, p.y)) << p.name;
    if (p.width) {
      EXPECT_EQ(c->size(), QSize(p.width, p.height)) << p.name;
    }
  }
}

}  // namespace swt::testing
