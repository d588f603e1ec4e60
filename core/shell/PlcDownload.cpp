/*
 * Works out the progress bar position of the PLC setup download from the answer's
 * Transfer-Encoding and Content-Length and the bytes received so far.
 */
#include "shell/PlcDownload.h"

#include <cstdint>

#include "util/Text.h"

namespace swt {

namespace {
// Transfer-Encoding may list several codings ("gzip, chunked"); chunked is always the last.
bool IsChunked(std::string_view transferEncoding) {
  for (const std::string& coding : Split(transferEncoding, ','))
    if (IEquals(Trim(coding), "chunked")) return true;
  return false;
}
}  // namespace

std::optional<int> DownloadProgressPosition(std::string_view transferEncoding, int64_t contentLength,
                                            int64_t received) {
  // Example: "gzip, Chunked" splits into "gzip" and " Chunked", which matches once trimmed, so the
  // bar stays where it is.
  if (IsChunked(transferEncoding) || contentLength <= 0) return std::nullopt;
  if (received <= 0) return 0;
  if (received >= contentLength) return 100;
  // Here received times 100 would overflow, so the length is divided first: 2e17 of 4e17 bytes
  // gives 2e17 / 4e15 = 50; the divisor cannot be zero because the length exceeds received.
  if (received > INT64_MAX / 100) return static_cast<int>(received / (contentLength / 100));
  return static_cast<int>(received * 100 / contentLength);
}

}  // namespace swt
