// Fuzz target: arbitrary bytes read as EtherCAT_Master.xml of a configuration whose ESI_Files folder
// holds two small ESI files (a.xml: two devices, one modular with slots, a dictionary and CoE;
// b.xml: one plain device). What was read is checked and written; the written file read again
// must give the same file: nothing read is lost or changed by a save. And where both the one-pass
// reader and the XML library read the bytes as a document, they read the same tree.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "esi/EsiCache.h"
#include "ethercat/EtherCATMaster.h"
#include "ethercat/EtherCATMasterFile.h"
#include "lang/TextTable.h"
#include "util/Files.h"
#include "xml/Xml.h"
#include "xml/XmlScanner.h"

namespace {

namespace fs = std::filesystem;

const char* const kModularEsi = R"(<EtherCATInfo Version="1.6">
  <Vendor><Id>#x2</Id><Name>V</Name></Vendor>
  <Descriptions><Devices>
    <Device><Type ProductCode="#x10" RevisionNo="#x1">M</Type><Name>Modular</Name>
      <Sm StartAddress="#x1000">MBoxOut</Sm><Sm StartAddress="#x1080">MBoxIn</Sm>
      <Sm StartAddress="#x1100">Outputs</Sm><Sm StartAddress="#x1180">Inputs</Sm>
      <Slots SlotPdoIncrement="1" SlotIndexIncrement="16">
        <Slot MaxInstances="2"><Name>S</Name><ModuleIdent Default="1">#x1</ModuleIdent><ModuleIdent>#x2</ModuleIdent></Slot>
        <Slot MaxInstances="1"><Name>T</Name><ModuleIdent>#x2</ModuleIdent></Slot>
      </Slots>
      <TxPdo Sm="3"><Index>#x1a00</Index><Name>In</Name>
        <Entry><Index>#x6000</Index><SubIndex>1</SubIndex><BitLen>16</BitLen><Name>A</Name><DataType>UINT</DataType></Entry>
        <Entry><Index>#x6000</Index><SubIndex>2</SubIndex><BitLen>8</BitLen><Name>B</Name></Entry></TxPdo>
      <TxPdo><Index>#x1a01</Index><Name>Spare</Name>
        <Entry><Index>#x6010</Index><SubIndex>1</SubIndex><BitLen>8</BitLen><Name>C</Name></Entry></TxPdo>
      <RxPdo Sm="2"><Index>#x1600</Index><Name>Out</Name>
        <Entry><Index>#x7000</Index><SubIndex>1</SubIndex><BitLen>16</BitLen><Name>D</Name></Entry></RxPdo>
      <Mailbox><CoE SdoInfo="1"><InitCmd><Index>#x1c12</Index><SubIndex>0</SubIndex><Data>00</Data></InitCmd></CoE></Mailbox>
      <Profile><Dictionary>
        <DataTypes><DataType><Name>UINT</Name><BitSize>16</BitSize></DataType>
          <DataType><Name>ARR</Name><BaseType>UINT</BaseType><ArrayInfo><LBound>1</LBound><Elements>4</Elements></ArrayInfo></DataType></DataTypes>
        <Objects>
          <Object><Index>#x2000</Index><Name>P</Name><Type>UINT</Type><Flags><Access>rw</Access><PdoMapping>RT</PdoMapping></Flags></Object>
          <Object><Index>#x2001</Index><Name>Q</Name><Type>UINT</Type><Flags><Access>ro</Access><PdoMapping>T</PdoMapping></Flags></Object>
          <Object><Index>#x3000</Index><Name>R</Name><Type>ARR</Type><Flags><Access>wo</Access><PdoMapping>R</PdoMapping></Flags></Object>
        </Objects></Dictionary></Profile></Device>
    <Device><Type ProductCode="7" RevisionNo="1">P</Type><Name>Plain</Name>
      <RxPdo Sm="2"><Index>#x1600</Index><Name>O</Name>
        <Entry><Index>#x7000</Index><SubIndex>1</SubIndex><BitLen>1</BitLen><Name>Bit</Name></Entry></RxPdo></Device>
  </Devices>
  <Modules>
    <Module><Type ModuleIdent="#x1" ModuleClass="A">A</Type><Name>MA</Name>
      <TxPdo Sm="3"><Index>#x1a00</Index><Name>MA</Name>
        <Entry><Index>#x6000</Index><SubIndex>1</SubIndex><BitLen>16</BitLen><Name>V</Name></Entry></TxPdo>
      <Mailbox><CoE><InitCmd><Index>#x8000</Index><SubIndex>1</SubIndex><Data>01</Data></InitCmd></CoE></Mailbox></Module>
    <Module><Type ModuleIdent="#x2" ModuleClass="B">B</Type><Name>MB</Name>
      <RxPdo Sm="2"><Index>#x1600</Index><Name>MB</Name>
        <Entry><Index>#x7000</Index><SubIndex>1</SubIndex><BitLen>1</BitLen><Name>W</Name></Entry></RxPdo></Module>
  </Modules></Descriptions></EtherCATInfo>)";

const char* const kPlainEsi = R"(<EtherCATInfo><Vendor><Id>9</Id></Vendor><Descriptions><Devices>
    <Device><Type ProductCode="#X5" RevisionNo="2">B</Type><Name>B</Name><Sm>Inputs</Sm>
      <TxPdo Sm="3"><Index>#x1a00</Index><Name>I</Name>
        <Entry><Index>#x6000</Index><SubIndex>1</SubIndex><BitLen>8</BitLen><Name>E</Name></Entry></TxPdo></Device>
  </Devices></Descriptions></EtherCATInfo>)";

// The configuration folder, made once per process and removed at its end.
const fs::path& Project() {
  static const fs::path dir = [] {
    const fs::path d = fs::temp_directory_path() / ("swt-fuzz-ethercat-" + std::to_string(::getpid()));
    fs::create_directories(d / "ESI_Files");
    if (!swt::WriteFileAtomic(d / "ESI_Files" / "a.xml", kModularEsi).ok() ||
        !swt::WriteFileAtomic(d / "ESI_Files" / "b.xml", kPlainEsi).ok()) {
      std::abort();
    }
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(fs::temp_directory_path() / ("swt-fuzz-ethercat-" + std::to_string(::getpid())), ec);
    });
    return d;
  }();
  return dir;
}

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
      swt::ethercat::ParseEtherCATMaster(std::string(reinterpret_cast<const char*>(data), size), "fuzz.xml", Project(), cache);
  swt::ethercat::Check_Configuration(load.value, texts);
  for (const auto& s : load.value) {
    for (auto d : {swt::ethercat::Direction::Input, swt::ethercat::Direction::Output}) swt::ethercat::ProcessDataRows(*s, d);
  }
  const std::string saved = swt::ethercat::EtherCATMasterXml(load.value);
  const swt::Loaded<swt::ethercat::DevList> again = swt::ethercat::ParseEtherCATMaster(saved, "saved.xml", Project(), cache);
  if (!again.ok() || again.value.size() != load.value.size() ||
      swt::ethercat::EtherCATMasterXml(again.value) != saved) {
    std::fprintf(stderr, "A saved configuration does not read back as it was written.\n");
    std::abort();
  }
  return 0;
}
