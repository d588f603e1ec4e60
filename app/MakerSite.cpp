#include "MakerSite.h"

#include "Shell.h"
#include "shell/PlcDownload.h"
#include "shell/Product.h"

namespace swt::app {

namespace {
MakerSiteAccess Defaults() {
  MakerSiteAccess a;
  a.baseUrl = ToQ(kMakerWebSite);
  a.noDataTimeoutMs = kDownloadNoDataTimeoutMs;
  return a;
}
}  // namespace

MakerSiteAccess& makerSite() {
  static MakerSiteAccess access = Defaults();
  return access;
}

void ResetMakerSite() { makerSite() = Defaults(); }

}  // namespace swt::app
