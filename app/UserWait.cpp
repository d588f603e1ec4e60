/*
 * Waits on the user-interface thread while keeping windows alive and ignoring the user.
 * UserInterfaceWait gives a pump that handles every event. An InputDropScope installs an InputDrop
 * as an application-wide filter and shows the wait cursor; the filter swallows input and counts
 * it. End flushes the window system and pumps once more, bounded in time, so pending input still
 * meets the filter before it is removed.
 */
#include "UserWait.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace swt::app {

namespace {

// Bounds the last pump: events that keep coming (a timer of another window) cannot hold the wait.
constexpr int kDrainLimitMs = 100;

// Only these types are swallowed; paint, timer and other events pass on.
bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
      return true;
    default:
      return false;
  }
}

}  // namespace

WaitHooks UserInterfaceWait() {
  WaitHooks hooks;
  hooks.processEvents = [] { QCoreApplication::processEvents(QEventLoop::AllEvents); };
  return hooks;
}

bool InputDrop::eventFilter(QObject*, QEvent* e) {
  if (!IsUserInput(e->type())) return false;
  const QWidget* modal = QApplication::activeModalWidget();
  // With no modal window, or with the form itself modal, the input is dropped; a different modal
  // window gets it.
  if (modal && modal != form_) return false;
  ++dropped;
  return true;
}

InputDropScope::InputDropScope(InputDrop& drop) : drop_(&drop) {
  qApp->installEventFilter(drop_);
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

void InputDropScope::End() {
  // After the first call drop_ is null, so the destructor's call after an explicit End does
  // nothing.
  if (!drop_) return;
  // Fetches what the window system still holds, so that the pump below delivers it to the filter.
  QGuiApplication::sync();
  QCoreApplication::processEvents(QEventLoop::AllEvents, kDrainLimitMs);
  qApp->removeEventFilter(drop_);
  QApplication::restoreOverrideCursor();
  drop_ = nullptr;
}

}  // namespace swt::app
