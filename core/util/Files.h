#pragma once
// File access used by every writer and reader of the program.
//
// Every file the program writes goes through WriteFileAtomic (or, for contents streamed piece by
// piece, the AtomicFileWriter it is built on): the bytes go to a temporary file in the target's
// folder, are flushed to disk, and only then replace the target by a rename, so an interrupted
// save never leaves a damaged file behind.

#include <filesystem>
#include <string>
#include <string_view>

#include "util/Result.h"

namespace swt {

namespace fs = std::filesystem;

Status WriteFileAtomic(const fs::path& path, std::string_view bytes);

// Whole file into memory; the error names the file.
Result<std::string> ReadFileBytes(const fs::path& path);

// Keeps a copy of `path` beside it as `path` + ".bak" (replacing an older copy), so a file that
// the program cannot read completely is not lost when it is replaced by a new one.
Status KeepBackup(const fs::path& path);
// Where KeepBackup keeps the copy of `path`.
fs::path BackupPath(const fs::path& path);

// The regular file `name` in `dir` (links to one count): the exact name when it exists, else the
// first whose name equals it ignoring letter case, as on Windows; empty when there is none.
fs::path FindFileIgnoringCase(const fs::path& dir, std::string_view name);

// Native text of a path for messages and files, in UTF-8.
std::string PathText(const fs::path& path);

// A path from UTF-8 text.
fs::path PathFromText(std::string_view utf8);

}  // namespace swt
