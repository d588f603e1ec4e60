/*
 * Writes a file through a temporary sibling and renames it over the target. Open checks the target
 * with Inspect and keeps the result in replaced_ for the permissions, tidies the folder and
 * creates the temporary file. Write appends, Finish flushes and sets finished_, and MoveIntoPlace
 * renames only a finished file. Commit chains these steps with the folder flush. Every failure
 * through Fail, like the destructor, discards the temporary file.
 */
#include "util/AtomicFileWriter.h"

#include <string>

#include "util/Files.h"

namespace swt {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPartMark = ".part-";
constexpr size_t kRandomDigits = 16;
// A name leaves room for the mark and the digits within the 255 bytes file systems allow.
constexpr size_t kNameBytesKept = 200;

// Empty text fails, so a tail like "12-", with nothing after its dash, is no temporary name.
bool AllOf(std::string_view s, bool (*pred)(char)) {
  if (s.empty()) return false;
  for (char c : s)
    if (!pred(c)) return false;
  return true;
}
bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The first bytes of a UTF-8 name, cut before a character, not inside one.
std::string KeptName(const std::string& name) {
  // For a 300-byte name whose byte 200 is a continuation byte (10xxxxxx), end steps back to that
  // character's lead byte, so the kept part ends on a whole character.
  if (name.size() <= kNameBytesKept) return name;
  size_t end = kNameBytesKept;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return name.substr(0, end);
}

}  // namespace

bool AtomicFileWriter::IsTemporaryName(std::string_view name) {
  if (name.size() < 2 || name.front() != '.') return false;
  const size_t mark = name.rfind(kPartMark);
  // A name that is ".part-" plus digits alone, with no target name before the mark, is rejected by
  // mark == 0.
  if (mark == std::string_view::npos || mark == 0) return false;
  const std::string_view tail = name.substr(mark + kPartMark.size());
  if (tail.size() == kRandomDigits && AllOf(tail, IsLowerHex)) return true;
  // Earlier versions named them after the process and a counter: ".part-<pid>-<n>".
  const size_t dash = tail.find('-');
  return dash != std::string_view::npos && AllOf(tail.substr(0, dash), IsDigit) && AllOf(tail.substr(dash + 1), IsDigit);
}

AtomicFileWriter::AtomicFileWriter(fs::path target) : target_(std::move(target)) {}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

Status AtomicFileWriter::Fail(const std::string& reason) {
  Discard();
  return Status::Fail("Cannot write the file " + PathText(target_) + ": " + reason + ".");
}

Status AtomicFileWriter::Open() {
  // Discarding first lets Open be called again on the same writer, dropping any earlier temporary
  // file.
  Discard();
  const std::string name = PathText(target_.filename());
  if (PathText(target_).empty()) return Status::Fail("Cannot write a file: no file name was given.");
  if (name.empty() || name == "." || name == "..") return Fail("the name is a folder's, not a file's");

  // Inspect fills replaced_, which KeepPermissions uses below. The folder and special-file
  // refusals apply only when the target is no link.
  if (const native::ErrorCode e = native::Inspect(target_, replaced_)) return Fail(native::Reason(e));
  if (replaced_.exists && !replaced_.link && replaced_.kind == native::Kind::Folder) return Fail("it is a folder");
  if (replaced_.exists && !replaced_.link && replaced_.kind != native::Kind::Regular) {
    return Fail("it is a named pipe or a device, not a file");
  }
  if (replaced_.readOnly) return Fail("it is read-only. Remove its write protection to replace it");

  const fs::path folder = target_.parent_path();
  // The sweep runs before this writer's own temporary file exists.
  TidyFolder(folder);

  // A name taken meanwhile (or a temporary file taken away between its creation and its lock)
  // just means another random name.
  native::ErrorCode e = 0;
  // At most eight names are tried. Only an error saying the name exists leads to another try, and
  // eight collisions fail with the last error.
  for (int attempt = 0; attempt < 8; ++attempt) {
    temp_ = folder / PathFromText("." + KeptName(name) + std::string(kPartMark) + native::RandomHex(kRandomDigits));
    e = native::CreateNew(temp_, file_);
    if (e == 0) break;
    // A handle left open means CreateNew made the file, so temp_ keeps its name. Otherwise temp_
    // is cleared, so a later Discard cannot remove a file this writer did not create.
    if (file_.IsOpen()) {
      file_.Close();
    } else {
      temp_.clear();
    }
    if (!native::IsExisting(e)) break;
  }
  if (e != 0) return Fail(native::Reason(e));
  if (const native::ErrorCode p = native::KeepPermissions(file_, replaced_)) return Fail(native::Reason(p));
  written_ = 0;
  finished_ = false;
  return Status::Ok();
}

Status AtomicFileWriter::Write(std::string_view bytes) {
  // Once Finish has flushed, further writes are refused, so the bytes renamed are the bytes
  // flushed.
  if (!file_.IsOpen() || finished_) {
    return Status::Fail("Cannot write the file " + PathText(target_) + ": it is not open.");
  }
  if (const native::ErrorCode e = native::WriteAll(file_, bytes)) return Fail(native::Reason(e));
  written_ += bytes.size();
  return Status::Ok();
}

Status AtomicFileWriter::Finish() {
  if (!file_.IsOpen()) return Status::Fail("Cannot write the file " + PathText(target_) + ": it is not open.");
  if (finished_) return Status::Ok();
  if (const native::ErrorCode e = native::FlushToDisk(file_)) return Fail(native::Reason(e));
  finished_ = true;
  return Status::Ok();
}

Status AtomicFileWriter::MoveIntoPlace() {
  if (!finished_) return Status::Fail("Cannot write the file " + PathText(target_) + ": it is not complete.");
  // A failed rename keeps the temporary file: files replaced together may still need it.
  if (const native::ErrorCode e = native::MoveOnto(temp_, target_, file_)) {
    return Status::Fail("Cannot write the file " + PathText(target_) + ": " + native::Reason(e) + ".");
  }
  // The temporary name is gone; closing lets go of the hold on the file, now the target.
  temp_.clear();
  file_.Close();
  finished_ = false;
  return Status::Ok();
}

Status AtomicFileWriter::Commit() {
  if (Status st = Finish(); !st.ok()) return st;
  if (Status st = MoveIntoPlace(); !st.ok()) {
    // Unlike MoveIntoPlace called alone, a failed rename here drops the temporary file.
    Discard();
    return st;
  }
  // The target is already replaced here, so a flush failure is reported without discarding
  // anything.
  if (const native::ErrorCode e = native::FlushFolder(target_.parent_path())) {
    return Status::Fail("The file " + PathText(target_) + " was written, but its folder could not be flushed to disk: " +
                        native::Reason(e) + ".");
  }
  return Status::Ok();
}

void AtomicFileWriter::Abandon() {
  // The file stays on disk. Clearing temp_ keeps Discard and the destructor from removing it.
  file_.Close();
  temp_.clear();
  finished_ = false;
}

void AtomicFileWriter::Discard() {
  file_.Close();
  if (!temp_.empty()) {
    native::RemoveFile(temp_);
    temp_.clear();
  }
  finished_ = false;
}

}  // namespace swt
