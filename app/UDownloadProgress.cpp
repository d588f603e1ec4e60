/*
 * Downloads the PLC software's setup package into a file the user chooses, while a small window
 * shows the progress. PLC_Software_Download asks the user, lets them pick the target, clears any
 * existing entry and opens an AtomicFileWriter on it. It then hands the writer to FetchToFile,
 * which runs the request in a local event loop, writes each arriving piece and turns every way the
 * transfer can end into a FetchResult. Commit follows only a fetch that ended ok; every other path
 * returns without it. HttpWork moves the bar and is fed from the piece handler.
 */
#include "UDownloadProgress.h"

#include <filesystem>
#include <system_error>

#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include "MakerSite.h"
#include "Seams.h"
#include "Shell.h"
#include "lang/TextFill.h"
#include "Widgets.h"
#include "shell/PlcDownload.h"
#include "util/AtomicFileWriter.h"

namespace swt::app {

namespace fs = std::filesystem;

TFDownloadProgress::TFDownloadProgress(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFDownloadProgress"));
  ApplyFormLook(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  setWindowTitle(QStringLiteral("Download Progress"));
  setModal(false);
  FixClientSize(this, 300, 47);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setGeometry(8, 16, 284, 17);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
}

void TFDownloadProgress::HttpWork(QNetworkReply* reply, qint64 received) {
  const QByteArray encoding = reply->rawHeader("Transfer-Encoding");
  const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
  // -1 stands for an answer without Content-Length. DownloadProgressPosition decides from the
  // encoding, the length and the bytes received whether there is a position; with none, the bar
  // keeps its value.
  const auto pos = DownloadProgressPosition(encoding.toStdString(), length.isValid() ? length.toLongLong() : -1, received);
  if (pos) ProgressBar1->setValue(*pos);
}

QString ProposedPlcDownloadPath() {
  QString folder;
#ifdef _WIN32
  // On Windows the profile's Download folder comes first; when USERPROFILE is unset, or on other
  // platforms, the platform download location is used, then the home folder.
  const QString profile = qEnvironmentVariable("USERPROFILE");
  if (!profile.isEmpty()) folder = profile + QStringLiteral("\\Download");
#endif
  if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  if (folder.isEmpty()) folder = QDir::homePath();
  return QDir::toNativeSeparators(QDir(folder).filePath(ToQ(kPlcSetupFileName)));
}

namespace {

struct FetchResult {
  bool ok = false;
  bool cancelled = false;
  QString error;
};

// The silence that stopped a download, as the number of seconds that text 1510 takes.
QString SecondsText(int ms) {
  // Whole seconds print without decimals, others with up to three significant digits: 30000 ms
  // gives "30", 2500 ms gives "2.5".
  if (ms % 1000 == 0) return QString::number(ms / 1000);
  return QString::number(ms / 1000.0, 'g', 3);
}

// The request runs on the user-interface thread; a local event loop keeps the windows and the
// progress bar alive until the transfer ends.
FetchResult FetchToFile(const QUrl& url, AtomicFileWriter& out, TFDownloadProgress* form) {
  const MakerSiteAccess& site = makerSite();
  QNetworkAccessManager nam;
  const QNetworkRequest request = MakerSiteRequest(url);

  FetchResult result;
  QString failure;
  QList<QSslError> sslErrors;
  QNetworkReply* reply = nam.get(request);
  QEventLoop loop;
  QTimer silence;
  silence.setSingleShot(true);
  // The timer restarts on every header change and every piece; noDataTimeoutMs passing with
  // neither fires the timeout handler, which aborts.
  silence.setInterval(site.noDataTimeoutMs);
  auto alive = [&silence] { silence.start(); };

  QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, alive);
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
    alive();
    const QByteArray piece = reply->readAll();
    // After a failure or a cancel, pieces are still read so the reply drains, but nothing more is
    // written.
    if (!failure.isEmpty() || result.cancelled) return;
    const Status st = out.Write(std::string_view(piece.constData(), static_cast<size_t>(piece.size())));
    if (!st.ok()) {
      failure = ToQ(st.message());
      // Aborting makes the reply finish, and finished quits the loop.
      reply->abort();
      return;
    }
    // Qt's own progress signal is throttled; the bar follows every piece that arrives instead.
    form->HttpWork(reply, static_cast<qint64>(out.BytesWritten()));
  });
  // The SSL errors are only remembered for the message; nothing here tells the reply to ignore
  // them.
  QObject::connect(reply, &QNetworkReply::sslErrors, &loop, [&](const QList<QSslError>& e) { sslErrors = e; });
  QObject::connect(&silence, &QTimer::timeout, &loop, [&] {
    failure = ToQ(FillNames(FromQ(LS(1510)), {FromQ(url.host()), FromQ(SecondsText(site.noDataTimeoutMs))}));
    reply->abort();
  });
  // Closing the progress window stops the transfer.
  QObject::connect(form, &QDialog::rejected, &loop, [&] {
    result.cancelled = true;
    reply->abort();
  });
  // The check before exec covers a reply that finished before the loop could start.
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  silence.start();
  if (!reply->isFinished()) loop.exec();
  silence.stop();

  if (!reply->isFinished()) {
    // The program is being closed while the transfer runs.
    failure = LS(1511);
    reply->abort();
  }
  // A cancel ends with no error text, so the caller shows nothing.
  if (result.cancelled) return result;
  if (failure.isEmpty() && reply->error() == QNetworkReply::NoError) {
    // Bytes that arrived without a readyRead still being handled are written here.
    const QByteArray rest = reply->readAll();
    const Status st = out.Write(std::string_view(rest.constData(), static_cast<size_t>(rest.size())));
    if (!st.ok()) failure = ToQ(st.message());
  }
  // The network error text gets each SSL error not already in it; a failed handshake adds text
  // 1512 with the host.
  if (failure.isEmpty() && reply->error() != QNetworkReply::NoError) {
    failure = reply->errorString();
    for (const QSslError& e : sslErrors)
      if (!failure.contains(e.errorString())) failure += QStringLiteral("\n") + e.errorString();
    if (reply->error() == QNetworkReply::SslHandshakeFailedError) {
      failure += QLatin1Char('\n') + ToQ(FillNames(FromQ(LS(1512)), {FromQ(url.host())}));
    }
  }
  // A transfer without network error can still fail: any status outside 200–299, including 0 when
  // the answer has none, gives text 1513 with host, status and reason.
  if (failure.isEmpty()) {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) {
      const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
      failure = ToQ(FillNames(FromQ(LS(1513)), {FromQ(url.host()), std::to_string(status), FromQ(reason)}));
    }
  }
  result.ok = failure.isEmpty();
  result.error = failure;
  return result;
}

void ShowCentred(QWidget* w) {
  w->show();
  if (w->parentWidget()) return;  // a dialog with a parent is centred over it
  // Moved after show, so rect() has the window's real size.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    w->move(screen->availableGeometry().center() - w->rect().center());
}

}  // namespace

void PLC_Software_Download(QWidget* parent, TFDownloadProgress* progress) {
  // The transfer lets the windows work meanwhile; a second click must not start a second one.
  static bool running = false;
  if (running) return;
  running = true;
  // The guard clears the flag on every return below.
  const auto done = qScopeGuard([] { running = false; });

  // No, Cancel or closing the box all end the download.
  if (ShowMessage(parent, MsgIcon::Question, MsgButtons::YesNoCancel, LS(1506)) != MsgAnswer::Yes) return;
  const QString chosen = services().files->GetSaveFileName(parent, QString(), ProposedPlcDownloadPath(),
                                                           QStringLiteral("ZIP (*.zip);;All files (*)"));
  if (chosen.isEmpty()) return;
  const fs::path target = PathFromQ(chosen);

  std::error_code ec;
  // symlink_status looks at a link itself, not at its target; errors go to `ec` instead of
  // throwing.
  if (fs::exists(fs::symlink_status(target, ec))) {
    if (ShowMessage(parent, MsgIcon::Question, MsgButtons::YesNoCancel, LS(1507)) != MsgAnswer::Yes) return;
    // A folder is never deleted in place of a file.
    if (fs::is_directory(fs::symlink_status(target, ec)) || !fs::remove(target, ec) || ec) {
      ShowError(parent, LS(1508));
      return;
    }
  }

  // Every return below that skips Commit leaves the chosen name without a partial package, as the
  // header promises.
  AtomicFileWriter out(target);
  if (const Status st = out.Open(); !st.ok()) {
    ShowError(parent, ToQ(st.message()));
    return;
  }

  // A window made here is destroyed when the function returns.
  std::unique_ptr<TFDownloadProgress> own;
  if (!progress) {
    own = std::make_unique<TFDownloadProgress>(parent);
    progress = own.get();
  }
  progress->ProgressBar1->setValue(0);
  ShowCentred(progress);
  const FetchResult fetched = FetchToFile(QUrl(makerSite().baseUrl + ToQ(kPlcDownloadPath)), out, progress);
  // The window is hidden, whatever the outcome, before any message comes.
  progress->hide();

  if (fetched.cancelled) return;
  if (!fetched.ok) {
    ShowError(parent, fetched.error);
    return;
  }
  // Only now, after a complete and successful transfer, does the package take the chosen name.
  if (const Status st = out.Commit(); !st.ok()) {
    ShowError(parent, ToQ(st.message()));
    return;
  }
  ShowInformation(parent, LS(1509));
}

}  // namespace swt::app
