// The configurator program: start-up, the windows, the message loop.

#include <QApplication>
#include <QTimer>

#include "Seams.h"
#include "Shell.h"
#include "UFabbroFirmWare.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  swt::app::TFFabbroFirmWare mainWindow(swt::app::PathFromQ(QCoreApplication::applicationDirPath()));
  mainWindow.CreateForms();
  mainWindow.show();
  if (!mainWindow.SettingsProblem.isEmpty()) {
    // A zero-delay timer defers the warning until exec starts the event loop, so it appears over
    // the already shown main window; capturing mainWindow by reference holds because it outlives
    // exec.
    QTimer::singleShot(0, &mainWindow, [&mainWindow] { swt::app::ShowWarning(&mainWindow, mainWindow.SettingsProblem); });
  }
  return QApplication::exec();
}
