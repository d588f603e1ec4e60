#pragma once
// The shell's global state for one run: folders, the active configuration, the settings, the
// text table and the shared row clipboard. Every window reads it; only the main window, the
// configuration dialogs, the options dialog and the update dialog change it.

#include <filesystem>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "lang/TextTable.h"
#include "project/Project.h"
#include "settings/Settings.h"

namespace swt::app {

struct Globals {
  TextTable LangStrings;

  std::filesystem::path Exe_Dir, Master_Dir, Projects_Dir, Language_Dir;

  std::string Project_Name;
  std::filesystem::path Project_Dir;  // empty: no configuration is active
  std::filesystem::path ParGen_File, EtherCAT_Master_File, DNETM_Net_File, DNETM_DefOff_File;

  std::string Device_IP_Address = "192.168.2.205";
  std::string Current_Language = "English";
  bool enable_internet = false;
  bool enable_update = false;
  bool enable_jump_field_tables = false;
  bool Double_Click_Auto_Size = false;

  int Update_Option = 0;  // 0 firmware + configuration, 1 firmware, 2 configuration
  bool Read_Back = true;

  std::vector<std::string> Row_Clipboard;

  bool ProjectActive() const { return !Project_Dir.empty(); }
};

Globals& G();

// The seven values of the settings file as the globals hold them, and back.
Settings CurrentSettings();
void TakeSettings(const Settings& s);

// Derives the paths of the active configuration's files from Project_Dir.
void Set_Files();

// Shows the user interface in another language at once; Current_Language itself is kept (the
// options dialog commits it later).
void Switch_Language(const std::string& name);

// Text `index` of the current language.
QString LS(int index);

QString ToQ(const std::string& utf8);
QStringList ToQ(const std::vector<std::string>& utf8);
std::string FromQ(const QString& s);
QString PathToQ(const std::filesystem::path& p);
std::filesystem::path PathFromQ(const QString& s);

}  // namespace swt::app
