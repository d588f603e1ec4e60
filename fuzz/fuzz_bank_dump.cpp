// Fuzz target: arbitrary bytes as a bank file for dump-bank. The first byte says how the bank is
// named (0: told by its size, 1 or 2: named so); the rest is the file.
//
// Oracles: a size that fits neither bank is refused with a message; every dump is UTF-8 text that
// ends with a line end.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "image/BankDump.h"
#include "util/Encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int named = data[0] % 3;
  const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto kind = swt::DetectBank(file.size(), named ? std::optional<int>(named) : std::nullopt, "bank.bin");
  if (!kind) {
    SWT_FUZZ_CHECK(!kind.message().empty());
    return 0;
  }
  const std::string dump = *kind == swt::BankKind::Bank1 ? swt::DumpBank1(file) : swt::DumpBank2(file);
  SWT_FUZZ_CHECK(swt::IsValidUtf8(dump));
  SWT_FUZZ_CHECK(!dump.empty() && dump.back() == '\n');
  return 0;
}
