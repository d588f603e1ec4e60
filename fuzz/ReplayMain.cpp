// Runs a fuzz target over files and folders of inputs, for builds without libFuzzer: the corpus
// and the regression inputs then run as an ordinary test.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "util/Files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const fs::path p = argv[i];
    if (fs::is_directory(p)) {
      for (const auto& e : fs::recursive_directory_iterator(p)) {
        if (e.is_regular_file()) inputs.push_back(e.path());
      }
    } else if (fs::is_regular_file(p)) {
      inputs.push_back(p);
    } else {
      std::fprintf(stderr, "No input at %s\n", p.c_str());
      return 2;
    }
  }
  for (const fs::path& p : inputs) {
    // Inputs are small; libFuzzer's own limit is far below this.
    const auto bytes = swt::ReadFileBytes(p, swt::kProjectFileLimit);
    if (!bytes) {
      std::fprintf(stderr, "%s\n", bytes.message().c_str());
      return 2;
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
  }
  std::printf("Replayed %zu inputs\n", inputs.size());
  return inputs.empty() ? 1 : 0;
}
