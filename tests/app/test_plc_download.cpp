// The PLC software download against a real HTTPS server on 127.0.0.1, started by each test with a
// certificate made for the run and trusted by the program only for the run.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTimer>

#include "GuiTestSupport.h"
#include "TestHttpServer.h"
#include "MakerSite.h"
#include "Shell.h"
#include "UDownloadProgress.h"
#include "lang/TextTable.h"
#include "shell/PlcDownload.h"

namespace swt::app {
namespace {

using testing::ScriptedFileDialogs;
using testing::ScriptedMessages;
using testing::TempDir;
using testing::TestHttpServer;

// Certificates for the run: a test authority with a server certificate for 127.0.0.1, and a
// self-signed certificate that nobody trusts.
struct TestCertificates {
  // The authority signs the server certificate, so a client that trusts the authority accepts the
  // server. The stranger is self-signed and nothing trusts it. problem stays empty only when every
  // certificate and key was made and loaded.
  QSslCertificate authority, server, stranger;
  QSslKey serverKey, strangerKey;
  QString problem;  // why they could not be made
};

// Runs openssl in dir and waits up to 30 seconds. A timeout, a crash or a nonzero exit code all
// count as failure. In each of those cases problem receives the full command line, Qt's error
// string and openssl's standard error, so the skip message shows which step broke.
bool RunOpenSsl(const QString& dir, const QStringList& args, QString& problem) {
  QProcess p;
  p.setWorkingDirectory(dir);
  p.start(QStringLiteral("openssl"), args);
  if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    problem = QStringLiteral("openssl ") + args.join(' ') + QStringLiteral(": ") + p.errorString() + ' ' +
              QString::fromLocal8Bit(p.readAllStandardError());
    return false;
  }
  return true;
}

// Built once per process by the function-local static lambda; later calls return the same object.
// The TempDir is static as well, so the generated files stay on disk until the process ends. Any
// failure returns c with problem set, and SetUp then skips every fixture test instead of failing
// it.
const TestCertificates& Certificates() {
  static const TestCertificates certs = [] {
    TestCertificates c;
    static const TempDir dir("plc-certs");
    const QString d = PathToQ(dir.path());
    const QStringList ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    QFile ext(d + "/server.ext");
    ext.open(QIODevice::WriteOnly);
    ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    ext.close();
    // The four steps run in order and stop at the first failure, leaving that step's text in
    // c.problem. First a self-signed CA, then the server key and CSR, then the CA signs the CSR,
    // then the self-signed stranger. The stranger carries the same SAN as the server, so only
    // trust tells them apart.
    if (!RunOpenSsl(d, QStringList{"req", "-x509"} + ec +
                           QStringList{"-keyout", "ca.key", "-out", "ca.crt", "-days", "2", "-subj",
                                       "/CN=SWT4K20 test authority", "-addext",
                                       "basicConstraints=critical,CA:TRUE", "-addext",
                                       "keyUsage=critical,keyCertSign,cRLSign"},
                    c.problem) ||
        !RunOpenSsl(d, QStringList{"req"} + ec +
                           QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"},
                    c.problem) ||
        !RunOpenSsl(d, {"x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key", "-CAcreateserial",
                        "-out", "server.crt", "-days", "2", "-extfile", "server.ext"},
                    c.problem) ||
        !RunOpenSsl(d, QStringList{"req", "-x509"} + ec +
                           QStringList{"-keyout", "stranger.key", "-out", "stranger.crt", "-days", "2", "-subj",
                                       "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"},
                    c.problem)) {
      return c;
    }
    // Takes the first certificate in the file, or a null certificate if none could be read.
    auto load = [&](const char* name) {
      const auto list = QSslCertificate::fromPath(d + '/' + name);
      return list.isEmpty() ? QSslCertificate() : list.front();
    };
    // Keys are read as EC because every key is generated on prime256v1. If the file cannot be
    // opened, the key comes out null and the check below reports it.
    auto key = [&](const char* name) {
      QFile f(d + '/' + name);
      f.open(QIODevice::ReadOnly);
      return QSslKey(&f, QSsl::Ec);
    };
    c.authority = load("ca.crt");
    c.server = load("server.crt");
    c.stranger = load("stranger.crt");
    c.serverKey = key("server.key");
    c.strangerKey = key("stranger.key");
    // The stranger certificate itself is not part of this check; only its key is.
    if (c.authority.isNull() || c.server.isNull() || c.serverKey.isNull() || c.strangerKey.isNull())
      c.problem = QStringLiteral("the certificates made by openssl could not be loaded");
    return c;
  }();
  return certs;
}

class PlcDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each check skips rather than fails, so machines without TLS or openssl still pass the suite.
    if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "Qt has no TLS backend here";
    if (!Certificates().problem.isEmpty()) GTEST_SKIP() << Certificates().problem.toStdString();
    // Resets the text table, which T() reads by number, and the maker site. The test authority is
    // then added as an extra trusted CA for this run only.
    G().LangStrings = TextTable();
    ResetMakerSite();
    makerSite().extraCaCertificates = {Certificates().authority};
    // Fills 150000 pseudo-random bytes so that corrupted or truncated content shows up in
    // comparisons. For example, i = 1 gives 7919 >> 3 = 989, which truncates to char 221.
    for (int i = 0; i < 150000; ++i) body_.append(static_cast<char>((i * 7919) >> 3));
  }
  // Resets the maker site so the base URL and the extra CA do not carry over into other tests.
  void TearDown() override { ResetMakerSite(); }

  // Picks the server certificate or the stranger pair, and the protocol range offered to clients.
  // The download is pointed at this server through makerSite().baseUrl, so StartServer must run
  // before PLC_Software_Download.
  std::unique_ptr<TestHttpServer> StartServer(TestHttpServer::Mode mode, bool stranger = false,
                                               QSsl::SslProtocol protocol = QSsl::TlsV1_2OrLater) {
    const TestCertificates& c = Certificates();
    auto s = std::make_unique<TestHttpServer>(stranger ? c.stranger : c.server, stranger ? c.strangerKey : c.serverKey,
                                               protocol);
    // EXPECT rather than ASSERT, because an ASSERT cannot be used in a helper that returns a
    // value.
    EXPECT_TRUE(s->started());
    s->mode = mode;
    s->body = body_;
    makerSite().baseUrl = s->BaseUrl();
    return s;
  }

  QString Target() const { return QDir(QString::fromStdString(dir_.path().string())).filePath("Setup_Velmora_PLC.zip"); }
  // Hidden files are listed too, so a leftover partial or temporary file would make the folder
  // comparisons fail.
  QStringList FilesInFolder() const {
    return QDir(QString::fromStdString(dir_.path().string())).entryList(QDir::Files | QDir::Hidden);
  }
  static QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static QString T(int i) { return QString::fromStdString(TextTable::BuiltIn(i)); }

  TempDir dir_;
  QByteArray body_;
};

// Expects the confirmation question (1506) answered Yes, then the information box (1509). The
// answer carries a Content-Length, so progress can be computed.
TEST_F(PlcDownloadTest, CompleteAnswerWithALengthFillsTheBarAndTheFile) {
  auto server = StartServer(TestHttpServer::Mode::Length);
  ScriptedMessages boxes;
  boxes.Expect(MsgIcon::Question, MsgButtons::YesNoCancel, T(1506), MsgAnswer::Yes).Expect(MsgIcon::Information, T(1509));
  ScriptedFileDialogs files;
  files.Answer(Target());
  TFDownloadProgress progress;
  QSignalSpy bar(progress.ProgressBar1, &QProgressBar::valueChanged);

  PLC_Software_Download(nullptr, &progress);

  EXPECT_EQ(server->lastRequestLine, "GET /download/Setup_Velmora_PLC.zip HTTP/1.1");
  EXPECT_EQ(server->lastProtocol, QSsl::TlsV1_2);  // the server offered 1.3 as well
  EXPECT_EQ(ReadAll(Target()), body_);
  EXPECT_EQ(FilesInFolder(), QStringList{"Setup_Velmora_PLC.zip"});
  // At least two values are needed to see both an intermediate step and the final 100.
  ASSERT_GE(bar.count(), 2);
  int previous = 0;
  // Progress must never go backwards. The first emitted value must lie strictly between 0 and 100,
  // which proves the bar moves during the transfer and does not jump straight to the end.
  for (const auto& v : bar) {
    EXPECT_GE(v.at(0).toInt(), previous);
    previous = v.at(0).toInt();
  }
  EXPECT_GT(bar.first().at(0).toInt(), 0);
  EXPECT_LT(bar.first().at(0).toInt(), 100);
  EXPECT_EQ(bar.last().at(0).toInt(), 100);
  EXPECT_FALSE(progress.isVisible());
  ASSERT_EQ(files.proposed.size(), 1u);
  EXPECT_TRUE(files.proposed[0].endsWith("Setup_Velmora_PLC.zip"));
}

// With chunked encoding the total size is unknown, so the bar is reset and then left alone while
// the file still arrives complete.
TEST_F(PlcDownloadTest, ChunkedAnswerLeavesTheBarAtZeroAndStillCompletesTheFile) {
  auto server = StartServer(TestHttpServer::Mode::Chunked);
  ScriptedMessages boxes;
  boxes.Expect(MsgIcon::Question, MsgButtons::YesNoCancel, T(1506), MsgAnswer::Yes).Expect(MsgIcon::Information, T(1509));
  ScriptedFileDialogs files;
  files.Answer(Target());
  TFDownloadProgress progress;
  // The bar is set before the spy exists. The reset to 0 therefore emits valueChanged; a bar that
  // was already at 0 would emit nothing.
  progress.ProgressBar1->setValue(40);  // whatever an earlier download left
  QSignalSpy bar(progress.ProgressBar1, &QProgressBar::valueChanged);

  PLC_Software_Download(nullptr, &progress);

  EXPECT_EQ(ReadAll(Target()), body_);
  ASSERT_EQ(bar.count(), 1);  // the reset before the transfer, nothing after
  EXPECT_EQ(bar[0].at(0).toInt(), 0);
}

// Each case must end with an error box that names its own cause, leave no file in the folder and
// hide the progress window.
TEST_F(PlcDownloadTest, FailedTransfersShowTheirOwnMessageAndLeaveNoFile) {
  struct Case {
    const char* what;
    TestHttpServer::Mode mode;
    bool stranger;
    QSsl::SslProtocol protocol;
    const char* expected;  // parts of the message
    // Empty for the first three cases, where contains("") is always true. The two TLS failures
    // must also mention TLS 1.2.
    const char* also;
  } cases[] = {
      {"server closes mid-body", TestHttpServer::Mode::CloseMidBody, false, QSsl::TlsV1_2OrLater, "closed", ""},
      {"file not on the server", TestHttpServer::Mode::NotFound, false, QSsl::TlsV1_2OrLater, "Not Found", ""},
      {"server falls silent", TestHttpServer::Mode::Stall, false, QSsl::TlsV1_2OrLater,
       "No data arrived from 127.0.0.1 for 0.4 seconds", ""},
      {"server speaks TLS 1.3 only", TestHttpServer::Mode::Length, false, QSsl::TlsV1_3OrLater, "protocol version",
       "TLS 1.2"},
      {"certificate nobody trusts", TestHttpServer::Mode::Length, true, QSsl::TlsV1_2OrLater, "self-signed",
       "TLS 1.2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto server = StartServer(c.mode, c.stranger, c.protocol);
    // Only the silent server waits for the limit; the others must fail for their own reason.
    makerSite().noDataTimeoutMs = c.mode == TestHttpServer::Mode::Stall ? 400 : kDownloadNoDataTimeoutMs;
    ScriptedMessages boxes;
    // An empty prefix accepts any error text; the text is checked against the case below.
    boxes.Expect(MsgIcon::Question, MsgButtons::YesNoCancel, T(1506), MsgAnswer::Yes).ExpectPrefix(MsgIcon::Error, "");
    ScriptedFileDialogs files;
    files.Answer(Target());
    TFDownloadProgress progress;

    PLC_Software_Download(nullptr, &progress);

    // The two boxes are the confirmation question and the error.
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_TRUE(boxes.texts[1].contains(c.expected, Qt::CaseInsensitive)) << boxes.texts[1].toStdString();
    EXPECT_TRUE(boxes.texts[1].contains(c.also)) << boxes.texts[1].toStdString();
    EXPECT_TRUE(FilesInFolder().isEmpty()) << FilesInFolder().join(", ").toStdString();
    EXPECT_FALSE(progress.isVisible());
  }
}

// The progress window is closed while the server stalls after receiving the request. The transfer
// must stop with exactly one request and no file left behind.
TEST_F(PlcDownloadTest, ClosingTheProgressWindowStopsTheTransferWithoutAFile) {
  auto server = StartServer(TestHttpServer::Mode::Stall);
  ScriptedMessages boxes;
  boxes.Expect(MsgIcon::Question, MsgButtons::YesNoCancel, T(1506), MsgAnswer::Yes);
  ScriptedFileDialogs files;
  files.Answer(Target());
  TFDownloadProgress progress;
  // A zero-delay single shot runs only once the event loop turns inside PLC_Software_Download. It
  // then polls every 5 ms until the server has counted a request. The poll timer is parented to
  // progress, so it is deleted with the window.
  QTimer::singleShot(0, &progress, [&] {
    // Close once the server has been asked.
    auto* poll = new QTimer(&progress);
    QObject::connect(poll, &QTimer::timeout, &progress, [&, poll] {
      if (server->requests == 0) return;
      poll->stop();
      progress.close();
    });
    poll->start(5);
  });
  PLC_Software_Download(nullptr, &progress);
  EXPECT_EQ(server->requests, 1);
  EXPECT_TRUE(FilesInFolder().isEmpty()) << FilesInFolder().join(", ").toStdString();
}

// Three ways the download ends before any request: No to the first question, a cancelled save
// dialog, or No or Cancel to overwriting an existing file. In every path the server gets no
// request and the old file stays unchanged.
TEST_F(PlcDownloadTest, AnswersThatEndBeforeAnythingIsFetched) {
  auto server = StartServer(TestHttpServer::Mode::Length);
  QFile existing(Target());
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("old package");
  existing.close();
  {
    SCOPED_TRACE("No to the first question: no file dialog");
    ScriptedMessages boxes;
    boxes.Expect(MsgIcon::Question, MsgButtons::YesNoCancel, T(1506), MsgAnswer::No);
    ScriptedFileDialogs files;  // any dialog fails the test
    PLC_Software_Download();
  }
  {
    SCOPED_TRACE("save dialog cancelled");
    ScriptedMessages boxes;
    boxes.Expect(MsgIcon::Question, MsgButtons::YesNoCancel, T(1506), MsgAnswer::Yes);
    ScriptedFileDialogs files;
    // An empty path stands for the user cancelling the save dialog.
    files.Answer(QString());
    PLC_Software_Download();
  }
  // Question 1507 asks about overwriting. Both No and Cancel must keep the existing file.
  for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Cancel}) {
    SCOPED_TRACE("existing file, no overwrite");
    ScriptedMessages boxes;
    boxes.Expect(MsgIcon::Question, MsgButtons::YesNoCancel, T(1506), MsgAnswer::Yes).Expect(MsgIcon::Question, MsgButtons::YesNoCancel, T(1507), answer);
    ScriptedFileDialogs files;
    files.Answer(Target());
    PLC_Software_Download();
  }
  EXPECT_EQ(server->requests, 0);
  EXPECT_EQ(ReadAll(Target()), "old package");
  EXPECT_EQ(FilesInFolder(), QStringList{"Setup_Velmora_PLC.zip"});
}

// Yes to the overwrite question (1507) replaces the old content with the full body.
TEST_F(PlcDownloadTest, ExistingFileIsReplacedAfterYes) {
  auto server = StartServer(TestHttpServer::Mode::Length);
  QFile existing(Target());
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("old package");
  existing.close();
  ScriptedMessages boxes;
  boxes.Expect(MsgIcon::Question, MsgButtons::YesNoCancel, T(1506), MsgAnswer::Yes)
      .Expect(MsgIcon::Question, MsgButtons::YesNoCancel, T(1507), MsgAnswer::Yes)
      .Expect(MsgIcon::Information, T(1509));
  ScriptedFileDialogs files;
  files.Answer(Target());
  PLC_Software_Download();
  EXPECT_EQ(ReadAll(Target()), body_);
}

// A directory occupies the chosen name. Even after Yes to overwrite, error 1508 is shown and the
// directory survives.
TEST_F(PlcDownloadTest, AFolderUnderTheChosenNameIsNotDeleted) {
  ASSERT_TRUE(QDir().mkpath(Target()));
  ScriptedMessages boxes;
  boxes.Expect(MsgIcon::Question, MsgButtons::YesNoCancel, T(1506), MsgAnswer::Yes)
      .Expect(MsgIcon::Question, MsgButtons::YesNoCancel, T(1507), MsgAnswer::Yes)
      .Expect(MsgIcon::Error, T(1508));
  ScriptedFileDialogs files;
  files.Answer(Target());
  PLC_Software_Download();
  EXPECT_TRUE(QFileInfo(Target()).isDir());
}

// A plain TEST without the fixture, so it needs neither TLS nor certificates. Both paths are
// compared after cleanPath so that separators and trailing slashes do not matter.
TEST(PlcDownloadProposal, ProposesTheSetupNameInTheDownloadFolder) {
  const QString proposed = ProposedPlcDownloadPath();
  EXPECT_EQ(QFileInfo(proposed).fileName(), "Setup_Velmora_PLC.zip");
  EXPECT_EQ(QDir::cleanPath(QFileInfo(proposed).absolutePath()),
            QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)));
}

}  // namespace
}  // namespace swt::app
