/*
 * Helps the image builder's tests build expected banks and compare them with built ones. Project
 * gives each test a scratch folder with a bin subfolder and writes input files into it. SameBytes
 * reports both sizes and the first differing offset, and HexRows prints each bank's bytes around
 * that offset. Expected banks start from EmptyBank1Body or EmptyBank2 and are changed with Put.
 * For bank 1, CloseBank1 comes last.
 */
#pragma once
// Shared by the image builder's tests: a throw-away configuration folder, and golden comparison of
// banks that prints the first differing offset with the rows of bytes around it.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace swt::testing {

class Project {
 public:
  Project() { std::filesystem::create_directories(dir() / "bin"); }
  const std::filesystem::path& dir() const { return scratch_.path(); }
  void Write(const char* name, const std::string& text) const { WriteText(dir() / name, text); }

 private:
  TempDir scratch_{"image"};
};

inline std::string Read(const std::filesystem::path& file) { return ReadText(file); }

inline std::string HexRows(const std::string& bytes, size_t around) {
  std::string out;
  // Output starts one row before the row holding `around`, or at row 0: with around 0x25 the rows
  // 0x10, 0x20 and 0x30 are shown, with around 5 the rows 0x00 to 0x20.
  const size_t first = (around / 16 >= 1 ? around / 16 - 1 : 0) * 16;
  // At most three rows of 16, cut short at the end of the bytes. When `around` equals the size, as
  // for a bank that is a prefix of the other, no marker is printed.
  for (size_t row = first; row < first + 48 && row < bytes.size(); row += 16) {
    char line[128];
    int n = std::snprintf(line, sizeof line, "  %06zX:", row);
    for (size_t i = row; i < row + 16 && i < bytes.size(); ++i)
      n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), "%s%02X", i == around ? ">" : " ",
                         static_cast<unsigned char>(bytes[i]));
    out += line;
    out += "\n";
  }
  return out;
}

inline ::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  char head[160];
  std::snprintf(head, sizeof head, "sizes %zu (actual) and %zu (expected); first difference at offset 0x%zX\n",
                actual.size(), expected.size(), at);
  return ::testing::AssertionFailure() << head << "actual:\n"
                                       << HexRows(actual, at) << "expected:\n"
                                       << HexRows(expected, at);
}

// ----- Expected banks from literal offsets.

struct Patch {
  size_t offset;
  std::vector<uint8_t> bytes;
};

inline void Put(std::string& b, const Patch& p) {
  // Writes the bytes in order from the offset; the patch must fit inside b.
  for (size_t i = 0; i < p.bytes.size(); ++i) b[p.offset + i] = static_cast<char>(p.bytes[i]);
}
// Little-endian: U16(10000) gives 0x10 0x27, and U32(0x00081000) gives 0x00 0x10 0x08 0x00.
inline std::vector<uint8_t> U16(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }
inline std::vector<uint8_t> U32(uint32_t v) {
  return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

inline void CloseBank1(std::string& b) {
  uint32_t sum = 0;
  // Sums bytes 0 to 0x7FB as unsigned values into 32 bits and stores the sum in the last four
  // bytes of the 2048-byte bank, so every other byte must be final before this call.
  for (size_t i = 0; i < 0x7FC; ++i) sum += static_cast<uint8_t>(b[i]);
  Put(b, {0x7FC, U32(sum)});
}

// The bank 1 of a configuration without ParGen.xml, checksum not yet stored.
inline std::string EmptyBank1Body() {
  // All zero except for the patches below.
  std::string b(2048, '\0');
  for (const Patch& p : std::vector<Patch>{{0x000, U32(250000)},
                                           {0x004, U32(250000)},
                                           {0x00C, U32(9600)},
                                           {0x028, {192, 168, 2, 205}},
                                           {0x02C, {255, 255, 255, 0}},
                                           {0x030, {255, 255, 255, 255}},
                                           {0x034, U16(10000)},
                                           {0x036, U16(10001)},
                                           {0x038, U16(10001)},
                                           {0x0D4, U32(0x00081000)},
                                           {0x0D8, U32(0x00082800)},
                                           {0x0DC, U32(0x00080000)},
                                           {0x1B4, {8, 8, 8, 8, 8, 8, 8, 8}},
                                           {0x664, U32(0x00084000)}})
    Put(b, p);
  return b;
}

// Bank 2 without DeviceNet slaves and without EtherCAT block.
inline std::string EmptyBank2() { return std::string(4096, '\0') + std::string(12288, '\xFF'); }

}  // namespace swt::testing
