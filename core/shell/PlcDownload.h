#pragma once
// What the PLC software download fetches and how its progress is shown.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace swt {

// The setup package's path on the maker's web site, and the file name proposed for it.
inline const std::string kPlcDownloadPath = "/download/Setup_Velmora_PLC.zip";
inline const std::string kPlcSetupFileName = "Setup_Velmora_PLC.zip";

// A transfer that receives nothing for this long fails.
constexpr int kDownloadNoDataTimeoutMs = 30000;

// The progress bar position (0 to 100) after `received` bytes, or nothing when the bar must stay
// where it is: a chunked answer (in any letter case) or one without a positive length.
std::optional<int> DownloadProgressPosition(std::string_view transferEncoding, int64_t contentLength,
                                            int64_t received);

}  // namespace swt
