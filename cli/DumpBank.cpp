// dump-bank FILE [--bank 1|2]: every field of a bank file by name, for commissioning.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "Commands.h"
#include "image/BankDump.h"
#include "util/Files.h"

namespace swt::cli {

void AddDumpBankCommand(CLI::App& app, int& exitStatus) {
  auto* cmd = app.add_subcommand("dump-bank", "List every field of bank1.bin or bank2.bin");
  auto file = std::make_shared<std::string>();
  auto bank = std::make_shared<int>(0);
  cmd->add_option("FILE", *file, "Bank file")->required();
  cmd->add_option("--bank", *bank, "Which bank the file holds (default: told by its size)")
      ->check(CLI::IsMember({1, 2}));
  cmd->callback([file, bank, &exitStatus] {
    const auto bytes = ReadFileBytes(PathFromText(*file));
    if (!bytes) {
      std::fprintf(stderr, "%s\n", bytes.message().c_str());
      exitStatus = 1;
      return;
    }
    const auto kind = DetectBank(bytes->size(), *bank ? std::optional<int>(*bank) : std::nullopt, *file);
    if (!kind) {
      std::fprintf(stderr, "%s\n", kind.message().c_str());
      exitStatus = 1;
      return;
    }
    const std::string dump = *kind == BankKind::Bank1 ? DumpBank1(*bytes) : DumpBank2(*bytes);
    std::fputs(dump.c_str(), stdout);
  });
}

}  // namespace swt::cli
