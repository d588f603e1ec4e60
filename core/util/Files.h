#pragma once
// File access of the whole program: every file is read by ReadFileBytes (or ReadFileIfExists)
// and written by WriteFileAtomic, WriteFilesTogether or the AtomicFileWriter under them, and a
// UTF-8 path text becomes a path by PathFromText. The system calls under them are in
// util/NativeFiles.*.
//
// Reading takes regular files only: a folder, a named pipe or a device is refused with a message
// saying what it is, and nothing waits on it. A file is read to its end whatever size the system
// reports, and a file beyond the limit its reader gives is refused with its size and the limit,
// before anything is decoded.
//
// Writing: the bytes go to a temporary file created anew in the target's folder (a random name,
// never through a link planted there), are flushed to disk, and only then replace the target by a
// rename, after which the folder is flushed too. An interrupted save never leaves a damaged file,
// and a save reported done survives a power cut. The new file keeps the permissions of the file
// it replaces; a file without write permission (read-only) is not replaced. Temporary files of
// saves that were killed are removed the next time their folder is written.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/Result.h"

namespace swt {

namespace fs = std::filesystem;

constexpr uint64_t kMiB = uint64_t{1} << 20;

// The largest file a reader takes, in bytes: a type of its own, so that no other number (a set of
// parser options, say) is passed for it by mistake.
struct FileLimit {
  constexpr explicit FileLimit(uint64_t maxBytes) : bytes(maxBytes) {}
  uint64_t bytes;
};

// The largest file of each kind the program reads, far above real use. The settings, language,
// communication parameters and DeviceNet slave list files are kilobytes (the offset file's limit
// follows from its slave list: devicenet/DefOffset.h).
constexpr FileLimit kProjectFileLimit{16 * kMiB};
// A real ESI or module file is at most tens of megabytes.
constexpr FileLimit kEsiFileLimit{256 * kMiB};
// EtherCAT_Master.xml lists every CoE object of every slave: hundreds of megabytes with drives.
constexpr FileLimit kEtherCATMasterFileLimit{1024 * kMiB};

// The whole file; the error names the file and says why (what it is, the system's reason, or its
// size against the limit).
Result<std::string> ReadFileBytes(const fs::path& path, FileLimit limit);
// The same, but a missing file gives no bytes rather than an error.
Result<std::optional<std::string>> ReadFileIfExists(const fs::path& path, FileLimit limit);

Status WriteFileAtomic(const fs::path& path, std::string_view bytes);

struct FileContent {
  fs::path path;
  std::string_view bytes;
};

// Files of one folder that belong together (the two banks): all are written and flushed first,
// then each replaces its target in turn. A failure before the first replacement leaves every
// target as it was. From the first replacement on, a note beside them names the new files, so
// that a save killed between two replacements is completed the next time the folder is written
// (TidyFolder): the files never stay a mix of two saves.
Status WriteFilesTogether(const std::vector<FileContent>& files);

// Completes the replacements that a killed WriteFilesTogether left half done in `folder`, then
// removes the temporary files of killed saves. Every write into a folder does this first.
void TidyFolder(const fs::path& folder);

// Keeps a copy of `path` beside it as `path` + ".bak" (replacing an older copy), so a file that
// the program cannot read completely is not lost when it is replaced by a new one. The copy is
// made piece by piece, whatever the file's size.
Status KeepBackup(const fs::path& path);
// Where KeepBackup keeps the copy of `path`.
fs::path BackupPath(const fs::path& path);

// The entry `name` of `dir` of the given type (links count as what they lead to): the exact name
// when it exists, else the first whose name equals it ignoring letter case, as on Windows; empty
// when there is none or `name` is no plain name. The path carries the name as stored, on every
// file system.
fs::path FindEntryIgnoringCase(const fs::path& dir, std::string_view name, fs::file_type type);
// The same for a regular file.
fs::path FindFileIgnoringCase(const fs::path& dir, std::string_view name);

// "16 MiB" for whole mebibytes, else the number of bytes.
std::string SizeText(uint64_t bytes);

// Native text of a path for messages and files, in UTF-8.
std::string PathText(const fs::path& path);

// A path from UTF-8 text.
fs::path PathFromText(std::string_view utf8);

}  // namespace swt
