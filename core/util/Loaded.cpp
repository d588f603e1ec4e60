#include "util/Loaded.h"

#include <system_error>

#include "util/Files.h"

namespace swt {

Status SaveTarget::Write(std::string_view bytes) {
  std::error_code ec;
  if (keep_ && std::filesystem::exists(file_, ec)) {
    if (Status kept = KeepBackup(file_); !kept.ok()) return kept;
  }
  if (Status written = WriteFileAtomic(file_, bytes); !written.ok()) return written;
  keep_ = false;
  return Status::Ok();
}

}  // namespace swt
