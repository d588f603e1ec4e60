#pragma once
// How the program reaches the maker's web site: one way to build its requests (TLS 1.2 with a
// verified certificate, no cookies) for the PLC software download and the version question. The
// real site is the product's constant; tests point the program at a server on the loopback
// address and trust that server's certificate authority for the run, without touching the
// system's trust store.

#include <string>

#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include "shell/UpdateCheck.h"

class QNetworkReply;
class QWidget;

namespace swt::app {

struct MakerSiteAccess {
  QString baseUrl;                              // no trailing "/"
  QList<QSslCertificate> extraCaCertificates;   // trusted besides the system's authorities
  int noDataTimeoutMs = 0;                      // a download silent this long fails
  int versionCheckLimitMs = 0;                  // the version question is given up after this long
};

// The access in use: kMakerWebSite, the system's trust store, the 30-second download limit and the
// 10-second version limit unless a test changed it.
MakerSiteAccess& makerSite();

// Puts back the defaults.
void ResetMakerSite();

// A GET request for `url` as every request to the maker's site is made: TLS 1.2 only with the
// peer verified, HTTP/1.1, no compression, no cookies sent or kept, redirects only to places at
// least as safe.
QNetworkRequest MakerSiteRequest(const QUrl& url);

// The version service's address on the site in use.
QUrl VersionServiceUrl();

// The question to the version service, made with Qt's network access on the user-interface thread.
class MakerVersionRequest final : public IVersionRequest {
 public:
  explicit MakerVersionRequest(QUrl url);
  ~MakerVersionRequest() override;
  MakerVersionRequest(const MakerVersionRequest&) = delete;
  MakerVersionRequest& operator=(const MakerVersionRequest&) = delete;

  void Start() override;
  bool Finished() override;
  std::string Answer() override;
  void Abort() override;

 private:
  QUrl url_;
  QNetworkAccessManager nam_;
  QNetworkReply* reply_ = nullptr;
};

// Check_Version against the site in use: bounded by its version limit, the windows painting and
// the user's input to `form` swallowed meanwhile (UserWait.h), with the wait cursor. False at once
// while another check runs.
bool Check_Version(const QWidget* form);
bool VersionCheckRunning();

// Opens the maker's home page in the user's web browser.
void OpenMakerHomePage();

// The maker's download page, where a found update links to.
QString DownloadPageUrl();

}  // namespace swt::app
