/*
 * Reads and writes the Conf_Settings XML document of the program's settings. Parsing goes from
 * bytes through LoadXmlBytes to FromDoc, which starts from a default Settings and overwrites only
 * the values it finds. Writing builds the same group and value tree in a fixed order and passes
 * its text to WriteFileAtomic. Each flag is stored as "1" or "0" under the single lastinternet
 * group.
 */
#include "settings/Settings.h"

#include <system_error>

#include "util/Files.h"
#include "xml/Xml.h"

namespace swt {

bool Settings::operator==(const Settings& o) const {
  // Every field takes part; a field added to Settings must also be added here, or a change to it
  // compares as equal.
  return Project_Name == o.Project_Name && Device_IP_Address == o.Device_IP_Address &&
         Current_Language == o.Current_Language && enable_internet == o.enable_internet &&
         enable_update == o.enable_update && enable_jump_field_tables == o.enable_jump_field_tables &&
         Double_Click_Auto_Size == o.Double_Click_Auto_Size;
}

namespace {

// Fills `out` when root/group/value exist; leaves the default otherwise.
void ReadValue(const pugi::xml_node& root, const char* group, const char* value, std::string& out) {
  const pugi::xml_node g = root.child(group);
  if (!g) return;
  const pugi::xml_node v = g.child(value);
  if (!v) return;
  // An element that is present but empty sets the value to empty text, not to its default.
  out = v.text().get();
}

void ReadFlag(const pugi::xml_node& root, const char* value, bool& out) {
  // The current value goes in as text so that a missing element keeps it; any text other than
  // exactly "1", such as "true" or " 1", turns the flag off.
  std::string text = out ? "1" : "0";
  ReadValue(root, "lastinternet", value, text);
  out = text == "1";
}

Loaded<Settings> FromDoc(const pugi::xml_document& doc) {
  Loaded<Settings> r;
  // The bytes were read, so fileExists holds even when the root is missing and every value stays
  // default.
  r.fileExists = true;
  const pugi::xml_node root = doc.child("Conf_Settings");
  // A document with a different root element gives all defaults and no problem.
  if (!root) return r;
  ReadValue(root, "lastproj", "projectname", r.value.Project_Name);
  ReadValue(root, "lastipadd", "ipaddress", r.value.Device_IP_Address);
  ReadValue(root, "lastlang", "language", r.value.Current_Language);
  ReadFlag(root, "enable_internet", r.value.enable_internet);
  ReadFlag(root, "enable_update", r.value.enable_update);
  ReadFlag(root, "enable_jump_field_tables", r.value.enable_jump_field_tables);
  ReadFlag(root, "Double_Click_Auto_Size", r.value.Double_Click_Auto_Size);
  return r;
}

}  // namespace

// A value of blanks only is a value as it stands (a configuration's folder may be named so);
// pugixml would drop it as whitespace between elements.
constexpr unsigned kSettingsParseOptions = kXmlParseOptions | pugi::parse_ws_pcdata_single;

Loaded<Settings> ParseSettings(std::string_view bytes, const std::string& name) {
  auto doc = LoadXmlBytes(bytes, name, kSettingsParseOptions);
  // Malformed XML reports the parser's message and keeps every default.
  if (!doc) {
    Loaded<Settings> r;
    r.fileExists = true;
    r.Problem(doc.message());
    return r;
  }
  return FromDoc(**doc);
}

Loaded<Settings> ReadSettings(const std::filesystem::path& file) {
  return ReadLoaded<Settings>(file, kProjectFileLimit, &ParseSettings);
}

std::string SettingsXml(const Settings& s) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("Conf_Settings");
  root.append_child("lastproj").append_child("projectname").text().set(s.Project_Name.c_str());
  root.append_child("lastipadd").append_child("ipaddress").text().set(s.Device_IP_Address.c_str());
  root.append_child("lastlang").append_child("language").text().set(s.Current_Language.c_str());
  pugi::xml_node inet = root.append_child("lastinternet");
  inet.append_child("enable_internet").text().set(s.enable_internet ? "1" : "0");
  inet.append_child("enable_update").text().set(s.enable_update ? "1" : "0");
  inet.append_child("enable_jump_field_tables").text().set(s.enable_jump_field_tables ? "1" : "0");
  inet.append_child("Double_Click_Auto_Size").text().set(s.Double_Click_Auto_Size ? "1" : "0");
  return XmlToString(doc);
}

Status WriteSettings(const std::filesystem::path& file, const Settings& s) {
  return WriteFileAtomic(file, SettingsXml(s));
}

}  // namespace swt
