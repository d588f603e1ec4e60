/*
 * Turns raw bank images into readable text. DetectBank picks bank 1 or 2 from the file size or a
 * forced choice. DumpBank1 prints each field of the field table through FieldValue, then reports
 * non-zero bytes that no field covers. DumpBank2 prints the used DeviceNet slave entries, the gap
 * and both byte maps, then hands the rest to DumpEtherCATBlock, which relies on
 * DecodeEtherCATBlock and prints each slave with SlaveLines together with the decoder's problems.
 * All output is built by appending Format results to one string.
 */
#include "image/BankDump.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "image/Bank1.h"
#include "image/Bank2.h"
#include "image/EtherCATBlock.h"
#include "image/LittleEndian.h"
#include "ethercat/EtherCATMasterNames.h"
#include "util/Encoding.h"

namespace swt {

namespace {

// Formats into a 512-byte stack buffer; vsnprintf cuts a longer result to 511 characters and still
// ends it with 0.
std::string Format(const char* fmt, ...) {
  char buf[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  return buf;
}

std::string Hex32(uint32_t v) { return Format("0x%08X", static_cast<unsigned>(v)); }

// The bytes of a text field up to its first 0, readable: Latin-1 characters, other control bytes
// as \xNN.
std::string TextField(std::string_view bytes) {
  std::string out = "\"";
  for (char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u == 0) break;
    // C0 controls, DEL and the range 0x80 to 0x9F are escaped because they have no visible Latin-1
    // glyph. A quote or backslash gets a backslash, so the result reads as a quoted string: bytes
    // 41 0A 22 give "A\x0A\"".
    if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0)) {
      out += Format("\\x%02X", u);
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      // Every other byte is handed to AppendUtf8 as a code point equal to its value.
      AppendUtf8(out, u);
    }
  }
  return out + "\"";
}

// Lists the names of the set bits in table order, then any set bits the table does not know as one
// hex value. It returns "" when nothing is set, else the list in parentheses with a leading space:
// 0x0003 against the eth_flags table gives " (DHCP on the cable connection, unknown bits 0x2)".
std::string Bits(uint32_t value, const std::vector<std::pair<uint32_t, const char*>>& names) {
  std::string out;
  uint32_t known = 0;
  for (const auto& [bit, name] : names) {
    known |= bit;
    if (value & bit) out += std::string(out.empty() ? "" : ", ") + name;
  }
  if (value & ~known) out += (out.empty() ? "" : ", ") + Format("unknown bits 0x%X", value & ~known);
  return out.empty() ? "" : " (" + out + ")";
}

std::string FieldValue(std::string_view bytes, const Bank1Field& f) {
  auto number = [&] {
    // The number's width follows the field, so dnet_master_id reads one byte and plc_type four.
    return f.width == 1 ? GetU8(bytes, f.offset) : f.width == 2 ? GetU16(bytes, f.offset) : GetU32(bytes, f.offset);
  };
  const std::string_view raw = bytes.substr(f.offset, f.width);
  switch (f.kind) {
    case Bank1Kind::Number: {
      const uint32_t v = number();
      // The baud rate and plc_type are recognised by their offset, because they share the Number
      // kind with plain counts.
      if (f.offset == bank1::dnet_baudrate.offset) return std::to_string(v) + " bit/s";
      if (f.offset == bank1::plc_type.offset) {
        // Values 1 to 3 name an entry of kPlcTypeNames through v - 1, so 3 gives "Local + Remote";
        // 0 and anything above 3 print "(none)".
        return std::to_string(v) + (v >= 1 && v <= bank1::kPlcTypeNames.size()
                                        ? std::string(" (") + bank1::kPlcTypeNames[v - 1] + ")"
                                        : std::string(" (none)"));
      }
      return std::to_string(v);
    }
    case Bank1Kind::Address:
      return Hex32(number());
    case Bank1Kind::Flags: {
      const uint32_t v = number();
      // eth_flags is 16 bits wide and gets four hex digits. The only other Flags field in the
      // table is ethercat_flags, which is checked against the two EtherCAT bits.
      if (f.offset == bank1::eth_flags.offset)
        return Format("0x%04X", v) + Bits(v, {{bank1::kEthFlagDhcpCable, "DHCP on the cable connection"}});
      return Hex32(v) + Bits(v, {{bank1::kEtherCATClearDataOnFault, "clear data on EtherCAT fault"},
                                 {bank1::kEtherCATAutoResetOnFails, "automatic reset when EtherCAT fails"}});
    }
    case Bank1Kind::IPv4:
      return Format("%u.%u.%u.%u", GetU8(bytes, f.offset), GetU8(bytes, f.offset + 1), GetU8(bytes, f.offset + 2),
                    GetU8(bytes, f.offset + 3));
    case Bank1Kind::Bytes: {
      std::string out;
      for (char c : raw) out += Format("%s%02X", out.empty() ? "" : " ", static_cast<unsigned char>(c));
      return out;
    }
    case Bank1Kind::Text:
      return TextField(raw);
    case Bank1Kind::Checksum: {
      // The stored value is compared with a fresh sum of the record's bytes, so a record changed
      // after Close, or never closed, prints WRONG together with the sum its bytes give.
      const uint32_t stored = GetU32(bytes, f.offset);
      const uint32_t sum = bank1::Checksum(bytes);
      std::string out = Hex32(stored) + " (" + std::to_string(stored) + "), ";
      if (stored == sum) return out + "correct";
      return out + "WRONG: the bytes sum to " + Hex32(sum) + " (" + std::to_string(sum) + ")";
    }
  }
  // Reached only for a value outside the enum's listed kinds.
  return "";
}

std::string ZeroRun(std::string_view bytes, size_t from, size_t to, const char* what) {
  size_t nonZero = 0, first = 0;
  // [from, to) is scanned. The nonZero++ == 0 test sets first only on the first hit, so non-zero
  // bytes at 0x0410 and 0x0500 give "2 bytes not 0, the first at 0x0410".
  for (size_t i = from; i < to; ++i) {
    if (bytes[i] != 0) {
      if (nonZero++ == 0) first = i;
    }
  }
  if (nonZero == 0) return std::string(what) + ": all 0\n";
  return std::string(what) + ": " + std::to_string(nonZero) + " bytes not 0, the first at " + Format("0x%04zX", first) +
         "\n";
}

// ----- The EtherCAT block

std::string SmGroupLine(const char* name, const TEtherCAT_Master_SM_Conf& s) {
  // Two lines per group, the in fields and then the out fields. The second line pads an empty name
  // to 15 columns, so its values line up under the first line's.
  return Format("    %-15s start_address_in 0x%04X, min_size_in %u, max_size_in %u, def_size_in %u, "
                "control_byte_in 0x%02X, enable_in %u\n",
                name, s.start_address_in, s.min_size_in, s.max_size_in, s.def_size_in, s.control_byte_in,
                s.enable_in) +
         Format("    %-15s start_address_out 0x%04X, min_size_out %u, max_size_out %u, def_size_out %u, "
                "control_byte_out 0x%02X, enable_out %u\n",
                "", s.start_address_out, s.min_size_out, s.max_size_out, s.def_size_out, s.control_byte_out,
                s.enable_out);
}

std::string TypeName(uint8_t code) {
  // Type codes count from 1: code 1 is kTypeNames[0], and 0 or any code past the table prints as
  // unknown.
  if (code >= 1 && code <= std::size(ecat::kTypeNames)) return ecat::kTypeNames[code - 1];
  return Format("unknown type %u", code);
}

std::string AccessName(uint8_t code) {
  switch (code) {
    case ecat::kAccessRO: return "RO";
    case ecat::kAccessWO: return "WO";
    case ecat::kAccessRW: return "RW";
    default: return Format("unknown access %u", code);
  }
}

std::string PdoLines(const char* direction, const std::vector<TEtherCAT_Master_PD>& pdos) {
  std::string out;
  // One line per PDO, numbered from 0 in list order, then one indented line per entry. The entry
  // line shows position.bit_address, and "bit" becomes plural except for a length of 1.
  for (size_t i = 0; i < pdos.size(); ++i) {
    const TEtherCAT_Master_PD& p = pdos[i];
    out += Format("    %s PDO %zu: index 0x%04X, fixed %u, is_slot %u, mandatory %u, Alignment %u, n_entry %u, "
                  "entry_Address ",
                  direction, i, p.index, p.fixed, p.is_slot, p.mandatory, p.Alignment, p.n_entry) +
           Hex32(p.entry_Address) + "\n";
    for (size_t j = 0; j < p.entry.size(); ++j) {
      const TEtherCAT_Master_Entry& e = p.entry[j];
      out += Format("      entry %zu: index 0x%04X, subindex %u, %s, %u bit%s, at %u.%u\n", j, e.index, e.subindex,
                    TypeName(e.type_).c_str(), e.bit_length, e.bit_length == 1 ? "" : "s", e.position, e.bit_address);
    }
  }
  return out;
}

std::string ObjectLine(size_t i, const TEtherCAT_Master_Object& o) {
  // The read and write targets print as position.bit_address with their periods in ms, followed by
  // the names of the set options_write bits.
  return Format("    object %zu: index 0x%04X, subindex %u, access %s, bit_size %u, bit_offset %u, read to %u.%u "
                "every %u ms, write from %u.%u every %u ms, options_write 0x%02X",
                i, o.index, o.subindex, AccessName(o.access).c_str(), o.bit_size, o.bit_offset, o.position_read,
                o.bit_address_read, o.time_read, o.position_write, o.bit_address_write, o.time_write,
                o.options_write) +
         Bits(o.options_write, {{ecat::kOnChangeWrite, ethercat::names::kOnChangeWrite},
                                {ecat::kOnCMDWrite, ethercat::names::kOnCMDWrite},
                                {ecat::kOnTimerWrite, ethercat::names::kOnTimerWrite}}) +
         "\n";
}

std::string DataBytes(const std::vector<uint8_t>& data) {
  std::string out;
  for (uint8_t b : data) out += Format(" %02X", b);
  return out;
}

std::string SlaveLines(size_t k, const TEtherCAT_Master_Device& d) {
  // Headers follow one another from the block start, kHeaderSize apart. Slave 0's header sits at
  // 0x4000 and shows device address 0x00084000.
  const size_t at = bank2::kEtherCATBlock + k * ecat::kHeaderSize;
  std::string out = Format("  Slave %zu, header at 0x%04zX (device address ", k, at) +
                    Hex32(static_cast<uint32_t>(bank2::kDeviceBase + at)) + "):\n";
  out += "    vendor_id       " + Hex32(d.vendor_id) + "\n";
  out += "    product_code    " + Hex32(d.product_code) + "\n";
  out += "    revision_number " + Hex32(d.revision_number) + "\n";
  out += Format("    node_address    %u\n", d.node_address);
  out += SmGroupLine("pd_conf", d.pd_conf);
  out += SmGroupLine("mailbox_conf", d.mailbox_conf);
  out += Format("    n_pd_in %u, ProcessDataInAdd ", d.n_pd_in) + Hex32(d.ProcessDataInAdd) + "\n";
  out += Format("    n_pd_out %u, ProcessDataOutAdd ", d.n_pd_out) + Hex32(d.ProcessDataOutAdd) + "\n";
  const TEtherCAT_Master_CoE& c = d.CoE;
  std::string settings;
  // Every CoE setting goes on one line, each name from kCoESettings paired with its value, joined
  // by commas.
  for (size_t i = 0; i < ecat::kCoESettings; ++i)
    settings += Format("%s%s %u", i == 0 ? "" : ", ", ethercat::names::kCoESettings[i], c.settings[i]);
  out += "    " + settings + "\n";
  // The EDS file name is shown as a quoted text field only when EdsFileExists is set; otherwise
  // the address is followed by "(no CoE)".
  out += "    EdeFileAddress " + Hex32(c.EdeFileAddress) +
         (c.EdsFileExists ? " " + TextField(c.EdsFile) : std::string(" (no CoE)")) + "\n";
  out += Format("    DS402Channels %u\n", c.DS402Channels);
  out += Format("    n_object %u, ObjectListAddress ", c.n_object) + Hex32(c.ObjectListAddress) + "\n";
  out += Format("    n_init_command %u, init_command_address ", c.n_init_command) + Hex32(c.init_command_address) +
         "\n";
  // The output order is header fields, input PDOs, output PDOs, objects, then init commands, each
  // numbered from 0.
  out += PdoLines("input", d.ProcessDataIn);
  out += PdoLines("output", d.ProcessDataOut);
  for (size_t i = 0; i < c.ObjectList.size(); ++i) out += ObjectLine(i, c.ObjectList[i]);
  for (size_t i = 0; i < c.init_command.size(); ++i) {
    const TEtherCAT_Master_Init_Command& ic = c.init_command[i];
    out += Format("    init command %zu: index 0x%04X, subindex %u, data_length %u, dataAddress ", i, ic.index,
                  ic.subindex, ic.data_length) +
           Hex32(ic.dataAddress) + (ic.data.empty() ? std::string() : ":" + DataBytes(ic.data)) + "\n";
  }
  return out;
}

}  // namespace

// A buffer shorter than the block start yields an empty string. Otherwise the decoder walks the
// block from kEtherCATBlock, using slaveCount when one is given. Its slave list, its problems and
// its count of bytes that no piece reaches are then printed.
std::string DumpEtherCATBlock(std::string_view bytes, std::optional<uint32_t> slaveCount) {
  using namespace bank2;
  if (bytes.size() < kEtherCATBlock) return "";
  const size_t size = bytes.size() - kEtherCATBlock;
  std::string out = Format("EtherCAT block at 0x%04zX (device address ", kEtherCATBlock) +
                    Hex32(kDeviceBase + static_cast<uint32_t>(kEtherCATBlock)) + "): ";
  // value_or(0) treats a missing count as 0. A block of zero bytes is therefore decoded only when
  // a non-zero count is given.
  if (size == 0 && slaveCount.value_or(0) == 0) return out + "empty\n";
  const EtherCATBlockDecode block = DecodeEtherCATBlock(bytes, kEtherCATBlock, slaveCount);
  out += std::to_string(size) + " bytes, " + std::to_string(block.slaves.size()) +
         (block.slaves.size() == 1 ? " slave" : " slaves") +
         (block.slaveCountSource.empty() ? std::string() : " (counted by " + block.slaveCountSource + ")") + "\n";
  for (size_t k = 0; k < block.slaves.size(); ++k) out += SlaveLines(k, block.slaves[k]);
  for (const std::string& p : block.problems) out += "PROBLEM: " + p + "\n";
  // This line is printed whenever the decoder listed no problems; the address checks themselves
  // are done by the decoder.
  if (block.problems.empty()) out += "Every address points inside the block.\n";
  if (block.unreached == 0) {
    out += "Every byte of the block belongs to one piece.\n";
  } else {
    out += Format("PROBLEM: %zu bytes of the block belong to no piece, the first at 0x%04zX.\n", block.unreached,
                  block.firstUnreached);
  }
  return out;
}

Result<BankKind> DetectBank(size_t size, std::optional<int> forced, const std::string& name) {
  const bool bank1 = size == bank1::kSize;
  const bool bank2 = size >= bank2::kEtherCATBlock && size <= bank2::kCapacity;
  // A forced value other than 1 or 2 is refused before any size check.
  if (forced && *forced != 1 && *forced != 2) return Error{"The bank must be 1 or 2."};
  // forced == 1 compares the optional's value, and an empty optional never equals 1. Without a
  // forced value, exactly 2048 bytes means bank 1 and 16384 to 524288 bytes means bank 2.
  if (forced == 1 || (!forced && bank1)) {
    if (!bank1) {
      return Error{"The file " + name + " has " + std::to_string(size) + " bytes; bank 1 has exactly " +
                   std::to_string(bank1::kSize) + "."};
    }
    return BankKind::Bank1;
  }
  // Unforced, 20000 bytes gives bank 2 and 3000 bytes gives the "neither" error. 2048 bytes forced
  // to 2 fails, since that is below 0x4000.
  if (!bank2) {
    if (forced) {
      return Error{"The file " + name + " has " + std::to_string(size) + " bytes; bank 2 has from " +
                   std::to_string(bank2::kEtherCATBlock) + " to " + std::to_string(bank2::kCapacity) + " bytes."};
    }
    return Error{"The file " + name + " has " + std::to_string(size) + " bytes: neither bank 1 (" +
                 std::to_string(bank1::kSize) + " bytes) nor bank 2 (" + std::to_string(bank2::kEtherCATBlock) +
                 " to " + std::to_string(bank2::kCapacity) + " bytes)."};
  }
  return BankKind::Bank2;
}

std::string DumpBank1(std::string_view bytes) {
  std::string out = "Bank 1: " + std::to_string(bytes.size()) + " bytes\n";
  if (bytes.size() != bank1::kSize) return out + "Not a bank 1 record.\n";
  // Each field marks its bytes as covered, so the line that follows counts only the non-zero bytes
  // that belong to no field.
  std::vector<bool> covered(bytes.size(), false);
  for (const Bank1Field& f : bank1::kFields) {
    out += Format("0x%03X  %-26s %s\n", static_cast<unsigned>(f.offset), f.name, FieldValue(bytes, f).c_str());
    for (uint32_t i = 0; i < f.width; ++i) covered[f.offset + i] = true;
  }
  size_t nonZero = 0, first = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The && short-circuits, so nonZero counts only uncovered non-zero bytes and first is set on
    // the first of them.
    if (!covered[i] && bytes[i] != 0 && nonZero++ == 0) first = i;
  }
  out += nonZero == 0 ? std::string("Bytes outside the fields: all 0\n")
                      : "Bytes outside the fields: " + std::to_string(nonZero) + " not 0, the first at " +
                            Format("0x%03zX", first) + "\n";
  return out;
}

std::string DumpBank2(std::string_view bytes, std::optional<uint32_t> etherCATSlaves) {
  using namespace bank2;
  // The last device address is base + size - 1, so a bank of 0x4000 bytes ends at 0x00083FFF.
  std::string out = "Bank 2: " + std::to_string(bytes.size()) + " bytes (device addresses " +
                    Hex32(kDeviceBase) + " to " + Hex32(kDeviceBase + static_cast<uint32_t>(bytes.size()) - 1) + ")\n";
  // Below 0x4000 bytes the fixed table offsets would reach past the buffer, so the dump stops
  // here.
  if (bytes.size() < kEtherCATBlock) return out + "Too short for the DeviceNet tables.\n";

  out += Format("DeviceNet slave table at 0x%04zX (device address ", kDNetSlaveTable) +
         Hex32(kDeviceBase + kDNetSlaveTable) + "):\n";
  size_t unused = 0;
  for (size_t i = 0; i < kDNetSlaves; ++i) {
    const size_t at = kDNetSlaveTable + i * kDNetSlaveSize;
    bool allZero = true;
    // An entry whose 16 bytes are all 0 is counted in the unused total and not listed.
    for (size_t b = 0; b < kDNetSlaveSize; ++b) allZero = allZero && bytes[at + b] == 0;
    if (allZero) {
      ++unused;
      continue;
    }
    const TDNet_Slave_Conf s = GetDNetSlave(bytes, at);
    out += Format("  entry %zu: id %u, nb_in %u, nb_out %u, in_start %u, out_start %u, flags 0x%04X", i, s.id, s.nb_in,
                  s.nb_out, s.in_start, s.out_start, s.flags) +
           Bits(s.flags, {{kFlagResetDeviceNet, "Reset_DeviceNet"}, {kFlagResetPROFINET, "Reset_PROFINET"}});
    // Bytes 1 to 3 and 8 to 9 of an entry belong to no field and are flagged when they are not 0.
    const std::string reserved(bytes.substr(at + 1, 3));
    if (reserved != std::string(3, '\0') || GetU16(bytes, at + 8) != 0) out += ", reserved bytes not 0";
    out += "\n";
  }
  out += "  " + std::to_string(unused) + " entries all 0\n";
  // The slave table ends at 64 * 16 = 0x400, where the gap up to the input map begins.
  out += ZeroRun(bytes, kDNetGap, kDNetInMap, Format("Bytes 0x%04zX to 0x%04zX", kDNetGap, kDNetInMap - 1).c_str());

  const std::pair<const char*, size_t> maps[] = {{"input", kDNetInMap}, {"output", kDNetOutMap}};
  for (const auto& [name, start] : maps) {
    std::string entries;
    size_t used = 0;
    for (size_t i = 0; i < kDNetMapEntries; ++i) {
      // An entry is unused only when both words are 0xFFFF. The key splits into slave = key / 1024
      // and byte = key % 1024, so key 5123 reads as slave 5, byte 3.
      const TDNet_Byte_Map e = GetDNetByteMap(bytes, start + i * kDNetMapEntrySize);
      if (!e.Used()) continue;
      ++used;
      entries += Format("  entry %zu: key %u = slave %u byte %u -> offset %u\n", i, e.key, e.key / kKeyBytesPerSlave,
                        e.key % kKeyBytesPerSlave, e.offset);
    }
    // Each map's entries are gathered first, so the header line can give the count before listing
    // them.
    out += Format("DeviceNet %s map at 0x%04zX (device address ", name, start) +
           Hex32(kDeviceBase + static_cast<uint32_t>(start)) + "): " +
           (used == 0 ? std::string("no entries used") : std::to_string(used) + " entries used") + "\n" + entries;
  }

  // The EtherCAT block follows the DeviceNet tables in the same buffer and is dumped from its
  // fixed start.
  return out + DumpEtherCATBlock(bytes, etherCATSlaves);
}

}  // namespace swt
