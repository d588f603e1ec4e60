#pragma once
// The main window: the steps of the configuration, the active configuration and the settings.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "LangForms.h"
#include "Widgets.h"
#include "util/Loaded.h"

namespace swt::app {

class TFNew_Project;
class TFOpenConf;
class TFAbout;
class TFSoftOptions;
class TFParGen;
class TFBoot;
class TFDNet;
class TFDefOffset;
class TFEtherCATMaster;
class TFDataArray;

class TFFabbroFirmWare : public QWidget, public ILangForm {
  Q_OBJECT
 public:
  // Runs the whole start-up with `exeDir` as the folder of the executable.
  explicit TFFabbroFirmWare(const std::filesystem::path& exeDir, QWidget* parent = nullptr);
  ~TFFabbroFirmWare() override;

  // Creates the other windows once, after start-up.
  void CreateForms();

  void Set_Lang() override;
  void Btn_Click(QObject* sender);
  bool Save_Setting();
  void Create_New_Project();
  void Open_Project();
  void Change_Language();
  void Update_Device();
  void L_VelmoraClick();
  void Timer_UpdateTimer();
  void LL_UpdateLinkClick(const QString& link);

  // Shows text 11 and the name, or texts 9 and 10, as the active configuration says; the data
  // array's button is enabled only with an active configuration.
  void ShowConfigurationLines();
  // Shows the data array beside the main window, read from the saved files.
  void Show_Data_Array();
  // A configuration dialog saved its files, or another configuration is active: an open data
  // array shows what is saved now (and closes when no configuration is active).
  void Refresh_Data_Array();

  // Shown once the window is up when the settings file could not be read.
  QString SettingsProblem;

  QLabel* L_SW_Code = nullptr;
  QLabel* L_SW_Desc = nullptr;
  TLinkLabel* LL_Update = nullptr;
  TLbButton* Btn_Info = nullptr;
  TLbButton* Btn_Opz = nullptr;
  TLbButton* Btn_Close = nullptr;
  QFrame* Shape2 = nullptr;
  QLabel* L_Name_Conf = nullptr;
  QLabel* L_Name_Conf_L2 = nullptr;
  QLabel* L_Begin = nullptr;
  QLabel* L_Step[6] = {};
  TLbButton* Btn_New = nullptr;
  TLbButton* Btn_Open = nullptr;
  TLbButton* Btn_Prm_Gen = nullptr;
  TLbButton* Btn_EtherCAT_Set_Access = nullptr;
  TLbButton* Btn_DNet_Net = nullptr;
  TLbButton* Btn_DNet_Offset = nullptr;
  TLbButton* Btn_CreateBin = nullptr;
  TLbButton* Btn_Data_Array = nullptr;
  QLabel* L_Velmora = nullptr;
  QFrame* Shape1 = nullptr;
  QTimer* Timer_Update = nullptr;

  std::unique_ptr<TFNew_Project> FNew_Project;
  std::unique_ptr<TFOpenConf> FOpenConf;
  std::unique_ptr<TFAbout> FAbout;
  std::unique_ptr<TFSoftOptions> FSoftOptions;
  std::unique_ptr<TFParGen> FParGen;
  std::unique_ptr<TFBoot> FBoot;
  std::unique_ptr<TFDNet> FDNet;
  std::unique_ptr<TFDefOffset> FDefOffset;
  std::unique_ptr<TFEtherCATMaster> FEtherCATMaster;
  std::unique_ptr<TFDataArray> FDataArray;

 protected:
  void closeEvent(QCloseEvent* e) override;  // FormClose
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void FormCreate(const std::filesystem::path& exeDir);
  SaveTarget settingsTarget_;
  std::vector<std::string> settingsProblems_;
  // Switches Timer_Update on or off as the options say; a running countdown is kept.
  void Switch_Update_Timer();
  // Shows LL_Update as the last automatic check found.
  void ShowUpdateLink();
  bool updateFound_ = false;
  bool dataArrayPlaced_ = false;
};

}  // namespace swt::app
