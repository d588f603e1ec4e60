/*
 * Saves through AtomicFileWriter, first keeping a backup of the existing file while the target
 * still asks for one.
 */
#include "util/Loaded.h"

#include <system_error>

#include "util/AtomicFileWriter.h"
#include "util/Files.h"

namespace swt {

Status SaveTarget::Write(std::string_view bytes) {
  return WriteStreamed([bytes](AtomicFileWriter& out) { return out.Write(bytes); });
}

Status SaveTarget::WriteStreamed(const std::function<Status(AtomicFileWriter&)>& write) {
  std::error_code ec;
  if (keep_ && std::filesystem::exists(file_, ec)) {
    if (Status kept = KeepBackup(file_); !kept.ok()) return kept;
  }
  AtomicFileWriter out(file_);
  Status written = out.Open();
  if (written.ok()) written = write(out);
  if (written.ok()) written = out.Commit();
  if (!written.ok()) return written;
  // Cleared only after a full success, so a failed save backs up again on the next try and later
  // saves leave the .bak alone.
  keep_ = false;
  return Status::Ok();
}

}  // namespace swt
