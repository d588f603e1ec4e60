// The update check against a real HTTP server on 127.0.0.1, started by each test: the options
// dialog's button and the main window's timer.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include "GuiTestSupport.h"
#include "MakerSite.h"
#include "Shell.h"
#include "TestHttpServer.h"
#include "UFabbroFirmWare.h"
#include "USoftOptions.h"
#include "settings/Settings.h"

namespace swt::testing {
namespace {

using app::makerSite;
using app::TFFabbroFirmWare;
using app::TFSoftOptions;

// The link target that both the options dialog's label and the main window's label must carry when
// a newer version is offered.
const QString kDownloadPage = "https://www.velmora.example/Home/download/download.asp#HDT4K20";

// Each test gets its own HTTP server, a temporary program folder whose settings enable internet
// and update, and a main window with all its forms created.
class UpdateCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset first so the maker site is back at its defaults before its base URL is pointed at this
    // test's server.
    app::ResetMakerSite();
    ASSERT_TRUE(server_.started());
    makerSite().baseUrl = server_.BaseUrl();
    Settings s;
    s.enable_internet = s.enable_update = true;
    // The settings file is written before the window is built from the same folder.
    ASSERT_TRUE(WriteSettings(exe_.path() / "Fabbro.xml", s).ok());
    w_ = std::make_unique<TFFabbroFirmWare>(exe_.path());
    w_->CreateForms();
    // Non-owning: the dialog belongs to w_ and stays valid only while w_ lives.
    o_ = w_->FSoftOptions.get();
  }
  // Resetting again keeps this test's server URL and any shortened check limit out of later tests.
  void TearDown() override { app::ResetMakerSite(); }

  void Serve(TestHttpServer::Mode mode, const QByteArray& body) {
    server_.mode = mode;
    server_.body = body;
    server_.contentType = "text/html";
  }
  // The options dialog on its connection page, as the user sees it before pressing the button.
  void ShowOptions() {
    o_->show();
    o_->PC_Options->setCurrentWidget(o_->TS_Con_Options);
    // An ASSERT inside a helper only returns from the helper; the calling test goes on.
    ASSERT_TRUE(o_->Btn_Check_Update->isEnabled());
  }
  void PressCheck() { QTest::mouseClick(o_->Btn_Check_Update, Qt::LeftButton); }
  static QString T(int i) { return QString::fromStdString(TextTable::BuiltIn(i)); }

  TestHttpServer server_;
  TempDir exe_;
  std::unique_ptr<TFFabbroFirmWare> w_;
  TFSoftOptions* o_ = nullptr;
};

// Going by the case names, 1.000 counts as the running version: only 1.001 and 2.000 must yield a
// link, whatever the transfer encoding or letter case.
TEST_F(UpdateCheckTest, TheButtonShowsALinkOnlyForANewerVersion) {
  const struct {
    const char* what;
    TestHttpServer::Mode mode;
    QByteArray body;
    bool newer;
  } cases[] = {
      {"newer version", TestHttpServer::Mode::Length, "VER. 1.001", true},
      {"newer version, chunked, lower case", TestHttpServer::Mode::Chunked, "ver. 2.000\r\n", true},
      {"same version", TestHttpServer::Mode::Length, "VER. 1.000", false},
      {"no version", TestHttpServer::Mode::Length, "VER. 0.000", false},
      {"error page", TestHttpServer::Mode::Length, "<html><body>Service unavailable</body></html>", false},
      {"404 with a version", TestHttpServer::Mode::NotFound, "", false},
      {"closed without an answer", TestHttpServer::Mode::CloseAtOnce, "", false},
      {"closed in the middle of the answer", TestHttpServer::Mode::CloseMidBody, "VER. 9.999", false},
  };
  // A 404 whose body offers 9.999 must still count as no update, so the status decides and not
  // only the body.
  server_.notFoundBody = "VER. 9.999";
  ShowOptions();
  // The same dialog serves every case, so a link left over from one case would make the next
  // plain-text case fail.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Serve(c.mode, c.body);
    const int before = server_.requests;
    PressCheck();
    // Qt sends a GET once more when the connection closes before any answer.
    EXPECT_GE(server_.requests, before + 1);
    EXPECT_LE(server_.requests, before + 2);
    // The request path and query stay the same whatever the case serves.
    EXPECT_EQ(server_.lastRequestLine, "GET /home/download/GetversionSW.asp?nomesw=SWT4K20 HTTP/1.1");
    EXPECT_TRUE(o_->LL_Check_Update->isVisible());
    if (c.newer) {
      EXPECT_EQ(o_->LL_Check_Update->textFormat(), Qt::RichText);
      EXPECT_EQ(o_->LL_Check_Update->text(), "<a href=\"" + kDownloadPage + "\">" + T(314) + "</a>");
    } else {
      EXPECT_EQ(o_->LL_Check_Update->textFormat(), Qt::PlainText);
      EXPECT_EQ(o_->LL_Check_Update->text(), T(315));
    }
    // After every outcome, failures included, the button is usable again.
    EXPECT_TRUE(o_->Btn_Check_Update->isEnabled());
  }
}

// Two presses against a server that sets a cookie: the second request must not carry it back.
TEST_F(UpdateCheckTest, TheLinkOpensTheDownloadPageAndNoCookieIsSentBack) {
  Serve(TestHttpServer::Mode::Length, "VER. 1.001");
  server_.extraHeaders = "Set-Cookie: session=4711; Path=/\r\n";
  ShowOptions();
  PressCheck();
  PressCheck();
  ASSERT_EQ(server_.requestHeads.size(), 2u);
  for (const QByteArray& head : server_.requestHeads)
    EXPECT_FALSE(head.toLower().contains("\r\ncookie:")) << head.toStdString();

  // By the mouse and by the keyboard; the plain "no update" text opens nothing.
  RecordingUrlOpener urls;
  app::TLinkLabel* link = o_->LL_Check_Update;
  QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, link->rect().center());
  // The label takes keyboard focus only while it shows a link; after the plain text its policy is
  // NoFocus.
  EXPECT_EQ(link->focusPolicy(), Qt::StrongFocus);
  QTest::keyClick(link, Qt::Key_Return);
  EXPECT_EQ(urls.urls, std::vector<QString>(2, kDownloadPage));
  // With the same version the label turns plain, so the click below must leave the two recorded
  // URLs unchanged.
  Serve(TestHttpServer::Mode::Length, "VER. 1.000");
  PressCheck();
  QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, link->rect().center());
  EXPECT_EQ(link->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(urls.urls.size(), 2u);
}

TEST_F(UpdateCheckTest, ASilentServerIsGivenUpAfterTheLimitWhileTheWindowPaints) {
  Serve(TestHttpServer::Mode::Silent, "");
  // Shortened from the real limit so the test ends after about 600 ms.
  makerSite().versionCheckLimitMs = 600;
  ShowOptions();
  PaintCounter counter(o_);
  QTimer repaint;
  QObject::connect(&repaint, &QTimer::timeout, o_, [this] { o_->update(); });
  // A repaint asked for every 20 ms gives up to about 30 paints in the 600 ms wait; at least 5
  // shows the event loop keeps running while waiting.
  repaint.start(20);
  // The automatic check falls due while the program waits: it does not ask inside the wait but
  // tries again after the first delay.
  bool timerFired = false;
  // Fires inside the wait; the single request and the 60000 ms interval checked below show that
  // the timer neither asked nor stopped.
  QTimer::singleShot(100, o_, [&] {
    timerFired = true;
    w_->Timer_UpdateTimer();
  });
  // Clicks and keys given while waiting are swallowed: no second question, no Cancel.
  QTimer::singleShot(200, o_, [this] {
    QTest::mouseClick(o_->Btn_Check_Update, Qt::LeftButton);
    QTest::mouseClick(o_->Btn_Cancel, Qt::LeftButton);
    QTest::keyClick(o_, Qt::Key_Escape);
  });
  QElapsedTimer clock;
  clock.start();

  // Returns only when the check has ended, which is why the elapsed time is measured around this
  // click.
  QTest::mouseClick(o_->Btn_Check_Update, Qt::LeftButton);

  EXPECT_GE(clock.elapsed(), 600);
  EXPECT_LT(clock.elapsed(), 10000);  // the shortened limit, not the real one, ended the wait
  EXPECT_EQ(o_->LL_Check_Update->text(), T(315));
  EXPECT_GE(counter.paints, 5);
  EXPECT_EQ(server_.requests, 1);
  EXPECT_TRUE(o_->isVisible());
  EXPECT_TRUE(timerFired);
  EXPECT_TRUE(w_->Timer_Update->isActive());
  // 60000 ms is the first delay, after which the timer tries again.
  EXPECT_EQ(w_->Timer_Update->interval(), 60000);
}

TEST_F(UpdateCheckTest, TheTimerShowsTheMainWindowsLinkWhileANewerVersionIsOffered) {
  // Before any check the timer already runs with the first delay.
  ASSERT_TRUE(w_->Timer_Update->isActive());
  EXPECT_EQ(w_->Timer_Update->interval(), 60000);

  Serve(TestHttpServer::Mode::Length, "VER. 1.002");
  w_->Timer_UpdateTimer();
  // isVisibleTo is used because the main window has not been shown yet.
  EXPECT_TRUE(w_->LL_Update->isVisibleTo(w_.get()));
  EXPECT_EQ(w_->LL_Update->text(), "<a href=\"" + kDownloadPage + "\">" + T(19) + "</a>");
  EXPECT_TRUE(w_->Timer_Update->isActive());
  // Once a newer version is found, the interval becomes 7200000 ms, two hours.
  EXPECT_EQ(w_->Timer_Update->interval(), 7200000);
  {
    w_->show();
    RecordingUrlOpener urls;
    QTest::mouseClick(w_->LL_Update, Qt::LeftButton, Qt::NoModifier, w_->LL_Update->rect().center());
    EXPECT_EQ(urls.urls, std::vector<QString>{kDownloadPage});
  }

  // A 404 hides the link again but keeps the longer interval; two requests in all, one per timer
  // call.
  Serve(TestHttpServer::Mode::NotFound, "");
  w_->Timer_UpdateTimer();
  EXPECT_FALSE(w_->LL_Update->isVisibleTo(w_.get()));
  EXPECT_EQ(w_->Timer_Update->interval(), 7200000);
  EXPECT_EQ(server_.requests, 2);
}

}  // namespace
}  // namespace swt::testing
