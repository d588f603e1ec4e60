#include "image/BankDump.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "image/Bank1.h"
#include "image/Bank2.h"
#include "image/LittleEndian.h"
#include "util/Encoding.h"

namespace swt {

namespace {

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
    if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0)) {
      out += Format("\\x%02X", u);
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      AppendUtf8(out, u);
    }
  }
  return out + "\"";
}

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
    return f.width == 1 ? GetU8(bytes, f.offset) : f.width == 2 ? GetU16(bytes, f.offset) : GetU32(bytes, f.offset);
  };
  const std::string_view raw = bytes.substr(f.offset, f.width);
  switch (f.kind) {
    case Bank1Kind::Number: {
      const uint32_t v = number();
      if (f.offset == bank1::dnet_baudrate.offset) return std::to_string(v) + " bit/s";
      if (f.offset == bank1::plc_type.offset) {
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
      const uint32_t stored = GetU32(bytes, f.offset);
      const uint32_t sum = bank1::Checksum(bytes);
      std::string out = Hex32(stored) + " (" + std::to_string(stored) + "), ";
      if (stored == sum) return out + "correct";
      return out + "WRONG: the bytes sum to " + Hex32(sum) + " (" + std::to_string(sum) + ")";
    }
  }
  return "";
}

std::string ZeroRun(std::string_view bytes, size_t from, size_t to, const char* what) {
  size_t nonZero = 0, first = 0;
  for (size_t i = from; i < to; ++i) {
    if (bytes[i] != 0) {
      if (nonZero++ == 0) first = i;
    }
  }
  if (nonZero == 0) return std::string(what) + ": all 0\n";
  return std::string(what) + ": " + std::to_string(nonZero) + " bytes not 0, the first at " + Format("0x%04zX", first) +
         "\n";
}

}  // namespace

Result<BankKind> DetectBank(size_t size, std::optional<int> forced, const std::string& name) {
  const bool bank1 = size == bank1::kSize;
  const bool bank2 = size >= bank2::kEtherCATBlock && size <= bank2::kCapacity;
  if (forced && *forced != 1 && *forced != 2) return Error{"The bank must be 1 or 2."};
  if (forced == 1 || (!forced && bank1)) {
    if (!bank1) {
      return Error{"The file " + name + " has " + std::to_string(size) + " bytes; bank 1 has exactly " +
                   std::to_string(bank1::kSize) + "."};
    }
    return BankKind::Bank1;
  }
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
  std::vector<bool> covered(bytes.size(), false);
  for (const Bank1Field& f : bank1::kFields) {
    out += Format("0x%03X  %-26s %s\n", static_cast<unsigned>(f.offset), f.name, FieldValue(bytes, f).c_str());
    for (uint32_t i = 0; i < f.width; ++i) covered[f.offset + i] = true;
  }
  size_t nonZero = 0, first = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (!covered[i] && bytes[i] != 0 && nonZero++ == 0) first = i;
  }
  out += nonZero == 0 ? std::string("Bytes outside the fields: all 0\n")
                      : "Bytes outside the fields: " + std::to_string(nonZero) + " not 0, the first at " +
                            Format("0x%03zX", first) + "\n";
  return out;
}

std::string DumpBank2(std::string_view bytes) {
  using namespace bank2;
  std::string out = "Bank 2: " + std::to_string(bytes.size()) + " bytes (device addresses " +
                    Hex32(kDeviceBase) + " to " + Hex32(kDeviceBase + static_cast<uint32_t>(bytes.size()) - 1) + ")\n";
  if (bytes.size() < kEtherCATBlock) return out + "Too short for the DeviceNet tables.\n";

  out += Format("DeviceNet slave table at 0x%04zX (device address ", kDNetSlaveTable) +
         Hex32(kDeviceBase + kDNetSlaveTable) + "):\n";
  size_t unused = 0;
  for (size_t i = 0; i < kDNetSlaves; ++i) {
    const size_t at = kDNetSlaveTable + i * kDNetSlaveSize;
    bool allZero = true;
    for (size_t b = 0; b < kDNetSlaveSize; ++b) allZero = allZero && bytes[at + b] == 0;
    if (allZero) {
      ++unused;
      continue;
    }
    const TDNet_Slave_Conf s = GetDNetSlave(bytes, at);
    out += Format("  entry %zu: id %u, nb_in %u, nb_out %u, in_start %u, out_start %u, flags 0x%04X", i, s.id, s.nb_in,
                  s.nb_out, s.in_start, s.out_start, s.flags) +
           Bits(s.flags, {{kFlagResetDeviceNet, "Reset_DeviceNet"}, {kFlagResetPROFINET, "Reset_PROFINET"}});
    const std::string reserved(bytes.substr(at + 1, 3));
    if (reserved != std::string(3, '\0') || GetU16(bytes, at + 8) != 0) out += ", reserved bytes not 0";
    out += "\n";
  }
  out += "  " + std::to_string(unused) + " entries all 0\n";
  out += ZeroRun(bytes, kDNetGap, kDNetInMap, Format("Bytes 0x%04zX to 0x%04zX", kDNetGap, kDNetInMap - 1).c_str());

  const std::pair<const char*, size_t> maps[] = {{"input", kDNetInMap}, {"output", kDNetOutMap}};
  for (const auto& [name, start] : maps) {
    std::string entries;
    size_t used = 0;
    for (size_t i = 0; i < kDNetMapEntries; ++i) {
      const TDNet_Byte_Map e = GetDNetByteMap(bytes, start + i * kDNetMapEntrySize);
      if (!e.Used()) continue;
      ++used;
      entries += Format("  entry %zu: key %u = slave %u byte %u -> offset %u\n", i, e.key, e.key / kKeyBytesPerSlave,
                        e.key % kKeyBytesPerSlave, e.offset);
    }
    out += Format("DeviceNet %s map at 0x%04zX (device address ", name, start) +
           Hex32(kDeviceBase + static_cast<uint32_t>(start)) + "): " +
           (used == 0 ? std::string("no entries used") : std::to_string(used) + " entries used") + "\n" + entries;
  }

  const size_t block = bytes.size() - kEtherCATBlock;
  out += Format("EtherCAT block at 0x%04zX (device address ", kEtherCATBlock) +
         Hex32(kDeviceBase + static_cast<uint32_t>(kEtherCATBlock)) + "): " +
         (block == 0 ? std::string("empty") : std::to_string(block) + " bytes, not decoded by this version") + "\n";
  return out;
}

}  // namespace swt
