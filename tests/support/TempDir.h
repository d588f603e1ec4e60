#pragma once
// The one scratch folder of every test suite (core, command line, GUI), and the two file helpers
// that go with it. Header-only and free of Qt, so every suite can use it.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

namespace swt::testing {

// A fresh, empty folder below the system's temporary folder (or `base`), removed with the object.
// Names hold the process id and a counter, so suites running in parallel never share one.
class TempDir {
 public:
  explicit TempDir(std::string_view tag = "test", const std::filesystem::path& base = {}) {
    static std::atomic<int> counter{0};
    path_ = (base.empty() ? std::filesystem::temp_directory_path() : base) /
            ("swt-" + std::string(tag) + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Writes the bytes as they stand, creating the folders on the way.
inline void WriteText(const std::filesystem::path& file, std::string_view text) {
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The whole file; empty when it cannot be read.
inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace swt::testing
