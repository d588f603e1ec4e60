// Fuzz target: the image builder on a configuration whose files come from the input. The input,
// cut at its NUL bytes, gives ParGen.xml, DNETM_Net.xml, DNETM_DefOff.xml and
// EtherCAT_Master.xml in this order; a file the input does not reach is missing.
//
// Oracles: a refused build says why and leaves no bank; a build gives bank 1 of 2048 bytes with a
// right checksum and bank 2 between the DeviceNet tables' 16 KiB and 512 KiB, the counts within
// the tables, the same banks when built again, and dumps that are UTF-8 text.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "image/Bank1.h"
#include "image/Bank2.h"
#include "image/BankDump.h"
#include "image/LittleEndian.h"
#include "image/USaveBincc.h"
#include "util/Encoding.h"

namespace fs = std::filesystem;

namespace {

const char* const kFiles[] = {"ParGen.xml", "DNETM_Net.xml", "DNETM_DefOff.xml", "EtherCAT_Master.xml"};

// One configuration folder for the whole run, in memory where the system offers it.
struct ProjectFolder {
  fs::path dir;
  ProjectFolder() {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    dir = base / ("swt-fuzz-image-" + std::to_string(::getpid()));
    fs::create_directories(dir / "bin");
  }
  ~ProjectFolder() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

const fs::path& ProjectDir() {
  static const ProjectFolder folder;
  return folder.dir;
}

uint32_t Field(const std::string& bank, const swt::Bank1Field& f) { return swt::GetU32(bank, f.offset); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string_view> parts = swt::fuzz::SplitInput(data, size, 4);
  const fs::path& dir = ProjectDir();
  for (size_t i = 0; i < 4; ++i) {
    std::error_code ec;
    fs::remove(dir / kFiles[i], ec);
    if (i < parts.size()) std::ofstream(dir / kFiles[i], std::ios::binary).write(parts[i].data(), static_cast<std::streamsize>(parts[i].size()));
  }

  swt::ImageBuilder builder(dir);
  const swt::Status st = builder.Build_Image();
  if (!st.ok()) {
    SWT_FUZZ_CHECK(!st.message().empty() && !builder.Built() && builder.Bank1().empty() && builder.Bank2().empty());
    return 0;
  }
  const std::string& b1 = builder.Bank1();
  const std::string& b2 = builder.Bank2();
  SWT_FUZZ_CHECK(b1.size() == swt::bank1::kSize);
  SWT_FUZZ_CHECK(Field(b1, swt::bank1::checksum) == swt::bank1::Checksum(b1));
  SWT_FUZZ_CHECK(b2.size() >= swt::bank2::kEtherCATBlock && b2.size() <= swt::bank2::kCapacity);
  SWT_FUZZ_CHECK(Field(b1, swt::bank1::dnet_slave_count) <= swt::bank2::kDNetSlaves);
  SWT_FUZZ_CHECK(Field(b1, swt::bank1::dnet_in_map_count) <= swt::bank2::kDNetMapEntries);
  SWT_FUZZ_CHECK(Field(b1, swt::bank1::dnet_out_map_count) <= swt::bank2::kDNetMapEntries);

  swt::ImageBuilder again(dir);
  SWT_FUZZ_CHECK(again.Build_Image().ok() && again.Bank1() == b1 && again.Bank2() == b2);

  SWT_FUZZ_CHECK(swt::IsValidUtf8(swt::DumpBank1(b1)));
  SWT_FUZZ_CHECK(swt::IsValidUtf8(swt::DumpBank2(b2)));
  return 0;
}
