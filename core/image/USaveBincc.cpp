/*
 * Builds the two bank images of a project's configuration and writes them as a pair. Build_Image
 * resets every table, reads ParGen.xml into the bank 1 record conf_ and fixes the bank 2 table
 * addresses in it. It then reads the DeviceNet slave and offset files into fixed-size tables, and
 * reads the EtherCAT master file, laying its block out once to learn its size and slave count.
 * Only then is bank 1 serialized, followed by the DeviceNet tables and the EtherCAT block in bank
 * 2. built_ is set only after every step succeeds, and Write_Banks refuses to write without it.
 */
#include "image/USaveBincc.h"

#include <cstdio>
#include <optional>
#include <system_error>
#include <vector>

#include <pugixml.hpp>

#include "devicenet/DefOffset.h"
#include "image/EtherCATBlockRead.h"
#include "image/LittleEndian.h"
#include "pargen/ParGen.h"
#include "shell/Product.h"
#include "text/TextRules.h"
#include "util/Encoding.h"
#include "util/Files.h"
#include "util/Text.h"
#include "xml/Xml.h"

namespace swt {

namespace fs = std::filesystem;

namespace {

// ----- How ParGen.xml fills bank 1. The builder has defaults of its own, which differ from the
// dialog's for a file that lacks an element (IP 192.168.0.10, secondary DNS 8.8.4.4).

struct AddressRead {
  // The element names are the prefix with 1 to 4 appended, one per octet: Ethernet_IP1 to
  // Ethernet_IP4.
  const char* elementPrefix;  // elements prefix1 .. prefix4
  const Bank1Field* field;
  // Defaults apply octet by octet: if only Ethernet_IP4 is missing, it takes 10 and the other
  // three are read from the file.
  std::array<uint8_t, 4> defaults;
};

// The DNS pair is kept out of kAddressReads because Read_ParGen reads it only when DNS is enabled.
constexpr AddressRead kPrimaryDns{"Eth_Conn_Primary_DNS", &bank1::primary_dns, {8, 8, 8, 8}};
constexpr AddressRead kSecondaryDns{"Eth_Conn_Secondary_DNS", &bank1::secondary_dns, {8, 8, 4, 4}};
constexpr AddressRead kAddressReads[] = {
    {"Ethernet_IP", &bank1::ip_address, {192, 168, 0, 10}},
    {"Ethernet_SM", &bank1::subnet_mask, {255, 255, 255, 0}},
    {"Ethernet_GAT", &bank1::gateway, {192, 168, 0, 1}},
};

// An element whose text is "1" sets `bit` in ethercat_flags. An absent element or any other text
// leaves the bit as the reset left it.
struct FlagRead {
  const char* element;
  uint32_t bit;
};

// Either clear-data element sets the bit; the first is written by other models' dialogs only.
constexpr FlagRead kEtherCATFlagReads[] = {
    {"PROFINET_ETHERCAT_CLEAR_DATA", bank1::kEtherCATClearDataOnFault},
    {"ETHERCAT_MASTER_CLEAR_DATA_ON_FAULT", bank1::kEtherCATClearDataOnFault},
    {"ETHERCAT_MASTER_AUTO_RESET_ON_FAILS", bank1::kEtherCATAutoResetOnFails},
};

// The character limit handed to LowBytes for the device name.
constexpr size_t kDeviceNameCharacters = 31;

class ParGenSource {
 public:
  explicit ParGenSource(pugi::xml_node root) : root_(root) {}

  // An absent element gives nullopt, so callers can tell a missing element from an empty one; the
  // text itself comes from ParGenElementText.
  std::optional<std::string> Text(const char* element) const {
    const pugi::xml_node e = root_.child(element);
    if (!e) return std::nullopt;
    return ParGenElementText(e);
  }
  // Only the exact text "1" counts; "true" or "Y" read as false.
  bool Flag(const char* element) const { return Text(element).value_or("") == "1"; }
  int32_t Integer(const std::string& element, int32_t fallback) const {
    const auto text = Text(element.c_str());
    // A missing element and a non-number both give `fallback`.
    return text ? IntegerText(*text, fallback) : fallback;
  }
  std::array<uint8_t, 4> Address(const AddressRead& r) const {
    std::array<uint8_t, 4> ip{};
    for (size_t i = 0; i < 4; ++i)
      ip[i] = static_cast<uint8_t>(Integer(r.elementPrefix + std::to_string(i + 1), r.defaults[i]) & 0xFF);
    return ip;
  }

 private:
  pugi::xml_node root_;
};

// ----- DeviceNet files

std::vector<pugi::xml_node> ElementChildren(const pugi::xml_node& node) {
  // Rows and byte entries are taken by these positions, so a comment between rows does not shift
  // the row numbers in messages.
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) out.push_back(c);
  return out;
}

std::string In(const fs::path& file) { return "In the file " + PathText(file) + ", "; }

// A row's number attribute; the build stops when it is missing or no number of its range.
Result<uint32_t> RowNumber(const fs::path& file, const pugi::xml_node& row, size_t rowIndex, const char* attribute,
                           int32_t maxValue) {
  // Rows are numbered from 1 in messages, by position among the element children.
  const std::string where = In(file) + "row " + std::to_string(rowIndex + 1);
  const pugi::xml_attribute a = row.attribute(attribute);
  if (!a) return Error{where + " has no attribute " + attribute + "."};
  const auto v = ParseIntegerText(a.value());
  // Text that is no integer, a negative value and a value above maxValue all stop the build, with
  // the offending text quoted.
  if (!v || *v < 0 || *v > maxValue) {
    return Error{where + " has " + attribute + " \"" + a.value() + "\", which is not a number from 0 to " +
                 std::to_string(maxValue) + "."};
  }
  return static_cast<uint32_t>(*v);
}

}  // namespace

ImageBuilder::ImageBuilder(fs::path projectDir)
    : projectDir_(std::move(projectDir)), files_(Set_Files(projectDir_)) {}

fs::path ImageBuilder::Bank1File() const { return BinDir(projectDir_) / "bank1.bin"; }
fs::path ImageBuilder::Bank2File() const { return BinDir(projectDir_) / "bank2.bin"; }

Status ImageBuilder::Build_Image() {
  // Cleared first, so that a build failing at any step leaves Write_Banks refusing and keeps no
  // bytes of an earlier build.
  built_ = false;
  bank1_.clear();
  bank2_.clear();
  // 1 to 3: every build starts from the defaults.
  conf_.Reset();
  dnetSlaves_.fill(TDNet_Slave_Conf{});
  dnetInMap_.fill(TDNet_Byte_Map{});
  dnetOutMap_.fill(TDNet_Byte_Map{});
  etherCATSlaves_.clear();

  if (Status st = Read_ParGen(); !st.ok()) return st;
  // These four addresses are fixed bank 2 places and are set whether or not the files exist.
  conf_.Set(bank1::dnet_slave_table_address, bank2::kDeviceBase + bank2::kDNetSlaveTable);
  conf_.Set(bank1::dnet_in_map_address, bank2::kDeviceBase + bank2::kDNetInMap);
  conf_.Set(bank1::dnet_out_map_address, bank2::kDeviceBase + bank2::kDNetOutMap);
  conf_.Set(bank1::ethercat_block_address, bank2::kDeviceBase + bank2::kEtherCATBlock);
  if (Status st = Read_DNet(); !st.ok()) return st;
  // The EtherCAT block is laid out before bank 1 is closed, because its slave count goes into bank
  // 1. A block too big for bank 2 fails the build here.
  const Result<uint32_t> etherCATSlaves = Read_EtherCAT_Master(bank2::kDeviceBase + bank2::kEtherCATBlock);
  if (!etherCATSlaves) return etherCATSlaves.status();
  conf_.Set(bank1::ethercat_slave_count, *etherCATSlaves);

  // Bank 1 is closed before the EtherCAT block is written: nothing later changes it.
  Serialize_Bank1();
  // Serialize_DNet sizes bank2_ to the start of the EtherCAT block. It must therefore run before
  // Serialize_EtherCAT, which grows the buffer from there.
  Serialize_DNet();
  const Result<size_t> end = Serialize_EtherCAT(bank2::kEtherCATBlock);
  if (!end) return end.status();
  bank2_.resize(*end);
  built_ = true;
  return Status::Ok();
}

Status ImageBuilder::Read_ParGen() {
  // Loaded as the dialog loads it, so a name of blanks only stays a name.
  auto doc = LoadXmlFileIfExists(files_.ParGen_File, kProjectFileLimit, kXmlParseOptions | pugi::parse_ws_pcdata_single);
  if (!doc) return Status::Fail(doc.message());
  // Without the file, bank 1 keeps the values conf_.Reset gave it, format_version included.
  if (!*doc) return Status::Ok();
  conf_.SetText(bank1::format_version, kSW_Version);
  const ParGenSource src(ParGenRoot(**doc));

  conf_.SetText(bank1::device_name, LowBytes(src.Text("Eth_Conn_Device_Name").value_or(""), kDeviceNameCharacters));
  // eth_flags is rebuilt from zero here, whereas ethercat_flags below only gains bits over its
  // reset value.
  conf_.Set(bank1::eth_flags, 0);
  conf_.SetFlag(bank1::eth_flags, bank1::kEthFlagDhcpCable, src.Flag("Eth_Conn_DHCP_Cable"));
  // With DNS disabled, both DNS addresses keep the values conf_.Reset gave them, not the defaults
  // of kPrimaryDns and kSecondaryDns.
  if (src.Flag("Eth_Conn_Enable_DNS")) {
    conf_.SetIp(bank1::primary_dns, src.Address(kPrimaryDns));
    conf_.SetIp(bank1::secondary_dns, src.Address(kSecondaryDns));
  }
  for (const FlagRead& f : kEtherCATFlagReads)
    if (src.Flag(f.element)) conf_.SetFlag(bank1::ethercat_flags, f.bit, true);
  for (const AddressRead& r : kAddressReads) conf_.SetIp(*r.field, src.Address(r));
  if (!src.Flag("Ethernet_EN_GAT")) conf_.SetIp(bank1::gateway, {255, 255, 255, 255});
  conf_.Set(bank1::dnet_master_id, static_cast<uint32_t>(src.Integer("DNETM_ID_DEV", 0)));
  const int32_t baud = src.Integer("DNETM_BAUDRATE", 2);
  // Code 0 gives 125000 and 1 gives 250000. Every other value, including the 2 of a missing
  // element, gives 500000.
  conf_.Set(bank1::dnet_baudrate, baud == 0 ? 125000u : baud == 1 ? 250000u : 500000u);

  // Zeroed first, so that a disabled PLC writes 0 for both fields whatever the reset put there.
  conf_.Set(bank1::plc_address, 0);
  conf_.Set(bank1::plc_type, 0);
  if (src.Flag("PLC_ENABLE")) {
    conf_.Set(bank1::plc_address, bank1::kPlcAddress);
    const std::string type = src.Text("PLC_TYPE").value_or("");
    // Type codes are positions from 1: the exact text of kPlcTypeNames[0] gives 1. An unknown or
    // absent type stays 0, while the address is still set.
    for (size_t i = 0; i < bank1::kPlcTypeNames.size(); ++i)
      if (type == bank1::kPlcTypeNames[i]) conf_.Set(bank1::plc_type, static_cast<uint32_t>(i + 1));
  }
  return Status::Ok();
}

namespace {

// The DeviceNet files are taken from their first node on. A file whose first node is not its
// document element (a hand edit) is refused rather than compiled as a network without slaves;
// its dialog reports the same file and rewrites it.
Result<pugi::xml_node> DocumentRoot(const pugi::xml_document& doc, const fs::path& file) {
  const pugi::xml_node root = FirstNode(doc);
  if (root.type() != pugi::node_element) {
    return Error{"The file " + PathText(file) + " does not begin with its document element; open and confirm "
                 "its dialog to rewrite it."};
  }
  return root;
}

}  // namespace

Status ImageBuilder::Read_DNet() {
  // n slaves, k input map entries and m output map entries. All three stay 0 when the file is
  // missing.
  size_t n = 0, k = 0, m = 0;
  const fs::path& file = files_.DNETM_Net_File;
  auto doc = LoadXmlFileIfExists(file, kProjectFileLimit);
  if (!doc) return Status::Fail(doc.message());
  if (*doc) {
    const auto root = DocumentRoot(**doc, file);
    if (!root) return root.status();
    // Rows are the root's elements by position, whatever their names (comments are no rows).
    const std::vector<pugi::xml_node> rows = ElementChildren(*root);
    // Checked before any row is read, because dnetSlaves_ has room for kDNetSlaves rows only.
    if (rows.size() > bank2::kDNetSlaves) {
      return Status::Fail("The file " + PathText(file) + " holds " + std::to_string(rows.size()) +
                          " DeviceNet slaves; the converter takes at most " + std::to_string(bank2::kDNetSlaves) + ".");
    }
    uint32_t inSum = 0, outSum = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
      // The IDs and byte indexes make the 16-bit keys of the maps: ID times 1024 plus the byte.
      const auto id = RowNumber(file, rows[i], i, "ID", kDeviceNetMaxId);
      if (!id) return id.status();
      const auto nbIn = RowNumber(file, rows[i], i, "NB_IN", 65535);
      if (!nbIn) return nbIn.status();
      const auto nbOut = RowNumber(file, rows[i], i, "NB_OUT", 65535);
      if (!nbOut) return nbOut.status();
      // Row i fills slot i; slots past the last row keep the cleared values from Build_Image.
      TDNet_Slave_Conf& s = dnetSlaves_[i];
      s.id = *id;
      s.nb_in = *nbIn;
      s.nb_out = *nbOut;
      s.flags = 0;
      // Trimmed and case-blind, so " y " sets the flag. Any other text or a missing attribute
      // leaves it clear.
      if (UpperAscii(Trim(rows[i].attribute("Reset_DeviceNet").value())) == "Y") s.flags |= bank2::kFlagResetDeviceNet;
      if (UpperAscii(Trim(rows[i].attribute("Reset_PROFINET").value())) == "Y") s.flags |= bank2::kFlagResetPROFINET;
      // Running sums in the table's 16 bits.
      s.in_start = inSum & 0xFFFF;
      s.out_start = outSum & 0xFFFF;
      inSum += s.nb_in;
      outSum += s.nb_out;
    }
    n = rows.size();

    const fs::path& offFile = files_.DNETM_DefOff_File;
    // The offsets file is read only when the slave file is present. Its size limit follows the
    // total of input and output bytes, summed in 64 bits.
    auto offDoc = LoadXmlFileIfExists(offFile, devicenet::DefOffFileLimit(uint64_t{inSum} + outSum));
    if (!offDoc) return Status::Fail(offDoc.message());
    if (*offDoc) {
      const auto offRoot = DocumentRoot(**offDoc, offFile);
      if (!offRoot) return offRoot.status();
      const std::vector<pugi::xml_node> nodes = ElementChildren(*offRoot);
      // Slaves beyond the slave list have no entry and are ignored, like bytes beyond a count.
      for (size_t i = 0; i < nodes.size() && i < n; ++i) {
        const TDNet_Slave_Conf& s = dnetSlaves_[i];
        struct Direction {
          const char* element;
          const char* name;
          uint32_t bytes;
          std::array<TDNet_Byte_Map, bank2::kDNetMapEntries>* map;
          size_t* used;
        };
        // Both directions run through one loop. Each appends to its own map and counter, so k and
        // m count entries across all slaves in file order.
        const Direction directions[] = {{"ByteIN", "input", s.nb_in, &dnetInMap_, &k},
                                        {"ByteOUT", "output", s.nb_out, &dnetOutMap_, &m}};
        const std::string where = In(offFile) + "Nodo_DNET " + std::to_string(i + 1);
        for (const Direction& d : directions) {
          const pugi::xml_node list = nodes[i].child(d.element);
          // A slave node without ByteIN or ByteOUT stops the build, even when that direction has
          // zero bytes.
          if (!list) return Status::Fail(where + " has no element " + d.element + ".");
          const std::vector<pugi::xml_node> bytes = ElementChildren(list);
          // Bytes past the row's NB_IN or NB_OUT are ignored, so the file may list more bytes than
          // the row declares.
          for (size_t b = 0; b < bytes.size() && b < d.bytes; ++b) {
            // A missing Offset attribute also gives -1 and is skipped.
            const int32_t offset = IntegerText(bytes[b].attribute("Offset").value(), -1);
            if (offset < 0) continue;  // "None": the byte is not passed on
            const std::string byteText = std::string(d.name) + " byte " + std::to_string(b);
            if (offset >= kDeviceNetDataPlaces) {
              return Status::Fail(where + ", " + byteText + " has the offset " + std::to_string(offset) +
                                  "; the offsets of the data array go from 0 to " +
                                  std::to_string(kDeviceNetDataPlaces - 1) + ".");
            }
            // Keeps the byte index below kKeyBytesPerSlave, so that the key ID * kKeyBytesPerSlave
            // + byte cannot reach into the next ID's range.
            if (b >= bank2::kKeyBytesPerSlave) {
              return Status::Fail(where + " maps " + byteText + "; only bytes 0 to " +
                                  std::to_string(bank2::kKeyBytesPerSlave - 1) + " of a slave can be mapped.");
            }
            // Checked before writing, because each map array holds kDNetMapEntries entries.
            if (*d.used >= bank2::kDNetMapEntries) {
              return Status::Fail("The file " + PathText(offFile) + " maps more than " +
                                  std::to_string(bank2::kDNetMapEntries) + " " + d.name + " bytes; the converter's " +
                                  d.name + " map holds " + std::to_string(bank2::kDNetMapEntries) + ".");
            }
            // The post-increment through `used` advances k or m, so entries are packed in slave
            // and byte order without gaps.
            TDNet_Byte_Map& e = (*d.map)[(*d.used)++];
            e.key = (s.id * bank2::kKeyBytesPerSlave + static_cast<uint32_t>(b)) & 0xFFFF;
            e.offset = static_cast<uint32_t>(offset);
          }
        }
      }
    }
  }
  conf_.Set(bank1::dnet_slave_count, static_cast<uint32_t>(n));
  conf_.Set(bank1::dnet_in_map_count, static_cast<uint32_t>(k));
  conf_.Set(bank1::dnet_out_map_count, static_cast<uint32_t>(m));
  return Status::Ok();
}

namespace {

// The block must end inside bank 2; the builder never writes past its buffer.
Status FitsBank2(const fs::path& file, size_t offset, size_t end) {
  // `end` is the offset just past the block, so a block ending exactly at kCapacity still fits.
  if (end <= bank2::kCapacity) return Status::Ok();
  char range[64];
  // %zX prints a size_t in hexadecimal; 64 characters hold the text with both offsets.
  std::snprintf(range, sizeof range, "from offset 0x%zX to 0x%zX", offset, bank2::kCapacity);
  return Status::Fail("The EtherCAT configuration in the file " + PathText(file) + " does not fit into bank 2: its " +
                      "block needs " + std::to_string(end - offset) + " bytes, and bank 2 has " +
                      std::to_string(bank2::kCapacity - offset) + " bytes for it (" + range +
                      "). Disable slaves or CoE objects, or map fewer process data, to make it smaller.");
}

}  // namespace

Result<uint32_t> ImageBuilder::Read_EtherCAT_Master(uint32_t baseAddress) {
  // Cleared first, so that a missing file leaves no slaves from an earlier call.
  etherCATSlaves_.clear();
  const fs::path& file = files_.EtherCAT_Master_File;
  // Texts as written, a Data of blanks included.
  auto doc = LoadXmlFileIfExists(file, kEtherCATMasterFileLimit, kXmlParseOptions | pugi::parse_ws_pcdata_single);
  if (!doc) return Error{doc.message()};
  // With no file there are zero slaves, and Serialize_EtherCAT later lays out an empty block.
  if (!*doc) return 0u;
  auto slaves = ReadEtherCATBlockSlaves(**doc, PathText(file));
  if (!slaves) return Error{slaves.message()};
  etherCATSlaves_ = std::move(*slaves);
  // Turns the device address back into a bank 2 offset, undoing the kDeviceBase that Build_Image
  // added.
  const size_t offset = baseAddress - bank2::kDeviceBase;
  // A measuring pass only: without a buffer it sets every address in the records and returns the
  // end.
  const size_t end = LayOutEtherCATBlock(etherCATSlaves_, offset, nullptr);
  if (Status st = FitsBank2(file, offset, end); !st.ok()) return Error{st.message()};
  return static_cast<uint32_t>(etherCATSlaves_.size());
}

void ImageBuilder::Serialize_Bank1() {
  conf_.Close();
  bank1_ = conf_.Bytes();
}

void ImageBuilder::Serialize_DNet() {
  // Resets bank 2 to zeros up to the start of the EtherCAT block, which also drops the bytes of an
  // earlier build.
  bank2_.assign(bank2::kEtherCATBlock, '\0');
  // Every slot is written, unused ones as cleared records, so the table's size does not depend on
  // the slave count.
  for (size_t i = 0; i < dnetSlaves_.size(); ++i)
    PutDNetSlave(bank2_, bank2::kDNetSlaveTable + i * bank2::kDNetSlaveSize, dnetSlaves_[i]);
  // The gap between the slave table and the input map stays 0.
  for (size_t i = 0; i < bank2::kDNetMapEntries; ++i) {
    PutDNetByteMap(bank2_, bank2::kDNetInMap + i * bank2::kDNetMapEntrySize, dnetInMap_[i]);
    PutDNetByteMap(bank2_, bank2::kDNetOutMap + i * bank2::kDNetMapEntrySize, dnetOutMap_[i]);
  }
}

Result<size_t> ImageBuilder::Serialize_EtherCAT(size_t offset) {
  // Measured again with the same records, so the buffer is grown to exactly the end the writing
  // pass reaches. The fit check is repeated for this size.
  const size_t end = LayOutEtherCATBlock(etherCATSlaves_, offset, nullptr);
  if (Status st = FitsBank2(files_.EtherCAT_Master_File, offset, end); !st.ok()) return Error{st.message()};
  bank2_.resize(end, '\0');
  // The writing pass; it would throw on passing the buffer end, which the resize above rules out.
  LayOutEtherCATBlock(etherCATSlaves_, offset, &bank2_);
  return end;
}

Status ImageBuilder::Write_Banks() const {
  if (!built_) return Status::Fail("The configuration image was not built; no bank file is written.");
  std::error_code ec;
  // create_directories sets no error when the folder already exists, so only a real failure stops
  // the write.
  fs::create_directories(BinDir(projectDir_), ec);
  if (ec) return Status::Fail("Cannot create the folder " + PathText(BinDir(projectDir_)) + ": " + ec.message());
  // The device must never receive bank 1 of one build with bank 2 of another.
  return WriteFilesTogether({{Bank1File(), bank1_}, {Bank2File(), bank2_}});
}

}  // namespace swt
