#pragma once
// A file written piece by piece that appears under its name only when it is complete: the pieces
// go to a temporary file beside the target, which replaces the target on Commit. Until then the
// target is untouched, and a writer dropped without Commit leaves nothing behind. This is
// WriteFileAtomic for contents too large to hold in memory, such as a download. The rules of
// util/Files.h hold: an exclusive temporary file of a random name, the old file's permissions,
// read-only files refused, the folder flushed after the rename.
//
// The temporary file is named "." + the target's name + ".part-" + 16 hexadecimal digits; files of
// that naming in the folder that no live writer holds are removed when Open runs.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "util/NativeFiles.h"
#include "util/Result.h"

namespace swt {

class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::filesystem::path target);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Refuses a target that is a folder or read-only, tidies the folder (TidyFolder) and creates
  // the temporary file; the error names the target.
  Status Open();
  Status Write(std::string_view bytes);
  // Flushes the contents to disk; only the rename is left.
  Status Finish();
  // Finish, then the rename onto the target (replacing an earlier file) and the folder's flush.
  Status Commit();
  // Drops the temporary file; the target stays as it was.
  void Discard();

  // The rename alone, for files replaced together (WriteFilesTogether); after Finish. A failure
  // keeps the temporary file.
  Status MoveIntoPlace();
  // Lets go of the finished temporary file without removing it, for a replacement to be completed
  // later (WriteFilesTogether).
  void Abandon();

  const std::filesystem::path& Target() const { return target_; }
  const std::filesystem::path& TempPath() const { return temp_; }
  uint64_t BytesWritten() const { return written_; }

  // Whether `name` is a temporary file name of this writer's naming.
  static bool IsTemporaryName(std::string_view name);

 private:
  Status Fail(const std::string& reason);

  std::filesystem::path target_;
  std::filesystem::path temp_;
  native::Handle file_;
  native::Entry replaced_;
  bool finished_ = false;
  uint64_t written_ = 0;
};

}  // namespace swt
