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
  const swt::Loaded<swt::Settings> first =
      swt::ParseSettings(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!first.ok()) {
    SWT_FUZZ_CHECK(first.value == swt::Settings{});
    return 0;
  }
  const swt::Loaded<swt::Settings> second = swt::ParseSettings(swt::SettingsXml(first.value));
  SWT_FUZZ_CHECK(second.ok());
  if (Survives(first.value)) SWT_FUZZ_CHECK(second.value == first.value);
  const swt::Loaded<swt::Settings> third = swt::ParseSettings(swt::SettingsXml(second.value));
  SWT_FUZZ_CHECK(third.ok() && third.value == second.value);
  return 0;
}
