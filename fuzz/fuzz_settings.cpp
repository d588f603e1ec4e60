// Fuzz target: arbitrary bytes as the settings file Fabbro.xml, read, saved and read again.
//
// Oracles: a file that cannot be read gives all defaults; what was read survives a save and a
// second reading, except what XML itself does not keep in an element's text (a carriage return
// becomes a line feed), and a second save changes nothing more.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "settings/Settings.h"

namespace {

bool Survives(const std::string& value) { return value.find('\r') == std::string::npos; }

bool Survives(const swt::Settings& s) {
  return Survives(s.Project_Name) && Survives(s.Device_IP_Address) && Survives(s.Current_Language);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const swt::SettingsRead first = swt::ReadSettingsText(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!first.problem.empty()) {
    SWT_FUZZ_CHECK(first.settings == swt::Settings{});
    return 0;
  }
  const swt::SettingsRead second = swt::ReadSettingsText(swt::SettingsXml(first.settings));
  SWT_FUZZ_CHECK(second.problem.empty());
  if (Survives(first.settings)) SWT_FUZZ_CHECK(second.settings == first.settings);
  const swt::SettingsRead third = swt::ReadSettingsText(swt::SettingsXml(second.settings));
  SWT_FUZZ_CHECK(third.problem.empty() && third.settings == second.settings);
  return 0;
}
