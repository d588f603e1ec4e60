/*
 * Builds the download tool's XML parameter file from the update dialog's choices and writes it
 * into the given folder; it also splits a typed device address into four checked parts.
 * Compile_XML_Parameter_New_Boot turns the chosen option into a list of operations: the firmware
 * image first, then the two bank files. Each operation becomes a fixed block of elements that
 * names its file by absolute path, and the document is then serialized. WriteBootParameters writes
 * only when that build succeeds.
 */
#include "update/BootParameters.h"

#include <system_error>
#include <vector>

#include <pugixml.hpp>

#include "shell/Product.h"
#include "util/Files.h"
#include "util/Text.h"
#include "xml/Xml.h"

namespace swt {

namespace {

// A part is accepted as plain decimal digits only: no sign, no hexadecimal prefix.
bool IsIpPart(const std::string& part) {
  // The value is checked after each digit, so it stays at most 255 and a long run of digits cannot
  // overflow. Leading zeros pass ("007" is 7), while "256" fails at its third digit.
  if (part.empty()) return false;
  int value = 0;
  for (char c : part) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value > 255) return false;
  }
  return true;
}

// One download operation: which file goes where in the converter's memory.
struct Operation {
  fs::path file;
  const char* startAddress;
  const char* bankType;
  const char* writeCss;
  bool goToAppAfter;
};

void AddText(pugi::xml_node parent, const char* name, const std::string& text) {
  pugi::xml_node e = parent.append_child(name);
  // Empty text gives an empty element with no text child.
  if (!text.empty()) e.append_child(pugi::node_pcdata).set_value(text.c_str());
}

void AddOperation(pugi::xml_node operations, const Operation& op, bool readBack) {
  pugi::xml_node o = operations.append_child("Operation");
  AddText(o, "Ope_Protection_Enabled", "");
  AddText(o, "Ope_GoToBoot_Before", "0");
  AddText(o, "Ope_GoToApp_Before", "0");
  AddText(o, "Ope_IP_Address", "");
  AddText(o, "Ope_Port", "2008");
  AddText(o, "Ope_Port_Sec", "2007");
  AddText(o, "Ope_Erase_Memory", "0");
  AddText(o, "Ope_FileName", PathText(op.file));
  AddText(o, "Ope_Start_Address", op.startAddress);
  AddText(o, "Ope_Memory_Type", "0");
  AddText(o, "Ope_Bank_Type", op.bankType);
  AddText(o, "Ope_Read_Back", readBack ? "1" : "0");
  AddText(o, "Ope_Write_CSS", op.writeCss);
  AddText(o, "Ope_Address_CSS", "0x07A00");
  AddText(o, "Ope_Command_CSS", "0x02");
  AddText(o, "Ope_Write_Internal_Data", "0");
  AddText(o, "Ope_WID_Address", "0x07810");
  AddText(o, "Ope_WID_Command", "0x02");
  AddText(o, "Ope_WID_Data", "0x00, 0x00, 0x00, 0x01");
  AddText(o, "Ope_GoToApp_After", op.goToAppAfter ? "1" : "0");
}

// The tool runs with another working folder than ours may have had: paths must not depend on it.
fs::path Absolute(const fs::path& p) {
  std::error_code ec;
  fs::path a = fs::absolute(p, ec);
  // If the absolute path cannot be formed, the given path is used as it is, still normalized.
  if (ec) a = p;
  return a.lexically_normal().make_preferred();
}

}  // namespace

SplitIpResult Split_IP(std::string_view address) {
  SplitIpResult r;
  std::string s = Trim(address);
  for (int i = 0; i < 3; ++i) {
    const size_t dot = s.find('.');
    // With too few dots, the parts found so far are returned with ok false: "1.2.3" gives "1", "2"
    // and two empty parts.
    if (dot == std::string::npos) return r;
    r.parts[static_cast<size_t>(i)] = Trim(std::string_view(s).substr(0, dot));
    s = Trim(std::string_view(s).substr(dot + 1));
  }
  // Whatever follows the third dot becomes the last part, further dots included, so "1.2.3.4.5"
  // fails its check on "4.5".
  r.parts[3] = s;
  r.ok = true;
  for (const auto& part : r.parts) r.ok = r.ok && IsIpPart(part);
  return r;
}

UpdateOption UpdateOptionFromIndex(int index) {
  switch (index) {
    case 1:
      return UpdateOption::Firmware;
    case 2:
      return UpdateOption::Configuration;
    default:
      return UpdateOption::FirmwareAndConfiguration;
  }
}

fs::path FirmwareImagePath(const fs::path& masterDir) { return Absolute(masterDir / kFirmwareImageName); }
fs::path Bank1Path(const fs::path& projectDir) { return Absolute(projectDir / "bin" / "bank1.bin"); }
fs::path Bank2Path(const fs::path& projectDir) { return Absolute(projectDir / "bin" / "bank2.bin"); }

Result<std::string> Compile_XML_Parameter_New_Boot(const BootParameters& p) {
  // No option leaves both flags false: Configuration gives the banks only, Firmware gives the
  // image only, and the other option gives both. So ops is never empty, and back() below is valid.
  const bool firmware = p.option != UpdateOption::Configuration;
  const bool banks = p.option != UpdateOption::Firmware;
  if (banks && p.projectDir.empty()) {
    return Error{"The configuration cannot be loaded into the device: no configuration is open."};
  }

  std::vector<Operation> ops;
  if (firmware) ops.push_back({FirmwareImagePath(p.masterDir), "0x8000", "1", "1", false});
  if (banks) {
    ops.push_back({Bank1Path(p.projectDir), "0x07000", "2", "0", false});
    ops.push_back({Bank2Path(p.projectDir), "0x80000", "2", "0", false});
  }
  // The device leaves its boot loader after the last operation only.
  ops.back().goToAppAfter = true;

  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("Skiff_Loader");
  AddText(root, "Version", "1000");
  AddText(root, "Title", kMakerName + " - SWT4K20 Skiff Loader");
  AddText(root, "IP_Address_Dev", p.ipAddress);
  AddText(root, "Application_Port", "10000");
  AddText(root, "Boot_Port", "2008");
  AddText(root, "Boot_Port_Sec", "2007");
  AddText(root, "Address_Protection", "0x07800");
  AddText(root.append_child("Protections"), "Protection", "0x81X");
  pugi::xml_node operations = root.append_child("Operations");
  // Every operation gets the same read-back setting from the parameters.
  for (const auto& op : ops) AddOperation(operations, op, p.readBack);
  return XmlToString(doc);
}

Status WriteBootParameters(const fs::path& exeDir, const BootParameters& p) {
  auto text = Compile_XML_Parameter_New_Boot(p);
  // A failed build returns before any file is touched, so an existing parameter file stays as it
  // was.
  if (!text) return text.status();
  return WriteFileAtomic(exeDir / kBootParameterFileName, *text);
}

}  // namespace swt
