// The EtherCAT block of bank 2, byte for byte, and its refusals.
//
// The expected blocks are written here from literal offsets and values, independently of the
// builder's field tables; the bank listing reads blocks back through their addresses, so a
// layout whose addresses and bytes drifted apart shows up twice.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "ImageTestSupport.h"
#include "MasterFileFixture.h"
#include "image/BankDump.h"
#include "image/EtherCATBlock.h"
#include "image/LittleEndian.h"
#include "image/USaveBincc.h"

namespace swt {
namespace {

namespace fs = std::filesystem;
namespace names = ethercat::names;
using namespace swt::testing;

// Offset in bank 2 where the EtherCAT block starts. The expected blocks map it to device address
// 0x00084000, so a block offset of 140 is the device address 0x0008408C.
constexpr size_t kBlock = 0x4000;

// The worked example's block, 226 bytes.
std::string WorkedExampleBlock() {
  // The pieces follow one another with no gaps: the 140-byte header (0–139), the input PDO (16
  // bytes, 140), its two 12-byte entries (156), the EDS name "ab" with its 0 (180), the 28-byte
  // object (183), the 12-byte init command (211) and its 3 data bytes (223), 226 in all. Each
  // address is 0x00084000 plus the piece's offset, e.g. 0x00084000 + 180 = 0x000840B4.
  std::string b(226, '\0');
  // Each Patch is an offset and the bytes written there. Any byte no patch names stays 0, such as
  // the three bytes after each entry's start bit. The output PDO list address at 100 equals the
  // EDS address because n_pd_out at 92 is 0: it holds the next free address.
  const std::vector<Patch> patches = {
      // Header: identity, node address.
      {0, U32(2)}, {4, U32(0x0BBA3052)}, {8, U32(0x00110000)}, {12, U32(1001)},
      // pd_conf: the four u32 pairs in, out, then control bytes and enables.
      {16, U32(0x1100)}, {20, U32(0x1000)}, {24, U32(1)}, {28, U32(2)}, {32, U32(3)}, {36, U32(4)},
      {40, U32(5)}, {44, U32(6)}, {48, {0x20, 0x64, 1, 7}},
      // mailbox_conf.
      {52, U32(0x1800)}, {56, U32(0x1880)}, {60, U32(32)}, {64, U32(128)}, {68, U32(33)}, {72, U32(129)},
      {76, U32(128)}, {80, U32(130)}, {84, {0x26, 0x22, 1, 1}},
      // Counts and addresses.
      {88, U32(1)}, {92, U32(0)}, {96, U32(0x0008408C)}, {100, U32(0x000840B4)},
      {104, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {116, U32(0x000840B4)}, {120, U32(3)}, {124, U32(1)}, {128, U32(0x000840B7)}, {132, U32(1)},
      {136, U32(0x000840D3)},
      // The input PDO at 0x0008408C.
      {140, {1, 0, 1, 4, 0, 0}}, {146, U16(0x1A00)}, {148, U32(2)}, {152, U32(0x0008409C)},
      // Its two entries at 0x0008409C.
      {156, U16(0x6000)}, {158, {1, 1}}, {160, U16(1)}, {162, U16(3)}, {164, {2}},
      {168, U16(0x6000)}, {170, {2, 6}}, {172, U16(16)}, {174, U16(4)}, {176, {0}},
      // EDS file name at 0x000840B4.
      {180, {'a', 'b', 0}},
      // The object at 0x000840B7.
      {183, U16(0x8000)}, {185, {1, 3}}, {187, U32(16)}, {191, U32(8)}, {195, U16(10)}, {197, U16(12)},
      {199, {1, 2, 5, 0}}, {203, U32(100)}, {207, U32(500)},
      // The init command at 0x000840D3 and its data at 0x000840DF.
      {211, U16(0x1C12)}, {213, {0, 0}}, {215, U32(3)}, {219, U32(0x000840DF)},
      {223, {0x0A, 0x0B, 0x0C}},
  };
  // No two patches overlap, so the order in which they are applied does not matter.
  for (const Patch& p : patches) Put(b, p);
  return b;
}

// Writes the slave count at 0x668 of an empty bank 1 body. That is the same offset ExpectReadsBack
// reads the count from. CloseBank1 runs only after the count is in place.
std::string Bank1WithSlaves(uint32_t n) {
  std::string b = EmptyBank1Body();
  Put(b, {0x668, U32(n)});
  CloseBank1(b);
  return b;
}

// The banks and the slave list are filled only when status is ok. On a refusal they stay empty.
struct BuildOutcome {
  Status status;
  std::string bank1, bank2;
  std::vector<TEtherCAT_Master_Device> slaves;
};

// Each call gets a fresh Project holding nothing but EtherCAT_Master.xml, so earlier builds leave
// no files behind.
BuildOutcome BuildWith(const std::string& masterFile) {
  Project p;
  p.Write("EtherCAT_Master.xml", masterFile);
  ImageBuilder b(p.dir());
  BuildOutcome o;
  o.status = b.Build_Image();
  if (o.status.ok()) {
    o.bank1 = b.Bank1();
    o.bank2 = b.Bank2();
    o.slaves = b.EtherCATSlaves();
  }
  return o;
}

// Read back through the addresses, the bank gives the records the builder laid out, and its
// pieces tile the block.
void ExpectReadsBack(const BuildOutcome& o, const std::string& what) {
  // Decodes with the count from bank 1, so a count that disagrees with the headers also shows up
  // as a problem.
  const EtherCATBlockDecode d = DecodeEtherCATBlock(o.bank2, kBlock, GetU32(o.bank1, 0x668));
  // The streamed message is evaluated only when the expectation fails, so front() is reached only
  // when there is at least one problem.
  EXPECT_TRUE(d.problems.empty()) << what << ": " << d.problems.front();
  // unreached counts the block bytes that belong to no piece; firstUnreached is the offset of the
  // first such byte.
  EXPECT_EQ(d.unreached, 0u) << what << ", first at 0x" << std::hex << d.firstUnreached;
  // The records decoded from the bytes must equal the ones the builder reports, field for field.
  EXPECT_TRUE(d.slaves == o.slaves) << what;
}

// A default SlaveX is the worked example. Its block follows the empty bank 2 directly, and bank 1
// counts one slave.
TEST(EtherCATBlock, TheWorkedExample) {
  const BuildOutcome o = BuildWith(MasterXml({SlaveX{}}));
  ASSERT_TRUE(o.status.ok()) << o.status.message();
  EXPECT_TRUE(SameBytes(o.bank2, EmptyBank2() + WorkedExampleBlock()));
  // 0x4000 + 226 = 16384 + 226 = 16610: bank 2 ends with the block and holds no padding after it.
  EXPECT_EQ(o.bank2.size(), 16610u);
  EXPECT_TRUE(SameBytes(o.bank1, Bank1WithSlaves(1)));
  ExpectReadsBack(o, "worked example");

  // The files hold the banks as built.
  Project p;
  p.Write("EtherCAT_Master.xml", MasterXml({SlaveX{}}));
  ImageBuilder b(p.dir());
  ASSERT_TRUE(b.Build_Image().ok());
  ASSERT_TRUE(b.Write_Banks().ok());
  EXPECT_TRUE(SameBytes(Read(p.dir() / "bin" / "bank2.bin"), o.bank2));
  EXPECT_TRUE(SameBytes(Read(p.dir() / "bin" / "bank1.bin"), o.bank1));
}

// One change to the worked example's file, and what it changes in the block.
struct FieldCase {
  // The case's label, used in every failure message.
  const char* name;
  // Applied to a default SlaveX, that is, to the worked example.
  std::function<void(SlaveX&)> change;
  // Patches a fresh copy of the worked block into the block this change must produce.
  std::function<void(std::string& block)> expect;
};

// Shorthand for one Put, taking the offset and the bytes separately.
void Bytes(std::string& block, size_t at, std::vector<uint8_t> bytes) { Put(block, {at, std::move(bytes)}); }

TEST(EtherCATBlock, FieldsFromTheirTexts) {
  // The three helpers build changes aimed at the first CoE object, at entry i of the first input
  // PDO, and at the first init command's data text.
  auto object = [](auto f) { return [f](SlaveX& s) { f(s.coe->objects[0]); }; };
  auto entry = [](size_t i, auto f) { return [i, f](SlaveX& s) { f(s.inputs[0].entries[i]); }; };
  auto data = [](const char* text) { return [text](SlaveX& s) { s.coe->initCommands[0].data = text; }; };
  const std::vector<FieldCase> cases = {
      {"Data 123: a leading 0", data("123"),
       [](std::string& b) {
         // "123" has an odd length and becomes "0123", so two bytes, 0x01 0x23. The data is the
         // block's last piece, so the block shrinks from 226 to 225 bytes.
         Bytes(b, 215, U32(2));
         b.resize(225);
         Bytes(b, 223, {0x01, 0x23});
       }},
      {"Data 0A", data("0A"),
       [](std::string& b) {
         // One byte, 0x0A, so the block ends at 224 and the length field at 215 is 1.
         Bytes(b, 215, U32(1));
         b.resize(224);
       }},
      {"Data empty: the running address and nothing written", data(""),
       [](std::string& b) {
         // The data address at 219 stays 0x000840DF, the next free address, even though no byte
         // lies there.
         Bytes(b, 215, U32(0));
         b.resize(223);
       }},
      {"Data of no hexadecimal pairs", data("zz0g"),
       [](std::string& b) {
         // Each pair holding a character that is not a hexadecimal digit becomes 0: "zz" and "0g"
         // give two zero bytes.
         Bytes(b, 215, U32(2));
         b.resize(225);
         Bytes(b, 223, {0, 0});
       }},
      {"Data in lower case", data("ff0a0b"), [](std::string& b) { Bytes(b, 223, {0xFF, 0x0A, 0x0B}); }},
      {"Datatype bool and REAL are BIT",
       [](SlaveX& s) {
         s.inputs[0].entries[0].datatype = "bool";
         s.inputs[0].entries[1].datatype = "REAL";
       },
       [](std::string& b) {
         Bytes(b, 159, {1});
         Bytes(b, 171, {1});
       }},
      {"Datatype udint", entry(1, [](EntryX& e) { e.datatype = "udint"; }), [](std::string& b) { Bytes(b, 171, {7}); }},
      {"Datatype FLOAT32 and STRING",
       [](SlaveX& s) {
         s.inputs[0].entries[0].datatype = "Float32";
         s.inputs[0].entries[1].datatype = "STRING";
       },
       [](std::string& b) {
         Bytes(b, 159, {8});
         Bytes(b, 171, {9});
       }},
      {"Datatype with a blank is BIT", entry(1, [](EntryX& e) { e.datatype = " UINT"; }),
       [](std::string& b) { Bytes(b, 171, {1}); }},
      {"Access ro with blanks", object([](ObjectX& o) { o.access = " ro "; }),
       [](std::string& b) { Bytes(b, 186, {2}); }},
      {"Access WO", object([](ObjectX& o) { o.access = "WO"; }), [](std::string& b) { Bytes(b, 186, {1}); }},
      {"Access RW", object([](ObjectX& o) { o.access = "RW"; }), [](std::string& b) { Bytes(b, 186, {3}); }},
      {"Access empty", object([](ObjectX& o) { o.access = ""; }), [](std::string& b) { Bytes(b, 186, {3}); }},
      {"CoE settings True, FALSE, 2, 300, \" 4\"",
       [](SlaveX& s) {
         // The settings are bytes from 104 on. "True" gives 1 and "FALSE" lands as 0. 300 keeps
         // its low byte, 300 & 0xFF = 44. " 4" is read despite its leading blank, and "" gives 0.
         // The text " true " makes the value at 120 1 in place of the worked example's 3.
         s.coe->settings[0] = "True";
         s.coe->settings[1] = "FALSE";
         s.coe->settings[2] = "2";
         s.coe->settings[3] = "300";
         s.coe->settings[4] = " 4";
         s.coe->settings[5] = "";
         s.coe->ds402Channels = " true ";
       },
       [](std::string& b) {
         Bytes(b, 104, {1, 0, 2, 44, 4, 0});
         Bytes(b, 120, U32(1));
       }},
      {"Bit_Len abc", entry(0, [](EntryX& e) { e.bitLen = "abc"; }), [](std::string& b) { Bytes(b, 160, U16(8)); }},
      {"Bit_Len in hexadecimal", entry(0, [](EntryX& e) { e.bitLen = "0x10"; }),
       [](std::string& b) { Bytes(b, 160, U16(16)); }},
      {"Vendor_ID 0x00000002", [](SlaveX& s) { s.vendorId = "0x00000002"; }, [](std::string&) {}},
      {"Vendor_ID #x00000002: no #x for the identity", [](SlaveX& s) { s.vendorId = "#x00000002"; },
       [](std::string& b) { Bytes(b, 0, U32(0xFFFFFFFF)); }},
      {"identity not a number",
       [](SlaveX& s) {
         // An empty text, a trailing blank ("1 ") and letters each make the identity field
         // 0xFFFFFFFF.
         s.productCode = "";
         s.revisionNumber = "1 ";
         s.nodeAddress = "abc";
       },
       [](std::string& b) {
         Bytes(b, 4, U32(0xFFFFFFFF));
         Bytes(b, 8, U32(0xFFFFFFFF));
         Bytes(b, 12, U32(0xFFFFFFFF));
       }},
      {"a disabled object takes no place",
       [](SlaveX& s) {
         // The block is unchanged, so the object count stays 1. Neither Enable "0" nor Enable
         // "yes" places an object; only the copy of the worked example's object appears.
         ObjectX off;
         off.enable = "0";
         off.index = "#x9999";
         ObjectX on = s.coe->objects[0];
         ObjectX yes;
         yes.enable = "yes";
         s.coe->objects = {off, on, yes};
       },
       [](std::string&) {}},
      {"write options each on its own",
       object([](ObjectX& o) {
         // The options byte at 201 is 0x05 in the worked example: OnChangeWrite plus OnTimerWrite.
         // Here it becomes 2, so only onCMDWrite's "1" set a bit, and "True" set none.
         o.onChangeWrite = "0";
         o.onCMDWrite = "1";
         o.onTimerWrite = "True";
       }),
       [](std::string& b) { Bytes(b, 201, {2}); }},
      {"values wider than their fields keep their low-order bits",
       [](SlaveX& s) {
         // Each value keeps only the bits its field holds. 257 as a byte is 1, #x11A01 as u16 is
         // 0x1A01, 70000 as u16 is 4464, 300 as a byte is 44, #x101 is 1, #x120 is 0x20, alignment
         // 260 is 4, and 65537 is 1.
         s.inputs[0].fixed = "257";
         s.inputs[0].index = "#x11A01";
         s.inputs[0].entries[0].position = "70000";
         s.inputs[0].entries[0].startBit = "300";
         s.inputs[0].entries[0].subindex = "#x101";
         s.pdIn[4] = "#x120";
         s.alignment = "260";
         s.coe->objects[0].positionRead = "65537";
         s.coe->initCommands[0].index = "#x11C13";
       },
       [](std::string& b) {
         Bytes(b, 140, {1, 0, 1, 4});
         Bytes(b, 146, U16(0x1A01));
         Bytes(b, 158, {1});
         Bytes(b, 162, U16(70000 & 0xFFFF));
         Bytes(b, 164, {44});
         // The low byte of #x120 is 0x20, the control byte the worked example already has. This
         // patch rewrites it only to make that explicit.
         Bytes(b, 48, {0x20});
         Bytes(b, 195, U16(1));
         Bytes(b, 211, U16(0x1C13));
       }},
      {"#x in sync manager values and indexes, not in places",
       [](SlaveX& s) {
         // "#X" with a capital X is accepted too. The sync manager value at 60 and the object's
         // bit length at 187 read #x20 as 0x20. The entry position at 162 and the object's read
         // time at 203 do not take the prefix, so they become 0.
         s.mailboxIn[1] = "#X20";
         s.inputs[0].entries[0].position = "#x10";
         s.coe->objects[0].bitLength = "#x20";
         s.coe->objects[0].timeRead = "#x10";
       },
       [](std::string& b) {
         Bytes(b, 60, U32(0x20));
         Bytes(b, 162, U16(0));
         Bytes(b, 187, U32(0x20));
         Bytes(b, 203, U32(0));
       }},
      {"a missing sync manager value is 0",
       [](SlaveX& s) {
         // With no process data input values, start address (16), min size (24), max size (28),
         // default size (40), control byte (48) and enable (50) are all 0. A missing mailbox
         // output enable clears byte 87.
         s.pdIn = {};
         s.mailboxOut[5] = std::nullopt;
       },
       [](std::string& b) {
         for (size_t at : {16, 24, 28, 40}) Bytes(b, at, U32(0));
         Bytes(b, 48, {0});
         Bytes(b, 50, {0});
         Bytes(b, 87, {0});
       }},
      {"no Alignment: 0 in every PDO", [](SlaveX& s) { s.alignment = std::nullopt; },
       [](std::string& b) { Bytes(b, 143, {0}); }},
      {"EDS file name trimmed, one byte per character",
       [](SlaveX& s) { s.coe->edsFile = " \xC3\xA9\xE2\x82\xAC "; },  // e-acute and the euro sign
       [](std::string& b) { Bytes(b, 180, {0xE9, 0xAC, 0}); }},
  };
  // Each case starts from a fresh default SlaveX and a fresh copy of the worked block, so no
  // change carries over into the next case.
  for (const FieldCase& c : cases) {
    SlaveX s;
    c.change(s);
    const BuildOutcome o = BuildWith(MasterXml({s}));
    ASSERT_TRUE(o.status.ok()) << c.name << ": " << o.status.message();
    std::string block = WorkedExampleBlock();
    c.expect(block);
    EXPECT_TRUE(SameBytes(o.bank2, EmptyBank2() + block)) << c.name;
    ExpectReadsBack(o, c.name);
  }
}

// Of the three slaves, only the default one, whose Enable is exactly "True", makes it into the
// block. The lower-case "true" and the "False" slave are both skipped. The block is the worked
// example with vendor 2, not 5.
TEST(EtherCATBlock, OnlyExactlyTrueEnablesASlave) {
  SlaveX lower;
  lower.enable = "true";
  lower.vendorId = "5";
  SlaveX off;
  off.enable = "False";
  // A disabled slave is not read beyond its Enable: it may lack everything else.
  const std::string file = MasterXml({lower, SlaveX{}, off});
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(file.c_str()));
  pugi::xml_node third = doc.child(names::kRoot).child(names::kListDevices).last_child();
  // Removes the third slave's trailing children until Enable is the last one left. Only Enable and
  // whatever precedes it remain.
  while (third.last_child() && std::string_view(third.last_child().name()) != names::kEnable)
    third.remove_child(third.last_child());
  // A comment node put first among the disabled slave's children must not disturb reading its
  // Enable.
  third.prepend_child(pugi::node_comment).set_value("disabled");

  const BuildOutcome o = BuildWith(XmlToString(doc));
  ASSERT_TRUE(o.status.ok()) << o.status.message();
  EXPECT_TRUE(SameBytes(o.bank2, EmptyBank2() + WorkedExampleBlock()));
  EXPECT_TRUE(SameBytes(o.bank1, Bank1WithSlaves(1)));

  // Upper case, a leading blank, "1" and an empty text all leave the slave disabled: bank 2 holds
  // no block, and bank 1 counts 0.
  for (const char* enable : {"TRUE", " True", "1", ""}) {
    SlaveX s;
    s.enable = enable;
    const BuildOutcome none = BuildWith(MasterXml({s}));
    ASSERT_TRUE(none.status.ok()) << enable;
    EXPECT_TRUE(SameBytes(none.bank2, EmptyBank2())) << enable;
    EXPECT_TRUE(SameBytes(none.bank1, Bank1WithSlaves(0))) << enable;
  }
}

// Both headers come first; then each slave's variable pieces follow in slave order. The first
// slave has no CoE, one output PDO and no input PDO.
TEST(EtherCATBlock, TwoSlavesTheFirstWithoutCoE) {
  SlaveX first;
  first.vendorId = "7";
  first.coe = std::nullopt;
  PdoX out;
  out.index = "#x1600";
  // The fields in order are index, subindex, type, bit length, position and start bit. They show
  // up as 0x7000, 1, USINT's code 5, 8, 20 and 0.
  out.entries = {EntryX{"#x7000", "1", "USINT", "8", "20", "0"}};
  first.outputs = {out};
  first.inputs = {};
  const BuildOutcome o = BuildWith(MasterXml({first, SlaveX{}}));
  ASSERT_TRUE(o.status.ok()) << o.status.message();
  EXPECT_TRUE(SameBytes(o.bank1, Bank1WithSlaves(2)));

  // Headers 0x00084000 and 0x0008408C; the first slave's output PDO at 0x00084118, its entry at
  // 0x00084128; the second slave's pieces from 0x00084134 on.
  std::string first140(140, '\0');
  // n_pd_in is 0 and n_pd_out is 1. Both list addresses are 0x00084118 = 0x00084000 + 2 × 140, the
  // first byte after the two headers.
  const std::vector<Patch> header = {
      {0, U32(7)}, {4, U32(0x0BBA3052)}, {8, U32(0x00110000)}, {12, U32(1001)},
      {16, U32(0x1100)}, {20, U32(0x1000)}, {24, U32(1)}, {28, U32(2)}, {32, U32(3)}, {36, U32(4)},
      {40, U32(5)}, {44, U32(6)}, {48, {0x20, 0x64, 1, 7}},
      {52, U32(0x1800)}, {56, U32(0x1880)}, {60, U32(32)}, {64, U32(128)}, {68, U32(33)}, {72, U32(129)},
      {76, U32(128)}, {80, U32(130)}, {84, {0x26, 0x22, 1, 1}},
      {88, U32(0)}, {92, U32(1)}, {96, U32(0x00084118)}, {100, U32(0x00084118)}};  // CoE part all 0
  for (const Patch& p : header) Put(first140, p);
  // The output PDO (16 bytes) and its one entry (12 bytes). Its entry address is 0x00084118 + 16 =
  // 0x00084128.
  std::string firstVariable(28, '\0');
  Put(firstVariable, {0, {1, 0, 1, 4, 0, 0}});
  Put(firstVariable, {6, U16(0x1600)});
  Put(firstVariable, {8, U32(1)});
  Put(firstVariable, {12, U32(0x00084128)});
  Put(firstVariable, {16, U16(0x7000)});
  Put(firstVariable, {18, {1, 5}});
  Put(firstVariable, {20, U16(8)});
  Put(firstVariable, {22, U16(20)});

  // The second is the worked example moved by 140 + 28 bytes: its addresses grow by as much.
  std::string second = WorkedExampleBlock();
  const uint32_t shift = 140 + 28;
  // These offsets hold addresses: five in the header, the PDO's entry address at 152 and the init
  // command's data address at 219. Each moves by 168; for example, 0x0008408C becomes 0x00084134.
  for (size_t at : {96, 100, 116, 128, 136, 152, 219}) Put(second, {at, U32(GetU32(second, at) + shift)});
  // The second slave's header goes right after the first header, and its variable pieces go after
  // the first slave's, so the copy is cut at 140.
  const std::string secondHeader = second.substr(0, 140), secondVariable = second.substr(140);

  // Order: first header, second header, first slave's pieces, second slave's pieces.
  EXPECT_TRUE(SameBytes(o.bank2, EmptyBank2() + first140 + secondHeader + firstVariable + secondVariable));
  ExpectReadsBack(o, "two slaves");
}

TEST(EtherCATBlock, ListsAreElementsByPositionWhateverTheirNames) {
  // Comments and stray text among the children are no records; an element of another name is.
  std::string file = MasterXml({SlaveX{}});
  pugi::xml_document doc;
  // parse_comments keeps any comment in the generated file as a node, alongside the ones added
  // below.
  ASSERT_TRUE(doc.load_string(file.c_str(), pugi::parse_default | pugi::parse_comments));
  pugi::xml_node list = doc.child(names::kRoot).child(names::kListDevices);
  list.prepend_child(pugi::node_comment).set_value("slaves");
  pugi::xml_node entries =
      list.first_element_by_path((std::string(names::kDevice) + "/" + names::kProcessData_List_Input + "/" +
                                  names::kProcessData_Input + "/" + names::kEntry_List)
                                     .c_str());
  ASSERT_TRUE(entries);
  entries.insert_child_after(pugi::node_comment, entries.first_child()).set_value("between");
  // After the insertion, first_child is Entry 1 and its next sibling is the comment, so this
  // renames the second Entry. It still counts as the second entry.
  entries.first_child().next_sibling().next_sibling().set_name("Other");
  entries.append_child(pugi::node_pcdata).set_value("stray");
  const BuildOutcome o = BuildWith(XmlToString(doc));
  ASSERT_TRUE(o.status.ok()) << o.status.message();
  // The comments, the stray text and the new name change no byte of the block.
  EXPECT_TRUE(SameBytes(o.bank2, EmptyBank2() + WorkedExampleBlock()));
}

// ----- Refusals

struct MissingCase {
  // The part after EtherCAT_Device is an XPath relative to the device node.
  std::string parentPath;  // from EtherCAT_Device, the element that loses a child
  std::string place;       // as the message names it
  // Each child is removed on its own, one build for each.
  std::vector<const char*> children;
};

TEST(EtherCATBlock, RefusesAFileWithoutAnElementTheBlockNeeds) {
  const std::string device = names::kDevice;
  const std::string pdo = device + "/" + names::kProcessData_List_Input + "/" + names::kProcessData_Input;
  // "[2]" picks the second Entry, which the message calls Entry 2.
  const std::string entry = pdo + "/" + names::kEntry_List + "/" + names::kEntry + "[2]";
  const std::string coe = device + "/" + names::kCoE;
  const std::string object = coe + "/" + names::kCoE_Object_List + "/" + names::kCoE_Object;
  const std::string command = coe + "/" + names::kInitCmd_List + "/" + names::kInitCmd;
  std::vector<const char*> coeChildren(names::kCoESettings.begin(), names::kCoESettings.end());
  coeChildren.push_back(names::kCoE_Object_List);
  coeChildren.push_back(names::kInitCmd_List);
  std::vector<const char*> objectChildren;
  // Compared as texts: a sanitizer build keeps a copy of a literal per translation unit.
  for (const char* c : names::kCoEObjectChildren) {
    const std::string_view n = c;
    if (n != names::kName && n != names::kType && n != names::kMnemonic) objectChildren.push_back(c);
  }
  const std::vector<MissingCase> cases = {
      {device, "EtherCAT_Device 2",
       {names::kEnable, names::kVendor_ID, names::kProduct_Code, names::kRevision_Number, names::kNode_Address,
        names::kProcessData_Conf, names::kMailbox_Conf, names::kProcessData_List_Input,
        names::kProcessData_List_Output}},
      {pdo, "EtherCAT_Device 2 > ProcessData_List_Input > ProcessData_Input 1",
       {names::kFixed, names::kIs_Slot, names::kMandatory, names::kIndex, names::kEntry_List}},
      {entry, "EtherCAT_Device 2 > ProcessData_List_Input > ProcessData_Input 1 > Entry_List > Entry 2",
       {names::kIndex, names::kSubIndex, names::kDatatype, names::kBit_Len, names::kPosition, names::kStartBit}},
      {coe, "EtherCAT_Device 2 > CoE", coeChildren},
      {object, "EtherCAT_Device 2 > CoE > CoE_Object_List > CoE_Object 1", objectChildren},
      {command, "EtherCAT_Device 2 > CoE > InitCmd_List > InitCmd 1",
       {names::kIndex, names::kSubIndex, names::kData}},
  };
  // A disabled first slave makes the message call the damaged one EtherCAT_Device 2. Its missing
  // elements are also not asked for, because a disabled slave is not read beyond Enable.
  SlaveX off;
  off.enable = "False";
  const std::string file = MasterXml({off, SlaveX{}});
  size_t tried = 0;
  for (const MissingCase& c : cases) {
    for (const char* child : c.children) {
      pugi::xml_document doc;
      ASSERT_TRUE(doc.load_string(file.c_str()));
      pugi::xml_node parent = doc.child(names::kRoot).child(names::kListDevices).last_child();
      // Strips the device path; the leading "/" of what remains is dropped before select_node.
      const std::string rest = c.parentPath.substr(device.size());
      if (!rest.empty()) parent = parent.select_node(rest.substr(1).c_str()).node();
      ASSERT_TRUE(parent) << c.parentPath;
      ASSERT_TRUE(parent.remove_child(child)) << c.parentPath << " " << child;

      Project p;
      p.Write("EtherCAT_Master.xml", XmlToString(doc));
      // A bank 1 left over from before must survive a refused build unchanged, and bank 2 must not
      // be created.
      p.Write("bin/bank1.bin", "earlier bank 1");
      ImageBuilder b(p.dir());
      const Status st = b.Build_Image();
      ASSERT_FALSE(st.ok()) << c.place << " without " << child;
      EXPECT_EQ(st.message(), "In the file " + (p.dir() / "EtherCAT_Master.xml").string() + ", " + c.place +
                                  " has no element " + child + "; the configuration image cannot be built.");
      EXPECT_FALSE(b.Write_Banks().ok());
      EXPECT_EQ(Read(p.dir() / "bin" / "bank1.bin"), "earlier bank 1");
      EXPECT_FALSE(fs::exists(p.dir() / "bin" / "bank2.bin"));
      ++tried;
    }
  }
  // 9 + 5 + 6 + 13 + 15 + 3 = 51 builds: one for each element the block needs.
  EXPECT_EQ(tried, 9u + 5u + 6u + 13u + 15u + 3u);  // every element the block reads without a default

  // Whole-file refusals: unclosed XML, a wrong root, and a root without its device list. Each
  // message names the file's path and the cause.
  const struct {
    std::string file;
    std::string message;
  } whole[] = {
      {"<EtherCAT_Master><EtherCAT_List_Devices>", "is not well-formed XML"},
      {"<Other/>", "has no element EtherCAT_Master."},
      {"<EtherCAT_Master><List/></EtherCAT_Master>", ", EtherCAT_Master has no element EtherCAT_List_Devices;"},
  };
  for (const auto& c : whole) {
    Project p;
    p.Write("EtherCAT_Master.xml", c.file);
    ImageBuilder b(p.dir());
    const Status st = b.Build_Image();
    ASSERT_FALSE(st.ok()) << c.file;
    EXPECT_NE(st.message().find((p.dir() / "EtherCAT_Master.xml").string()), std::string::npos) << st.message();
    EXPECT_NE(st.message().find(c.message), std::string::npos) << st.message();
  }
}

// A configuration that fills bank 2 to `bank2Size` bytes: three slaves with PDOs of many entries
// and enabled objects, the last init command's data making up the rest.
std::string ConfigurationOfSize(size_t bank2Size) {
  // Each of the three default slaves gets two input PDOs and one output PDO of 60 entries each,
  // 100 objects and 4 init commands.
  std::vector<SlaveX> slaves(3);
  for (SlaveX& s : slaves) {
    PdoX pdo;
    pdo.entries.assign(60, EntryX{});
    s.inputs.assign(2, pdo);
    s.outputs.assign(1, pdo);
    s.coe->objects.assign(100, ObjectX{});
    s.coe->initCommands.assign(4, InitX{});
  }
  // Every slave: 140 + 3 x 16 + 180 x 12 + 3 + 100 x 28 + 4 x 12 + 4 x 3 bytes.
  const size_t perSlave = 140 + 3 * 16 + 180 * 12 + 3 + 100 * 28 + 4 * 12 + 4 * 3;
  // The last command's own 3 bytes are counted in perSlave, so they are added back. For 0x80000:
  // 524288 − 16384 − 15633 + 3 = 492274 data bytes.
  const size_t rest = bank2Size - 0x4000 - 3 * perSlave + 3;  // the last data replaced
  // Two 'A' characters make each byte 0xAA.
  slaves.back().coe->initCommands.back().data = std::string(2 * rest, 'A');
  return MasterXml(slaves);
}

TEST(EtherCATBlock, ABlockBeyondBank2IsRefusedWithTheSizes) {
  const BuildOutcome fits = BuildWith(ConfigurationOfSize(0x80000));
  ASSERT_TRUE(fits.status.ok()) << fits.status.message();
  // Exactly full: the block ends at the last byte of bank 2.
  EXPECT_EQ(fits.bank2.size(), 0x80000u);
  EXPECT_EQ(fits.bank2.back(), '\xAA');
  ExpectReadsBack(fits, "full bank 2");

  Project p;
  p.Write("EtherCAT_Master.xml", ConfigurationOfSize(0x80001));
  p.Write("bin/bank2.bin", "earlier bank 2");
  ImageBuilder b(p.dir());
  const Status st = b.Build_Image();
  ASSERT_FALSE(st.ok());
  // 507905 = 0x80001 − 0x4000 and 507904 = 0x80000 − 0x4000: one byte too many.
  EXPECT_NE(st.message().find("The EtherCAT configuration in the file " + (p.dir() / "EtherCAT_Master.xml").string() +
                              " does not fit into bank 2: its block needs 507905 bytes, and bank 2 has 507904 bytes "
                              "for it (from offset 0x4000 to 0x80000)."),
            std::string::npos)
      << st.message();
  EXPECT_FALSE(b.Write_Banks().ok());
  // A refused build leaves the earlier bank 2 file untouched.
  EXPECT_EQ(Read(p.dir() / "bin" / "bank2.bin"), "earlier bank 2");
}

// ----- The pure conversions

TEST(EtherCATBlock, InitCommandData) {
  const struct {
    const char* text;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"", {}},
      {"1", {0x01}},
      {"123", {0x01, 0x23}},
      {"0A", {0x0A}},
      {"0a0B0c", {0x0A, 0x0B, 0x0C}},
      {"GG12", {0x00, 0x12}},
      {" 1", {0x00}},
      {"+1", {0x00}},
      {"x1", {0x00}},
      {"\xC3\xA9" "1", {0x00}},  // two characters, the first no digit
      {"\xC3\xA9", {0x00}},      // one character: "0" in front
  };
  // An odd count of characters gets a "0" in front. Characters are counted, not bytes, so
  // "\xC3\xA9" is one character. A pair with any non-hexadecimal character becomes 0.
  for (const auto& c : cases) EXPECT_EQ(EtherCAT_Init_Data(c.text), c.bytes) << c.text;
}

TEST(EtherCATBlock, CodesOfTypesAccessAndSettings) {
  // Matched regardless of case but not trimmed; any other text, including the empty one, gets 1.
  const std::pair<const char*, uint8_t> types[] = {
      {"BIT", 1},   {"SINT", 2}, {"INT", 3},     {"DINT", 4},    {"USINT", 5}, {"UINT", 6}, {"udint", 7},
      {"FLOAT32", 8}, {"string", 9}, {"BOOL", 1}, {"REAL", 1}, {"", 1},      {"UINT ", 1}};
  for (const auto& [text, code] : types) EXPECT_EQ(EtherCAT_Type_Code(text), code) << text;
  // Trimmed and matched regardless of case. A text with an inner blank such as "R O" falls back to
  // 3, as does the empty one.
  const std::pair<const char*, uint8_t> access[] = {{" ro ", 2}, {"RO", 2}, {"wo", 1}, {"RW", 3}, {"", 3}, {"R O", 3}};
  for (const auto& [text, code] : access) EXPECT_EQ(EtherCAT_Access_Code(text), code) << text;
  // "true" in any case and with blanks gives 1. A number may have leading blanks but no trailing
  // ones, and takes 0x but not #x. Any other text, "FALSE" included, returns the fallback.
  const std::pair<const char*, int32_t> settings[] = {{"True", 1}, {" true ", 1}, {"FALSE", 9}, {"2", 2},
                                                      {" 2", 2},   {"2 ", 9},     {"#x10", 9},  {"0x10", 16}};
  for (const auto& [text, value] : settings) EXPECT_EQ(EtherCAT_Bool_Or_Int(text, 9), value) << text;
}

// ----- The bank listing

TEST(BankDump, ListsTheEtherCATBlockThroughItsAddresses) {
  SlaveX second;
  second.coe = std::nullopt;
  second.vendorId = "0x00000099";
  const BuildOutcome o = BuildWith(MasterXml({SlaveX{}, second}));
  ASSERT_TRUE(o.status.ok()) << o.status.message();
  // The block is 226 + 180 = 406 bytes; the second slave has the default PDO with its two entries
  // but no CoE. Its pieces run from 0x00084000 to 0x00084195. Slave 0's pieces start at 0x00084118
  // because both headers come first.
  const std::string dump = DumpBank2(o.bank2);
  for (const char* line : {
           "EtherCAT block at 0x4000 (device address 0x00084000): 406 bytes, 2 slaves (counted by the first "
           "header's ProcessDataInAdd)\n",
           "  Slave 0, header at 0x4000 (device address 0x00084000):\n",
           "    vendor_id       0x00000002\n",
           "    product_code    0x0BBA3052\n",
           "    revision_number 0x00110000\n",
           "    node_address    1001\n",
           "    pd_conf         start_address_in 0x1100, min_size_in 1, max_size_in 2, def_size_in 5, "
           "control_byte_in 0x20, enable_in 1\n",
           "                    start_address_out 0x1000, min_size_out 3, max_size_out 4, def_size_out 6, "
           "control_byte_out 0x64, enable_out 7\n",
           "    n_pd_in 1, ProcessDataInAdd 0x00084118\n",
           "    SdoInfo 1, PdoAssign 2, PdoConfig 3, PdoUpload 4, CompleteAccess 5, SegmentedSdo 6, DiagHistory 7, "
           "SdoUploadWithMaxLength 8, TimeDistribution 9\n",
           "    EdeFileAddress 0x00084140 \"ab\"\n",
           "    input PDO 0: index 0x1A00, fixed 1, is_slot 0, mandatory 1, Alignment 4, n_entry 2, entry_Address "
           "0x00084128\n",
           "      entry 0: index 0x6000, subindex 1, BIT, 1 bit, at 3.2\n",
           "      entry 1: index 0x6000, subindex 2, UINT, 16 bits, at 4.0\n",
           "    object 0: index 0x8000, subindex 1, access RW, bit_size 16, bit_offset 8, read to 10.1 every 100 ms, "
           "write from 12.2 every 500 ms, options_write 0x05 (OnChangeWrite, OnTimerWrite)\n",
           "    init command 0: index 0x1C12, subindex 0, data_length 3, dataAddress 0x0008416B: 0A 0B 0C\n",
           "  Slave 1, header at 0x408C (device address 0x0008408C):\n",
           "    vendor_id       0x00000099\n",
           "    EdeFileAddress 0x00000000 (no CoE)\n",
           "Every address points inside the block.\n",
           "Every byte of the block belongs to one piece.\n",
       })
    EXPECT_NE(dump.find(line), std::string::npos) << line << "in\n" << dump;
  EXPECT_EQ(dump.find("PROBLEM"), std::string::npos) << dump;
  // Given a count of 2, the listing counts the slaves by bank 1 instead of by the first header.
  EXPECT_NE(DumpBank2(o.bank2, 2).find("2 slaves (counted by ethercat_slave_count of bank 1)"), std::string::npos);

  // Damaged banks: an address outside the block, a list longer than the block, a count that
  // disagrees with bank 1.
  const struct {
    // Offset in bank 2 where the damaging u32 is written.
    size_t at;
    uint32_t value;
    // The bank 1 count handed to DumpBank2, if any.
    std::optional<uint32_t> slaves;
    const char* problem;
  } damages[] = {
      {kBlock + 100, 0x00090000, std::nullopt,
       "PROBLEM: Slave 0 output PDO list 0x00090000 points outside the block (0x00084000 to 0x00084195).\n"},
      {kBlock + 140 + 124, 1000, std::nullopt,
       "PROBLEM: Slave 1 ObjectListAddress 0x00000000 points outside the block"},
      {kBlock + 124, 1000, std::nullopt, "PROBLEM: Slave 0 ObjectListAddress 0x00084143: its 28000 bytes do not fit"},
      {kBlock + 128, 0x00084144, std::nullopt,
       "PROBLEM: Slave 0 init_command_address 0x0008415F: its 12 bytes overlap another piece; they are not read.\n"
       "PROBLEM: 15 bytes of the block belong to no piece, the first at 0x4143.\n"},
      {kBlock, 2, 3, "PROBLEM: Bank 1 counts 3 slaves, but the first header's ProcessDataInAdd"},
      {kBlock + 96, 0x00084001, std::nullopt, "PROBLEM: The number of slaves cannot be told"},
  };
  // Each damage applies to a fresh copy of the good bank.
  for (const auto& d : damages) {
    // The second-to-last damage rewrites the vendor id with its own value 2. Only the count of 3
    // disagrees with the 280 / 140 = 2 headers that ProcessDataInAdd implies. The last one makes
    // that distance 1, which is no whole number of 140-byte headers.
    std::string bank = o.bank2;
    // Moving slave 0's object list to 0x00084144 makes the object cover 0x0008415F, so the init
    // command there is skipped. Byte 0x4143, its other 11 bytes and its 3 data bytes then make the
    // 15 unused bytes.
    PutU32(bank, d.at, d.value);
    const std::string listing = DumpBank2(bank, d.slaves);
    EXPECT_NE(listing.find(d.problem), std::string::npos) << d.problem << "\nin\n" << listing;
  }
}

TEST(BankDump, ReadsEachByteOfAHostileBlockOnce) {
  // 3000 headers whose input PDO lists are all the same 5000 PDOs: read once, not 3000 times.
  const uint32_t slaves = 3000, pdos = 5000;
  // The list sits after the 3000 headers: 0x00084000 + 420000 = 0x000EA8A0. The 5000 PDOs of 16
  // bytes take the remaining 80000 bytes.
  std::string bank = EmptyBank2() + std::string(slaves * 140 + pdos * 16, '\0');
  const uint32_t list = 0x00084000 + slaves * 140;
  for (uint32_t k = 0; k < slaves; ++k) {
    PutU32(bank, kBlock + k * 140 + 88, pdos);
    PutU32(bank, kBlock + k * 140 + 96, list);
  }
  // The entry count of each PDO stays 0, so the entry addresses pointing at the list add no piece
  // to read.
  for (uint32_t i = 0; i < pdos; ++i) PutU32(bank, kBlock + slaves * 140 + i * 16 + 12, list);
  // No bank 1 count is given, so the slaves are counted from the first header's list address:
  // 420000 / 140 = 3000.
  const EtherCATBlockDecode d = DecodeEtherCATBlock(bank, kBlock);
  ASSERT_EQ(d.slaves.size(), slaves);
  EXPECT_EQ(d.slaves[0].ProcessDataIn.size(), pdos);
  EXPECT_TRUE(d.slaves[1].ProcessDataIn.empty());
  // Only slave 0 reads the list. Each of the other 2999 reports one overlap, and every byte still
  // belongs to a piece.
  EXPECT_EQ(d.problems.size(), slaves - 1u);
  EXPECT_EQ(d.unreached, 0u);
  EXPECT_NE(d.problems.back().find("Slave 2999 input PDO list 0x000EA8A0: its 80000 bytes overlap another piece"),
            std::string::npos)
      << d.problems.back();
}

}  // namespace
}  // namespace swt
