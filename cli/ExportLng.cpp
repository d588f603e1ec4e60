// export-lng FILE: a complete language file of the built-in English texts, for translators.

#include <cstdio>
#include <string>

#include "Commands.h"
#include "lang/TextTable.h"
#include "util/Files.h"

namespace swt::cli {

void AddExportLngCommand(CLI::App& app, int& exitStatus) {
  auto* cmd = app.add_subcommand("export-lng", "Write every built-in text as a language file");
  auto file = std::make_shared<std::string>();
  cmd->add_option("FILE", *file, "Language file to write (for example LANGUAGE/English.lng)")->required();
  cmd->callback([file, &exitStatus] {
    // A required option still accepts an empty argument such as "", so it is refused here with its
    // own message.
    if (file->empty()) {
      std::fprintf(stderr, "No file name was given: export-lng FILE writes the language file FILE.\n");
      exitStatus = 1;
      return;
    }
    // The text is written through WriteFileAtomic. On success nothing is printed; on failure the
    // status message goes to stderr and the exit status becomes 1.
    const Status st = WriteFileAtomic(PathFromText(*file), ExportLngText());
    if (!st.ok()) {
      std::fprintf(stderr, "%s\n", st.message().c_str());
      exitStatus = 1;
    }
  });
}

}  // namespace swt::cli
