// The configuration image: bank 1 and the DeviceNet part of bank 2, byte for byte.
//
// Expected banks are made here from literal offsets and values, independently of the builder's
// field table, so a wrong offset in that table shows up as a difference.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ImageTestSupport.h"
#include "check/ProjectCheck.h"
#include "image/BankDump.h"
#include "image/USaveBincc.h"
#include "lang/TextTable.h"
#include "pargen/ParGen.h"
#include "support/TempDir.h"

namespace swt {
namespace {

namespace fs = std::filesystem;
using namespace swt::testing;

// The bank 1 of a ParGen.xml whose root holds no element: the builder's own defaults.
std::string RootOnlyBank1Body() {
  std::string b = EmptyBank1Body();
  Put(b, {0x000, U32(500000)});
  Put(b, {0x028, {192, 168, 0, 10}});
  Put(b, {0x66C, {'1', '.', '0', '0', '0', 0, 0, 0}});
  return b;
}

// The body is taken by value, so RootOnlyBank1Body's result can be patched per case without a copy
// in the caller. Patches go on in list order. CloseBank1 runs only after the last one, so what it
// adds to the bank matches the final bytes.
std::string WithPatches(std::string body, const std::vector<Patch>& patches) {
  for (const Patch& p : patches) Put(body, p);
  CloseBank1(body);
  return body;
}

// A failed build is recorded with EXPECT and not ASSERT. The builder is still returned, so the
// caller's byte comparisons run and report too.
ImageBuilder Built(const Project& p) {
  ImageBuilder b(p.dir());
  const Status st = b.Build_Image();
  EXPECT_TRUE(st.ok()) << st.message();
  return b;
}

// Joins the pairs in the given order, with no escaping of the text. For example, {{"A", "1"},
// {"B", "x"}} gives "<A>1</A><B>x</B>".
std::string Elements(const std::vector<std::pair<const char*, std::string>>& elements) {
  std::string out;
  for (const auto& [name, text] : elements) out += std::string("<") + name + ">" + text + "</" + name + ">";
  return out;
}

// ----- Bank 1

TEST(ImageBuilder, EmptyProjectGivesTheDefaultBanks) {
  // Without ParGen.xml the expected bank 1 is the closed empty body. It does not get the baud
  // rate, address and version that RootOnlyBank1Body adds for a root with no elements.
  Project p;
  const ImageBuilder b = Built(p);
  std::string expected = EmptyBank1Body();
  CloseBank1(expected);
  EXPECT_TRUE(SameBytes(b.Bank1(), expected));
  // The bank is 2048 bytes, so substr(0x7FC) takes its last four bytes. Read as little-endian,
  // 0x1A + 0x0E * 256 = 26 + 3584.
  EXPECT_EQ(b.Bank1().substr(0x7FC), std::string("\x1A\x0E\x00\x00", 4));  // 3610
  EXPECT_TRUE(SameBytes(b.Bank2(), EmptyBank2()));

  // Writing must put the same bytes on disk as the builder holds in memory, under bin/bank1.bin
  // and bin/bank2.bin.
  ASSERT_TRUE(b.Write_Banks().ok());
  EXPECT_TRUE(SameBytes(Read(p.dir() / "bin" / "bank1.bin"), expected));
  EXPECT_TRUE(SameBytes(Read(p.dir() / "bin" / "bank2.bin"), EmptyBank2()));
}

// One ParGen.xml case. The expected bank 1 is RootOnlyBank1Body with the patches on top, and the
// expected bank 2 is always EmptyBank2.
struct ParGenCase {
  const char* name;
  std::string file;  // the whole ParGen.xml
  std::vector<Patch> patches;  // on the bank 1 of a root without elements
};

// The version comment follows the root element. The case "comment before the root" puts a comment
// ahead of it instead, and then no value is taken.
std::string ParGenFile(const std::vector<std::pair<const char*, std::string>>& elements) {
  return "<Par_Gen>" + Elements(elements) + "</Par_Gen><!--SW_VERSION = 1.000-->";
}

TEST(ImageBuilder, Bank1FromParGen) {
  // The 40 characters are cut to their first 31 at 0x514, as the case "device name of 40
  // characters" expects.
  const std::string name40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
  std::vector<uint8_t> name31(name40.begin(), name40.begin() + 31);
  // Worked values: an octet of 300 is kept as its low byte, 300 - 256 = 44, for the gateway, the
  // DNS octets and the master ID. "0x0B" is read as 11 while "abc" leaves the default 168. Baud
  // rates 0, 1 and 2 give 125000, 250000 and 500000, and 7 or "abc" keep 500000. Only the exact
  // text "1" turns a switch on, so "true" and "01" do not. The two EtherCAT flags combine as 0x100
  // | 0x200 = 0x300. "remote" in lower case sets the PLC address but no type.
  const std::vector<ParGenCase> cases = {
      {"root without elements", ParGenFile({}), {}},
      {"written by the dialog with its defaults", ParGenXml(ParGen()), {{0x028, {192, 168, 0, 5}}}},
      {"comment before the root: no values", "<!--x-->" + ParGenFile({{"Ethernet_IP1", "10"}}), {}},
      {"address", ParGenFile({{"Ethernet_IP1", "10"}, {"Ethernet_IP2", "0"}, {"Ethernet_IP3", "0"},
                              {"Ethernet_IP4", "7"}, {"Ethernet_SM3", "0"}}),
       {{0x028, {10, 0, 0, 7}}, {0x02C, {255, 255, 0, 0}}}},
      {"address octet not a number", ParGenFile({{"Ethernet_IP2", "abc"}, {"Ethernet_IP4", "0x0B"}}),
       {{0x028, {192, 168, 0, 11}}}},
      {"gateway off", ParGenFile({{"Ethernet_EN_GAT", "0"}, {"Ethernet_GAT1", "192"}, {"Ethernet_GAT2", "168"},
                                  {"Ethernet_GAT3", "0"}, {"Ethernet_GAT4", "1"}}),
       {}},
      {"gateway on", ParGenFile({{"Ethernet_EN_GAT", "1"}, {"Ethernet_GAT4", "254"}}), {{0x030, {192, 168, 0, 254}}}},
      {"gateway on with 300", ParGenFile({{"Ethernet_EN_GAT", "1"}, {"Ethernet_GAT1", "300"}}),
       {{0x030, {44, 168, 0, 1}}}},
      {"gateway true is off", ParGenFile({{"Ethernet_EN_GAT", "true"}}), {}},
      {"DNS off with 300", ParGenFile({{"Eth_Conn_Primary_DNS1", "300"}, {"Eth_Conn_Secondary_DNS1", "300"}}), {}},
      {"DNS on with 300",
       ParGenFile({{"Eth_Conn_Enable_DNS", "1"}, {"Eth_Conn_Primary_DNS1", "300"}, {"Eth_Conn_Primary_DNS2", "300"},
                   {"Eth_Conn_Primary_DNS3", "300"}, {"Eth_Conn_Primary_DNS4", "300"},
                   {"Eth_Conn_Secondary_DNS1", "300"}, {"Eth_Conn_Secondary_DNS2", "300"},
                   {"Eth_Conn_Secondary_DNS3", "300"}, {"Eth_Conn_Secondary_DNS4", "300"}}),
       {{0x58C, {44, 44, 44, 44}}, {0x53C, {44, 44, 44, 44}}}},
      {"DNS on without octets", ParGenFile({{"Eth_Conn_Enable_DNS", "1"}}),
       {{0x58C, {8, 8, 8, 8}}, {0x53C, {8, 8, 4, 4}}}},
      {"baud rate 0", ParGenFile({{"DNETM_BAUDRATE", "0"}}), {{0x000, U32(125000)}}},
      {"baud rate 1", ParGenFile({{"DNETM_BAUDRATE", "1"}}), {{0x000, U32(250000)}}},
      {"baud rate 2", ParGenFile({{"DNETM_BAUDRATE", "2"}}), {{0x000, U32(500000)}}},
      {"baud rate 7", ParGenFile({{"DNETM_BAUDRATE", "7"}}), {{0x000, U32(500000)}}},
      {"baud rate abc", ParGenFile({{"DNETM_BAUDRATE", "abc"}}), {{0x000, U32(500000)}}},
      {"device name of 40 characters", ParGenFile({{"Eth_Conn_Device_Name", name40}}), {{0x514, name31}}},
      {"device name beyond Latin-1", ParGenFile({{"Eth_Conn_Device_Name", "\xCE\xA9\xE2\x82\xAC\xC3\xA9x"}}),
       {{0x514, {0xA9, 0xAC, 0xE9, 'x'}}}},
      {"DHCP for cable", ParGenFile({{"Eth_Conn_DHCP_Cable", "1"}, {"Eth_Conn_DHCP_WiFi", "1"}}), {{0x4E8, U16(1)}}},
      {"DHCP for Wi-Fi is not read", ParGenFile({{"Eth_Conn_DHCP_WiFi", "1"}}), {}},
      {"clear data on fault", ParGenFile({{"ETHERCAT_MASTER_CLEAR_DATA_ON_FAULT", "1"}}), {{0x5F0, U32(0x100)}}},
      {"clear data from the other element", ParGenFile({{"PROFINET_ETHERCAT_CLEAR_DATA", "1"}}),
       {{0x5F0, U32(0x100)}}},
      {"both EtherCAT flags", ParGenFile({{"ETHERCAT_MASTER_CLEAR_DATA_ON_FAULT", "1"},
                                          {"ETHERCAT_MASTER_AUTO_RESET_ON_FAILS", "1"}}),
       {{0x5F0, U32(0x300)}}},
      {"EtherCAT flag 01 is off", ParGenFile({{"ETHERCAT_MASTER_AUTO_RESET_ON_FAILS", "01"}}), {}},
      {"master ID 0x3F", ParGenFile({{"DNETM_ID_DEV", "0x3F"}}), {{0x080, {63}}}},
      {"master ID 300 keeps its low byte", ParGenFile({{"DNETM_ID_DEV", "300"}}), {{0x080, {44}}}},
      {"master ID abc", ParGenFile({{"DNETM_ID_DEV", "abc"}}), {}},
      {"PLC local", ParGenFile({{"PLC_ENABLE", "1"}, {"PLC_TYPE", "Local"}}),
       {{0x6DC, U32(0x000E0000)}, {0x6E0, U32(1)}}},
      {"PLC remote", ParGenFile({{"PLC_ENABLE", "1"}, {"PLC_TYPE", "Remote"}}),
       {{0x6DC, U32(0x000E0000)}, {0x6E0, U32(2)}}},
      {"PLC local and remote", ParGenFile({{"PLC_ENABLE", "1"}, {"PLC_TYPE", "Local + Remote"}}),
       {{0x6DC, U32(0x000E0000)}, {0x6E0, U32(3)}}},
      {"PLC type in lower case", ParGenFile({{"PLC_ENABLE", "1"}, {"PLC_TYPE", "remote"}}),
       {{0x6DC, U32(0x000E0000)}}},
      {"PLC off", ParGenFile({{"PLC_ENABLE", "0"}, {"PLC_TYPE", "Remote"}}), {}},
  };
  // Each case gets a fresh project, so no file of an earlier case leaks into the next build.
  for (const ParGenCase& c : cases) {
    Project p;
    p.Write("ParGen.xml", c.file);
    const ImageBuilder b = Built(p);
    EXPECT_TRUE(SameBytes(b.Bank1(), WithPatches(RootOnlyBank1Body(), c.patches))) << c.name;
    // ParGen.xml touches bank 1 only; bank 2 stays at its empty form in every case.
    EXPECT_TRUE(SameBytes(b.Bank2(), EmptyBank2())) << c.name;
  }
}

// ----- Bank 2

const char* const kTwoSlaves =
    "<DNET_Net><row ID=\"5\" NB_IN=\"4\" NB_OUT=\"2\" Mnemonic=\"Valve\"/>"
    "<row ID=\"9\" NB_IN=\"6\" NB_OUT=\"0\" Mnemonic=\"Drive\" Reset_DeviceNet=\" y \" Reset_PROFINET=\"Y\"/>"
    "</DNET_Net><!--SW_VERSION = 1.000-->";

std::string Rows(const std::vector<std::string>& offsets) {
  std::string out;
  for (const std::string& o : offsets) out += "<row Offset=\"" + o + "\" Mnemonic=\"\"/>";
  return out;
}

std::string Node(const std::vector<std::string>& in, const std::vector<std::string>& out) {
  return "<Nodo_DNET><ByteIN>" + Rows(in) + "</ByteIN><ByteOUT>" + Rows(out) + "</ByteOUT></Nodo_DNET>";
}

TEST(ImageBuilder, DeviceNetSlavesAndTheirMappedBytes) {
  Project p;
  p.Write("DNETM_Net.xml", kTwoSlaves);
  // A fifth input row of the first slave and a third Nodo_DNET lie beyond the counts: ignored.
  p.Write("DNETM_DefOff.xml", "<Define_Offset>" + Node({"0", "1", "2", "3", "99"}, {"None", "7"}) +
                                  Node({"10", "11", "12", "13", "14", "15"}, {}) + Node({"500"}, {"501"}) +
                                  "</Define_Offset><!--SW_VERSION = 1.000-->");
  const ImageBuilder b = Built(p);

  // Slave entries are 16 bytes from 0x0000. The ID takes bytes 0 to 3, then come 16-bit
  // little-endian NB_IN and NB_OUT, a zero pair, the flags, the input start and the output start.
  std::string bank2 = EmptyBank2();
  Put(bank2, {0x0000, {5, 0, 0, 0, 4, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
  // The starts add up over earlier slaves. Slave 9 starts at input 4 and output 2 because slave 5
  // has 4 inputs and 2 outputs. Flags 3 come from Reset_DeviceNet " y ", which counts after
  // trimming, and Reset_PROFINET "Y".
  Put(bank2, {0x0010, {9, 0, 0, 0, 6, 0, 0, 0, 0, 0, 3, 0, 4, 0, 2, 0}});
  size_t at = 0x1000;
  // Input map entries are 4 bytes from 0x1000: a 16-bit little-endian key of ID * 1024 + byte
  // index, then the offset and a zero byte. Slave 5's byte 0 is key 5120, and its fifth row "99"
  // is dropped because NB_IN is 4.
  for (uint32_t i = 0; i < 4; ++i, at += 4) Put(bank2, {at, {uint8_t(5120 + i), uint8_t((5120 + i) >> 8), uint8_t(i), 0}});
  // Slave 9 has keys 9216 to 9221 (9 * 1024 + i), mapped to offsets 10 to 15, and follows slave
  // 5's four entries.
  for (uint32_t i = 0; i < 6; ++i, at += 4) Put(bank2, {at, {uint8_t(9216 + i), uint8_t((9216 + i) >> 8), uint8_t(10 + i), 0}});
  // The output map starts at 0x2800. Slave 5's output byte 0 is "None" and gets no entry, so only
  // byte 1 appears: key 5121 with offset 7.
  Put(bank2, {0x2800, {uint8_t(5121), uint8_t(5121 >> 8), 7, 0}});
  EXPECT_TRUE(SameBytes(b.Bank2(), bank2));
  // The base is the empty body because there is no ParGen.xml. The three counts match two slaves,
  // ten input entries and one output entry.
  EXPECT_TRUE(SameBytes(b.Bank1(), WithPatches(EmptyBank1Body(), {{0x07C, U32(2)}, {0x088, U32(10)}, {0x08C, U32(1)}})));

  // The dump turns the same bytes back into text. The device addresses it prints are 0x00080000
  // plus the bank offset, as 0x1000 maps to 0x00081000.
  const std::string dump = DumpBank2(b.Bank2());
  EXPECT_NE(dump.find("entry 1: id 9, nb_in 6, nb_out 0, in_start 4, out_start 2, flags 0x0003 "
                      "(Reset_DeviceNet, Reset_PROFINET)"),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("DeviceNet input map at 0x1000 (device address 0x00081000): 10 entries used"), std::string::npos)
      << dump;
  EXPECT_NE(dump.find("entry 4: key 9216 = slave 9 byte 0 -> offset 10"), std::string::npos) << dump;
  EXPECT_NE(dump.find("entry 0: key 5121 = slave 5 byte 1 -> offset 7"), std::string::npos) << dump;
  EXPECT_NE(dump.find("EtherCAT block at 0x4000 (device address 0x00084000): empty"), std::string::npos) << dump;
}

TEST(ImageBuilder, SlavesWithoutOffsetsAndOffsetsWithoutSlaves) {
  {
    Project p;
    p.Write("DNETM_Net.xml", kTwoSlaves);
    const ImageBuilder b = Built(p);
    // With no offsets file the slaves are still counted, but no map entry is made.
    EXPECT_EQ(b.Conf().Get(bank1::dnet_slave_count), 2u);
    EXPECT_EQ(b.Conf().Get(bank1::dnet_in_map_count), 0u);
    // Every map byte from 0x1000 to the end of the 16384-byte bank, 12288 bytes, stays 0xFF when
    // nothing is mapped.
    EXPECT_EQ(b.Bank2().substr(0x1000), std::string(12288, '\xFF'));
  }
  {
    // Without the slave list the offsets are not read, not even a damaged file.
    Project p;
    // This build must succeed: Built fails the test if it does not, which proves the damaged file
    // is never parsed.
    p.Write("DNETM_DefOff.xml", "<Define_Offset>");
    const ImageBuilder b = Built(p);
    EXPECT_TRUE(SameBytes(b.Bank2(), EmptyBank2()));
  }
  {
    // Comments in the files are no rows.
    Project p;
    p.Write("DNETM_Net.xml", "<DNET_Net><!--a--><row ID=\"1\" NB_IN=\"1\" NB_OUT=\"0\"/></DNET_Net>");
    p.Write("DNETM_DefOff.xml", "<Define_Offset><!--b-->" + Node({"3"}, {}) + "</Define_Offset>");
    const ImageBuilder b = Built(p);
    EXPECT_EQ(b.Conf().Get(bank1::dnet_slave_count), 1u);
    // The key of slave 1, byte 0, is 1 * 1024 = 0x0400, stored little-endian as 00 04, followed by
    // offset 3.
    EXPECT_EQ(b.Bank2().substr(0x1000, 4), std::string("\x00\x04\x03\x00", 4));
  }
}

TEST(ImageBuilder, TheMapsHoldExactly1536Bytes) {
  // Builds a project with two slaves on one side. The first has 1000 bytes and the second has the
  // given count, each byte mapped to its own index as offset. Both slaves reuse offsets from 0,
  // and the build still accepts them.
  auto project = [](size_t secondSlaveBytes, bool output) {
    std::vector<std::string> first(1000), second(secondSlaveBytes);
    for (size_t i = 0; i < first.size(); ++i) first[i] = std::to_string(i);
    for (size_t i = 0; i < second.size(); ++i) second[i] = std::to_string(i);
    auto p = std::make_unique<Project>();
    const std::string counts1 = output ? "NB_IN=\"0\" NB_OUT=\"1000\"" : "NB_IN=\"1000\" NB_OUT=\"0\"";
    const std::string counts2 = output ? "NB_IN=\"0\" NB_OUT=\"" + std::to_string(secondSlaveBytes) + "\""
                                       : "NB_IN=\"" + std::to_string(secondSlaveBytes) + "\" NB_OUT=\"0\"";
    p->Write("DNETM_Net.xml", "<DNET_Net><row ID=\"1\" " + counts1 + "/><row ID=\"2\" " + counts2 + "/></DNET_Net>");
    p->Write("DNETM_DefOff.xml", "<Define_Offset>" + (output ? Node({}, first) + Node({}, second)
                                                             : Node(first, {}) + Node(second, {})) +
                                     "</Define_Offset>");
    return p;
  };
  // Input and output maps are limited separately, so each side is driven to the limit on its own.
  for (bool output : {false, true}) {
    // 1000 + 536 = 1536 entries, exactly the limit, which must build and report 1536 entries.
    const auto fits = project(536, output);
    ImageBuilder ok(fits->dir());
    ASSERT_TRUE(ok.Build_Image().ok());
    EXPECT_EQ(ok.Conf().Get(output ? bank1::dnet_out_map_count : bank1::dnet_in_map_count), 1536u);

    // 1000 + 537 = 1537 entries, one beyond the limit. The message must name the offsets file and
    // the side.
    const auto tooMany = project(537, output);
    ImageBuilder refused(tooMany->dir());
    const Status st = refused.Build_Image();
    ASSERT_FALSE(st.ok());
    EXPECT_NE(st.message().find("DNETM_DefOff.xml maps more than 1536 " + std::string(output ? "output" : "input")),
              std::string::npos)
        << st.message();
  }
}

TEST(ImageBuilder, TwoBuildsInARowGiveIdenticalFiles) {
  Project p;
  p.Write("ParGen.xml", ParGenFile({{"Eth_Conn_Device_Name", "Line 4"}, {"PLC_ENABLE", "1"}}));
  p.Write("DNETM_Net.xml", kTwoSlaves);
  p.Write("DNETM_DefOff.xml", "<Define_Offset>" + Node({"0", "None"}, {"3"}) + "</Define_Offset>");
  // The first build fixes the reference bytes on disk: 2048 bytes for bank 1 and 16384 for bank 2.
  ImageBuilder first(p.dir());
  ASSERT_TRUE(first.Build_Image().ok());
  ASSERT_TRUE(first.Write_Banks().ok());
  const std::string bank1 = Read(p.dir() / "bin" / "bank1.bin");
  const std::string bank2 = Read(p.dir() / "bin" / "bank2.bin");
  EXPECT_EQ(bank1.size(), 2048u);
  EXPECT_EQ(bank2.size(), 16384u);

  ImageBuilder second(p.dir());
  ASSERT_TRUE(second.Build_Image().ok());
  ASSERT_TRUE(second.Build_Image().ok());  // a builder built again starts from scratch too
  ASSERT_TRUE(second.Write_Banks().ok());
  EXPECT_TRUE(SameBytes(Read(p.dir() / "bin" / "bank1.bin"), bank1));
  EXPECT_TRUE(SameBytes(Read(p.dir() / "bin" / "bank2.bin"), bank2));
}

TEST(ImageBuilder, WritesTheBinFolderWhenItIsMissing) {
  Project p;
  // Write_Banks must create bin itself; without it the save would have no folder to go into.
  fs::remove_all(p.dir() / "bin");
  const ImageBuilder b = Built(p);
  ASSERT_TRUE(b.Write_Banks().ok());
  EXPECT_EQ(fs::file_size(p.dir() / "bin" / "bank1.bin"), 2048u);
}

// One input that must be refused. The files are written into a fresh project, and the message must
// contain the full path of the named file and the given text.
struct RefusalCase {
  const char* name;
  std::vector<std::pair<const char*, std::string>> files;
  const char* file;     // named in the message
  const char* message;  // part of the message
};

TEST(ImageBuilder, RefusesWhatItCannotCompileAndWritesNothing) {
  // A valid slave list, needed where the case is about the offsets file, because offsets are not
  // read without the slaves.
  const std::string slave = "<DNET_Net><row ID=\"5\" NB_IN=\"2\" NB_OUT=\"1\"/></DNET_Net>";
  // 65 rows with the same ID. The refusal names the count of 65 slaves.
  std::string rows65 = "<DNET_Net>";
  for (int i = 0; i < 65; ++i) rows65 += "<row ID=\"1\" NB_IN=\"0\" NB_OUT=\"0\"/>";
  rows65 += "</DNET_Net>";
  // Only the last of 1025 input rows has an offset, byte index 1024. Its key would be 5 * 1024 +
  // 1024 = 6144, the key of slave 6's byte 0, and it is refused.
  std::vector<std::string> bytes1025(1025, "None");
  bytes1025[1024] = "0";
  const std::vector<RefusalCase> cases = {
      {"damaged ParGen.xml", {{"ParGen.xml", "<Par_Gen><Ethernet_IP1>1</Par_Gen>"}}, "ParGen.xml",
       "is not well-formed XML"},
      {"damaged slave list", {{"DNETM_Net.xml", "<DNET_Net><row ID=\"1\""}}, "DNETM_Net.xml",
       "is not well-formed XML"},
      {"damaged offsets", {{"DNETM_Net.xml", slave}, {"DNETM_DefOff.xml", "<Define_Offset><Nodo_DNET>"}},
       "DNETM_DefOff.xml", "is not well-formed XML"},
      {"row without ID", {{"DNETM_Net.xml", "<DNET_Net><row NB_IN=\"1\" NB_OUT=\"1\"/></DNET_Net>"}},
       "DNETM_Net.xml", "row 1 has no attribute ID"},
      {"row without NB_IN",
       {{"DNETM_Net.xml", "<DNET_Net><row ID=\"1\" NB_IN=\"1\" NB_OUT=\"1\"/><row ID=\"2\" NB_OUT=\"1\"/></DNET_Net>"}},
       "DNETM_Net.xml", "row 2 has no attribute NB_IN"},
      {"row without NB_OUT", {{"DNETM_Net.xml", "<DNET_Net><row ID=\"1\" NB_IN=\"1\"/></DNET_Net>"}},
       "DNETM_Net.xml", "row 1 has no attribute NB_OUT"},
      {"ID not a number", {{"DNETM_Net.xml", "<DNET_Net><row ID=\"abc\" NB_IN=\"1\" NB_OUT=\"1\"/></DNET_Net>"}},
       "DNETM_Net.xml", "row 1 has ID \"abc\", which is not a number from 0 to 63"},
      {"ID 64", {{"DNETM_Net.xml", "<DNET_Net><row ID=\"64\" NB_IN=\"1\" NB_OUT=\"1\"/></DNET_Net>"}},
       "DNETM_Net.xml", "which is not a number from 0 to 63"},
      {"byte count beyond 65535",
       {{"DNETM_Net.xml", "<DNET_Net><row ID=\"1\" NB_IN=\"65536\" NB_OUT=\"1\"/></DNET_Net>"}}, "DNETM_Net.xml",
       "NB_IN \"65536\", which is not a number from 0 to 65535"},
      {"65 slaves", {{"DNETM_Net.xml", rows65}}, "DNETM_Net.xml", "holds 65 DeviceNet slaves"},
      {"comment before the slave list", {{"DNETM_Net.xml", "<!--note-->" + slave}}, "DNETM_Net.xml",
       "does not begin with its document element"},
      {"comment before the offsets", {{"DNETM_Net.xml", slave}, {"DNETM_DefOff.xml", "<!--x--><Define_Offset/>"}},
       "DNETM_DefOff.xml", "does not begin with its document element"},
      {"slave without ByteIN",
       {{"DNETM_Net.xml", slave}, {"DNETM_DefOff.xml", "<Define_Offset><Nodo_DNET><ByteOUT/></Nodo_DNET></Define_Offset>"}},
       "DNETM_DefOff.xml", "Nodo_DNET 1 has no element ByteIN"},
      {"slave without ByteOUT",
       {{"DNETM_Net.xml", slave},
        {"DNETM_DefOff.xml", "<Define_Offset><Nodo_DNET><ByteIN>" + Rows({"1"}) + "</ByteIN></Nodo_DNET></Define_Offset>"}},
       "DNETM_DefOff.xml", "Nodo_DNET 1 has no element ByteOUT"},
      {"offset beyond the data array",
       {{"DNETM_Net.xml", slave}, {"DNETM_DefOff.xml", "<Define_Offset>" + Node({"0", "1440"}, {}) + "</Define_Offset>"}},
       "DNETM_DefOff.xml", "input byte 1 has the offset 1440"},
      {"byte index beyond the key",
       {{"DNETM_Net.xml", "<DNET_Net><row ID=\"5\" NB_IN=\"1025\" NB_OUT=\"0\"/></DNET_Net>"},
        {"DNETM_DefOff.xml", "<Define_Offset>" + Node(bytes1025, {}) + "</Define_Offset>"}},
       "DNETM_DefOff.xml", "maps input byte 1024"},
  };
  for (const RefusalCase& c : cases) {
    Project p;
    for (const auto& [name, text] : c.files) p.Write(name, text);
    // An earlier bank 1 on disk must survive a refused build untouched, and no bank 2 may appear.
    p.Write("bin/bank1.bin", "earlier bank 1");
    ImageBuilder b(p.dir());
    const Status st = b.Build_Image();
    ASSERT_FALSE(st.ok()) << c.name;
    EXPECT_NE(st.message().find((p.dir() / c.file).string()), std::string::npos) << c.name << ": " << st.message();
    EXPECT_NE(st.message().find(c.message), std::string::npos) << c.name << ": " << st.message();
    // After a refusal the builder is not built, and Write_Banks refuses too, so a failed build
    // never reaches the disk.
    EXPECT_FALSE(b.Built());
    EXPECT_FALSE(b.Write_Banks().ok()) << c.name;
    EXPECT_EQ(Read(p.dir() / "bin" / "bank1.bin"), "earlier bank 1") << c.name;
    EXPECT_FALSE(fs::exists(p.dir() / "bin" / "bank2.bin")) << c.name;
  }
}

// ----- The bank reader

TEST(BankDump, ListsEveryBank1FieldAndChecksTheChecksum) {
  Project p;
  p.Write("ParGen.xml", ParGenFile({{"Eth_Conn_Device_Name", "Line \"4\""}, {"Eth_Conn_DHCP_Cable", "1"},
                                    {"ETHERCAT_MASTER_AUTO_RESET_ON_FAILS", "1"}, {"PLC_ENABLE", "1"},
                                    {"PLC_TYPE", "Remote"}}));
  const ImageBuilder b = Built(p);
  const std::string dump = DumpBank1(b.Bank1());
  // Every field of the table must appear by name, so a field left out of the dump shows up here.
  for (const Bank1Field& f : bank1::kFields) EXPECT_NE(dump.find(f.name), std::string::npos) << f.name;
  // The lines must match exactly, including the alignment of names and values. Quotes inside the
  // device name are escaped in the dump.
  for (const char* line : {"0x000  dnet_baudrate              500000 bit/s\n",
                           "0x028  ip_address                 192.168.0.10\n",
                           "0x030  gateway                    255.255.255.255\n",
                           "0x0D4  dnet_in_map_address        0x00081000\n",
                           "0x1B4  reserved_1B4               08 08 08 08 08 08 08 08\n",
                           "0x4E8  eth_flags                  0x0001 (DHCP on the cable connection)\n",
                           "0x514  device_name                \"Line \\\"4\\\"\"\n",
                           "0x5F0  ethercat_flags             0x00000200 (automatic reset when EtherCAT fails)\n",
                           "0x66C  format_version             \"1.000\"\n",
                           "0x6DC  plc_address                0x000E0000\n",
                           "0x6E0  plc_type                   2 (Remote)\n",
                           "Bytes outside the fields: all 0\n"})
    EXPECT_NE(dump.find(line), std::string::npos) << line << "\nin\n" << dump;
  EXPECT_NE(dump.find("0x7FC  checksum                   0x"), std::string::npos) << dump;
  EXPECT_NE(dump.find(", correct\n"), std::string::npos) << dump;

  std::string damaged = b.Bank1();
  // Byte 0x100 lies in no field. Setting it to 1 both breaks the checksum and is reported as the
  // first non-zero byte outside the fields.
  damaged[0x100] = 1;
  const std::string bad = DumpBank1(damaged);
  EXPECT_NE(bad.find("WRONG: the bytes sum to"), std::string::npos) << bad;
  EXPECT_NE(bad.find("Bytes outside the fields: 1 not 0, the first at 0x100"), std::string::npos) << bad;
}

// The cases show that 2048 bytes means bank 1, and 16384, 16610 and 0x80000 mean bank 2. 0x80001,
// 2047 and 4096 match neither. A forced kind must agree with the size, and 3 is never accepted.
TEST(BankDump, TellsTheBanksApartBySize) {
  const struct {
    size_t size;
    std::optional<int> forced;
    std::optional<BankKind> kind;
  } cases[] = {
      {2048, std::nullopt, BankKind::Bank1}, {16384, std::nullopt, BankKind::Bank2},
      {16610, std::nullopt, BankKind::Bank2}, {0x80000, std::nullopt, BankKind::Bank2},
      {0x80001, std::nullopt, std::nullopt}, {2047, std::nullopt, std::nullopt},
      {4096, std::nullopt, std::nullopt},    {2048, 1, BankKind::Bank1},
      {2048, 2, std::nullopt},               {16384, 1, std::nullopt},
      {16384, 2, BankKind::Bank2},           {2048, 3, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto r = DetectBank(c.size, c.forced, "f.bin");
    EXPECT_EQ(r.ok(), c.kind.has_value()) << c.size;
    if (r.ok() && c.kind) {
      EXPECT_EQ(*r, *c.kind) << c.size;
    }
  }
}

// ----- The checks of the stored files

TEST(ProjectCheck, ChecksTheCommunicationParametersAsTheDialogDoes) {
  const TextTable texts;
  Project p;
  // CheckProject returns four outcomes, and the first is ParGen.xml's. Each call checks the files
  // as they are at that moment.
  auto only = [&] {
    const auto outcomes = CheckProject(p.dir(), texts);
    EXPECT_EQ(outcomes.size(), 4u);
    EXPECT_EQ(outcomes.at(0).file, "ParGen.xml");
    return outcomes.at(0);
  };
  // A missing file is reported as missing and still counts as correct.
  FileCheckOutcome o = only();
  EXPECT_TRUE(o.ok);
  EXPECT_TRUE(o.missing);

  // With DNS off, a DNS octet of 300 is not checked, and the ID 0x3F is accepted.
  p.Write("ParGen.xml", ParGenFile({{"DNETM_ID_DEV", "0x3F"}, {"Eth_Conn_Primary_DNS1", "300"}}));
  o = only();
  EXPECT_TRUE(o.ok) << o.message;
  EXPECT_FALSE(o.missing);

  // With DNS on, the octet of 300 is refused. Only the DNS message is given, even though the ID 64
  // is also given.
  p.Write("ParGen.xml", ParGenFile({{"Eth_Conn_Enable_DNS", "1"}, {"Eth_Conn_Secondary_DNS2", "300"},
                                    {"DNETM_ID_DEV", "64"}}));
  o = only();
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.message, "Error Secondary DNS!! DNS 2 must be between 0 and 255");

  p.Write("ParGen.xml", "<Par_Gen>");
  o = only();
  EXPECT_FALSE(o.ok);
  EXPECT_NE(o.message.find("ParGen.xml is not well-formed XML"), std::string::npos) << o.message;
}

TEST(ProjectCheck, ChecksTheDeviceNetFilesAsTheirDialogsDo) {
  const TextTable texts;
  Project p;
  // Outcomes 2 and 3 belong to the slave list and the offsets file.
  auto outcome = [&](size_t i) { return CheckProject(p.dir(), texts).at(i); };
  EXPECT_EQ(outcome(2).file, "DNETM_Net.xml");
  EXPECT_EQ(outcome(3).file, "DNETM_DefOff.xml");
  EXPECT_TRUE(outcome(2).ok && outcome(2).missing);
  EXPECT_TRUE(outcome(3).ok && outcome(3).missing);

  // Row 3 follows an empty ID and is not part of the list, so its ID is not checked.
  p.Write("DNETM_Net.xml",
          "<DNET_Net><row ID=\"5\" NB_IN=\"3\" NB_OUT=\"3\"/><row ID=\"\" NB_IN=\"\" NB_OUT=\"\"/>"
          "<row ID=\"99\" NB_IN=\"1\" NB_OUT=\"1\"/></DNET_Net>");
  EXPECT_TRUE(outcome(2).ok) << outcome(2).message;
  // Row 2's ID 64 is refused, and the message carries the dialog's own text unchanged.
  p.Write("DNETM_Net.xml",
          "<DNET_Net><row ID=\"5\" NB_IN=\"3\" NB_OUT=\"3\"/><row ID=\"64\" NB_IN=\"1\" NB_OUT=\"1\"/></DNET_Net>");
  EXPECT_EQ(outcome(2).message, "Error in row 2!! ID must be 0 or 63");

  // Output byte 2 of ID 5 and byte 0 of ID 9 both map to offset 10. Bytes marked "None" are
  // skipped but still counted in the byte index. The check refuses this, while the builder accepts
  // reused offsets, as TheMapsHoldExactly1536Bytes shows.
  p.Write("DNETM_Net.xml",
          "<DNET_Net><row ID=\"5\" NB_IN=\"0\" NB_OUT=\"3\"/><row ID=\"9\" NB_IN=\"0\" NB_OUT=\"1\"/></DNET_Net>");
  p.Write("DNETM_DefOff.xml", "<Define_Offset>" + Node({}, {"None", "None", "10"}) + Node({}, {"10"}) +
                                  "</Define_Offset>");
  EXPECT_EQ(outcome(3).message,
            "Error in ByteOUT! The same byte of EtherCAT is used in two bytes DeviceNet.\n\r( First ID = 5 Byte = 2, "
            "Second ID = 9 Byte = 0)");
  // A damaged offsets file is refused with the parser's message and the file's name.
  p.Write("DNETM_DefOff.xml", "<Define_Offset><Nodo_DNET>");
  EXPECT_FALSE(outcome(3).ok);
  EXPECT_NE(outcome(3).message.find("DNETM_DefOff.xml is not well-formed XML"), std::string::npos) << outcome(3).message;
}

}  // namespace
}  // namespace swt
