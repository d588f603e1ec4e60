#pragma once
// A slave's bytes of one side as the tables show them, for the tests: the offsets and mnemonics as
// lists of texts, and a side set from such lists.

#include <string>
#include <vector>

#include "devicenet/DefOffset.h"

namespace swt::testing {

inline std::vector<std::string> Offsets(const devicenet::ByteList& b) {
  std::vector<std::string> out;
  for (size_t i = 0; i < b.Count(); ++i) out.push_back(b.Offset(i));
  return out;
}

inline std::vector<std::string> Mnemonics(const devicenet::ByteList& b) {
  std::vector<std::string> out;
  for (size_t i = 0; i < b.Count(); ++i) out.push_back(b.Mnemonic(i));
  return out;
}

// The side gets one byte per offset; a text the drop-down does not offer leaves its byte "None".
inline void Set(devicenet::ByteList& b, const std::vector<std::string>& offsets,
                const std::vector<std::string>& mnemonics = {}) {
  b.Resize(offsets.size());
  for (size_t i = 0; i < offsets.size(); ++i) {
    b.SetOffset(i, offsets[i]);
    b.SetMnemonic(i, i < mnemonics.size() ? mnemonics[i] : "");
  }
}

}  // namespace swt::testing
