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

#include "image/Bank1.h"
#include "image/Bank2.h"
#include "project/Project.h"
#include "util/Result.h"

namespace swt {

class ImageBuilder {
 public:
  explicit ImageBuilder(std::filesystem::path projectDir);

  // Builds both banks in memory. A file that is not well-formed XML, a DeviceNet row without its
  // numbers, a slave's offsets without ByteIN or ByteOUT, or more than the tables hold refuses the
  // build with a message naming the file and what is wrong.
  Status Build_Image();

  // Writes bank1.bin and bank2.bin into the configuration's bin folder, each file atomically.
  Status Write_Banks() const;

  bool Built() const { return built_; }
  const std::string& Bank1() const { return bank1_; }
  const std::string& Bank2() const { return bank2_; }
  const TBank1_Conf& Conf() const { return conf_; }
  std::filesystem::path Bank1File() const;
  std::filesystem::path Bank2File() const;

 private:
  Status Read_ParGen();
  Status Read_DNet();
  // Fills the EtherCAT slave list from EtherCAT_Master.xml with device addresses from
  // `baseAddress` on and returns the number of slaves.
  Result<uint32_t> Read_EtherCAT_Master(uint32_t baseAddress);
  void Serialize_Bank1();
  void Serialize_DNet();
  // Writes the EtherCAT block into bank 2 from `offset` on; returns the offset just past it.
  Result<size_t> Serialize_EtherCAT(size_t offset);

  std::filesystem::path projectDir_;
  ProjectFiles files_;

  TBank1_Conf conf_;
  std::array<TDNet_Slave_Conf, bank2::kDNetSlaves> dnetSlaves_{};
  std::array<TDNet_Byte_Map, bank2::kDNetMapEntries> dnetInMap_{};
  std::array<TDNet_Byte_Map, bank2::kDNetMapEntries> dnetOutMap_{};

  std::string bank1_;
  std::string bank2_;
  bool built_ = false;
};

}  // namespace swt
