// build PROJECT_DIR: compiles a configuration into PROJECT_DIR/bin/bank1.bin and bank2.bin, as
// Update Device does, without the device update.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "Commands.h"
#include "image/USaveBincc.h"
#include "util/Files.h"

namespace swt::cli {

namespace fs = std::filesystem;

// A configuration folder must exist: a mistyped path would otherwise build the defaults.
bool IsConfigurationFolder(const std::string& text) {
  std::error_code ec;
  if (fs::is_directory(PathFromText(text), ec)) return true;
  std::fprintf(stderr, "The configuration folder %s does not exist.\n", text.c_str());
  return false;
}

void AddBuildCommand(CLI::App& app, int& exitStatus) {
  auto* cmd = app.add_subcommand("build", "Build the configuration image: PROJECT_DIR/bin/bank1.bin and bank2.bin");
  auto dir = std::make_shared<std::string>();
  cmd->add_option("PROJECT_DIR", *dir, "Folder of the configuration")->required();
  cmd->callback([dir, &exitStatus] {
    if (!IsConfigurationFolder(*dir)) {
      exitStatus = 1;
      return;
    }
    ImageBuilder builder(PathFromText(*dir));
    Status st = builder.Build_Image();
    if (st.ok()) st = builder.Write_Banks();
    if (!st.ok()) {
      std::fprintf(stderr, "%s\n", st.message().c_str());
      exitStatus = 1;
      return;
    }
    std::printf("%s: %zu bytes\n", PathText(builder.Bank1File()).c_str(), builder.Bank1().size());
    std::printf("%s: %zu bytes\n", PathText(builder.Bank2File()).c_str(), builder.Bank2().size());
  });
}

}  // namespace swt::cli
