#pragma once
// What the update dialog hands to the download tool: the device address split into its four
// fields, and the tool's parameter file Skiff_Loader.xml.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "util/Result.h"

namespace swt {

namespace fs = std::filesystem;

// A dotted address split into four trimmed parts. `ok` says whether there were four parts, each
// a decimal number from 0 to 255; the parts found are returned also when it is false.
struct SplitIpResult {
  std::array<std::string, 4> parts;
  bool ok = false;
};
SplitIpResult Split_IP(std::string_view address);

// The positions of the update dialog's option list.
enum class UpdateOption { FirmwareAndConfiguration = 0, Firmware = 1, Configuration = 2 };

// An option list position as an option; a position outside the list means both.
UpdateOption UpdateOptionFromIndex(int index);

struct BootParameters {
  std::string ipAddress;  // the four address fields joined by ".", as typed
  UpdateOption option = UpdateOption::FirmwareAndConfiguration;
  bool readBack = true;
  fs::path masterDir;   // folder of the firmware image
  fs::path projectDir;  // the active configuration; its bin folder holds the banks
};

constexpr const char* kBootParameterFileName = "Skiff_Loader.xml";
constexpr const char* kFirmwareImageName = "SimT4K20.sim";

// The firmware image and the bank files that the operations name, as absolute paths.
fs::path FirmwareImagePath(const fs::path& masterDir);
fs::path Bank1Path(const fs::path& projectDir);
fs::path Bank2Path(const fs::path& projectDir);

// The whole parameter file as written: no declaration, no indentation, no attributes. Fails only
// when the banks are to be loaded and no configuration is given.
Result<std::string> Compile_XML_Parameter_New_Boot(const BootParameters& p);

// Builds the parameter file and replaces Skiff_Loader.xml in `exeDir` with it.
Status WriteBootParameters(const fs::path& exeDir, const BootParameters& p);

}  // namespace swt
