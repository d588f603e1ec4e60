#pragma once
// How the program waits on the user-interface thread (for a ping, the download tool, the version
// service): between polls every event is handled, so the windows paint and timers run, while the
// user's input is swallowed.
//
// Input given while waiting is dropped, never replayed. Holding it back (an event pump that
// excludes input) is not enough: on X11 it is delivered one pump after the wait ends, when the
// controls take clicks again, so a click on a greyed "Execute Update Firmware" started the update
// a second time, and one on "Check Available Update" asked the maker's site once more. The pump
// therefore takes every event and an InputDrop swallows the input; when the wait ends, what the
// window system still holds is fetched and swallowed too.

#include <optional>

#include <QObject>

#include "update/WaitHooks.h"

class QWidget;

namespace swt::app {

// The wait's event pump: every event, input included (an InputDrop swallows that).
WaitHooks UserInterfaceWait();

// Swallows the program's input while it is installed on the application. A window that comes up
// over `form` during the wait (a message box of another part) still takes its input, so that it
// can be answered and the wait go on.
class InputDrop final : public QObject {
 public:
  explicit InputDrop(const QWidget* form) : form_(form) {}
  bool eventFilter(QObject* watched, QEvent* e) override;
  int dropped = 0;  // input events swallowed so far

 private:
  const QWidget* form_;
};

// For its lifetime: `drop` installed on the application and the wait cursor shown. End (or the
// destructor) fetches and swallows the input the window system still holds, then removes both;
// a caller that lets input in again (enables its controls) ends the scope first.
class InputDropScope {
 public:
  explicit InputDropScope(InputDrop& drop);
  ~InputDropScope() { End(); }
  InputDropScope(const InputDropScope&) = delete;
  InputDropScope& operator=(const InputDropScope&) = delete;

  void End();

 private:
  InputDrop* drop_;
};

}  // namespace swt::app
