#pragma once
// Download of the vendor's PLC programming software, started from the communication parameters
// dialog's PLC section.

class QWidget;

namespace swt::app {

// Asks, proposes a file, downloads the setup package into it with a progress window and reports
// the outcome; `parent` is the window the questions belong to.
void PLC_Software_Download(QWidget* parent);

}  // namespace swt::app
