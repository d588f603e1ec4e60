/*
 * Holds the single Globals of the run as a function static, along with the conversions between it,
 * the settings record and Qt strings. CurrentSettings and TakeSettings copy the same seven fields
 * in each direction. Set_Files and Switch_Language derive state from the globals' folders.
 */
#include "Shell.h"

#include "LangForms.h"
#include "util/Files.h"

namespace swt::app {

Globals& G() {
  static Globals g;
  return g;
}

Settings CurrentSettings() {
  const Globals& g = G();
  Settings s;
  s.Project_Name = g.Project_Name;
  s.Device_IP_Address = g.Device_IP_Address;
  s.Current_Language = g.Current_Language;
  s.enable_internet = g.enable_internet;
  s.enable_update = g.enable_update;
  s.enable_jump_field_tables = g.enable_jump_field_tables;
  s.Double_Click_Auto_Size = g.Double_Click_Auto_Size;
  return s;
}

void TakeSettings(const Settings& s) {
  Globals& g = G();
  g.Project_Name = s.Project_Name;
  g.Device_IP_Address = s.Device_IP_Address;
  g.Current_Language = s.Current_Language;
  g.enable_internet = s.enable_internet;
  g.enable_update = s.enable_update;
  g.enable_jump_field_tables = s.enable_jump_field_tables;
  g.Double_Click_Auto_Size = s.Double_Click_Auto_Size;
}

void Set_Files() {
  // The four file paths are replaced together, all taken from the same Project_Dir.
  const ProjectFiles f = swt::Set_Files(G().Project_Dir);
  G().ParGen_File = f.ParGen_File;
  G().EtherCAT_Master_File = f.EtherCAT_Master_File;
  G().DNETM_Net_File = f.DNETM_Net_File;
  G().DNETM_DefOff_File = f.DNETM_DefOff_File;
}

void Switch_Language(const std::string& name) {
  const std::string remembered = G().Current_Language;
  // Current_Language names the new language only while Init_Language loads its table. It is then
  // restored, so the options dialog can still commit or drop the choice.
  G().Current_Language = name;
  Init_Language(G().LangStrings, G().Language_Dir, G().Current_Language);
  G().Current_Language = remembered;
  // Runs after the table is loaded, so every Set_Lang reads the new texts.
  SetLangOfAllForms();
}

QString LS(int index) { return QString::fromStdString(G().LangStrings[index]); }

// The explicit size converts exactly the string's bytes, including any embedded zero bytes.
QString ToQ(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

QStringList ToQ(const std::vector<std::string>& utf8) {
  QStringList out;
  out.reserve(static_cast<qsizetype>(utf8.size()));
  for (const std::string& s : utf8) out << ToQ(s);
  return out;
}

// The counterpart of ToQ: toStdString gives the text as UTF-8.
std::string FromQ(const QString& s) { return s.toStdString(); }

QString PathToQ(const std::filesystem::path& p) { return ToQ(PathText(p)); }

std::filesystem::path PathFromQ(const QString& s) { return PathFromText(FromQ(s)); }

}  // namespace swt::app
