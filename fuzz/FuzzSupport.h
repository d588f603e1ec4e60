#pragma once
// Helpers of the fuzz targets: an input split into the files of a project, and the check of an
// oracle, which ends the run loudly so that libFuzzer (or the replay main) keeps the input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace swt::fuzz {

// The input cut at each NUL byte into at most `parts` pieces (no file the program reads holds a
// NUL); missing pieces are absent, not empty.
inline std::vector<std::string_view> SplitInput(const uint8_t* data, size_t size, size_t parts) {
  std::vector<std::string_view> out;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (out.size() + 1 < parts) {
    const size_t nul = rest.find('\0');
    if (nul == std::string_view::npos) break;
    out.push_back(rest.substr(0, nul));
    rest.remove_prefix(nul + 1);
  }
  out.push_back(rest);
  return out;
}

[[noreturn]] inline void OracleFailed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: oracle failed: %s\n", file, line, what);
  std::abort();
}

}  // namespace swt::fuzz

#define SWT_FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::swt::fuzz::OracleFailed(#condition, __FILE__, __LINE__))
