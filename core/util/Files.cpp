#include "util/Files.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#define SWT_GETPID _getpid
#else
#include <fcntl.h>
#include <unistd.h>
#define SWT_GETPID getpid
#endif

namespace swt {

std::string PathText(const fs::path& path) {
#ifdef _WIN32
  auto u8 = path.u8string();
  return std::string(u8.begin(), u8.end());
#else
  return path.string();
#endif
}

fs::path PathFromText(std::string_view utf8) {
#ifdef _WIN32
  return fs::u8path(utf8.begin(), utf8.end());
#else
  return fs::path(std::string(utf8));
#endif
}

namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

fs::path TempNameBeside(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  fs::path name = target.filename();
  name += ".tmp-" + std::to_string(static_cast<long>(SWT_GETPID())) + "-" + std::to_string(counter++);
  return target.parent_path() / fs::path("." + PathText(name));
}

}  // namespace

Status WriteFileAtomic(const fs::path& path, std::string_view bytes) {
  const fs::path tmp = TempNameBeside(path);
  auto fail = [&](const std::string& what) {
    std::error_code ignored;
    fs::remove(tmp, ignored);
    return Status::Fail("Cannot write the file " + PathText(path) + ": " + what);
  };
#ifdef _WIN32
  FILE* f = _wfopen(tmp.c_str(), L"wb");
  if (!f) return fail(ErrnoText(errno));
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
    int err = errno;
    std::fclose(f);
    return fail(ErrnoText(err));
  }
  if (std::fflush(f) != 0 || std::fclose(f) != 0) return fail(ErrnoText(errno));
#else
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return fail(ErrnoText(errno));
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return fail(ErrnoText(err));
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    int err = errno;
    ::close(fd);
    return fail(ErrnoText(err));
  }
  if (::close(fd) != 0) return fail(ErrnoText(errno));
#endif
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) return fail(ec.message());
  return Status::Ok();
}

Result<std::string> ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error{"Cannot open the file " + PathText(path)};
  std::string data;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return Error{"Cannot read the file " + PathText(path)};
  data.resize(static_cast<size_t>(size));
  in.seekg(0, std::ios::beg);
  if (size > 0 && !in.read(data.data(), size)) return Error{"Cannot read the file " + PathText(path)};
  return data;
}

Status KeepBackup(const fs::path& path) {
  auto bytes = ReadFileBytes(path);
  if (!bytes) return bytes.status();
  fs::path bak = path;
  bak += ".bak";
  return WriteFileAtomic(bak, *bytes);
}

}  // namespace swt
