#pragma once
// The operating system's side of the program's file access, and the only place with platform
// branches in it: Win32 under _WIN32, POSIX otherwise. Files.cpp and AtomicFileWriter.cpp build
// the program's reading and writing rules on these calls and are the same on every platform.
//
// Every call returns 0 or the system's error code (errno; GetLastError on Windows); Reason gives
// the system's text of a code.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace swt::native {

namespace fs = std::filesystem;

using ErrorCode = long;

std::string Reason(ErrorCode error);
// The path (or a folder on it) does not exist.
bool IsNotFound(ErrorCode error);
// The name is taken.
bool IsExisting(ErrorCode error);

// UTF-8 text of a path, and a path of UTF-8 text.
std::string PathToUtf8(const fs::path& path);
fs::path PathFromUtf8(std::string_view utf8);

enum class Kind { Regular, Folder, Pipe, Other };

// An open file; closed when dropped.
class Handle {
 public:
  Handle() = default;
  ~Handle();
  Handle(Handle&& other) noexcept;
  Handle& operator=(Handle&& other) noexcept;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  bool IsOpen() const;
  ErrorCode Close();

#ifdef _WIN32
  void* value = nullptr;
#else
  int value = -1;
#endif
};

// Opens an existing file for reading and tells what it is. Opening never waits (a named pipe
// without a writer would block a plain open). `sizeHint` is what the system reports; the reader
// does not rely on it.
ErrorCode OpenToRead(const fs::path& path, Handle& out, Kind& kind, uint64_t& sizeHint);
// Reads up to `capacity` bytes; `got` is 0 at the end of the file.
ErrorCode ReadSome(Handle& file, char* buffer, size_t capacity, size_t& got);

// What stands at a path, without following a symbolic link there.
struct Entry {
  bool exists = false;
  bool link = false;
  Kind kind = Kind::Other;
  bool readOnly = false;  // no one may write it (POSIX: no write permission bit; Windows: the read-only attribute)
  uint32_t mode = 0;      // POSIX permission bits
  uint32_t owner = 0, group = 0;
};
ErrorCode Inspect(const fs::path& path, Entry& out);

// Creates a file that did not exist, never through a symbolic link planted at its name. While the
// handle is open the file is held against removal as an abandoned temporary (RemoveIfAbandoned).
ErrorCode CreateNew(const fs::path& path, Handle& out);
// Gives a new file the permissions and, where the system lets us, the owner of the file it replaces.
ErrorCode KeepPermissions(Handle& file, const Entry& replaced);
ErrorCode WriteAll(Handle& file, std::string_view bytes);
ErrorCode FlushToDisk(Handle& file);
// Moves `from` onto `to`, replacing it. `file` is `from`'s open handle: Windows closes it first
// (a file cannot be moved while open there); POSIX keeps it, and the hold on it, until the caller
// closes it.
ErrorCode MoveOnto(const fs::path& from, const fs::path& to, Handle& file);
// Makes the names in a folder durable after a rename (Windows: the move is written through).
ErrorCode FlushFolder(const fs::path& folder);
ErrorCode RemoveFile(const fs::path& path);
// Removes the file or link at `path` unless a live writer holds it (CreateNew); true when removed.
bool RemoveIfAbandoned(const fs::path& path);
// A live writer holds the file at `path` (CreateNew).
bool IsHeld(const fs::path& path);

// Lower-case hexadecimal digits from the system's random source.
std::string RandomHex(size_t digits);

// Injected failures for tests: the call of `step` after `callsToSkip` successful ones fails with
// `error`, once. The steps are the writing calls: CreateNew, WriteAll, FlushToDisk, MoveOnto,
// FlushFolder.
enum class Step { Open, Write, Flush, Rename, FolderFlush };
void FailForTesting(Step step, ErrorCode error, int callsToSkip = 0);
void ClearFailuresForTesting();

}  // namespace swt::native
