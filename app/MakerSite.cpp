/*
 * Holds the one MakerSiteAccess used for the maker's site, builds each request to it the same way,
 * and runs the version question. makerSite() is created from the product constants on first use.
 * Tests may change it, and ResetMakerSite puts the constants back. Check_Version gives
 * swt::Check_Version a MakerVersionRequest for the version service, along with the user-interface
 * wait and the limit taken from makerSite(). A flag refuses a second check while one is running.
 */
#include "MakerSite.h"

#include <chrono>

#include <QNetworkReply>
#include <QScopeGuard>
#include <QSslConfiguration>

#include "Seams.h"
#include "Shell.h"
#include "UserWait.h"
#include "shell/PlcDownload.h"
#include "shell/Product.h"

namespace swt::app {

namespace {
MakerSiteAccess Defaults() {
  MakerSiteAccess a;
  a.baseUrl = ToQ(kMakerWebSite);
  a.noDataTimeoutMs = kDownloadNoDataTimeoutMs;
  a.versionCheckLimitMs = static_cast<int>(kVersionCheckLimit.count());
  return a;
}

// Set only by Check_Version. Its scope guard clears the flag on every exit, including an
// exception.
bool versionCheckRunning = false;
}  // namespace

MakerSiteAccess& makerSite() {
  static MakerSiteAccess access = Defaults();
  return access;
}

void ResetMakerSite() { makerSite() = Defaults(); }

QNetworkRequest MakerSiteRequest(const QUrl& url) {
  QNetworkRequest request(url);
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  ssl.setProtocol(QSsl::TlsV1_2);
  ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
  // The extra authorities are added to Qt's default configuration, so the system's authorities
  // stay trusted as well.
  if (!makerSite().extraCaCertificates.isEmpty()) ssl.addCaCertificates(makerSite().extraCaCertificates);
  request.setSslConfiguration(ssl);
  // HTTP/1.1 only, so that the download's progress rule sees the answer's own length and transfer
  // coding; no compression, so that the bytes counted are the bytes announced.
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  request.setRawHeader("Accept-Encoding", "identity");
  // With Manual load and save, stored cookies are not sent and received cookies are not kept.
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setHeader(QNetworkRequest::UserAgentHeader, ToQ(kSW_Code + "/" + kSW_Version));
  return request;
}

QUrl VersionServiceUrl() {
  // Built from makerSite() at each call, so a base address changed by a test applies to the next
  // request.
  return QUrl(makerSite().baseUrl + ToQ(kVersionServicePath) + QLatin1Char('?') + ToQ(kVersionServiceQuery));
}

MakerVersionRequest::MakerVersionRequest(QUrl url) : url_(std::move(url)) {}

MakerVersionRequest::~MakerVersionRequest() {
  // Aborts an unfinished reply so that it does not outlive its request object.
  if (reply_ && !reply_->isFinished()) reply_->abort();
}

void MakerVersionRequest::Start() {
  reply_ = nam_.get(MakerSiteRequest(url_));
  // The lambda captures the reply, not this, and the reply is the connection's context, so the
  // lambda goes away with the reply. An abort past kVersionAnswerMaxBytes leaves the reply with an
  // error, and Answer then returns empty.
  QObject::connect(reply_, &QNetworkReply::downloadProgress, reply_, [reply = reply_](qint64 received, qint64) {
    if (received > kVersionAnswerMaxBytes) reply->abort();
  });
}

// A request that was never started counts as finished, so a wait loop over it ends at once.
bool MakerVersionRequest::Finished() { return !reply_ || reply_->isFinished(); }

std::string MakerVersionRequest::Answer() {
  // Any failure gives an empty answer: not started, unfinished, a network error, or a status
  // outside 200 to 299. For example, 404 or a missing status (0) returns {}.
  if (!reply_ || !reply_->isFinished() || reply_->error() != QNetworkReply::NoError) return {};
  const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (status < 200 || status > 299) return {};
  return reply_->readAll().toStdString();
}

void MakerVersionRequest::Abort() {
  if (reply_) reply_->abort();
}

bool Check_Version(const QWidget* form) {
  // A second call while one is running returns false without sending a request.
  if (versionCheckRunning) return false;
  versionCheckRunning = true;
  const auto done = qScopeGuard([] { versionCheckRunning = false; });
  InputDrop drop(form);
  InputDropScope dropping(drop);
  MakerVersionRequest request(VersionServiceUrl());
  return swt::Check_Version(request, UserInterfaceWait(), std::chrono::milliseconds(makerSite().versionCheckLimitMs));
}

bool VersionCheckRunning() { return versionCheckRunning; }

void OpenMakerHomePage() { services().urls->OpenUrl(ToQ(kMakerWebSite + kMakerHomePage)); }

QString DownloadPageUrl() { return ToQ(kMakerWebSite + kDownloadPage); }

}  // namespace swt::app
