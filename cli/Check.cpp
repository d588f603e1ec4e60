// check PROJECT_DIR: the data checks the dialogs run on OK, on the stored files, with the
// messages the dialogs show (English texts).

#include <cstdio>
#include <memory>
#include <string>

#include "Commands.h"
#include "check/ProjectCheck.h"
#include "lang/TextTable.h"
#include "util/Files.h"

namespace swt::cli {

void AddCheckCommand(CLI::App& app, int& exitStatus) {
  auto* cmd = app.add_subcommand("check", "Run the dialogs' data checks on the files of a configuration");
  auto dir = std::make_shared<std::string>();
  cmd->add_option("PROJECT_DIR", *dir, "Folder of the configuration")->required();
  cmd->callback([dir, &exitStatus] {
    if (!IsConfigurationFolder(*dir)) {
      exitStatus = 1;
      return;
    }
    const TextTable english;
    for (const FileCheckOutcome& o : CheckProject(PathFromText(*dir), english)) {
      if (o.ok) {
        std::printf("%s: OK%s\n", o.file.c_str(), o.missing ? " (no file: the defaults)" : "");
      } else {
        std::printf("%s: %s\n", o.file.c_str(), o.message.c_str());
        exitStatus = 1;
      }
    }
  });
}

}  // namespace swt::cli
