// The device update dialog: layout, address fields, the ping rules as the user sees them, the
// parameter file and the start of the download tool.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <functional>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "GuiTestSupport.h"
#include "Shell.h"
#include "UBoot.h"
#include "UFabbroFirmWare.h"
#include "update/BootParameters.h"
#include "update/ProgramStart.h"

namespace swt::testing {
namespace {

namespace fs = std::filesystem;
using app::G;
using app::LS;
using app::TFBoot;
using std::chrono::milliseconds;

// Echo replies as scripted; requests beyond the script stay unanswered.
class ScriptedEcho final : public IEchoClient {
 public:
  enum Step { Reply, Silent, SystemError };
  explicit ScriptedEcho(std::deque<Step> script) : script_(std::move(script)) {}
  EchoSendResult Send(const std::string& host, std::string_view) override {
    hosts.push_back(host);
    current_ = script_.empty() ? Silent : script_.front();
    if (!script_.empty()) script_.pop_front();
    if (current_ == SystemError) return {EchoFailure::System, "sockets are not allowed here"};
    return {};
  }
  EchoPoll Poll() override { return current_ == Reply ? EchoPoll::WithData : EchoPoll::Pending; }
  std::vector<std::string> hosts;

 private:
  std::deque<Step> script_;
  Step current_ = Silent;
};

class RecordingStarter final : public IProgramStarter {
 public:
  bool Start(const fs::path&, const std::string&, bool, const fs::path&) override {
    ++starts;
    return true;
  }
  bool Running() override { return false; }
  int starts = 0;
};

// Counts the input events that reach the widgets it watches.
class InputCounter final : public QObject {
 public:
  int seen = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        ++seen;
        break;
      default:
        break;
    }
    return false;
  }
};

// Runs `poke` at every poll of the ping's reply, then answers.
class PokingEcho final : public IEchoClient {
 public:
  explicit PokingEcho(std::function<void()> poke) : poke_(std::move(poke)) {}
  EchoSendResult Send(const std::string&, std::string_view) override {
    polls_ = 0;
    return {};
  }
  EchoPoll Poll() override {
    poke_();
    return ++polls_ < 3 ? EchoPoll::Pending : EchoPoll::WithData;
  }

 private:
  std::function<void()> poke_;
  int polls_ = 0;
};

// A download tool that runs for a few polls and runs `poke` at each of them.
class PokingStarter final : public IProgramStarter {
 public:
  explicit PokingStarter(std::function<void()> poke) : poke_(std::move(poke)) {}
  bool Start(const fs::path&, const std::string&, bool, const fs::path&) override {
    ++starts;
    polls_ = 0;
    return true;
  }
  bool Running() override {
    poke_();
    return ++polls_ < 5;
  }
  int starts = 0;

 private:
  std::function<void()> poke_;
  int polls_ = 0;
};

class BootDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& g = G();
    g.LangStrings = TextTable();
    g.Exe_Dir = dir_.path();
    g.Master_Dir = dir_.path() / "MASTER";
    g.Projects_Dir = dir_.path() / "PROJECTS";
    g.Project_Name = "Plant A";
    g.Project_Dir = g.Projects_Dir / "Plant A";
    fs::create_directories(g.Master_Dir);
    fs::create_directories(g.Project_Dir / "bin");
    g.Device_IP_Address = "192.168.2.205";
    g.Update_Option = 0;
    g.Read_Back = true;
  }

  // A fake clock, so that five seconds of unanswered pings take no time.
  void UseFakeClock(TFBoot& f) {
    f.Wait.now = [this] { return now_; };
    f.Wait.sleep = [this](milliseconds d) { now_ += d; };
  }

  // The download tool: a script that records that it ran, its working folder and whether the
  // parameter file lies beside it, then does `tail`.
  fs::path InstallTool(const std::string& tail) {
    const fs::path tool = DownloadToolPath(dir_.path());
    WriteText(tool,
              "#!/bin/sh\n"
              "here=$(dirname \"$0\")\n"
              "echo \"pid $$\" > \"$here/tool-record.txt\"\n"
              "echo \"args $#\" >> \"$here/tool-record.txt\"\n"
              "echo \"cwd $(pwd)\" >> \"$here/tool-record.txt\"\n"
              "if [ -f \"$here/Skiff_Loader.xml\" ]; then echo found >> \"$here/tool-record.txt\"; fi\n" +
                  tail);
    ::chmod(tool.c_str(), 0755);
    return tool;
  }
  fs::path Record() const { return dir_.path() / "tool-record.txt"; }
  fs::path ParameterFile() const { return dir_.path() / "Skiff_Loader.xml"; }

  static void SetFields(TFBoot& f, const std::array<const char*, 4>& parts) {
    for (int i = 0; i < 4; ++i) f.E_IP[i]->setText(QString::fromLatin1(parts[static_cast<size_t>(i)]));
  }

  TempDir dir_;
  WaitHooks::Clock::time_point now_{};
};

TEST_F(BootDialog, HasTheEthernetLayout) {
  TFBoot f;
  f.FormShow();
  EXPECT_EQ(f.size(), QSize(449, 230));
  EXPECT_EQ(f.windowTitle(), "Update Device by Ethernet (UDP)");
  struct Place {
    const char* name;
    QRect rect;  // width or height 0: not checked
  };
  const Place places[] = {
      {"P_Title", {0, 0, 449, 69}},       {"P_IP_Address", {0, 69, 449, 49}},
      {"P_Options", {0, 118, 449, 72}},   {"P_Button", {0, 190, 449, 40}},
      {"L_SW_Code", {16, 8, 0, 0}},       {"L_SW_Desc", {16, 42, 0, 0}},
      {"L_IP_Address", {16, 4, 0, 0}},    {"E_IP1", {35, 23, 41, 0}},
      {"E_IP2", {91, 23, 41, 0}},         {"E_IP3", {147, 23, 41, 0}},
      {"E_IP4", {203, 23, 41, 0}},        {"L_Update_Option", {16, 4, 0, 0}},
      {"CB_Update_Options", {35, 23, 382, 0}}, {"CB_Update_Option_Read_Back", {16, 50, 0, 0}},
      {"Btn_Cancel", {16, 6, 110, 28}},   {"Btn_Update", {132, 6, 228, 28}},
  };
  for (const auto& p : places) {
    auto* w = f.findChild<QWidget*>(QString::fromLatin1(p.name));
    ASSERT_NE(w, nullptr) << p.name;
    EXPECT_EQ(w->pos(), p.rect.topLeft()) << p.name;
    if (p.rect.width() > 0) {
      EXPECT_EQ(w->width(), p.rect.width()) << p.name;
    }
    if (p.rect.height() > 0) {
      EXPECT_EQ(w->height(), p.rect.height()) << p.name;
    }
  }
  EXPECT_EQ(f.Title.L_SW_Code->text(), "SWT4K20");
  EXPECT_EQ(f.Title.L_SW_Desc->text(), "Update Device Using the Ethernet Port");
  EXPECT_EQ(f.L_IP_Address->text(), "Insert the IP Address of Device");
  EXPECT_EQ(f.E_IP[2]->toolTip(), "Insert third byte of IP Address");
  EXPECT_EQ(f.L_Update_Option->text(), "Select Update Options");
  ASSERT_EQ(f.CB_Update_Options->count(), 3);
  EXPECT_EQ(f.CB_Update_Options->itemText(0), "Firmware + Configuration");
  EXPECT_EQ(f.CB_Update_Options->itemText(1), "Firmware");
  EXPECT_EQ(f.CB_Update_Options->itemText(2), "Configuration");
  EXPECT_EQ(f.CB_Update_Options->toolTip(), "Select the operation to do in update");
  EXPECT_EQ(f.CB_Update_Option_Read_Back->text(), "Read Back");
  EXPECT_EQ(f.Btn_Cancel->text(), "Cancel");
  EXPECT_EQ(f.Btn_Cancel->toolTip(), "Exit without to do the Update");
  EXPECT_EQ(f.Btn_Update->text(), "Execute Update Firmware");
  EXPECT_EQ(f.Btn_Update->toolTip(), "Start the update of Device");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(f.E_IP[i]->objectName(), QStringLiteral("E_IP%1").arg(i + 1));

  // Every show takes the texts of the current language again.
  G().LangStrings.Set(1620, "Aggiorna");
  f.FormShow();
  EXPECT_EQ(f.Btn_Update->text(), "Aggiorna");
}

TEST_F(BootDialog, ShowFillsTheFieldsFromTheRememberedAddressAndOptions) {
  struct Case {
    const char* saved;
    std::array<const char*, 4> shown;
  };
  // The fields start at 0 and keep what they showed when the saved address is no address.
  const Case cases[] = {
      {"192.168.2.205", {"192", "168", "2", "205"}}, {"192.168.2", {"192", "168", "2", "205"}},
      {"", {"192", "168", "2", "205"}},              {" 10 . 0.0 .1", {"10", "0", "0", "1"}},
      {"10.0.0.256", {"10", "0", "0", "1"}},
  };
  TFBoot f;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(f.E_IP[i]->text(), "0");
  for (const auto& c : cases) {
    G().Device_IP_Address = c.saved;
    f.FormShow();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.E_IP[i]->text(), c.shown[static_cast<size_t>(i)]) << c.saved;
  }
  EXPECT_EQ(f.focusWidget(), f.E_IP[0]);

  for (int option = 0; option < 3; ++option) {
    G().Update_Option = option;
    G().Read_Back = option != 1;
    f.FormShow();
    EXPECT_EQ(f.CB_Update_Options->currentIndex(), option);
    EXPECT_EQ(f.CB_Update_Option_Read_Back->isChecked(), option != 1);
  }
}

TEST_F(BootDialog, DotKeyMovesToTheNextFieldAndIsNeverTyped) {
  TFBoot f;
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  SetFields(f, {"", "", "", ""});
  f.E_IP[0]->setFocus();
  QTest::keyClicks(f.E_IP[0], "10");
  for (int i = 0; i < 3; ++i) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target, '.');
    EXPECT_EQ(QApplication::focusWidget(), f.E_IP[i + 1]) << "after the dot in field " << i + 1;
    QTest::keyClicks(QApplication::focusWidget(), QString::number(i + 1));
  }
  QTest::keyClick(f.E_IP[3], '.');
  EXPECT_EQ(QApplication::focusWidget(), f.E_IP[3]);
  QTest::keyClick(f.E_IP[3], '.', Qt::KeypadModifier);
  EXPECT_EQ(f.IP_Address_Text(), "10.1.2.3");
  f.hide();
}

TEST_F(BootDialog, DeviceNotAnsweringIsReportedAndNothingHappens) {
  struct Case {
    const char* what;
    std::deque<ScriptedEcho::Step> script;
  };
  const Case cases[] = {
      {"no reply", {}},
      {"first reply, then time-outs", {ScriptedEcho::Reply}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TFBoot f;
    UseFakeClock(f);
    auto echo = std::make_unique<ScriptedEcho>(c.script);
    ScriptedEcho* echoSeen = echo.get();
    auto starter = std::make_unique<RecordingStarter>();
    RecordingStarter* starterSeen = starter.get();
    f.Ping = std::move(echo);
    f.Programs = std::move(starter);
    f.FormShow();
    SetFields(f, {"10", "9", "8", "7"});
    f.CB_Update_Options->setCurrentIndex(2);
    const auto start = now_;
    {
      ScriptedMessages boxes;
      boxes.Expect(MsgIcon::Warning, "Device Not Found!");
      f.Btn_Update->click();
    }
    EXPECT_GT(now_ - start, milliseconds(5000));
    EXPECT_EQ(f.ping_res, 2);
    EXPECT_EQ(echoSeen->hosts.front(), "10.9.8.7");
    EXPECT_FALSE(fs::exists(ParameterFile()));
    EXPECT_EQ(starterSeen->starts, 0);
    EXPECT_EQ(G().Device_IP_Address, "192.168.2.205");
    EXPECT_EQ(G().Update_Option, 0);
    EXPECT_FALSE(f.Busy());
    EXPECT_TRUE(f.Btn_Update->isEnabled());
  }
}

TEST_F(BootDialog, UnusableAddressIsAnError) {
  // The real echo client refuses these texts before anything is sent.
  const std::array<const char*, 4> cases[] = {
      {"300", "1", "2", "3"}, {"1", "2", "3", ""}, {"1", "2", "3", "4.5"}, {"a", "b", "c", "d"}};
  for (const auto& fields : cases) {
    TFBoot f;
    auto starter = std::make_unique<RecordingStarter>();
    RecordingStarter* starterSeen = starter.get();
    f.Programs = std::move(starter);
    f.FormShow();
    SetFields(f, fields);
    {
      ScriptedMessages boxes;
      boxes.Expect(MsgIcon::Error, "Error!!! Check the Ip Address");
      f.Btn_Update->click();
    }
    EXPECT_EQ(f.ping_res, 0);
    EXPECT_FALSE(fs::exists(ParameterFile()));
    EXPECT_EQ(starterSeen->starts, 0);
    EXPECT_EQ(G().Device_IP_Address, "192.168.2.205");
  }
}

TEST_F(BootDialog, PingThatCannotBeSentSaysWhy) {
  TFBoot f;
  f.Ping = std::make_unique<ScriptedEcho>(std::deque<ScriptedEcho::Step>{ScriptedEcho::SystemError});
  f.Programs = std::make_unique<RecordingStarter>();
  f.FormShow();
  ScriptedMessages boxes;
  boxes.Expect(MsgIcon::Error, "Error!!! Check the Ip Address\n\nsockets are not allowed here");
  f.Btn_Update->click();
  EXPECT_FALSE(fs::exists(ParameterFile()));
}

// The whole road on loopback: real ping, parameter file, real start of a download tool.
TEST_F(BootDialog, UpdateWritesTheParameterFileAndRunsTheToolUntilItEnds) {
  InstallTool("sleep 0.4\necho done >> \"$here/tool-record.txt\"\nexit 1\n");
  TFBoot f;
  f.show();
  f.FormShow();
  SetFields(f, {"127", "0", "0", "1"});
  f.CB_Update_Options->setCurrentIndex(1);
  f.CB_Update_Option_Read_Back->setChecked(false);

  // Seen from inside the wait: the dialog paints, says the tool runs, and refuses to close.
  PaintCounter painter;
  f.L_Boot_Status->installEventFilter(&painter);
  int paintsBefore = -1;
  bool checkedDuringWait = false;
  QTimer probe;
  probe.setInterval(20);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (checkedDuringWait || !f.Busy() || !f.L_Boot_Status->isVisible()) return;
    if (f.L_Boot_Status->text() != LS(1639)) return;  // still pinging
    checkedDuringWait = true;
    EXPECT_FALSE(f.Btn_Update->isEnabled());
    EXPECT_FALSE(f.E_IP[0]->isEnabled());
    f.reject();
    EXPECT_TRUE(f.isVisible());
    paintsBefore = painter.paints;
    f.L_Boot_Status->update();
  });
  probe.start();

  {
    ScriptedMessages boxes;  // no box at all
    f.Btn_Update->click();
  }
  probe.stop();
  EXPECT_TRUE(checkedDuringWait);
  EXPECT_GT(painter.paints, paintsBefore) << "no painting while the tool ran";
  EXPECT_EQ(f.ping_res, 1);
  EXPECT_TRUE(f.isVisible());
  EXPECT_FALSE(f.Busy());
  EXPECT_TRUE(f.Btn_Update->isEnabled());

  // The tool ran in its own folder, without arguments, found its parameter file, and was waited for.
  const std::string record = ReadText(Record());
  EXPECT_NE(record.find("args 0\n"), std::string::npos) << record;
  EXPECT_NE(record.find("cwd " + fs::canonical(dir_.path()).string() + "\n"), std::string::npos) << record;
  EXPECT_NE(record.find("found\n"), std::string::npos) << record;
  EXPECT_NE(record.find("done\n"), std::string::npos) << record;

  BootParameters expected;
  expected.ipAddress = "127.0.0.1";
  expected.option = UpdateOption::Firmware;
  expected.readBack = false;
  expected.masterDir = G().Master_Dir;
  expected.projectDir = G().Project_Dir;
  EXPECT_EQ(ReadText(ParameterFile()), *Compile_XML_Parameter_New_Boot(expected));
  EXPECT_EQ(G().Device_IP_Address, "127.0.0.1");
  EXPECT_EQ(G().Update_Option, 1);
  EXPECT_FALSE(G().Read_Back);
  f.hide();
}

TEST_F(BootDialog, ToolRunningPastTheLimitIsLeftRunning) {
  InstallTool("exec sleep 30\n");
  TFBoot f;
  f.Program_Wait_Limit = milliseconds(300);
  f.FormShow();
  SetFields(f, {"127", "0", "0", "1"});
  {
    ScriptedMessages boxes;
    f.Btn_Update->click();
  }
  EXPECT_FALSE(f.Busy());
  const std::string record = ReadText(Record());
  ASSERT_EQ(record.rfind("pid ", 0), 0u) << record;
  const pid_t pid = static_cast<pid_t>(std::stol(record.substr(4)));
  EXPECT_EQ(::kill(pid, 0), 0) << "the tool was stopped";
  // Clean up the one process this test started, by its id.
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

// A click on the greyed "Execute Update Firmware" while the tool ran started the update again on
// a real X display: the wait held input back, and X11 handed it over one event-loop pass after the
// controls were enabled again. The offscreen platform delivers QTest's input at once and cannot
// show that replay, so this checks the mechanism that prevents it: during both waits (the ping,
// then the tool) every click and key is swallowed before any control sees it, the cursor shows
// the wait, and afterwards the tool was started once and the dialog is still open.
TEST_F(BootDialog, InputGivenWhileWaitingIsDroppedNeverReplayed) {
  TFBoot f;
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  f.FormShow();
  SetFields(f, {"10", "0", "0", "1"});

  InputCounter reached;
  for (QWidget* w : {static_cast<QWidget*>(&f), static_cast<QWidget*>(f.Btn_Update),
                     static_cast<QWidget*>(f.Btn_Cancel), static_cast<QWidget*>(f.E_IP[0]),
                     static_cast<QWidget*>(f.CB_Update_Options)}) {
    w->installEventFilter(&reached);
  }
  int pokes = 0;
  int reachedBeforeTheWait = -1;  // the click that starts the update reaches its button
  bool busyCursor = true;
  auto poke = [&] {
    if (pokes++ == 0) reachedBeforeTheWait = reached.seen;
    busyCursor = busyCursor && QApplication::overrideCursor() &&
                 QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    QTest::mouseClick(f.Btn_Update, Qt::LeftButton);
    QTest::mouseClick(f.Btn_Cancel, Qt::LeftButton);
    QTest::keyClick(f.E_IP[0], Qt::Key_Return);
    QTest::keyClick(&f, Qt::Key_Escape);
    QTest::keyClicks(f.E_IP[0], "99");
  };
  f.Ping = std::make_unique<PokingEcho>(poke);
  auto starter = std::make_unique<PokingStarter>(poke);
  PokingStarter* started = starter.get();
  f.Programs = std::move(starter);
  {
    ScriptedMessages boxes;  // none: no second update, no refusal
    QTest::mouseClick(f.Btn_Update, Qt::LeftButton);
  }
  EXPECT_GE(pokes, 6);
  EXPECT_TRUE(busyCursor);
  EXPECT_EQ(reached.seen, reachedBeforeTheWait) << "input reached a control while the dialog waited";
  EXPECT_GT(f.DroppedInput(), 0);
  EXPECT_EQ(started->starts, 1);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.E_IP[0]->text(), "10");
  EXPECT_TRUE(f.Btn_Update->isEnabled());

  // Once the wait is over, input works again.
  QTest::keyClicks(f.E_IP[0], "7");
  EXPECT_GT(reached.seen, reachedBeforeTheWait);
  f.hide();
}

TEST_F(BootDialog, AWindowThatComesUpOverTheDialogDuringTheWaitStillTakesInput) {
  TFBoot f;
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  f.FormShow();
  SetFields(f, {"10", "0", "0", "1"});
  f.Ping = std::make_unique<ScriptedEcho>(std::deque<ScriptedEcho::Step>{ScriptedEcho::Reply, ScriptedEcho::Reply});
  int answered = 0, pokes = 0;
  f.Programs = std::make_unique<PokingStarter>([&] {
    if (pokes++ > 0) return;
    // Another part's box, modal over the update dialog: it must be answerable, or the wait never ends.
    QDialog box(&f);
    box.setModal(true);
    QPushButton ok(QStringLiteral("OK"), &box);
    QObject::connect(&ok, &QPushButton::clicked, [&] { ++answered; });
    box.show();
    QTest::mouseClick(&ok, Qt::LeftButton);
    box.hide();
    QTest::mouseClick(f.Btn_Update, Qt::LeftButton);  // the update dialog's own input stays swallowed
  });
  QTest::mouseClick(f.Btn_Update, Qt::LeftButton);
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(f.DroppedInput(), 2);
  f.hide();
}

TEST_F(BootDialog, HowTheWaitForTheToolEndedIsShown) {
  struct Case {
    const char* what;
    std::string tool;  // script body; empty: no tool at all
    bool executable;
    QString box;       // the error box, empty: none
    int status;        // the status line's text
  };
  const fs::path toolPath = DownloadToolPath(dir_.path());
  const Case cases[] = {
      {"ended", "exit 0\n", true, {}, 1641},
      {"still running", "exec sleep 30\n", true, {}, 1642},
      {"missing", "", true,
       "The download tool could not be started:\n" + app::PathToQ(toolPath) + "\nNo such file or directory", 1643},
      {"not executable", "exit 0\n", false,
       "The download tool could not be started:\n" + app::PathToQ(toolPath) + "\nPermission denied", 1643},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(toolPath);
    fs::remove(ParameterFile());
    if (!c.tool.empty()) {
      InstallTool(c.tool);
      if (!c.executable) ::chmod(toolPath.c_str(), 0644);
    }
    TFBoot f;
    f.Program_Wait_Limit = milliseconds(300);
    f.show();
    f.FormShow();
    SetFields(f, {"127", "0", "0", "1"});
    EXPECT_FALSE(f.L_Boot_Status->isVisible());
    {
      ScriptedMessages boxes;
      if (!c.box.isEmpty()) boxes.Expect(MsgIcon::Error, c.box);
      f.Btn_Update->click();
    }
    EXPECT_TRUE(fs::exists(ParameterFile())) << "the parameter file is written whatever the tool does";
    EXPECT_TRUE(f.L_Boot_Status->isVisible());
    EXPECT_EQ(f.L_Boot_Status->text(), LS(c.status));
    EXPECT_TRUE(f.Btn_Update->isEnabled());
    // The next showing starts without the last outcome.
    f.hide();
    f.show();
    EXPECT_FALSE(f.L_Boot_Status->isVisible());
    f.hide();
    if (c.status == 1642) {
      const std::string record = ReadText(Record());
      ASSERT_EQ(record.rfind("pid ", 0), 0u) << record;
      const pid_t pid = static_cast<pid_t>(std::stol(record.substr(4)));
      ::kill(pid, SIGKILL);  // the one process this case started, by its id
      int status = 0;
      ::waitpid(pid, &status, 0);
    }
  }
}

TEST_F(BootDialog, UpdateDeviceShowsTheDialogForEthernet) {
  app::TFFabbroFirmWare mainWindow(dir_.path());
  mainWindow.CreateForms();
  G().Project_Dir = G().Projects_Dir / "Plant A";
  app::Set_Files();
  bool shown = false;
  WhenModal([&](QWidget* modal) {
    shown = modal == mainWindow.FBoot.get();
    EXPECT_EQ(mainWindow.FBoot->Form_Type, 1);
    mainWindow.FBoot->Btn_Cancel->click();
  });
  mainWindow.Btn_Click(mainWindow.Btn_CreateBin);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(mainWindow.FBoot->isVisible());
}

}  // namespace
}  // namespace swt::testing
