#pragma once
// The small window that shows how far the PLC software download has come, and the download itself.

#include <QDialog>
#include <QProgressBar>

class QNetworkReply;

namespace swt::app {

class TFDownloadProgress : public QDialog {
  Q_OBJECT
 public:
  explicit TFDownloadProgress(QWidget* parent = nullptr);

  // Progress of the transfer: moves the bar when the answer announces its length and is not
  // chunked; otherwise the bar stays.
  void HttpWork(QNetworkReply* reply, qint64 received);

  QProgressBar* ProgressBar1 = nullptr;
};

// Asks, lets the user choose the file, fetches the PLC software's setup package from the maker's
// web site over HTTPS (TLS 1.2, verified certificate) and tells how it ended. The package lands
// under the chosen name only when it arrived completely. `progress` is the window to show; a
// window of its own is used when none is given.
void PLC_Software_Download(QWidget* parent = nullptr, TFDownloadProgress* progress = nullptr);

// The file name proposed in the save dialog: the setup package in the user's download folder.
QString ProposedPlcDownloadPath();

}  // namespace swt::app
