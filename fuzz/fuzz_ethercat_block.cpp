// Fuzz target: arbitrary bytes read as EtherCAT_Master.xml into the EtherCAT block of bank 2.
//
// Oracles, for every file the builder accepts and whose block fits into bank 2:
// - the block is written inside its buffer and nowhere before its start (the bytes of the
//   DeviceNet part stay as they were);
// - measuring and writing end at the same offset;
// - read back through its addresses, the block gives the records that were laid out, every
//   address lies inside the block and its pieces tile it without overlapping;
// - the bank listing finds no problem in it.
// The input, put behind the DeviceNet part as a block of its own, also goes through the listing:
// a damaged bank file must be listed, never crash it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/Bank2.h"
#include "image/BankDump.h"
#include "image/EtherCATBlock.h"
#include "image/EtherCATBlockRead.h"
#include "xml/Xml.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_ethercat_block: %s\n", what);
  std::abort();
}

void Check(bool ok, const char* what) {
  if (!ok) Fail(what);
}

// A name with a character whose low byte is 0 ends early for the converter and for the listing.
bool NamesWhole(const std::vector<swt::TEtherCAT_Master_Device>& slaves) {
  for (const auto& d : slaves)
    if (d.CoE.EdsFile.find('\0') != std::string::npos) return false;
  return true;
}

void BuildAndReadBack(const std::string& file) {
  auto doc = swt::LoadXmlBytes(file, "fuzz.xml", swt::kXmlParseOptions | pugi::parse_ws_pcdata_single);
  if (!doc) return;
  auto read = swt::ReadEtherCATBlockSlaves(**doc, "fuzz.xml");
  if (!read) {
    Check(!read.message().empty(), "a refusal without a message");
    return;
  }
  std::vector<swt::TEtherCAT_Master_Device> slaves = std::move(*read);
  const size_t start = swt::bank2::kEtherCATBlock;
  const size_t end = swt::LayOutEtherCATBlock(slaves, start, nullptr);
  Check(end >= start + swt::ecat::kHeaderSize * slaves.size(), "the block is smaller than its headers");
  if (end > swt::bank2::kCapacity) return;  // refused by the builder

  const char kBefore = '\x5A';
  std::string bank2(end, kBefore);
  const std::vector<swt::TEtherCAT_Master_Device> measured = slaves;
  // Writing outside the buffer throws, which ends the run as a crash.
  Check(swt::LayOutEtherCATBlock(slaves, start, &bank2) == end, "measuring and writing end apart");
  Check(bank2.size() == end, "the buffer grew");
  Check(measured == slaves, "writing gave other addresses than measuring");
  for (size_t i = 0; i < start; ++i) Check(bank2[i] == kBefore, "written before the block");

  const auto n = static_cast<uint32_t>(slaves.size());
  const swt::EtherCATBlockDecode back = swt::DecodeEtherCATBlock(bank2, start, n);
  Check(back.problems.empty(), "an address outside the block");
  if (NamesWhole(slaves)) {
    Check(back.unreached == 0, "bytes of the block that no address reaches");
    Check(back.slaves == slaves, "the block reads back other records");
  }
  const std::string listing = swt::DumpEtherCATBlock(bank2, n);
  if (NamesWhole(slaves)) Check(listing.find("PROBLEM") == std::string::npos, "the listing finds a problem");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  BuildAndReadBack(bytes);
  const size_t room = swt::bank2::kCapacity - swt::bank2::kEtherCATBlock;
  swt::DumpEtherCATBlock(std::string(swt::bank2::kEtherCATBlock, '\0') + bytes.substr(0, room));
  return 0;
}
