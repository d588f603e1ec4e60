#pragma once
// Small ESI documents for the tests, decoded from memory.

#include <filesystem>
#include <memory>
#include <string>

#include "esi/EsiFile.h"
#include "support/TempDir.h"

namespace swt::testing {

// A document whose EtherCATInfo holds `inner`.
inline std::string EsiDoc(const std::string& inner) {
  return "<?xml version=\"1.0\"?>\n<EtherCATInfo Version=\"1.6\">" + inner + "</EtherCATInfo>";
}

// A document with one device whose content is `device`, and the modules `modules`.
inline std::string DeviceDoc(const std::string& device, const std::string& modules = "") {
  return EsiDoc("<Vendor><Id>#x2</Id><Name>V</Name></Vendor><Descriptions><Devices><Device>" + device +
                "</Device></Devices>" + (modules.empty() ? "" : "<Modules>" + modules + "</Modules>") +
                "</Descriptions>");
}

struct Decoded {
  std::unique_ptr<TESI_File> slave = std::make_unique<TESI_File>();
  Status status;

  const TEtherCATInfo& info() const { return *slave->EtherCATInfo; }
  const TDescriptions& descriptions() const { return *slave->EtherCATInfo->Descriptions; }
  const TDevice& device(size_t i = 0) const { return *descriptions().Devices.at(i); }
};

inline Decoded Decode(const std::string& bytes, const std::filesystem::path& origin = {}) {
  Decoded d;
  d.status = d.slave->DecodeESIBytes(bytes, "test.xml", origin);
  return d;
}

// A decoded document with device 0 prepared.
inline Decoded Prepared(const std::string& bytes) {
  Decoded d = Decode(bytes);
  d.slave->DeviceIndex = 0;
  d.slave->PrepareDevice();
  return d;
}

}  // namespace swt::testing
