// Fuzz target: arbitrary bytes read as EtherCAT_Master.xml of a configuration whose ESI_Files folder
// holds two small ESI files (EtherCATFuzzProject.h). What was read is checked and written; the
// written file read again must give the same file: nothing read is lost or changed by a save. And
// where both the one-pass reader and the XML library read the bytes as a document, they read the
// same tree.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "EtherCATFuzzProject.h"
#include "esi/EsiCache.h"
#include "ethercat/EtherCATMaster.h"
#include "ethercat/EtherCATMasterFile.h"
#include "lang/TextTable.h"
#include "xml/Xml.h"
#include "xml/XmlScanner.h"

namespace {

std::string Tree(swt::XmlSubtree::Node n) {
  std::string out = std::string(n.name()) + "[" + std::string(n.text()) + "](";
  for (swt::XmlSubtree::Node c = n.firstChild(); c; c = c.nextSibling()) out += Tree(c) + ",";
  return out + ")";
}

std::string Tree(pugi::xml_node n) {
  std::string out = std::string(n.name()) + "[" + n.text().get() + "](";
  for (pugi::xml_node c : n.children()) {
    if (c.type() == pugi::node_element) out += Tree(c) + ",";
  }
  return out + ")";
}

// The scanner's tree against the library's, when both read the bytes (as UTF-8) as a document. A
// character reference to NUL is left out: the library ends the text there.
void CompareTrees(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.find('\0') != std::string::npos || bytes.find("&#0") != std::string::npos ||
      bytes.find("&#x0") != std::string::npos) {
    return;
  }
  std::string scanned = bytes;
  swt::XmlScanner scanner(scanned);
  swt::XmlSubtree tree;
  if (scanner.Next() != swt::XmlScanner::Token::Start || !tree.Read(scanner) ||
      scanner.Next() != swt::XmlScanner::Token::Eof) {
    return;
  }
  pugi::xml_document doc;
  if (!doc.load_buffer_inplace(bytes.data(), bytes.size(), swt::kXmlParseOptions | pugi::parse_ws_pcdata_single,
                               pugi::encoding_utf8)) {
    return;
  }
  pugi::xml_node root;
  for (pugi::xml_node c : doc.children()) {
    if (c.type() == pugi::node_element) root = c;
  }
  if (Tree(tree.Root()) != Tree(root)) {
    std::fprintf(stderr, "The one-pass reader and the XML library read different trees:\n%s\n%s\n",
                 Tree(tree.Root()).c_str(), Tree(root).c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CompareTrees(data, size);
  // Decoded once for every input, as one load decodes each file once for all its slaves.
  static swt::EsiFileCache cache;
  static const swt::TextTable texts;
  swt::Loaded<swt::ethercat::DevList> load =
      swt::ethercat::ParseEtherCATMaster(std::string(reinterpret_cast<const char*>(data), size), "fuzz.xml", swt::fuzz::EtherCATProject("ethercat"), cache);
  swt::ethercat::Check_Configuration(load.value, texts);
  for (const auto& s : load.value) {
    for (auto d : {swt::ethercat::Direction::Input, swt::ethercat::Direction::Output}) swt::ethercat::ProcessDataRows(*s, d);
  }
  const std::string saved = swt::ethercat::EtherCATMasterXml(load.value);
  const swt::Loaded<swt::ethercat::DevList> again = swt::ethercat::ParseEtherCATMaster(saved, "saved.xml", swt::fuzz::EtherCATProject("ethercat"), cache);
  if (!again.ok() || again.value.size() != load.value.size() ||
      swt::ethercat::EtherCATMasterXml(again.value) != saved) {
    std::fprintf(stderr, "A saved configuration does not read back as it was written.\n");
    std::abort();
  }
  return 0;
}
