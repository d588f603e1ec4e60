#pragma once
// A file written piece by piece that appears under its name only when it is complete: the pieces
// go to a temporary file beside the target, which replaces the target on Commit. Until then the
// target is untouched, and a writer dropped without Commit leaves nothing behind. This is
// WriteFileAtomic for contents too large to hold in memory, such as a download.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "util/Result.h"

namespace swt {

class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::filesystem::path target);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Creates the temporary file; the error names the target.
  Status Open();
  Status Write(std::string_view bytes);
  // Flushes the contents to disk and moves them onto the target, replacing an earlier file.
  Status Commit();
  // Drops the temporary file; the target stays as it was.
  void Discard();

  const std::filesystem::path& Target() const { return target_; }
  const std::filesystem::path& TempPath() const { return temp_; }
  uint64_t BytesWritten() const { return written_; }

 private:
  Status Fail(const std::string& what);

  std::filesystem::path target_;
  std::filesystem::path temp_;
  std::FILE* file_ = nullptr;
  uint64_t written_ = 0;
};

}  // namespace swt
