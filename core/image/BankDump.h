#pragma once
// A readable listing of a bank file, for commissioning engineers: every field by name with its
// value, the checksum and whether it is right, the DeviceNet tables decoded.

#include <cstdint>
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
// The DeviceNet tables and the EtherCAT block: every slave header field by name, its PDOs with
// their entries, EDS file name, CoE objects and init commands, read through the addresses of the
// headers as the converter reads them, with a check that each address lies inside the block and
// that the pieces tile it. `etherCATSlaves` is bank 1's ethercat_slave_count when known; without
// it the number follows from the first header.
std::string DumpBank2(std::string_view bytes, std::optional<uint32_t> etherCATSlaves = std::nullopt);
// Only the EtherCAT block's part of that listing.
std::string DumpEtherCATBlock(std::string_view bank2, std::optional<uint32_t> etherCATSlaves = std::nullopt);

}  // namespace swt
