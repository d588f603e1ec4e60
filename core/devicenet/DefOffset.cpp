#include "devicenet/DefOffset.h"

#include <algorithm>
#include <array>
#include <utility>

#include <pugixml.hpp>

#include "lang/TextFill.h"
#include "shell/Product.h"
#include "text/TextRules.h"
#include "util/Files.h"
#include "xml/Xml.h"

namespace swt::devicenet {

namespace fs = std::filesystem;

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
  const auto v = ParseIntegerText(text);
  if (!v || *v < 0 || *v > 65535) return std::nullopt;
  return static_cast<int>(*v);
}

// The offset as the drop-down shows it, or nothing for a text it cannot show.
std::optional<std::string> ShownOffset(const std::string& text) {
  if (text == kNoOffset) return text;
  const auto v = ParseIntegerText(text);
  if (!v || *v < 0 || *v >= kDataArrayBytes) return std::nullopt;
  return std::to_string(*v);
}

// Lists only the first few bad offsets of a file one by one, then their number.
constexpr int kListedOffsets = 8;

}  // namespace

std::vector<TSlave_DN> SlavesFromRows(const std::vector<DNetRow>& rows, const std::string& netFileName,
                                      std::vector<std::string>& problems) {
  std::vector<TSlave_DN> slaves;
  slaves.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const DNetRow& r = rows[i];
    TSlave_DN s;
    const std::string where = "The file " + netFileName + ", slave row " + std::to_string(i + 1) + ": ";
    const auto id = ParseIntegerText(r.ID);
    s.ID = id ? *id : -1;
    if (!id) problems.push_back(where + "the ID " + Quoted(r.ID) + " is no number.");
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
    s.SL_ByteIN.assign(static_cast<size_t>(s.ByteIN), kNoOffset);
    s.SL_ByteIN_M.assign(static_cast<size_t>(s.ByteIN), std::string());
    s.SL_ByteOUT.assign(static_cast<size_t>(s.ByteOUT), kNoOffset);
    s.SL_ByteOUT_M.assign(static_cast<size_t>(s.ByteOUT), std::string());
    slaves.push_back(std::move(s));
  }
  return slaves;
}

void ApplyDefOffBytes(std::vector<TSlave_DN>& slaves, std::string_view bytes, const std::string& name,
                      std::vector<std::string>& problems) {
  auto doc = LoadXmlBytes(bytes, name);
  if (!doc) {
    problems.push_back(doc.message() + " Every byte is shown as " + Quoted(kNoOffset) + ".");
    return;
  }
  pugi::xml_node root = FirstNode(**doc);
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
  for (pugi::xml_node node = root.first_child(); node && k < slaves.size(); node = node.next_sibling()) {
    if (node.type() != pugi::node_element) continue;
    TSlave_DN& s = slaves[k];
    const std::string slaveName = "slave " + std::to_string(k + 1) + " (ID " + std::to_string(s.ID) + ")";
    ++k;
    struct Side {
      const char* element;
      const char* what;
      int count;
      std::vector<std::string>* offsets;
      std::vector<std::string>* mnemonics;
    } sides[] = {{"ByteIN", "input", s.ByteIN, &s.SL_ByteIN, &s.SL_ByteIN_M},
                 {"ByteOUT", "output", s.ByteOUT, &s.SL_ByteOUT, &s.SL_ByteOUT_M}};
    for (const Side& side : sides) {
      pugi::xml_node list = node.child(side.element);
      if (!list) {
        if (side.count > 0) {
          problems.push_back("The file " + name + ", " + slaveName + ": there is no " + side.element + " element; its " +
                             side.what + " bytes are shown as " + Quoted(kNoOffset) + ".");
        }
        continue;
      }
      int j = 0;
      for (pugi::xml_node row = list.first_child(); row && j < side.count; row = row.next_sibling()) {
        if (row.type() != pugi::node_element) continue;
        const std::string offset = row.attribute("Offset").value();
        const auto shown = ShownOffset(offset);
        if (shown) {
          (*side.offsets)[static_cast<size_t>(j)] = *shown;
        } else if (++badOffsets <= kListedOffsets) {
          problems.push_back("The file " + name + ", " + slaveName + ", " + side.what + " byte " + std::to_string(j) +
                             ": the offset " + Quoted(offset) + " is neither " + Quoted(kNoOffset) + " nor 0 to " +
                             std::to_string(kDataArrayBytes - 1) + "; the byte is shown as " + Quoted(kNoOffset) + ".");
        }
        (*side.mnemonics)[static_cast<size_t>(j)] = row.attribute("Mnemonic").value();
        ++j;
      }
    }
  }
  if (badOffsets > kListedOffsets) {
    problems.push_back("The file " + name + " holds " + std::to_string(badOffsets - kListedOffsets) +
                       " more offsets outside 0 to " + std::to_string(kDataArrayBytes - 1) + ", also shown as " +
                       Quoted(kNoOffset) + ".");
  }
}

void ApplyDefOff(std::vector<TSlave_DN>& slaves, const fs::path& defOffFile, std::vector<std::string>& problems) {
  auto bytes = ReadFileIfExists(defOffFile, kProjectFileLimit);
  if (!bytes) {
    problems.push_back(bytes.message() + " Every byte is shown as " + Quoted(kNoOffset) + ".");
    return;
  }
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
  load.fileExists = fs::exists(defOffFile, ec);
  ApplyDefOff(load.value.slaves, defOffFile, load.problems);
  // Whatever could not be shown would be lost by a save: the old offset file is kept first.
  load.keepBeforeSave = !load.problems.empty();
  return load;
}

std::string DefOffXml(const std::vector<TSlave_DN>& slaves) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("Define_Offset");
  doc.append_child(pugi::node_comment).set_value(kFileVersionComment.c_str());
  for (const TSlave_DN& s : slaves) {
    pugi::xml_node node = root.append_child("Nodo_DNET");
    auto rows = [&](const char* element, const std::vector<std::string>& offsets,
                    const std::vector<std::string>& mnemonics) {
      pugi::xml_node list = node.append_child(element);
      for (size_t j = 0; j < offsets.size(); ++j) {
        pugi::xml_node row = list.append_child("row");
        row.append_attribute("Offset").set_value(offsets[j].c_str());
        row.append_attribute("Mnemonic").set_value(j < mnemonics.size() ? mnemonics[j].c_str() : "");
      }
    };
    rows("ByteIN", s.SL_ByteIN, s.SL_ByteIN_M);
    rows("ByteOUT", s.SL_ByteOUT, s.SL_ByteOUT_M);
  }
  return XmlToString(doc);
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
    for (size_t i = 0; i < s.ByteCount(ByteSide::Out); ++i) {
      const int32_t o = IntegerText(s.Offset(ByteSide::Out, i), -1);
      if (o < 0) continue;
      const int byte = static_cast<int>(i);
      const CheckPlace place{kByteOutTable, byte + 1, 1, static_cast<int>(k) + 1};
      if (o >= kDataArrayBytes) {
        return CheckFailure{kTextOffsetOutside,
                            FillText(texts[kTextOffsetOutside], {o, byte, s.ID, kDataArrayBytes - 1}), place};
      }
      auto& entry = used[static_cast<size_t>(o)];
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
