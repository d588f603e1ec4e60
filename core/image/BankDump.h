#pragma once
// A readable listing of a bank file, for commissioning engineers: every field by name with its
// value, the checksum and whether it is right, the DeviceNet tables decoded.

#include <optional>
#include <string>
#include <string_view>

#include "util/Result.h"

namespace swt {

enum class BankKind { Bank1, Bank2 };

// Which bank a file of `size` bytes holds: bank 1 is exactly 2048 bytes, bank 2 at least 16384
// and at most 512 KiB. `forced` (1 or 2) names it; the size must still fit. `name` names the file
// in the error.
Result<BankKind> DetectBank(size_t size, std::optional<int> forced, const std::string& name);

std::string DumpBank1(std::string_view bytes);
std::string DumpBank2(std::string_view bytes);

}  // namespace swt
