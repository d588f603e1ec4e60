/*
 * Tests for the ParGen.xml parameter file: the ParGen value set and its defaults, the ParGenXml
 * writer, the ParseParGen and ReadParGen readers, WriteParGen, and the Controllo_Dati check.
 * Values are held as text in a fixed array indexed by ParGenValue, and kParGenFields gives each
 * index its element name, so tests loop by index and report failures by element. Element and
 * FromElements build small documents from snippets, and Unusual supplies a value away from its
 * default for every field. That set drives both the exact-output writer test and the
 * write-then-read round trip. The check tests set a few values on defaults and compare the failing
 * text number and message with a TextTable.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "lang/TextTable.h"
#include "pargen/ParGen.h"
#include "support/TempDir.h"
#include "util/Files.h"
#include "xml/Xml.h"

namespace swt {

// Readable failures: the values by element.
void PrintTo(const ParGen& p, std::ostream* os) {
  // Google Test finds this overload through the type's namespace and uses it whenever a ParGen
  // comparison fails, so a failing EXPECT_EQ(p, expected) lists every element with its value
  // instead of raw bytes.
  for (size_t i = 0; i < kParGenCount; ++i) *os << "\n  " << kParGenFields[i].element << "=\"" << p.values[i] << '"';
}

namespace {

namespace fs = std::filesystem;
using V = ParGenValue;

void Write(const fs::path& file, const std::string& text) { testing::WriteText(file, text); }

std::string Read(const fs::path& file) { return testing::ReadText(file); }

// The problem text is streamed only when the expectation fails. The value is returned even then,
// so a test still compares whatever the parser produced.
ParGen FromXml(const std::string& xml) {
  const Loaded<ParGen> load = ParseParGen(xml, "ParGen.xml");
  EXPECT_TRUE(load.ok()) << load.problems.front();
  return load.value;
}

// Only '&' and '<' are escaped, which is enough for well-formed element text; '>' stays as typed.
// For example, Element("X", "a<b") gives "<X>a&lt;b</X>".
std::string Element(const char* name, const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '&') escaped += "&amp;";
    else if (c == '<') escaped += "&lt;";
    else escaped += c;
  }
  return std::string("<") + name + ">" + escaped + "</" + name + ">";
}

// Wraps the given elements in the Par_Gen root, so an empty string yields a root with no elements
// and therefore all defaults.
ParGen FromElements(const std::string& elements) { return FromXml("<Par_Gen>" + elements + "</Par_Gen>"); }

// Every value away from its default, with texts that must survive exactly as typed.
ParGen Unusual() {
  ParGen p;
  // Leading and trailing blanks, a non-ASCII letter and the characters &, < and > check that the
  // writer escapes them and that the reader returns the name byte for byte.
  p[V::Eth_Conn_Device_Name] = "  Linea 4 \xCE\xA9 & <B> ";
  p.SetFlag(V::Eth_Conn_DHCP_Cable, true);
  p.SetFlag(V::Eth_Conn_DHCP_WiFi, true);
  p.SetFlag(V::Eth_Conn_Enable_DNS, true);
  // Leading zeros, a hex prefix, an out-of-range number, letters, an empty text and a leading
  // blank show that octets are stored as typed, not normalised.
  const char* dns[] = {"1", "007", "0x3F", "4", "300", "abc", "", " 9"};
  // The eight DNS values are assumed to follow one another from Primary_DNS1: primary 1–4, then
  // secondary 1–4, matching the element order in the writer test.
  for (int i = 0; i < 8; ++i) p.values[static_cast<size_t>(V::Eth_Conn_Primary_DNS1) + i] = dns[i];
  p.SetFlag(V::ETHERCAT_MASTER_CLEAR_DATA_ON_FAULT, true);
  p.SetFlag(V::ETHERCAT_MASTER_AUTO_RESET_ON_FAILS, true);
  p[V::DNETM_ID_DEV] = "0x3F";
  p[V::DNETM_BAUDRATE] = "0";
  // Twelve consecutive values from Ethernet_IP1 are the address, mask and gateway octets, in that
  // order.
  const char* addr[] = {"10", "1", "2", "3", "255", "255", "0", "0", "10", "1", "2", "254"};
  for (int i = 0; i < 12; ++i) p.values[static_cast<size_t>(V::Ethernet_IP1) + i] = addr[i];
  p.SetFlag(V::Ethernet_EN_GAT, true);
  p.SetFlag(V::PLC_ENABLE, true);
  p[V::PLC_TYPE] = "Local + Remote";
  return p;
}

TEST(ParGenFile, DefaultsAreTheDialogsDefaults) {
  const ParGen p;
  EXPECT_EQ(p[V::Eth_Conn_Device_Name], "");
  for (V flag : {V::Eth_Conn_DHCP_Cable, V::Eth_Conn_DHCP_WiFi, V::Eth_Conn_Enable_DNS,
                 V::ETHERCAT_MASTER_CLEAR_DATA_ON_FAULT, V::ETHERCAT_MASTER_AUTO_RESET_ON_FAILS, V::Ethernet_EN_GAT,
                 V::PLC_ENABLE})
    EXPECT_EQ(p[flag], "0") << kParGenFields[static_cast<size_t>(flag)].element;
  // Each of the eight DNS octets defaults to "8".
  for (int i = 0; i < 8; ++i) EXPECT_EQ(p.values[static_cast<size_t>(V::Eth_Conn_Primary_DNS1) + i], "8");
  EXPECT_EQ(p[V::DNETM_ID_DEV], "0");
  // The default baud rate is index 2, which the writer emits as the text "2".
  EXPECT_EQ(p.BaudrateIndex(), 2);
  const char* addr[] = {"192", "168", "0", "5", "255", "255", "255", "0", "192", "168", "0", "1"};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(p.values[static_cast<size_t>(V::Ethernet_IP1) + i], addr[i]);
  EXPECT_EQ(p[V::PLC_TYPE], "Local");
}

TEST(ParGenFile, WritesRootThenCommentAndTheElementsInOrderWithoutDeclarationOrIndentation) {
  // Written out literally, not built from the writer's own field table: a wrong element name or
  // order must fail here. Defaults first, then a value away from its default in every element.
  EXPECT_EQ(ParGenXml(ParGen()),
            "<Par_Gen>"
            "<Eth_Conn_Device_Name></Eth_Conn_Device_Name>"
            "<Eth_Conn_DHCP_Cable>0</Eth_Conn_DHCP_Cable>"
            "<Eth_Conn_DHCP_WiFi>0</Eth_Conn_DHCP_WiFi>"
            "<Eth_Conn_Enable_DNS>0</Eth_Conn_Enable_DNS>"
            "<Eth_Conn_Primary_DNS1>8</Eth_Conn_Primary_DNS1>"
            "<Eth_Conn_Primary_DNS2>8</Eth_Conn_Primary_DNS2>"
            "<Eth_Conn_Primary_DNS3>8</Eth_Conn_Primary_DNS3>"
            "<Eth_Conn_Primary_DNS4>8</Eth_Conn_Primary_DNS4>"
            "<Eth_Conn_Secondary_DNS1>8</Eth_Conn_Secondary_DNS1>"
            "<Eth_Conn_Secondary_DNS2>8</Eth_Conn_Secondary_DNS2>"
            "<Eth_Conn_Secondary_DNS3>8</Eth_Conn_Secondary_DNS3>"
            "<Eth_Conn_Secondary_DNS4>8</Eth_Conn_Secondary_DNS4>"
            "<ETHERCAT_MASTER_CLEAR_DATA_ON_FAULT>0</ETHERCAT_MASTER_CLEAR_DATA_ON_FAULT>"
            "<ETHERCAT_MASTER_AUTO_RESET_ON_FAILS>0</ETHERCAT_MASTER_AUTO_RESET_ON_FAILS>"
            "<DNETM_ID_DEV>0</DNETM_ID_DEV>"
            "<DNETM_BAUDRATE>2</DNETM_BAUDRATE>"
            "<Ethernet_IP1>192</Ethernet_IP1>"
            "<Ethernet_IP2>168</Ethernet_IP2>"
            "<Ethernet_IP3>0</Ethernet_IP3>"
            "<Ethernet_IP4>5</Ethernet_IP4>"
            "<Ethernet_SM1>255</Ethernet_SM1>"
            "<Ethernet_SM2>255</Ethernet_SM2>"
            "<Ethernet_SM3>255</Ethernet_SM3>"
            "<Ethernet_SM4>0</Ethernet_SM4>"
            "<Ethernet_GAT1>192</Ethernet_GAT1>"
            "<Ethernet_GAT2>168</Ethernet_GAT2>"
            "<Ethernet_GAT3>0</Ethernet_GAT3>"
            "<Ethernet_GAT4>1</Ethernet_GAT4>"
            "<Ethernet_EN_GAT>0</Ethernet_EN_GAT>"
            "<PLC_ENABLE>0</PLC_ENABLE>"
            "<PLC_TYPE>Local</PLC_TYPE>"
            "</Par_Gen><!--SW_VERSION = 1.000-->");
  // Unlike the Element helper, the writer also escapes '>' as "&gt;".
  EXPECT_EQ(ParGenXml(Unusual()),
            "<Par_Gen>"
            "<Eth_Conn_Device_Name>  Linea 4 \xCE\xA9 &amp; &lt;B&gt; </Eth_Conn_Device_Name>"
            "<Eth_Conn_DHCP_Cable>1</Eth_Conn_DHCP_Cable>"
            "<Eth_Conn_DHCP_WiFi>1</Eth_Conn_DHCP_WiFi>"
            "<Eth_Conn_Enable_DNS>1</Eth_Conn_Enable_DNS>"
            "<Eth_Conn_Primary_DNS1>1</Eth_Conn_Primary_DNS1>"
            "<Eth_Conn_Primary_DNS2>007</Eth_Conn_Primary_DNS2>"
            "<Eth_Conn_Primary_DNS3>0x3F</Eth_Conn_Primary_DNS3>"
            "<Eth_Conn_Primary_DNS4>4</Eth_Conn_Primary_DNS4>"
            "<Eth_Conn_Secondary_DNS1>300</Eth_Conn_Secondary_DNS1>"
            "<Eth_Conn_Secondary_DNS2>abc</Eth_Conn_Secondary_DNS2>"
            "<Eth_Conn_Secondary_DNS3></Eth_Conn_Secondary_DNS3>"
            "<Eth_Conn_Secondary_DNS4> 9</Eth_Conn_Secondary_DNS4>"
            "<ETHERCAT_MASTER_CLEAR_DATA_ON_FAULT>1</ETHERCAT_MASTER_CLEAR_DATA_ON_FAULT>"
            "<ETHERCAT_MASTER_AUTO_RESET_ON_FAILS>1</ETHERCAT_MASTER_AUTO_RESET_ON_FAILS>"
            "<DNETM_ID_DEV>0x3F</DNETM_ID_DEV>"
            "<DNETM_BAUDRATE>0</DNETM_BAUDRATE>"
            "<Ethernet_IP1>10</Ethernet_IP1>"
            "<Ethernet_IP2>1</Ethernet_IP2>"
            "<Ethernet_IP3>2</Ethernet_IP3>"
            "<Ethernet_IP4>3</Ethernet_IP4>"
            "<Ethernet_SM1>255</Ethernet_SM1>"
            "<Ethernet_SM2>255</Ethernet_SM2>"
            "<Ethernet_SM3>0</Ethernet_SM3>"
            "<Ethernet_SM4>0</Ethernet_SM4>"
            "<Ethernet_GAT1>10</Ethernet_GAT1>"
            "<Ethernet_GAT2>1</Ethernet_GAT2>"
            "<Ethernet_GAT3>2</Ethernet_GAT3>"
            "<Ethernet_GAT4>254</Ethernet_GAT4>"
            "<Ethernet_EN_GAT>1</Ethernet_EN_GAT>"
            "<PLC_ENABLE>1</PLC_ENABLE>"
            "<PLC_TYPE>Local + Remote</PLC_TYPE>"
            "</Par_Gen><!--SW_VERSION = 1.000-->");
}

TEST(ParGenFile, WrittenFileReadsBackEveryValueButWiFiDhcp) {
  const testing::TempDir dir("pargen");
  const fs::path file = dir / "ParGen.xml";
  const ParGen written = Unusual();
  ASSERT_TRUE(WriteParGen(file, written).ok());

  const Loaded<ParGen> load = ReadParGen(file);
  EXPECT_TRUE(load.fileExists);
  EXPECT_TRUE(load.problems.empty());
  // A file that parses cleanly gives no reason to keep the old copy before saving.
  EXPECT_FALSE(load.keepBeforeSave);
  ParGen expected = written;
  // The WiFi DHCP flag is written as "1" (see the check below) but always reads back as "0", so
  // the expected value is adjusted before comparing.
  expected[V::Eth_Conn_DHCP_WiFi] = "0";
  for (size_t i = 0; i < kParGenCount; ++i)
    EXPECT_EQ(load.value.values[i], expected.values[i]) << kParGenFields[i].element;

  // Texts go into the file exactly as typed.
  const std::string xml = Read(file);
  EXPECT_NE(xml.find("<DNETM_ID_DEV>0x3F</DNETM_ID_DEV>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<Eth_Conn_Primary_DNS2>007</Eth_Conn_Primary_DNS2>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<Eth_Conn_DHCP_WiFi>1</Eth_Conn_DHCP_WiFi>"), std::string::npos) << xml;
}

TEST(ParGenFile, EmptyDeviceNameIsAnEmptyElementAndReadsBackEmpty) {
  ParGen p;
  p[V::Eth_Conn_Device_Name] = "";
  const std::string xml = ParGenXml(p);
  // rfind with position 0 matches only at the start, so this checks a prefix: the root comes first
  // and the empty name is an open/close pair, not a self-closing tag.
  EXPECT_EQ(xml.rfind("<Par_Gen><Eth_Conn_Device_Name></Eth_Conn_Device_Name><Eth_Conn_DHCP_Cable>", 0), 0u) << xml;
  EXPECT_EQ(FromXml(xml)[V::Eth_Conn_Device_Name], "");
  // A self-closing element also reads as an empty name.
  EXPECT_EQ(FromElements("<Eth_Conn_Device_Name/>")[V::Eth_Conn_Device_Name], "");
  // A name of blanks only is a name as typed, too.
  p[V::Eth_Conn_Device_Name] = "   ";
  EXPECT_EQ(FromXml(ParGenXml(p))[V::Eth_Conn_Device_Name], "   ");
}

TEST(ParGenFile, OrderUnknownElementsWhitespaceAndTheDeclarationDoNotMatter) {
  const ParGen unusual = Unusual();
  std::string reversed;
  // Counting down with i-- > 0 visits every index from kParGenCount-1 to 0 without an unsigned
  // wrap. Each real element is preceded by an unknown one that the reader must skip.
  for (size_t i = kParGenCount; i-- > 0;)
    reversed += "\n  <Unknown_" + std::to_string(i) + ">7</Unknown_" + std::to_string(i) + ">\n  " +
                Element(kParGenFields[i].element, unusual.values[i]);
  // An XML declaration, newlines between elements and a trailing comment surround the reversed
  // elements.
  const ParGen p = FromXml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Par_Gen>" + reversed +
                           "\n</Par_Gen>\n<!--SW_VERSION = 1.000-->\n");
  ParGen expected = unusual;
  expected[V::Eth_Conn_DHCP_WiFi] = "0";
  for (size_t i = 0; i < kParGenCount; ++i) EXPECT_EQ(p.values[i], expected.values[i]) << kParGenFields[i].element;
}

TEST(ParGenFile, EveryValueIsReadOnItsOwn) {
  // One element present among missing ones takes its value; the others keep their defaults.
  const ParGen p = FromElements(Element("Ethernet_IP4", "77") + Element("PLC_ENABLE", "1"));
  ParGen expected;
  expected[V::Ethernet_IP4] = "77";
  expected[V::PLC_ENABLE] = "1";
  EXPECT_EQ(p, expected);
}

TEST(ParGenFile, ARootThatIsNotTheFirstNodeOrNotParGenGivesAllDefaults) {
  const std::string elements = Element("Ethernet_IP1", "10") + Element("PLC_TYPE", "Remote");
  // A comment before the root, or a root with another name, still parses (FromXml expects success)
  // but yields all defaults; only a first node named Par_Gen is read.
  EXPECT_EQ(FromXml("<!--note--><Par_Gen>" + elements + "</Par_Gen>"), ParGen());
  EXPECT_EQ(FromXml("<Other>" + elements + "</Other>"), ParGen());
  EXPECT_EQ(FromXml("<Par_Gen>" + elements + "</Par_Gen>")[V::Ethernet_IP1], "10");
}

TEST(ParGenFile, FlagsAreOnOnlyForExactlyOne) {
  const struct {
    const char* text;
    const char* value;
  } cases[] = {{"1", "1"}, {"0", "0"}, {"true", "0"}, {"True", "0"}, {"01", "0"}, {" 1", "0"}, {"1 ", "0"},
               {"Y", "0"},  {"", "0"}};
  for (const auto& c : cases) {
    const ParGen p = FromElements(Element("Eth_Conn_DHCP_Cable", c.text) + Element("PLC_ENABLE", c.text));
    EXPECT_EQ(p[V::Eth_Conn_DHCP_Cable], c.value) << '"' << c.text << '"';
    EXPECT_EQ(p[V::PLC_ENABLE], c.value) << '"' << c.text << '"';
  }
  // Even the exact text "1" leaves WiFi DHCP off.
  EXPECT_EQ(FromElements(Element("Eth_Conn_DHCP_WiFi", "1"))[V::Eth_Conn_DHCP_WiFi], "0");
}

TEST(ParGenFile, BaudrateIsAnIndexFromZeroToTwoAndTwoOtherwise) {
  const struct {
    const char* text;
    int index;
  } cases[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"0x1", 1}, {" 1", 1}, {"3", 2}, {"7", 2}, {"-1", 2}, {"abc", 2},
               {"", 2},  {"1 ", 2}};
  for (const auto& c : cases) {
    const ParGen p = FromElements(Element("DNETM_BAUDRATE", c.text));
    EXPECT_EQ(p.BaudrateIndex(), c.index) << '"' << c.text << '"';
    EXPECT_EQ(p[V::DNETM_BAUDRATE], std::to_string(c.index)) << '"' << c.text << '"';
  }
  // A missing baud-rate element also gives index 2.
  EXPECT_EQ(FromElements("").BaudrateIndex(), 2);
}

TEST(ParGenFile, PlcTypeIsMatchedExactlyAndLocalOtherwise) {
  const struct {
    const char* text;
    const char* value;
  } cases[] = {{"Local", "Local"},     {"Remote", "Remote"}, {"Local + Remote", "Local + Remote"},
               {"remote", "Local"},    {"Remote ", "Local"}, {"Local+Remote", "Local"},
               {"", "Local"}};
  for (const auto& c : cases)
    EXPECT_EQ(FromElements(Element("PLC_TYPE", c.text))[V::PLC_TYPE], c.value) << '"' << c.text << '"';
  // PLC_TYPE keeps its "Local" default when only PLC_ENABLE is given.
  EXPECT_EQ(FromElements(Element("PLC_ENABLE", "1"))[V::PLC_TYPE], "Local");
}

TEST(ParGenFile, MissingFileGivesDefaultsWithoutAProblem) {
  const testing::TempDir dir("pargen");
  // A missing file counts as a first start: defaults, no problem, and nothing to keep.
  const Loaded<ParGen> load = ReadParGen(dir / "ParGen.xml");
  EXPECT_FALSE(load.fileExists);
  EXPECT_TRUE(load.problems.empty());
  EXPECT_FALSE(load.keepBeforeSave);
  EXPECT_EQ(load.value, ParGen());
}

TEST(ParGenFile, DamagedFileGivesDefaultsAndAProblemNamingTheFile) {
  const testing::TempDir dir("pargen");
  const fs::path file = dir / "ParGen.xml";
  // An unclosed root and an empty file are both not well-formed. Each must give one problem naming
  // the file, set keepBeforeSave, and leave all values at their defaults.
  for (const std::string& text : {std::string("<Par_Gen><Ethernet_IP1>10</Ethernet_IP1>"), std::string("")}) {
    Write(file, text);
    const Loaded<ParGen> load = ReadParGen(file);
    EXPECT_TRUE(load.fileExists);
    EXPECT_TRUE(load.keepBeforeSave);
    ASSERT_EQ(load.problems.size(), 1u);
    EXPECT_NE(load.problems[0].find(PathText(file)), std::string::npos) << load.problems[0];
    EXPECT_NE(load.problems[0].find("not well-formed"), std::string::npos) << load.problems[0];
    EXPECT_EQ(load.value, ParGen());
  }
}

TEST(ParGenFile, NameSavedInTheWindowsCodePageIsReadAsSuch) {
  // The byte 0xE9 alone is not valid UTF-8, so it is read as Windows-1252 and converted to the
  // UTF-8 bytes for é.
  EXPECT_EQ(FromElements(Element("Eth_Conn_Device_Name", "Caf\xE9"))[V::Eth_Conn_Device_Name], "Caf\xC3\xA9");
}

struct CheckCase {
  const char* name;
  std::vector<std::pair<V, const char*>> set;
  // Otherwise this is the TextTable index of the message the check must return.
  int failText;  // 0: passes
};

// The cases show the check order and that the first failure wins. The DNS octets come first, and
// only when DNS is enabled; they map to texts 1051–1058, for example primary 3 to 1053 and
// secondary 4 to 1058. Next come the DeviceNet ID, which must lie in 0–63 (text 1137), then the
// IP, mask and gateway octets (texts 1142–1153). The IP and mask octets are checked even with DHCP
// on; the gateway octets only when the gateway is enabled.
TEST(ParGenCheck, RunsInOrderWithTheTextsOfTheTable) {
  const std::vector<CheckCase> cases = {
      {"defaults", {}, 0},
      {"DNS off: octets not checked", {{V::Eth_Conn_Primary_DNS1, "300"}, {V::Eth_Conn_Secondary_DNS4, "abc"}}, 0},
      {"DNS on: primary 3 of 300",
       {{V::Eth_Conn_Enable_DNS, "1"}, {V::Eth_Conn_Primary_DNS3, "300"}, {V::Eth_Conn_Secondary_DNS1, "300"}},
       1053},
      {"DNS on: secondary 4 not a number", {{V::Eth_Conn_Enable_DNS, "1"}, {V::Eth_Conn_Secondary_DNS4, "abc"}}, 1058},
      {"DNS on: empty primary 1", {{V::Eth_Conn_Enable_DNS, "1"}, {V::Eth_Conn_Primary_DNS1, ""}}, 1051},
      {"DNS before ID", {{V::Eth_Conn_Enable_DNS, "1"}, {V::Eth_Conn_Primary_DNS2, "-1"}, {V::DNETM_ID_DEV, "64"}},
       1052},
      {"ID 64", {{V::DNETM_ID_DEV, "64"}}, 1137},
      {"ID 63", {{V::DNETM_ID_DEV, "63"}}, 0},
      {"ID abc", {{V::DNETM_ID_DEV, "abc"}}, 1137},
      {"ID 0x3F", {{V::DNETM_ID_DEV, "0x3F"}}, 0},
      {"ID 0x40", {{V::DNETM_ID_DEV, "0x40"}}, 1137},
      {"ID with leading blanks and sign", {{V::DNETM_ID_DEV, "  +7"}}, 0},
      {"ID with a trailing blank", {{V::DNETM_ID_DEV, "7 "}}, 1137},
      {"ID before IP", {{V::DNETM_ID_DEV, "-1"}, {V::Ethernet_IP1, "256"}}, 1137},
      {"IP 3 of 256, even with DHCP on", {{V::Eth_Conn_DHCP_Cable, "1"}, {V::Ethernet_IP3, "256"}}, 1144},
      {"IP before mask", {{V::Ethernet_IP4, "x"}, {V::Ethernet_SM1, "x"}}, 1145},
      {"mask 4 empty, even with DHCP on", {{V::Eth_Conn_DHCP_Cable, "1"}, {V::Ethernet_SM4, ""}}, 1149},
      {"mask before gateway", {{V::Ethernet_SM2, "999"}, {V::Ethernet_EN_GAT, "1"}, {V::Ethernet_GAT1, "999"}}, 1147},
      {"gateway off: octets not checked", {{V::Ethernet_GAT2, "999"}}, 0},
      {"gateway on: octet 2 of 999", {{V::Ethernet_EN_GAT, "1"}, {V::Ethernet_GAT2, "999"}}, 1151},
      {"gateway on: octet 4 of 255", {{V::Ethernet_EN_GAT, "1"}, {V::Ethernet_GAT4, "255"}}, 0},
      {"name, flags and lists are not checked",
       {{V::Eth_Conn_Device_Name, "!!"}, {V::DNETM_BAUDRATE, "9"}, {V::PLC_TYPE, "?"}},
       0},
  };
  // A default-built table holds the built-in English texts.
  const TextTable texts;
  for (const CheckCase& c : cases) {
    ParGen p;
    for (const auto& [value, text] : c.set) p[value] = text;
    const auto failure = Controllo_Dati(p, texts);
    if (c.failText == 0) {
      // The message is streamed only when this expectation fails, which is exactly when failure
      // holds a value.
      EXPECT_FALSE(failure.has_value()) << c.name << ": " << failure->message;
      continue;
    }
    ASSERT_TRUE(failure.has_value()) << c.name;
    EXPECT_EQ(failure->text, c.failText) << c.name;
    EXPECT_EQ(failure->message, texts[c.failText]) << c.name;
  }
  ParGen p;
  p[V::Ethernet_IP2] = "300";
  const auto failure = Controllo_Dati(p, texts);
  ASSERT_TRUE(failure.has_value());
  // The failure places itself by the ParGen index of the bad value, with table -1.
  EXPECT_EQ(failure->place.field, static_cast<int>(V::Ethernet_IP2));
  EXPECT_EQ(failure->place.table, -1);
  EXPECT_EQ(failure->message, "Error Ethernet!! IP Address 2 must be between 0 and 255");
}

TEST(ParGenCheck, MessageComesFromTheGivenLanguage) {
  TextTable texts;
  // Replacing text 1137 shows that the message is taken from the table passed in, not from the
  // built-in English.
  texts.Set(1137, "Errore DeviceNet Master!! ID tra 0 e 63");
  ParGen p;
  p[V::DNETM_ID_DEV] = "99";
  const auto failure = Controllo_Dati(p, texts);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->message, "Errore DeviceNet Master!! ID tra 0 e 63");
}

}  // namespace
}  // namespace swt
