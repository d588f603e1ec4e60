#include "util/NativeFiles.h"

#include <array>
#include <random>

#include "util/SystemError.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace swt::native {

namespace {

// Injected failures, by step: the error and the successful calls still to let through.
struct Injected {
  ErrorCode error = 0;
  int skip = 0;
};
std::array<Injected, 5> injected;

ErrorCode Injection(Step step) {
  Injected& i = injected[static_cast<size_t>(step)];
  if (i.error == 0) return 0;
  if (i.skip > 0) {
    --i.skip;
    return 0;
  }
  const ErrorCode e = i.error;
  i.error = 0;
  return e;
}

}  // namespace

void FailForTesting(Step step, ErrorCode error, int callsToSkip) {
  injected[static_cast<size_t>(step)] = Injected{error, callsToSkip};
}

void ClearFailuresForTesting() { injected.fill(Injected{}); }

std::string Reason(ErrorCode error) { return SystemErrorText(error); }

std::string RandomHex(size_t digits) {
  static const char kHex[] = "0123456789abcdef";
  std::random_device source;
  std::string out;
  while (out.size() < digits) {
    uint32_t bits = source();
    for (int k = 0; k < 8 && out.size() < digits; ++k, bits >>= 4) out.push_back(kHex[bits & 0xF]);
  }
  return out;
}

Handle::~Handle() { Close(); }

Handle::Handle(Handle&& other) noexcept : value(other.value) {
#ifdef _WIN32
  other.value = nullptr;
#else
  other.value = -1;
#endif
}

Handle& Handle::operator=(Handle&& other) noexcept {
  if (this != &other) {
    Close();
    value = other.value;
#ifdef _WIN32
    other.value = nullptr;
#else
    other.value = -1;
#endif
  }
  return *this;
}

#ifdef _WIN32
// ---------------------------------------------------------------------------------------------
// Win32

bool IsNotFound(ErrorCode error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

bool IsExisting(ErrorCode error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

std::string PathToUtf8(const fs::path& path) {
  const auto u8 = path.u8string();
  return std::string(u8.begin(), u8.end());
}

fs::path PathFromUtf8(std::string_view utf8) { return fs::u8path(utf8.begin(), utf8.end()); }

bool Handle::IsOpen() const { return value != nullptr; }

ErrorCode Handle::Close() {
  if (!value) return 0;
  const BOOL ok = CloseHandle(value);
  value = nullptr;
  return ok ? 0 : static_cast<ErrorCode>(GetLastError());
}

ErrorCode OpenToRead(const fs::path& path, Handle& out, Kind& kind, uint64_t& sizeHint) {
  out.Close();
  sizeHint = 0;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return static_cast<ErrorCode>(GetLastError());
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    kind = Kind::Folder;
    return 0;
  }
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return static_cast<ErrorCode>(GetLastError());
  out.value = h;
  switch (GetFileType(h)) {
    case FILE_TYPE_DISK:
      kind = Kind::Regular;
      break;
    case FILE_TYPE_PIPE:
      kind = Kind::Pipe;
      break;
    default:
      kind = Kind::Other;
      break;
  }
  LARGE_INTEGER size{};
  if (kind == Kind::Regular && GetFileSizeEx(h, &size)) sizeHint = static_cast<uint64_t>(size.QuadPart);
  return 0;
}

ErrorCode ReadSome(Handle& file, char* buffer, size_t capacity, size_t& got) {
  DWORD n = 0;
  const DWORD want = static_cast<DWORD>(capacity > 0x40000000 ? 0x40000000 : capacity);
  if (!ReadFile(file.value, buffer, want, &n, nullptr)) return static_cast<ErrorCode>(GetLastError());
  got = n;
  return 0;
}

ErrorCode Inspect(const fs::path& path, Entry& out) {
  out = Entry{};
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const ErrorCode e = static_cast<ErrorCode>(GetLastError());
    return IsNotFound(e) ? 0 : e;
  }
  out.exists = true;
  out.link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  out.kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::Folder : Kind::Regular;
  out.readOnly = !out.link && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  return 0;
}

ErrorCode CreateNew(const fs::path& path, Handle& out) {
  out.Close();
  if (const ErrorCode e = Injection(Step::Open)) return e;
  // No FILE_SHARE_DELETE: while the writer holds the file, nobody removes it as abandoned. CREATE_NEW
  // fails on any existing name, a symbolic link included.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return static_cast<ErrorCode>(GetLastError());
  out.value = h;
  return 0;
}

// The new file takes the folder's access rights; a read-only file is refused before it is replaced.
ErrorCode KeepPermissions(Handle&, const Entry&) { return 0; }

ErrorCode WriteAll(Handle& file, std::string_view bytes) {
  if (const ErrorCode e = Injection(Step::Write)) return e;
  while (!bytes.empty()) {
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(bytes.size() > 0x40000000 ? 0x40000000 : bytes.size());
    if (!WriteFile(file.value, bytes.data(), want, &n, nullptr)) return static_cast<ErrorCode>(GetLastError());
    bytes.remove_prefix(n);
  }
  return 0;
}

ErrorCode FlushToDisk(Handle& file) {
  if (const ErrorCode e = Injection(Step::Flush)) return e;
  return FlushFileBuffers(file.value) ? 0 : static_cast<ErrorCode>(GetLastError());
}

ErrorCode MoveOnto(const fs::path& from, const fs::path& to, Handle& file) {
  if (const ErrorCode e = Injection(Step::Rename)) return e;
  if (const ErrorCode e = file.Close()) return e;
  constexpr DWORD kReplace = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  if (MoveFileExW(from.c_str(), to.c_str(), kReplace)) return 0;
  const DWORD refused = GetLastError();
  // A file another program has open cannot be the target of a move, even where that program lets
  // others delete it. It can be moved aside then, the reader keeps it until it closes it, and the
  // new file takes the free name. (ReplaceFileW does the same, but leaves a temporary file of its
  // own behind when it fails.) The name is free for the time of one move only; the file moved
  // aside is no temporary file of a save, so no tidying ever takes it.
  const DWORD attributes = GetFileAttributesW(to.c_str());
  if ((refused != ERROR_ACCESS_DENIED && refused != ERROR_SHARING_VIOLATION) || attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    return static_cast<ErrorCode>(refused);
  }
  const fs::path aside = to.parent_path() / PathFromUtf8("." + PathToUtf8(to.filename()) + ".old-" + RandomHex(16));
  if (!MoveFileExW(to.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH)) return static_cast<ErrorCode>(GetLastError());
  if (!MoveFileExW(from.c_str(), to.c_str(), kReplace)) {
    const DWORD error = GetLastError();
    MoveFileExW(aside.c_str(), to.c_str(), kReplace);
    return static_cast<ErrorCode>(error);
  }
  // Gone with the reader's last handle.
  DeleteFileW(aside.c_str());
  return 0;
}

ErrorCode FlushFolder(const fs::path&) { return Injection(Step::FolderFlush); }

ErrorCode RemoveFile(const fs::path& path) {
  return DeleteFileW(path.c_str()) ? 0 : static_cast<ErrorCode>(GetLastError());
}

bool RemoveIfAbandoned(const fs::path& path) { return DeleteFileW(path.c_str()) != 0; }

bool IsHeld(const fs::path& path) {
  HANDLE h = CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
  CloseHandle(h);
  return false;
}

#else
// ---------------------------------------------------------------------------------------------
// POSIX

bool IsNotFound(ErrorCode error) { return error == ENOENT; }

bool IsExisting(ErrorCode error) { return error == EEXIST; }

std::string PathToUtf8(const fs::path& path) { return path.string(); }

fs::path PathFromUtf8(std::string_view utf8) { return fs::path(std::string(utf8)); }

bool Handle::IsOpen() const { return value >= 0; }

ErrorCode Handle::Close() {
  if (value < 0) return 0;
  const int r = ::close(value);
  value = -1;
  return r == 0 ? 0 : errno;
}

namespace {

Kind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return Kind::Regular;
  if (S_ISDIR(mode)) return Kind::Folder;
  if (S_ISFIFO(mode)) return Kind::Pipe;
  return Kind::Other;
}

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

ErrorCode OpenToRead(const fs::path& path, Handle& out, Kind& kind, uint64_t& sizeHint) {
  out.Close();
  sizeHint = 0;
  // O_NONBLOCK: opening a named pipe returns at once instead of waiting for a writer. It changes
  // nothing for regular files.
  const int fd = OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno;
  out.value = fd;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return errno;
  kind = KindOf(st.st_mode);
  if (kind == Kind::Regular && st.st_size > 0) sizeHint = static_cast<uint64_t>(st.st_size);
  return 0;
}

ErrorCode ReadSome(Handle& file, char* buffer, size_t capacity, size_t& got) {
  for (;;) {
    const ssize_t n = ::read(file.value, buffer, capacity);
    if (n >= 0) {
      got = static_cast<size_t>(n);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

ErrorCode Inspect(const fs::path& path, Entry& out) {
  out = Entry{};
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
  out.exists = true;
  out.link = S_ISLNK(st.st_mode);
  out.kind = KindOf(st.st_mode);
  out.mode = static_cast<uint32_t>(st.st_mode & 07777);
  out.readOnly = !out.link && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  out.owner = static_cast<uint32_t>(st.st_uid);
  out.group = static_cast<uint32_t>(st.st_gid);
  return 0;
}

ErrorCode CreateNew(const fs::path& path, Handle& out) {
  out.Close();
  if (const ErrorCode e = Injection(Step::Open)) return e;
  // O_EXCL fails on any existing name; with O_NOFOLLOW a planted link is never followed either.
  const int fd = OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return errno;
  out.value = fd;
  // The hold that keeps the file from being removed as abandoned: a lock that ends with the
  // process. A cleaner may have taken the file between its creation and the lock; it is then gone
  // from the folder, and the writer must start over under another name.
  int r;
  do {
    r = ::flock(fd, LOCK_EX);
  } while (r != 0 && errno == EINTR);
  struct stat st {};
  if (r != 0 || ::fstat(fd, &st) != 0) return errno;
  if (st.st_nlink == 0) return EEXIST;
  return 0;
}

ErrorCode KeepPermissions(Handle& file, const Entry& replaced) {
  if (!replaced.exists || replaced.link || replaced.kind != Kind::Regular) return 0;
  if (::fchmod(file.value, static_cast<mode_t>(replaced.mode)) != 0) return errno;
  // The owner can be kept only by a process allowed to give files away, the group only by one of
  // its members; otherwise the file stays ours, as a new file would be.
  if (replaced.owner != static_cast<uint32_t>(::geteuid()) || replaced.group != static_cast<uint32_t>(::getegid())) {
    const bool kept = ::fchown(file.value, replaced.owner, replaced.group) == 0 ||
                      ::fchown(file.value, static_cast<uid_t>(-1), replaced.group) == 0;
    static_cast<void>(kept);
  }
  return 0;
}

ErrorCode WriteAll(Handle& file, std::string_view bytes) {
  if (const ErrorCode e = Injection(Step::Write)) return e;
  while (!bytes.empty()) {
    const ssize_t n = ::write(file.value, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

ErrorCode FlushToDisk(Handle& file) {
  if (const ErrorCode e = Injection(Step::Flush)) return e;
  return ::fsync(file.value) == 0 ? 0 : errno;
}

ErrorCode MoveOnto(const fs::path& from, const fs::path& to, Handle&) {
  if (const ErrorCode e = Injection(Step::Rename)) return e;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

ErrorCode FlushFolder(const fs::path& folder) {
  if (const ErrorCode e = Injection(Step::FolderFlush)) return e;
  const int fd = OpenRetrying(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  Handle h;
  h.value = fd;
  // Some file systems cannot flush a folder and say so; the rename is then as durable as they make it.
  if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) return errno;
  return h.Close();
}

ErrorCode RemoveFile(const fs::path& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

namespace {

// The writer's lock taken over, when no live writer holds it; closed with the handle.
bool TakeOverLock(const fs::path& path, Handle& h) {
  int fd = OpenRetrying(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) fd = OpenRetrying(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  h.value = fd;
  return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

}  // namespace

bool RemoveIfAbandoned(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  if (S_ISLNK(st.st_mode)) return ::unlink(path.c_str()) == 0;
  if (!S_ISREG(st.st_mode)) return false;
  Handle h;
  return TakeOverLock(path, h) && ::unlink(path.c_str()) == 0;
}

bool IsHeld(const fs::path& path) {
  Handle h;
  if (TakeOverLock(path, h)) return false;
  return h.IsOpen();  // opened, but the lock is taken
}

#endif

}  // namespace swt::native
