#pragma once
// Writes large synthetic ESI documents shaped like real vendor files: devices with sync managers,
// PDOs, init commands and a dictionary of base, record and array types.

#include <filesystem>
#include <string>

namespace swt::bench {

// The document: `devices` devices, each with a dictionary of `objects` objects.
std::string GenerateEsi(int devices, int objects);

// The benchmark file (300 devices of 500 objects, 30 MB or more) in `folder`, written once and
// reused while its size matches.
std::filesystem::path LargeEsiFile(const std::filesystem::path& folder);

}  // namespace swt::bench
