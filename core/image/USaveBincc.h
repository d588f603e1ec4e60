#pragma once
// The image builder: compiles the files of one configuration into the two banks the converter
// loads. Bank 1 holds the general parameters (ParGen.xml) closed by a checksum; bank 2 holds the
// DeviceNet slave table and byte maps (DNETM_Net.xml, DNETM_DefOff.xml) followed by the EtherCAT
// block.
//
// One builder per build: it owns its records and buffers, and nothing is shared between builds.
// Both banks are built in memory first; Write_Banks writes them only after a successful build,
// so a refused build leaves the earlier bank files as they were.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "image/Bank1.h"
#include "image/Bank2.h"
#include "image/EtherCATBlock.h"
#include "project/Project.h"
#include "util/Result.h"

namespace swt {

class ImageBuilder {
 public:
  explicit ImageBuilder(std::filesystem::path projectDir);

  // Builds both banks in memory. A file that is not well-formed XML, a DeviceNet row without its
  // numbers, a slave's offsets without ByteIN or ByteOUT, more than the tables hold, an element
  // missing from EtherCAT_Master.xml that the EtherCAT block needs, or an EtherCAT block that
  // would end beyond bank 2 refuses the build with a message naming the file and what is wrong.
  Status Build_Image();

  // Writes bank1.bin and bank2.bin into the configuration's bin folder as a pair
  // (WriteFilesTogether): both are written and flushed before either replaces its old file, and
  // a failure before that leaves both old files.
  Status Write_Banks() const;

  bool Built() const { return built_; }
  const std::string& Bank1() const { return bank1_; }
  const std::string& Bank2() const { return bank2_; }
  const TBank1_Conf& Conf() const { return conf_; }
  // The enabled EtherCAT slaves with the addresses of their pieces, as the block holds them.
  const std::vector<TEtherCAT_Master_Device>& EtherCATSlaves() const { return etherCATSlaves_; }
  std::filesystem::path Bank1File() const;
  std::filesystem::path Bank2File() const;

 private:
  Status Read_ParGen();
  Status Read_DNet();
  // Fills the EtherCAT slave list from EtherCAT_Master.xml with device addresses from
  // `baseAddress` on and returns the number of slaves; refuses a block that would not fit.
  Result<uint32_t> Read_EtherCAT_Master(uint32_t baseAddress);
  void Serialize_Bank1();
  void Serialize_DNet();
  // Writes the EtherCAT block into bank 2 from `offset` on; returns the offset just past it.
  // The addresses are given again by the same walk that writes, so they are where it writes.
  Result<size_t> Serialize_EtherCAT(size_t offset);

  std::filesystem::path projectDir_;
  ProjectFiles files_;

  TBank1_Conf conf_;
  std::array<TDNet_Slave_Conf, bank2::kDNetSlaves> dnetSlaves_{};
  std::array<TDNet_Byte_Map, bank2::kDNetMapEntries> dnetInMap_{};
  std::array<TDNet_Byte_Map, bank2::kDNetMapEntries> dnetOutMap_{};
  std::vector<TEtherCAT_Master_Device> etherCATSlaves_;

  std::string bank1_;
  std::string bank2_;
  bool built_ = false;
};

}  // namespace swt
