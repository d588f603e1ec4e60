#pragma once
// How the program reaches the maker's web site over HTTPS. The real site is the product's
// constant; tests point the program at a server on the loopback address and trust that server's
// certificate authority for the run, without touching the system's trust store.

#include <QList>
#include <QSslCertificate>
#include <QString>

namespace swt::app {

struct MakerSiteAccess {
  QString baseUrl;                              // no trailing "/"
  QList<QSslCertificate> extraCaCertificates;   // trusted besides the system's authorities
  int noDataTimeoutMs = 0;                      // a transfer silent this long fails
};

// The access in use: kMakerWebSite, the system's trust store and the 30-second limit unless a test
// changed it.
MakerSiteAccess& makerSite();

// Puts back the defaults.
void ResetMakerSite();

}  // namespace swt::app
