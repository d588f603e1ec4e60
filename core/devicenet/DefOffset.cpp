/*
 * Builds the per-slave byte lists of the DeviceNet offset dialog, fills them from the offset XML,
 * writes them back and checks them. ReadDefOff reads the slave rows first, and SlavesFromRows
 * sizes each slave's two ByteLists with every byte at "None". ApplyDefOff then reads the offset
 * file within a size limit derived from the total byte count, and ApplyDefOffBytes places its rows
 * by position. Each step appends its messages to one shared problems vector, and any message sets
 * keepBeforeSave. DefOffXml writes each side only up to its UsedCount, and Check_Data rejects two
 * output bytes with one offset.
 */
#include "devicenet/DefOffset.h"

#include <algorithm>
#include <array>
#include <utility>

#include <pugixml.hpp>

#include "shell/Product.h"
#include "text/TextRules.h"
#include "util/Files.h"
#include "xml/Xml.h"

namespace swt::devicenet {

namespace fs = std::filesystem;

// A negative count gives only "None", and the clamp in reserve keeps a negative int from becoming
// a huge size_t; count 3 gives "None", "0", "1", "2".
std::vector<std::string> OffsetItems(int count) {
  std::vector<std::string> items;
  items.reserve(static_cast<size_t>(std::max(count, 0)) + 1);
  items.push_back(kNoOffset);
  for (int i = 0; i < count; ++i) items.push_back(std::to_string(i));
  return items;
}

namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// A byte count: an integer 0 to 65535.
std::optional<int> ByteCount(const std::string& text) {
  // Anything that is no integer, or lies outside 0 to 65535, gives nullopt; "70000" does, so
  // SlavesFromRows reports it and uses 0 bytes.
  const auto v = ParseIntegerText(text);
  if (!v || *v < 0 || *v > 65535) return std::nullopt;
  return static_cast<int>(*v);
}

// Lists only the first few bad offsets of a file one by one, then their number.
constexpr int kListedOffsets = 8;

// Every text an offset shows, "None" first: the bytes hold an index into it.
const std::vector<std::string>& OffsetTexts() {
  // Built once at first use. Offset reads entry place + 1, so -1 maps to "None" at index 0 and
  // place 5 to "5" at index 6; this holds only while every stored place is -1 to 1439.
  static const std::vector<std::string> texts = OffsetItems();
  return texts;
}

// Mnemonic returns this by reference for bytes without a mnemonic, so it needs static lifetime.
const std::string kNoMnemonic;

// The place an offset text names: -1 for "None", nothing for a text the drop-down cannot show.
std::optional<int> OffsetPlace(std::string_view text) {
  // "None" is matched before any parsing; "1440" or "-1" give nullopt, so the caller keeps or
  // reports the byte.
  if (text == kNoOffset) return -1;
  const auto v = ParseIntegerText(text);
  if (!v || *v < 0 || *v >= kDataArrayBytes) return std::nullopt;
  return static_cast<int>(*v);
}

// Comparator for lower_bound over mnemonics_, which is kept sorted by byte index with no
// duplicates.
bool ByIndex(const std::pair<uint32_t, std::string>& m, uint32_t byte) { return m.first < byte; }

}  // namespace

void ByteList::Resize(size_t count) {
  // Because mnemonics_ is sorted, popping from the back while the index is at least count removes
  // exactly the mnemonics of the dropped bytes.
  offsets_.resize(count, -1);
  while (!mnemonics_.empty() && mnemonics_.back().first >= count) mnemonics_.pop_back();
}

const std::string& ByteList::Offset(size_t byte) const {
  // byte must be below Count(), since operator[] is unchecked.
  return OffsetTexts()[static_cast<size_t>(offsets_[byte] + 1)];
}

bool ByteList::SetOffset(size_t byte, std::string_view text) {
  // A rejected text leaves the stored place unchanged.
  const auto place = OffsetPlace(text);
  if (!place) return false;
  offsets_[byte] = static_cast<int16_t>(*place);
  return true;
}

void ByteList::SetOffsetValue(size_t byte, int place) {
  // Any place outside 0 to 1439 is stored as -1, so 1440 reads back as "None" and OffsetTexts is
  // never indexed out of range.
  offsets_[byte] = static_cast<int16_t>(place >= 0 && place < kDataArrayBytes ? place : -1);
}

const std::string& ByteList::Mnemonic(size_t byte) const {
  // A binary search for the first entry at or above byte; it is a hit only when that entry's index
  // equals byte.
  const auto it = std::lower_bound(mnemonics_.begin(), mnemonics_.end(), static_cast<uint32_t>(byte), ByIndex);
  return it != mnemonics_.end() && it->first == byte ? it->second : kNoMnemonic;
}

void ByteList::SetMnemonic(size_t byte, std::string text) {
  // mnemonics_ is keyed by uint32_t, so the byte index is narrowed once here.
  const auto key = static_cast<uint32_t>(byte);
  // Bytes are mostly set in order: appending is the common case.
  auto it = !mnemonics_.empty() && mnemonics_.back().first < key
                ? mnemonics_.end()
                : std::lower_bound(mnemonics_.begin(), mnemonics_.end(), key, ByIndex);
  // there marks an existing entry for this byte, which is then replaced or erased instead of
  // duplicated.
  const bool there = it != mnemonics_.end() && it->first == key;
  // An empty text removes the entry, so mnemonics_ holds only non-empty texts; this keeps
  // operator== and UsedCount independent of cleared mnemonics.
  if (text.empty()) {
    if (there) mnemonics_.erase(it);
  } else if (there) {
    it->second = std::move(text);
  } else {
    mnemonics_.insert(it, {key, std::move(text)});
  }
}

size_t ByteList::UsedCount() const {
  // The last mnemonic sets a lower bound, and only offsets above it are scanned, downward. With 10
  // bytes, a mnemonic at byte 3 and an offset at byte 6, used starts at 4 and the scan returns 7.
  size_t used = mnemonics_.empty() ? 0 : mnemonics_.back().first + 1;
  for (size_t i = offsets_.size(); i > used; --i) {
    if (offsets_[i - 1] >= 0) return i;
  }
  return used;
}

std::vector<TSlave_DN> SlavesFromRows(const std::vector<DNetRow>& rows, const std::string& netFileName,
                                      std::vector<std::string>& problems) {
  // One slave per row, in row order, because the offset file's Nodo_DNET elements are matched to
  // slaves by position.
  std::vector<TSlave_DN> slaves;
  slaves.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const DNetRow& r = rows[i];
    TSlave_DN s;
    // Rows are numbered from 1 in messages.
    const std::string where = "The file " + netFileName + ", slave row " + std::to_string(i + 1) + ": ";
    const auto id = ParseIntegerText(r.ID);
    // A non-integer ID is kept as -1 and reported, and the slave is still added.
    s.ID = id ? *id : -1;
    if (!id) problems.push_back(where + "the ID " + Quoted(r.ID) + " is no number.");
    // Reports a bad count and returns 0, so the slave gets no bytes on that side.
    auto count = [&](const std::string& text, const char* attr, const char* what) {
      const auto n = ByteCount(text);
      if (!n) {
        problems.push_back(where + attr + " " + Quoted(text) + " is no number of bytes from 0 to 65535; the slave is shown without " +
                           what + " bytes.");
      }
      return n ? *n : 0;
    };
    s.ByteIN = count(r.NB_IN, "NB_IN", "input");
    s.ByteOUT = count(r.NB_OUT, "NB_OUT", "output");
    // Resize leaves every byte at "None" without a mnemonic; ApplyDefOffBytes only overwrites
    // bytes that have a row.
    s.SL_ByteIN.Resize(static_cast<size_t>(s.ByteIN));
    s.SL_ByteOUT.Resize(static_cast<size_t>(s.ByteOUT));
    slaves.push_back(std::move(s));
  }
  return slaves;
}

void ApplyDefOffBytes(std::vector<TSlave_DN>& slaves, std::string_view bytes, const std::string& name,
                      std::vector<std::string>& problems) {
  auto doc = LoadXmlBytes(bytes, name);
  // On a load failure the bytes keep the "None" that SlavesFromRows gave them.
  if (!doc) {
    problems.push_back(doc.message() + " Every byte is shown as " + Quoted(kNoOffset) + ".");
    return;
  }
  pugi::xml_node root = FirstNode(**doc);
  // When the first node is no element, the document element is used instead; this is reported only
  // if that element exists and has children.
  if (root.type() != pugi::node_element) {
    pugi::xml_node element = (*doc)->document_element();
    if (element && element.first_child()) {
      problems.push_back("The file " + name + " does not begin with its document element <" + element.name() +
                         ">; the offsets were read from that element.");
    }
    root = element;
  }

  int badOffsets = 0;
  size_t k = 0;
  // k counts element children only and matches them to slaves by position without checking their
  // names; elements beyond the last slave are ignored.
  for (pugi::xml_node node = root.first_child(); node && k < slaves.size(); node = node.next_sibling()) {
    if (node.type() != pugi::node_element) continue;
    TSlave_DN& s = slaves[k];
    // The name is built before ++k so that messages number slaves from 1.
    const std::string slaveName = "slave " + std::to_string(k + 1) + " (ID " + std::to_string(s.ID) + ")";
    ++k;
    struct Side {
      const char* element;
      const char* what;
      int count;
      ByteList* bytes;
    } sides[] = {{"ByteIN", "input", s.ByteIN, &s.SL_ByteIN}, {"ByteOUT", "output", s.ByteOUT, &s.SL_ByteOUT}};
    for (const Side& side : sides) {
      pugi::xml_node list = node.child(side.element);
      if (!list) {
        // A missing list is reported only when the slave has bytes on that side.
        if (side.count > 0) {
          problems.push_back("The file " + name + ", " + slaveName + ": there is no " + side.element + " element; its " +
                             side.what + " bytes are shown as " + Quoted(kNoOffset) + ".");
        }
        continue;
      }
      int j = 0;
      // j counts element rows and stops at the side's byte count, so extra rows are ignored and
      // missing rows leave bytes at "None".
      for (pugi::xml_node row = list.first_child(); row && j < side.count; row = row.next_sibling()) {
        if (row.type() != pugi::node_element) continue;
        const std::string offset = row.attribute("Offset").value();
        // A bad offset leaves the byte at "None". Only the first kListedOffsets are reported one
        // by one, but the counter keeps counting.
        if (const auto place = OffsetPlace(offset)) {
          side.bytes->SetOffsetValue(static_cast<size_t>(j), *place);
        } else if (++badOffsets <= kListedOffsets) {
          problems.push_back("The file " + name + ", " + slaveName + ", " + side.what + " byte " + std::to_string(j) +
                             ": the offset " + Quoted(offset) + " is neither " + Quoted(kNoOffset) + " nor 0 to " +
                             std::to_string(kDataArrayBytes - 1) + "; the byte is shown as " + Quoted(kNoOffset) + ".");
        }
        // The mnemonic is taken even when the offset was bad. pugixml gives an empty value for a
        // missing attribute, which clears the byte's mnemonic.
        side.bytes->SetMnemonic(static_cast<size_t>(j), row.attribute("Mnemonic").value());
        ++j;
      }
    }
  }
  // With 11 bad offsets, 8 were listed above and this reports "3 more".
  if (badOffsets > kListedOffsets) {
    problems.push_back("The file " + name + " holds " + std::to_string(badOffsets - kListedOffsets) +
                       " more offsets outside 0 to " + std::to_string(kDataArrayBytes - 1) + ", also shown as " +
                       Quoted(kNoOffset) + ".");
  }
}

FileLimit DefOffFileLimit(uint64_t slaveBytes) {
  // The project limit plus kDefOffBytesPerRow per slave byte; 1000 bytes in all allow the project
  // limit plus 64,000.
  return FileLimit(kProjectFileLimit.bytes + slaveBytes * kDefOffBytesPerRow);
}

void ApplyDefOff(std::vector<TSlave_DN>& slaves, const fs::path& defOffFile, std::vector<std::string>& problems) {
  uint64_t slaveBytes = 0;
  // The total of both sides over all slaves sizes the read limit.
  for (const TSlave_DN& s : slaves) slaveBytes += s.SL_ByteIN.Count() + s.SL_ByteOUT.Count();
  auto bytes = ReadFileIfExists(defOffFile, DefOffFileLimit(slaveBytes));
  if (!bytes) {
    problems.push_back(bytes.message() + " Every byte is shown as " + Quoted(kNoOffset) + ".");
    return;
  }
  // An empty result is not reported: every byte stays "None" as SlavesFromRows left it.
  if (!*bytes) return;
  ApplyDefOffBytes(slaves, **bytes, PathText(defOffFile), problems);
}

Loaded<OffsetSlaves> ReadDefOff(const fs::path& netFile, const fs::path& defOffFile) {
  Loaded<OffsetSlaves> load;
  Loaded<std::vector<DNetRow>> net = ReadDNetNet(netFile);
  load.problems = std::move(net.problems);
  load.value.rows = std::move(net.value);
  load.value.slaves = SlavesFromRows(load.value.rows, PathText(netFile), load.problems);
  std::error_code ec;
  // The error_code overload gives false instead of throwing when existence cannot be determined.
  load.fileExists = fs::exists(defOffFile, ec);
  ApplyDefOff(load.value.slaves, defOffFile, load.problems);
  // Whatever could not be shown would be lost by a save: the old offset file is kept first.
  load.keepBeforeSave = !load.problems.empty();
  return load;
}

// The file is written as text, not through a document: a document of the largest legal
// configuration's 8.4 million rows would take well over a gigabyte. The text is the one the
// program's XML writer gives (XmlToString), byte for byte.
//
// The rows of a side end with its last byte that has an offset or a mnemonic: every reader takes a
// byte without a row as "None" without a mnemonic, and the file of the largest configuration stays
// kilobytes instead of 270 MB that take 1.8 GB to read back.
std::string DefOffXml(const std::vector<TSlave_DN>& slaves) {
  std::string out;
  size_t rows = 0;
  for (const TSlave_DN& s : slaves) rows += s.SL_ByteIN.UsedCount() + s.SL_ByteOUT.UsedCount();
  // A size estimate from the rows to be written, so the string grows without repeated
  // reallocation.
  out.reserve(64 + slaves.size() * 64 + rows * 36);
  if (slaves.empty()) {
    // With no slaves, the root is written as an empty element.
    out += "<Define_Offset/>";
  } else {
    out += "<Define_Offset>";
    for (const TSlave_DN& s : slaves) {
      out += "<Nodo_DNET>";
      for (const auto& [element, bytes] : {std::pair<const char*, const ByteList*>{"ByteIN", &s.SL_ByteIN},
                                           std::pair<const char*, const ByteList*>{"ByteOUT", &s.SL_ByteOUT}}) {
        const size_t used = bytes->UsedCount();
        // A side with nothing set is written as an empty element, which reads back as all "None".
        if (used == 0) {
          out += std::string("<") + element + "/>";
          continue;
        }
        out += std::string("<") + element + ">";
        for (size_t j = 0; j < used; ++j) {
          out += "<row Offset=\"";
          // Offset texts are only "None" or decimal digits, so they go in unescaped; mnemonics are
          // escaped.
          out += bytes->Offset(j);
          out += "\" Mnemonic=\"";
          AppendXmlAttributeText(out, bytes->Mnemonic(j));
          out += "\"/>";
        }
        out += std::string("</") + element + ">";
      }
      out += "</Nodo_DNET>";
    }
    out += "</Define_Offset>";
  }
  // The version comment follows the root element.
  out += "<!--" + kFileVersionComment + "-->";
  return out;
}

Status WriteDefOff(const fs::path& file, const std::vector<TSlave_DN>& slaves) {
  return WriteFileAtomic(file, DefOffXml(slaves));
}

std::optional<CheckFailure> Check_Data(const std::vector<TSlave_DN>& slaves, const TextTable& texts) {
  // Check_Byte_Offset: who holds each offset, (slave ID, byte index); a negative byte index is free.
  std::array<std::pair<int, int>, kDataArrayBytes> used;
  used.fill({-1, -1});
  for (size_t k = 0; k < slaves.size(); ++k) {
    const TSlave_DN& s = slaves[k];
    // Only output bytes are entered, so input bytes may share offsets with anything.
    for (size_t i = 0; i < s.SL_ByteOUT.Count(); ++i) {
      // A byte holds "None" or a place of the array: no offset lies beyond it.
      const int o = s.SL_ByteOUT.OffsetValue(i);
      if (o < 0) continue;
      const int byte = static_cast<int>(i);
      const CheckPlace place{kByteOutTable, byte + 1, 1, static_cast<int>(k) + 1};
      auto& entry = used[static_cast<size_t>(o)];
      // The first repeat ends the check. Slave ID 5 byte 2 and slave ID 7 byte 0, both at offset
      // 100, give failure 3021 with "5", "2", "7", "0" in the text. The place is row 1, column 1
      // of the output table, owned by slave row k + 1.
      if (entry.second >= 0) {
        return CheckFailure{3021,
                            texts[3021] + "\n\r" + "( " + texts[3022] + std::to_string(entry.first) + texts[3023] +
                                std::to_string(entry.second) + texts[3024] + std::to_string(s.ID) + texts[3025] +
                                std::to_string(byte) + ")",
                            place};
      }
      entry = {s.ID, byte};
    }
  }
  return std::nullopt;
}

}  // namespace swt::devicenet
