// dump-bank FILE [--bank 1|2]: every field of a bank file by name, for commissioning. For a bank 2
// with a bank1.bin beside it, the EtherCAT block is read with the slave count of that bank 1.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Commands.h"
#include "image/Bank1.h"
#include "image/Bank2.h"
#include "image/BankDump.h"
#include "image/LittleEndian.h"
#include "util/Files.h"

namespace swt::cli {

namespace {

// The number of EtherCAT slaves that bank1.bin beside a bank 2 file counts, when there is one: the
// listing then checks the two banks against each other.
std::optional<uint32_t> SlaveCountBeside(const std::filesystem::path& bank2File) {
  const auto bank1 = ReadFileBytes(bank2File.parent_path() / "bank1.bin", FileLimit(bank1::kSize));
  if (!bank1 || bank1->size() != bank1::kSize) return std::nullopt;
  return GetU32(*bank1, bank1::ethercat_slave_count.offset);
}

}  // namespace

void AddDumpBankCommand(CLI::App& app, int& exitStatus) {
  auto* cmd = app.add_subcommand("dump-bank", "List every field of bank1.bin or bank2.bin");
  auto file = std::make_shared<std::string>();
  auto bank = std::make_shared<int>(0);
  cmd->add_option("FILE", *file, "Bank file")->required();
  cmd->add_option("--bank", *bank, "Which bank the file holds (default: told by its size)")
      ->check(CLI::IsMember({1, 2}));
  cmd->callback([file, bank, &exitStatus] {
    // Bank 2 is the larger bank; a larger file is no bank.
    const auto bytes = ReadFileBytes(PathFromText(*file), FileLimit(bank2::kCapacity));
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
    const std::string dump =
        *kind == BankKind::Bank1 ? DumpBank1(*bytes) : DumpBank2(*bytes, SlaveCountBeside(PathFromText(*file)));
    std::fputs(dump.c_str(), stdout);
  });
}

}  // namespace swt::cli
