#pragma once
// The configurator's own settings file, Fabbro.xml beside the executable.

#include <filesystem>
#include <string>

#include "util/Loaded.h"
#include "util/Result.h"

namespace swt {

struct Settings {
  std::string Project_Name;
  std::string Device_IP_Address = "192.168.2.205";
  std::string Current_Language = "English";
  bool enable_internet = false;
  bool enable_update = false;
  bool enable_jump_field_tables = false;
  bool Double_Click_Auto_Size = false;

  bool operator==(const Settings& o) const;
};

// Reads every value on its own; a missing file, root, group or value element gives that value's
// default. A file that is not well-formed XML gives all defaults and its problem.
Loaded<Settings> ReadSettings(const std::filesystem::path& file);
Loaded<Settings> ParseSettings(std::string_view bytes, const std::string& name = "Fabbro.xml");

// The file's text, values in their fixed order.
std::string SettingsXml(const Settings& s);
Status WriteSettings(const std::filesystem::path& file, const Settings& s);

}  // namespace swt
