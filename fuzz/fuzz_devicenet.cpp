// Fuzz target: arbitrary bytes as the two DeviceNet files, DNETM_Net.xml and DNETM_DefOff.xml (the
// input cut at its first NUL byte), read as the slave list and the offset dialogs read them, run
// through both dialogs' checks, saved and read again.
//
// Oracles: no more rows than the table holds are kept; the checks name a row of the list or two
// output bytes on one offset; the offset file's text is the XML library's text of the same
// document; the slave list and every byte's offset and mnemonic survive a save and a second
// reading; the offset check gives the same answer on what was read back.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "devicenet/DNetNet.h"
#include "devicenet/DefOffset.h"
#include "lang/TextTable.h"
#include "shell/Product.h"
#include "xml/Xml.h"

namespace dn = swt::devicenet;

namespace {

// The offset file as the XML library writes a document of it: the program writes the text itself
// (a document of the largest configuration would take gigabytes), and must give the same.
std::string DocumentText(const std::vector<dn::TSlave_DN>& slaves) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("Define_Offset");
  doc.append_child(pugi::node_comment).set_value(swt::kFileVersionComment.c_str());
  for (const dn::TSlave_DN& s : slaves) {
    pugi::xml_node node = root.append_child("Nodo_DNET");
    for (const auto side : {dn::ByteSide::In, dn::ByteSide::Out}) {
      pugi::xml_node list = node.append_child(side == dn::ByteSide::In ? "ByteIN" : "ByteOUT");
      for (size_t j = 0; j < s.Bytes(side).UsedCount(); ++j) {
        pugi::xml_node row = list.append_child("row");
        row.append_attribute("Offset").set_value(s.Offset(side, j).c_str());
        row.append_attribute("Mnemonic").set_value(s.Mnemonic(side, j).c_str());
      }
    }
  }
  return swt::XmlToString(doc);
}

using Rows = swt::Loaded<std::vector<dn::DNetRow>>;

void CheckSlaveList(const Rows& net, const swt::TextTable& texts) {
  SWT_FUZZ_CHECK(net.value.size() <= static_cast<size_t>(dn::kDNetTableRows));
  std::vector<dn::DNetRow> table = net.value;
  table.resize(dn::kDNetTableRows);
  if (const auto failure = dn::controllo_dati(table, texts)) {
    SWT_FUZZ_CHECK(failure->text == 2924 || failure->text == 2925 || failure->text == 2926);
  }
  const std::vector<dn::DNetRow> list = dn::SlaveList(table);
  const Rows back = dn::ParseDNetNet(dn::DNetNetXml(list), "DNETM_Net.xml");
  SWT_FUZZ_CHECK(back.ok() && !back.keepBeforeSave && back.value == list);
}

// Slave lists of more bytes than this are only parsed: their offsets take no other way through the
// code than those of smaller lists, and would take a tenth of a second per input (the largest
// configuration is a test and a benchmark of its own).
constexpr size_t kMaxFuzzedBytes = size_t{1} << 16;

void CheckOffsets(const Rows& net, const std::string_view* defOff, const swt::TextTable& texts) {
  std::vector<std::string> problems;
  std::vector<dn::TSlave_DN> slaves = dn::SlavesFromRows(net.value, "DNETM_Net.xml", problems);
  size_t bytes = 0;
  for (const dn::TSlave_DN& s : slaves) bytes += s.SL_ByteIN.Count() + s.SL_ByteOUT.Count();
  if (bytes > kMaxFuzzedBytes) return;
  if (defOff) dn::ApplyDefOffBytes(slaves, *defOff, "DNETM_DefOff.xml", problems);
  const auto failure = dn::Check_Data(slaves, texts);
  if (failure) SWT_FUZZ_CHECK(failure->text == 3021 || failure->text == 0);

  SWT_FUZZ_CHECK(dn::DefOffXml(slaves) == DocumentText(slaves));

  std::vector<std::string> again;
  std::vector<dn::TSlave_DN> back = dn::SlavesFromRows(net.value, "DNETM_Net.xml", again);
  const size_t fromRows = again.size();
  dn::ApplyDefOffBytes(back, dn::DefOffXml(slaves), "DNETM_DefOff.xml", again);
  SWT_FUZZ_CHECK(again.size() == fromRows);  // a saved file is read without a problem
  SWT_FUZZ_CHECK(back.size() == slaves.size());
  for (size_t k = 0; k < slaves.size(); ++k) {
    SWT_FUZZ_CHECK(back[k].SL_ByteIN == slaves[k].SL_ByteIN && back[k].SL_ByteOUT == slaves[k].SL_ByteOUT);
  }
  const auto failureBack = dn::Check_Data(back, texts);
  SWT_FUZZ_CHECK(failure.has_value() == failureBack.has_value());
  if (failure) SWT_FUZZ_CHECK(failure->message == failureBack->message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const swt::TextTable texts;
  const std::vector<std::string_view> files = swt::fuzz::SplitInput(data, size, 2);
  const Rows net = dn::ParseDNetNet(files[0], "DNETM_Net.xml");
  CheckSlaveList(net, texts);
  CheckOffsets(net, files.size() > 1 ? &files[1] : nullptr, texts);
  return 0;
}
