/*
 * Gives each command-line test a temporary configuration folder with a bin subfolder made in
 * SetUp, helpers that read and write text relative to it, and the bank file names; Has tests
 * output for a part.
 */
#pragma once
// A configuration folder for the command-line tests, with its bin folder; removed afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace swt {

class CliProject : public ::testing::Test {
 protected:
  explicit CliProject(const std::filesystem::path& base = {}) : scratch("cli-project", base), dir(scratch.path()) {}
  void SetUp() override { std::filesystem::create_directories(dir / "bin"); }

  void Write(const std::filesystem::path& relative, const std::string& text) const {
    testing::WriteText(dir / relative, text);
  }
  std::string Read(const std::filesystem::path& relative) const { return testing::ReadText(dir / relative); }
  std::string Bank(int n) const { return (dir / "bin" / ("bank" + std::to_string(n) + ".bin")).string(); }

  // Declared before dir, so it is built first and dir can take its path in the initializer list.
  testing::TempDir scratch;
  const std::filesystem::path dir;
};

inline bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace swt
