/*
 * Builds and runs the main window. FormCreate lays out the step buttons, creates the workspace
 * folders, reads the settings, loads the language and looks up the last configuration; CreateForms
 * later makes the dialogs that the steps open. Every button goes through Btn_Click, which refuses
 * the configuration steps while no configuration is active and refreshes an open data array after
 * a configuration dialog closes with OK. State is shared through the globals from G(): the project
 * name and folder, the text table and the options. A timer drives the automatic update check and
 * rearms itself after each tick, and closing the window saves the settings.
 */
#include "UFabbroFirmWare.h"

#include <system_error>

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QScreen>

#include "MakerSite.h"
#include "Seams.h"
#include "Shell.h"
#include "UAbout.h"
#include "UBoot.h"
#include "UDNet.h"
#include "UDataArray.h"
#include "UDefOffset.h"
#include "UEtherCATMaster.h"
#include "UNew_Project.h"
#include "UOpenConf.h"
#include "UParGen.h"
#include "USoftOptions.h"
#include "dataarray/DataArray.h"
#include "image/USaveBincc.h"
#include "lang/TextFill.h"
#include "project/Project.h"
#include "settings/Settings.h"
#include "shell/Product.h"
#include "shell/UpdateCheck.h"
#include "util/Files.h"

namespace swt::app {

namespace {

// All step buttons share the 170 by 36 size and the 24-pixel icon; the caller only places them.
TLbButton* MakeStepButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, int x, int y) {
  auto* b = new TLbButton(parent, name, icon, true);
  b->setGeometry(x, y, 170, 36);
  b->setIconSize(QSize(24, 24));
  return b;
}

// Image buttons sit in the top row at y 8, 50 pixels square with 32-pixel icons; only x differs
// between them.
TLbButton* MakeImageButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, int x) {
  auto* b = new TLbButton(parent, name, icon);
  b->setGeometry(x, 8, 50, 50);
  b->setIconSize(QSize(32, 32));
  return b;
}

}  // namespace

TFFabbroFirmWare::TFFabbroFirmWare(const std::filesystem::path& exeDir, QWidget* parent) : QWidget(parent) {
  FormCreate(exeDir);
}

TFFabbroFirmWare::~TFFabbroFirmWare() { UnregisterLangForm(this); }

void TFFabbroFirmWare::FormCreate(const std::filesystem::path& exeDir) {
  Globals& g = G();

  // 1. The text table starts empty; it is filled below.
  g.LangStrings = TextTable();

  // 2. Layout.
  setObjectName(QStringLiteral("TFFabbroFirmWare"));
  ApplyFormLook(this);
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  // createBinTop anchors the last step and everything below it: the client height is 332 + 152 =
  // 484, and the separator line lies at 332 + 51 = 383.
  const int createBinTop = 332;
  FixClientSize(this, 694, createBinTop + 152);

  L_SW_Code = MakeGreyLabel(this, "L_SW_Code", 32, true);
  L_SW_Code->move(16, 8);
  L_SW_Desc = MakeGreyLabel(this, "L_SW_Desc", 0, true);
  L_SW_Desc->move(16, 42);
  LL_Update = new TLinkLabel(this, "LL_Update");
  LL_Update->move(208, 19);
  // Hidden until an automatic check finds an update; ShowUpdateLink decides whether it is shown.
  LL_Update->hide();
  // The URL is read at the moment of the click, so it is the one ShowUpdateLink set last.
  connect(LL_Update, &TClickLabel::clicked, this, [this] { LL_UpdateLinkClick(LL_Update->Url()); });
  Btn_Info = MakeImageButton(this, "Btn_Info", QStyle::SP_MessageBoxInformation, 516);
  Btn_Opz = MakeImageButton(this, "Btn_Opz", QStyle::SP_FileDialogDetailedView, 574);
  Btn_Close = MakeImageButton(this, "Btn_Close", QStyle::SP_DialogCloseButton, 632);

  Shape2 = new QFrame(this);
  Shape2->setObjectName(QStringLiteral("Shape2"));
  Shape2->setGeometry(80, 70, 348, 36);
  Shape2->setStyleSheet(QStringLiteral("QFrame#Shape2 { border: 1px solid silver; }"));
  L_Name_Conf = MakeGreyLabel(this, "L_Name_Conf");
  L_Name_Conf->move(87, 75);
  L_Name_Conf_L2 = MakeGreyLabel(this, "L_Name_Conf_L2");
  L_Name_Conf_L2->move(87, 88);

  L_Begin = MakeGreyLabel(this, "L_Begin", 0, true);
  L_Begin->move(16, 84);
  for (int i = 0; i < 6; ++i) {
    const QByteArray name = "L_Step_" + QByteArray::number(i + 1);
    L_Step[i] = MakeGreyLabel(this, name.constData(), 0, true);
    // Six step labels 44 pixels apart from y 128, so L_Step[5] is at 128 + 5 * 44 = 348, the row
    // that L_Velmora shares.
    L_Step[i]->move(16, 128 + 44 * i);
  }
  Btn_New = MakeStepButton(this, "Btn_New", QStyle::SP_FileIcon, 80, 112);
  Btn_Open = MakeStepButton(this, "Btn_Open", QStyle::SP_DirOpenIcon, 258, 112);
  Btn_Prm_Gen = MakeStepButton(this, "Btn_Prm_Gen", QStyle::SP_ComputerIcon, 80, 156);
  Btn_EtherCAT_Set_Access = MakeStepButton(this, "Btn_EtherCAT_Set_Access", QStyle::SP_DriveNetIcon, 80, 200);
  Btn_DNet_Net = MakeStepButton(this, "Btn_DNet_Net", QStyle::SP_DriveNetIcon, 80, 244);
  Btn_DNet_Offset = MakeStepButton(this, "Btn_DNet_Offset", QStyle::SP_FileDialogListView, 80, 288);
  Btn_CreateBin = MakeStepButton(this, "Btn_CreateBin", QStyle::SP_BrowserReload, 80, createBinTop);
  // Beside steps 3 to 5, whose places it shows.
  Btn_Data_Array = MakeStepButton(this, "Btn_Data_Array", QStyle::SP_FileDialogContentsView, 258,
                                  Btn_DNet_Net->y());

  L_Velmora = MakeGreyLabel(this, "L_Velmora", 0, true);
  L_Velmora->move(565, L_Step[5]->y());
  L_Velmora->setCursor(Qt::PointingHandCursor);
  L_Velmora->setText(ToQ(kMakerWebAddress));
  L_Velmora->adjustSize();
  // With the filter installed, a mouse release on this label becomes L_VelmoraClick; see
  // eventFilter.
  L_Velmora->installEventFilter(this);

  Shape1 = new QFrame(this);
  Shape1->setObjectName(QStringLiteral("Shape1"));
  Shape1->setFrameShape(QFrame::HLine);
  Shape1->setGeometry(10, createBinTop + 51, 674, 1);

  Timer_Update = new QTimer(this);
  Timer_Update->setObjectName(QStringLiteral("Timer_Update"));
  // The first check waits for kUpdateFirstDelay; after each check, Timer_UpdateTimer switches to
  // kUpdatePeriod.
  Timer_Update->setInterval(static_cast<int>(kUpdateFirstDelay.count()));
  connect(Timer_Update, &QTimer::timeout, this, &TFFabbroFirmWare::Timer_UpdateTimer);

  // The data array comes in the reading order, beside step 4.
  setTabOrder(Btn_DNet_Net, Btn_Data_Array);
  setTabOrder(Btn_Data_Array, Btn_DNet_Offset);

  for (TLbButton* b : {Btn_Info, Btn_Opz, Btn_Close, Btn_New, Btn_Open, Btn_Prm_Gen, Btn_EtherCAT_Set_Access,
                       Btn_DNet_Net, Btn_DNet_Offset, Btn_CreateBin, Btn_Data_Array}) {
    // Every button is routed to Btn_Click with itself as the sender, and Btn_Click picks the
    // action by comparing pointers.
    connect(b, &QPushButton::clicked, this, [this, b] { Btn_Click(b); });
  }

  // 3. Workspace folders beside the executable.
  const Workspace ws = MakeWorkspace(exeDir);
  g.Exe_Dir = ws.Exe_Dir;
  g.Master_Dir = ws.Master_Dir;
  g.Projects_Dir = ws.Projects_Dir;
  g.Language_Dir = ws.Language_Dir;
  // The folders exist before the language folder is read in step 8.
  CreateWorkspaceFolders(ws);

  // 4.
  g.Project_Name.clear();
  g.Project_Dir.clear();
  // No configuration is active yet; these start values are set before the settings file is read in
  // step 5.
  g.Read_Back = true;
  g.Update_Option = 0;

  // 5. Settings.
  const Loaded<Settings> read = ReadSettings(g.Exe_Dir / "Fabbro.xml");
  TakeSettings(read.value);
  // The save target keeps the file name and what reading found, so Save_Setting writes there
  // later; the problems wait until step 8, when a language is loaded to report them in.
  settingsTarget_ = SaveTarget(g.Exe_Dir / "Fabbro.xml", read);
  settingsProblems_ = read.problems;

  // 6.
  Switch_Update_Timer();

  // 7.
  setWindowTitle(ToQ(kSW_Title));
  L_SW_Code->setText(ToQ(kSW_Code));
  L_SW_Code->adjustSize();
  L_SW_Desc->setText(ToQ(kSW_Desc));
  L_SW_Desc->adjustSize();

  // 8.
  Init_Language(g.LangStrings, g.Language_Dir, g.Current_Language);
  if (!settingsProblems_.empty()) {
    // Shown once the window is up, in the language just loaded.
    SettingsProblem = ToQ(settingsProblems_.front() + " " + FillNames(g.LangStrings[53], {settingsTarget_.KeptName()}));
  }

  // 9. Reopen the last configuration; names compare ignoring letter case.
  g.Project_Dir = FindFolderIgnoringCase(g.Projects_Dir, g.Project_Name);

  // 10 to 12.
  RegisterLangForm(LangOrder::Main, this);
  Set_Lang();
  Set_Files();
  // The row clipboard starts empty at each start-up.
  g.Row_Clipboard.clear();
}

void TFFabbroFirmWare::CreateForms() {
  // Each dialog is parented to the main window. Until this runs every dialog pointer is null,
  // which is why Btn_Click and the other handlers test each one before using it.
  FNew_Project = std::make_unique<TFNew_Project>(this);
  FOpenConf = std::make_unique<TFOpenConf>(this);
  FAbout = std::make_unique<TFAbout>(this);
  FSoftOptions = std::make_unique<TFSoftOptions>(this);
  FParGen = std::make_unique<TFParGen>(this);
  FBoot = std::make_unique<TFBoot>(this);
  FDefOffset = std::make_unique<TFDefOffset>(this);
  FDNet = std::make_unique<TFDNet>(this);
  FEtherCATMaster = std::make_unique<TFEtherCATMaster>(this);
  // A window of its own, not one over the main window: either can be brought to the front.
  FDataArray = std::make_unique<TFDataArray>();
}

void TFFabbroFirmWare::ShowConfigurationLines() {
  // Both lines stay inside their frame; a long name (or a long translation) is cut with "..."
  // and shown whole in the tooltip.
  const int room = Shape2->geometry().right() - L_Name_Conf->x() - 4;
  const bool active = G().ProjectActive();
  SetElidedText(L_Name_Conf, active ? LS(11) : LS(9), room);
  SetElidedText(L_Name_Conf_L2, active ? ToQ(G().Project_Name) : LS(10), room);
  // The data array button follows the same active flag, so it cannot be pressed without a
  // configuration.
  Btn_Data_Array->setEnabled(active);
}

void TFFabbroFirmWare::Set_Lang() {
  L_Begin->setText(LS(0));
  L_Begin->adjustSize();
  for (int i = 0; i < 6; ++i) {
    L_Step[i]->setText(LS(1 + i));
    L_Step[i]->adjustSize();
  }
  Btn_Info->SetHint(LS(12));
  Btn_Opz->SetHint(LS(13));
  Btn_Close->SetHint(LS(14));
  Btn_New->setText(LS(15));
  Btn_New->SetHint(LS(22));
  Btn_Open->setText(LS(16));
  Btn_Open->SetHint(LS(23));
  Btn_Prm_Gen->setText(LS(20));
  Btn_Prm_Gen->SetHint(LS(24));
  Btn_EtherCAT_Set_Access->setText(LS(21));
  Btn_EtherCAT_Set_Access->SetHint(LS(25));
  Btn_DNet_Net->setText(LS(49));
  Btn_DNet_Net->SetHint(LS(50));
  Btn_DNet_Offset->setText(LS(51));
  Btn_DNet_Offset->SetHint(LS(52));
  Btn_CreateBin->setText(LS(17));
  Btn_CreateBin->SetHint(LS(26));
  Btn_Data_Array->setText(LS(62));
  Btn_Data_Array->SetHint(LS(63));
  ShowConfigurationLines();
  ShowUpdateLink();
  NameControlsForAccessibility(this);
}

// The order matters: New, Open, Close, Info and Options work without a configuration, and every
// button after the ProjectActive check shows text 18 instead when none is active.
void TFFabbroFirmWare::Btn_Click(QObject* sender) {
  if (sender == Btn_New) return Create_New_Project();
  if (sender == Btn_Open) return Open_Project();
  if (sender == Btn_Close) {
    close();
    return;
  }
  if (sender == Btn_Info) {
    if (FAbout) FAbout->exec();
    return;
  }
  if (sender == Btn_Opz) {
    // The settings are saved and the timer switched only when the options dialog closes with OK.
    if (FSoftOptions && FSoftOptions->exec() == QDialog::Accepted) {
      Save_Setting();
      Switch_Update_Timer();
    }
    return;
  }
  if (!G().ProjectActive()) {
    ShowError(this, LS(18));
    return;
  }
  if (sender == Btn_Prm_Gen) {
    if (FParGen) FParGen->exec();
    return;
  }
  if (sender == Btn_CreateBin) return Update_Device();
  if (sender == Btn_Data_Array) return Show_Data_Array();
  // The EtherCAT, network and offset dialogs share one path; after OK an open data array is
  // refreshed, since these dialogs save the files it reads.
  QDialog* dialog = nullptr;
  if (sender == Btn_EtherCAT_Set_Access) dialog = FEtherCATMaster.get();
  if (sender == Btn_DNet_Net) dialog = FDNet.get();
  if (sender == Btn_DNet_Offset) dialog = FDefOffset.get();
  if (dialog && dialog->exec() == QDialog::Accepted) Refresh_Data_Array();
}

void TFFabbroFirmWare::Show_Data_Array() {
  if (!FDataArray || !G().ProjectActive()) return;
  // An open data array is refreshed and restored, not placed again.
  if (FDataArray->isVisible()) {
    FDataArray->Refresh();
    if (FDataArray->isMinimized()) FDataArray->showNormal();
  } else {
    if (!dataArrayPlaced_) {
      // Beside the main window, so that both can be used; after that where the user leaves it. The
      // window system's frame is not known before the first showing: the main window's is the same.
      const QRect frame = frameGeometry(), inner = geometry();
      // Example: a frame of 710 by 520 around the fixed 694 by 484 client gives margins of 16 by
      // 36, which are added to the data array's size.
      const QSize margins(frame.width() - inner.width(), frame.height() - inner.height());
      const QPoint at = PlaceBeside(screen()->availableGeometry(), frame, FDataArray->size() + margins);
      FDataArray->move(at);
      dataArrayPlaced_ = true;
    }
    FDataArray->show();
  }
  // The window is raised and activated in both cases, so it comes to the front.
  FDataArray->raise();
  FDataArray->activateWindow();
}

void TFFabbroFirmWare::Refresh_Data_Array() {
  // Nothing is done while the data array is hidden.
  if (!FDataArray || !FDataArray->isVisible()) return;
  if (!G().ProjectActive()) {
    FDataArray->hide();
    return;
  }
  FDataArray->Refresh();
}

void TFFabbroFirmWare::Create_New_Project() {
  if (!FNew_Project) return;
  // A cancelled dialog changes nothing; after OK, TFNew_Project has already set the project name
  // and folder in the globals.
  if (FNew_Project->exec() != QDialog::Accepted) return;
  ShowConfigurationLines();
  Refresh_Data_Array();
}

void TFFabbroFirmWare::Open_Project() {
  if (!FOpenConf) return;
  if (FOpenConf->exec() != QDialog::Accepted) return;
  Globals& g = G();
  g.Project_Name = FOpenConf->Name_Conf;
  // An empty name clears the folder rather than leaving it pointing at Projects_Dir itself.
  if (!g.Project_Name.empty()) {
    g.Project_Dir = g.Projects_Dir / PathFromText(g.Project_Name);
  } else {
    g.Project_Dir.clear();
  }
  ShowConfigurationLines();
  Set_Files();
  Refresh_Data_Array();
}

void TFFabbroFirmWare::Change_Language() { SetLangOfAllForms(); }

void TFFabbroFirmWare::Update_Device() {
  // Conflicts and items out of the array pass every data check and the build; the user decides
  // whether they reach the device. What the files cannot give is the build's to report.
  const dataarray::DataArrayMap map = dataarray::ReadArrayFiles(G().Project_Dir).Map();
  // A question comes back only when the array files hold something to ask about; any answer but
  // Yes stops before anything is built.
  if (const auto question = dataarray::UpdateDeviceQuestion(map, G().LangStrings)) {
    if (ShowMessage(this, MsgIcon::Question, MsgButtons::YesNo, ToQ(*question)) != MsgAnswer::Yes) return;
  }
  // Both banks are built in memory first; a refusal leaves the earlier bank files as they were.
  ImageBuilder builder(G().Project_Dir);
  Status st = builder.Build_Image();
  // Write_Banks runs only after Build_Image succeeded; the first failing status is shown, and the
  // boot dialog is not opened.
  if (st.ok()) st = builder.Write_Banks();
  if (!st.ok()) {
    ShowError(this, ToQ(st.message()));
    return;
  }
  // The bank files stay written also when the user then cancels the update dialog.
  if (!FBoot) return;
  FBoot->Form_Type = 1;
  FBoot->exec();
}

void TFFabbroFirmWare::Switch_Update_Timer() {
  const Globals& g = G();
  switch (Update_Timer_Switch(Update_Timer_Wanted(g.enable_internet, g.enable_update), Timer_Update->isActive())) {
    case TimerSwitch::Start:
      Timer_Update->start();
      break;
    case TimerSwitch::Stop:
      Timer_Update->stop();
      break;
    case TimerSwitch::Keep:
      break;
  }
}

void TFFabbroFirmWare::Timer_UpdateTimer() {
  // Stopped first so that no tick arrives while the check runs; both paths below start it again.
  Timer_Update->stop();
  if (VersionCheckRunning() || (FBoot && FBoot->Busy())) {
    // The program already waits for something (a check asked by hand, a ping, the download tool);
    // a question asked inside that wait would stretch it. Try again a little later.
    Timer_Update->setInterval(static_cast<int>(kUpdateFirstDelay.count()));
    Timer_Update->start();
    return;
  }
  // The user's input is swallowed meanwhile, in whichever window is in front.
  QWidget* front = QApplication::activeModalWidget();
  // The result replaces the previous one, so a check that finds nothing hides the link again.
  updateFound_ = Check_Version(front ? front : this);
  ShowUpdateLink();
  // After a real check the period is kUpdatePeriod; only a postponed check uses the first delay
  // again.
  Timer_Update->setInterval(static_cast<int>(kUpdatePeriod.count()));
  Timer_Update->start();
}

void TFFabbroFirmWare::ShowUpdateLink() {
  if (!updateFound_) {
    LL_Update->hide();
    return;
  }
  // Text 19 is the link's caption; Set_Lang calls this again when the language changes.
  LL_Update->ShowLink(LS(19), DownloadPageUrl());
  LL_Update->show();
}

void TFFabbroFirmWare::LL_UpdateLinkClick(const QString& link) {
  // An empty link opens nothing.
  if (!link.isEmpty()) services().urls->OpenUrl(link);
}

void TFFabbroFirmWare::L_VelmoraClick() { OpenMakerHomePage(); }

bool TFFabbroFirmWare::Save_Setting() {
  const Status st = settingsTarget_.Write(SettingsXml(CurrentSettings()));
  if (!st.ok()) {
    // Text 54 comes before the write error; closeEvent closes the window whether or not the save
    // succeeded.
    ShowError(this, LS(54) + QLatin1Char(' ') + ToQ(st.message()));
    return false;
  }
  return true;
}

void TFFabbroFirmWare::closeEvent(QCloseEvent* e) {
  // The settings are saved on every close, however it was asked for.
  Save_Setting();
  // The program ends with its main window, also when the data array is still open.
  if (FDataArray) FDataArray->hide();
  e->accept();
}

bool TFFabbroFirmWare::eventFilter(QObject* watched, QEvent* e) {
  // Only a release on L_Velmora is consumed; every other event goes on to QWidget.
  if (watched == L_Velmora && e->type() == QEvent::MouseButtonRelease) {
    L_VelmoraClick();
    return true;
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace swt::app
