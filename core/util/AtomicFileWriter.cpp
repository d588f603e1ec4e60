#include "util/AtomicFileWriter.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "util/Files.h"

#ifdef _WIN32
#include <io.h>
#include <process.h>
#define SWT_GETPID _getpid
#else
#include <unistd.h>
#define SWT_GETPID getpid
#endif

namespace swt {

namespace fs = std::filesystem;

namespace {
fs::path PartNameBeside(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  const std::string name = "." + PathText(target.filename()) + ".part-" + std::to_string(static_cast<long>(SWT_GETPID())) +
                           "-" + std::to_string(counter++);
  return target.parent_path() / PathFromText(name);
}
}  // namespace

AtomicFileWriter::AtomicFileWriter(fs::path target) : target_(std::move(target)) {}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

Status AtomicFileWriter::Fail(const std::string& what) {
  Discard();
  return Status::Fail("Cannot write the file " + PathText(target_) + ": " + what);
}

Status AtomicFileWriter::Open() {
  Discard();
  temp_ = PartNameBeside(target_);
#ifdef _WIN32
  file_ = _wfopen(temp_.c_str(), L"wb");
#else
  file_ = std::fopen(temp_.c_str(), "wbe");
#endif
  if (!file_) {
    const int err = errno;
    temp_.clear();
    return Status::Fail("Cannot write the file " + PathText(target_) + ": " + std::strerror(err));
  }
  written_ = 0;
  return Status::Ok();
}

Status AtomicFileWriter::Write(std::string_view bytes) {
  if (!file_) return Status::Fail("Cannot write the file " + PathText(target_) + ": it is not open");
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    return Fail(std::strerror(errno));
  }
  written_ += bytes.size();
  return Status::Ok();
}

Status AtomicFileWriter::Commit() {
  if (!file_) return Status::Fail("Cannot write the file " + PathText(target_) + ": it is not open");
  if (std::fflush(file_) != 0) return Fail(std::strerror(errno));
#ifdef _WIN32
  if (_commit(_fileno(file_)) != 0) return Fail(std::strerror(errno));
#else
  if (::fsync(fileno(file_)) != 0) return Fail(std::strerror(errno));
#endif
  const int closed = std::fclose(file_);
  file_ = nullptr;
  if (closed != 0) return Fail(std::strerror(errno));
  std::error_code ec;
  fs::rename(temp_, target_, ec);
  if (ec) return Fail(ec.message());
  temp_.clear();
  return Status::Ok();
}

void AtomicFileWriter::Discard() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temp_.empty()) {
    std::error_code ignored;
    fs::remove(temp_, ignored);
    temp_.clear();
  }
}

}  // namespace swt
