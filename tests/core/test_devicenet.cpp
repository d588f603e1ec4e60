/*
 * Tests the DeviceNet master's two files and their checks. DNETM_Net.xml holds the slave rows: ID,
 * input and output byte counts, and mnemonic. DNETM_DefOff.xml holds an offset and a mnemonic for
 * each input and output byte of each slave. ReadDefOff takes the slave file's byte counts to size
 * each slave's ByteLists and then fills them from the offset file, so the two files are loaded as
 * a pair. Loading reports bad or foreign content as problem texts and sets keepBeforeSave for
 * files these writers would not produce. controllo_dati checks the slave table and Check_Data the
 * output offsets, each returning the first failure with its message, text number and table cell.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "devicenet/DNetNet.h"
#include "ByteListTexts.h"
#include "devicenet/DefOffset.h"
#include "support/TempDir.h"
#include "util/Files.h"

namespace swt::devicenet {
namespace {

namespace fs = std::filesystem;

using testing::Mnemonics;
using testing::Offsets;
using testing::Set;

// Gives each test an empty scratch folder and the two file paths inside it. Write and Read move
// whole texts, so a saved file can be compared as one string.
class DeviceNetFiles : public ::testing::Test {
 protected:
  static void Write(const fs::path& p, const std::string& text) { testing::WriteText(p, text); }
  static std::string Read(const fs::path& p) { return testing::ReadText(p); }
  fs::path Net() const { return dir_ / "DNETM_Net.xml"; }
  fs::path DefOff() const { return dir_ / "DNETM_DefOff.xml"; }

  testing::TempDir scratch_{"dnet"};
  const fs::path dir_ = scratch_.path();
};

// ---- DNETM_Net.xml -----------------------------------------------------------------------------

TEST_F(DeviceNetFiles, SlaveListFileRoundTripsAndHasTheVersionCommentAfterTheRoot) {
  // The first mnemonic holds & and <, and the second row has a hex ID and the largest byte count.
  // The writer escapes & and < but leaves >, and puts the version comment after the closing root.
  const std::vector<DNetRow> slaves = {{"5", "3", "0", "Pump & <valve>"}, {"0x3F", "1", "65535", ""}};
  ASSERT_TRUE(WriteDNetNet(Net(), slaves).ok());
  EXPECT_EQ(Read(Net()),
            "<DNET_Net><row ID=\"5\" NB_IN=\"3\" NB_OUT=\"0\" Mnemonic=\"Pump &amp; &lt;valve>\"/>"
            "<row ID=\"0x3F\" NB_IN=\"1\" NB_OUT=\"65535\" Mnemonic=\"\"/></DNET_Net><!--SW_VERSION = 1.000-->");
  // keepBeforeSave stays false for a file in exactly the form this writer produces.
  const Loaded<std::vector<DNetRow>> back = ReadDNetNet(Net());
  EXPECT_EQ(back.value, slaves);
  EXPECT_TRUE(back.problems.empty());
  EXPECT_FALSE(back.keepBeforeSave);

  // An empty slave list writes a self-closing root, still followed by the version comment.
  ASSERT_TRUE(WriteDNetNet(Net(), {}).ok());
  EXPECT_EQ(Read(Net()), "<DNET_Net/><!--SW_VERSION = 1.000-->");
}

// Children count as rows whatever their element name ("slave" as well as "row"). Comments between
// them are skipped, attribute order does not matter, and a missing attribute reads as an empty
// field.
TEST_F(DeviceNetFiles, ReaderTakesChildrenByPositionAndMissingAttributesAsEmpty) {
  const Loaded<std::vector<DNetRow>> f = ParseDNetNet(
      "<AnyRoot><slave ID=\"1\" NB_IN=\"2\"/><!-- note --><row Mnemonic=\"m\" NB_OUT=\"4\" ID=\"7\"/></AnyRoot>", "f");
  ASSERT_EQ(f.value.size(), 2u);
  EXPECT_EQ(f.value[0], (DNetRow{"1", "2", "", ""}));
  EXPECT_EQ(f.value[1], (DNetRow{"7", "", "4", "m"}));
  EXPECT_TRUE(f.problems.empty());
  // A missing file gives no rows and no problem, the same as an empty configuration.
  EXPECT_TRUE(ReadDNetNet(dir_ / "missing.xml").value.empty());
  EXPECT_TRUE(ReadDNetNet(dir_ / "missing.xml").problems.empty());
}

TEST_F(DeviceNetFiles, FilesTheDialogsNeverWriteAreReported) {
  {
    // A truncated file keeps no rows and gives one problem that names the path and says "not
    // well-formed"; keepBeforeSave is set.
    Write(Net(), "<DNET_Net><row ID=\"1\"");
    const Loaded<std::vector<DNetRow>> f = ReadDNetNet(Net());
    EXPECT_TRUE(f.value.empty());
    ASSERT_EQ(f.problems.size(), 1u);
    EXPECT_NE(f.problems[0].find(PathText(Net())), std::string::npos) << f.problems[0];
    EXPECT_NE(f.problems[0].find("not well-formed"), std::string::npos) << f.problems[0];
    EXPECT_TRUE(f.keepBeforeSave);
  }
  {
    std::string xml = "<DNET_Net>";
    // Writes 66 rows with IDs 0 to 63 and then 0 and 1 again. The first 64 are kept, and the
    // problem names rows 65 to 66 as neither shown nor saved.
    for (int i = 0; i < 66; ++i) xml += "<row ID=\"" + std::to_string(i % 64) + "\" NB_IN=\"1\" NB_OUT=\"1\"/>";
    Write(Net(), xml + "</DNET_Net>");
    const Loaded<std::vector<DNetRow>> f = ReadDNetNet(Net());
    EXPECT_EQ(f.value.size(), 64u);  // rows without a place in the table are counted, not kept
    EXPECT_TRUE(f.keepBeforeSave);
    ASSERT_EQ(f.problems.size(), 1u);
    EXPECT_EQ(f.problems[0], "The file " + PathText(Net()) + " holds 66 slave rows; the table has room for 64, so "
                             "rows 65 to 66 are not shown and are not saved.");
  }
  {
    // Written by another tool: the root comes after a comment, and rows carry attributes the list drops.
    const Loaded<std::vector<DNetRow>> f =
        ParseDNetNet("<!-- made elsewhere --><DNET_Net><row ID=\"1\" NB_IN=\"1\" NB_OUT=\"1\" Reset_DeviceNet=\"Y\"/>"
                     "</DNET_Net>",
                     "x.xml");
    // The comment before the root and the extra Reset_DeviceNet attribute together give a single
    // problem, and the row is still read.
    ASSERT_EQ(f.value.size(), 1u);
    ASSERT_EQ(f.problems.size(), 1u);
    EXPECT_NE(f.problems[0].find("does not begin with its document element <DNET_Net>"), std::string::npos);
    EXPECT_TRUE(f.keepBeforeSave);
    // An unknown attribute alone, with no other problem, is enough to set keepBeforeSave.
    EXPECT_TRUE(ParseDNetNet("<DNET_Net><row ID=\"1\" Reset_PROFINET=\"Y\"/></DNET_Net>", "y").keepBeforeSave);
  }
  // A row with no attributes at all is no problem; it reads as four empty fields.
  EXPECT_TRUE(ParseDNetNet("<DNET_Net><row/></DNET_Net>", "z").problems.empty());
}

TEST(DeviceNetSlaveList, EndsBeforeTheFirstEmptyId) {
  const std::vector<DNetRow> table = {{"1", "1", "1", "a"}, {"2", "", "", ""}, {"3", "1", "1", ""},
                                      {"", "9", "9", "lost"}, {"5", "1", "1", "after the gap"}};
  // The list stops at row 4, whose ID is empty, so the filled row 5 after it is dropped. Row 2's
  // empty byte counts do not end the list.
  const auto list = SlaveList(table);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2].ID, "3");
  // An empty first ID gives an empty list, even though a full row follows it.
  EXPECT_TRUE(SlaveList({{"", "1", "1", "x"}, {"1", "1", "1", ""}}).empty());
}

TEST(DeviceNetSlaveList, CheckNamesTheFirstBadRowAndValue) {
  const TextTable texts;
  // Builds a row whose byte counts default to "1", so each case states only the field under test.
  auto row = [](std::string id, std::string in = "1", std::string out = "1") { return DNetRow{id, in, out, ""}; };
  struct Case {
    std::vector<DNetRow> rows;
    std::optional<std::string> message;
  } cases[] = {
      {{row("63"), row("0", "0", "65535")}, std::nullopt},
      {{row("64")}, "Error in row 1!! ID must be 0 or 63"},
      {{row("-1")}, "Error in row 1!! ID must be 0 or 63"},
      {{row("abc")}, "Error in row 1!! ID must be 0 or 63"},
      {{row(" 7")}, std::nullopt},  // leading blanks belong to the integer text rule
      {{row("7 ")}, "Error in row 1!! ID must be 0 or 63"},
      {{row("0x3F")}, std::nullopt},
      {{row("1"), row("2", "")}, "Error in row 2!! Number Byte IN must be 0 or 65535"},
      {{row("1"), row("2", "65536")}, "Error in row 2!! Number Byte IN must be 0 or 65535"},
      {{row("1", "5", "-1")}, "Error in row 1!! Number Byte OUT must be 0 or 65535"},
      {{row("1", "x", "-1")}, "Error in row 1!! Number Byte IN must be 0 or 65535"},  // first failure only
      {{row("1"), row(""), row("99")}, std::nullopt},                                 // after the list: not looked at
      {{row("5"), row("5")}, std::nullopt},                                           // repeated IDs pass
  };
  // An empty result means the rows pass; otherwise the message must match exactly. Checking stops
  // at the first failing field, so row("1", "x", "-1") reports NB_IN and not NB_OUT.
  for (const auto& c : cases) {
    const auto f = controllo_dati(c.rows, texts);
    ASSERT_EQ(f.has_value(), c.message.has_value()) << (f ? f->message : "passes");
    if (f) {
      EXPECT_EQ(f->message, *c.message);
    }
  }
  // The last of the 64 rows is checked like every other.
  std::vector<DNetRow> full(64, row("1"));
  // Row 64 is the last table row and is still checked. The failure's place is the slave-list
  // table, row 64, column 1, the ID column.
  full[63] = row("70");
  const auto f = controllo_dati(full, texts);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->message, "Error in row 64!! ID must be 0 or 63");
  EXPECT_EQ(f->text, 2924);
  EXPECT_EQ(f->place, (CheckPlace{kSlaveListTable, 64, 1}));
  // The place is the failing cell: row and column as the table shows them.
  const auto out = controllo_dati({row("1"), row("2", "1", "x")}, texts);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->place, (CheckPlace{kSlaveListTable, 2, 3}));
  EXPECT_EQ(controllo_dati({row("1", "")}, texts)->place.col, 2);
}

// ---- DNETM_DefOff.xml --------------------------------------------------------------------------

TEST_F(DeviceNetFiles, OffsetFileRoundTripsEverySlaveAndByte) {
  // Three slaves: 3 input bytes, 2 output bytes, and none.
  ASSERT_TRUE(WriteDNetNet(Net(), {{"5", "3", "0", "a"}, {"9", "0", "2", "b"}, {"11", "0", "0", ""}}).ok());
  // With no offset file present, every byte reads as "None" and no problem is reported; the lists
  // are sized from NB_IN and NB_OUT.
  Loaded<OffsetSlaves> load = ReadDefOff(Net(), DefOff());
  ASSERT_EQ(load.value.slaves.size(), 3u);
  EXPECT_TRUE(load.problems.empty());
  EXPECT_EQ(Offsets(load.value.slaves[0].SL_ByteIN), (std::vector<std::string>{"None", "None", "None"}));
  EXPECT_EQ(load.value.slaves[0].SL_ByteOUT.Count(), 0u);
  // The write keeps one row per byte up to the last byte with an offset or mnemonic, so slave 1's
  // unset middle byte still gets a "None" row. Quotes in a mnemonic become &quot;.
  Set(load.value.slaves[0].SL_ByteIN, {"0", "None", "1439"}, {"first", "", "\"quoted\""});
  Set(load.value.slaves[1].SL_ByteOUT, {"10", "None"}, {"", "x"});
  ASSERT_TRUE(WriteDefOff(DefOff(), load.value.slaves).ok());
  EXPECT_EQ(Read(DefOff()),
            "<Define_Offset><Nodo_DNET><ByteIN><row Offset=\"0\" Mnemonic=\"first\"/><row Offset=\"None\" Mnemonic=\"\"/>"
            "<row Offset=\"1439\" Mnemonic=\"&quot;quoted&quot;\"/></ByteIN><ByteOUT/></Nodo_DNET>"
            "<Nodo_DNET><ByteIN/><ByteOUT><row Offset=\"10\" Mnemonic=\"\"/><row Offset=\"None\" Mnemonic=\"x\"/>"
            "</ByteOUT></Nodo_DNET><Nodo_DNET><ByteIN/><ByteOUT/></Nodo_DNET></Define_Offset>"
            "<!--SW_VERSION = 1.000-->");
  // Reading back compares whole ByteLists, and the ID 9 comes from the slave file.
  const Loaded<OffsetSlaves> back = ReadDefOff(Net(), DefOff());
  ASSERT_EQ(back.value.slaves.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(back.value.slaves[i].SL_ByteIN == load.value.slaves[i].SL_ByteIN) << i;
    EXPECT_TRUE(back.value.slaves[i].SL_ByteOUT == load.value.slaves[i].SL_ByteOUT) << i;
  }
  EXPECT_EQ(back.value.slaves[1].ID, 9);
  EXPECT_TRUE(back.problems.empty());
}

TEST_F(DeviceNetFiles, MnemonicsAreWrittenAsTheXmlWriterWritesAttributes) {
  std::vector<TSlave_DN> slaves(1);
  // Tab, byte 1, CR and LF become numeric references, and &, < and " are escaped while > and '
  // stay. The UTF-8 bytes pass unchanged.
  Set(slaves[0].SL_ByteOUT, {"None", "3"}, {"a&b<c>d\"e'f\tg\x01h\r\n", "\xC3\xBC"});
  EXPECT_EQ(DefOffXml(slaves),
            "<Define_Offset><Nodo_DNET><ByteIN/><ByteOUT><row Offset=\"None\" "
            "Mnemonic=\"a&amp;b&lt;c>d&quot;e'f&#09;g&#01;h&#13;&#10;\"/><row Offset=\"3\" Mnemonic=\"\xC3\xBC\"/>"
            "</ByteOUT></Nodo_DNET></Define_Offset><!--SW_VERSION = 1.000-->");
  // The target slave is sized to two output bytes before the text is applied, as ReadDefOff sizes
  // slaves from the slave file.
  std::vector<TSlave_DN> back(1);
  back[0].ByteOUT = 2;
  back[0].SL_ByteOUT.Resize(2);
  std::vector<std::string> problems;
  // Applying the written text back gives the same offsets and mnemonics, so every escape is undone
  // exactly.
  ApplyDefOffBytes(back, DefOffXml(slaves), "x", problems);
  EXPECT_TRUE(back[0].SL_ByteOUT == slaves[0].SL_ByteOUT);
}

TEST(DeviceNetBytes, AByteCostsNoTextUntilItHasAMnemonic) {
  ByteList b;
  // A freshly sized list reads "None" with an empty mnemonic for every byte, up to index 65534.
  b.Resize(65535);
  EXPECT_EQ(b.Offset(65534), "None");
  EXPECT_EQ(b.Mnemonic(65534), "");
  // Set out of order, changed, and emptied again.
  for (size_t i : {7u, 3u, 65534u, 5u}) b.SetMnemonic(i, "m" + std::to_string(i));
  // Overwriting byte 3 replaces its mnemonic, and setting byte 5 to an empty text clears it.
  b.SetMnemonic(3, "three");
  b.SetMnemonic(5, "");
  EXPECT_EQ(b.Mnemonic(3), "three");
  EXPECT_EQ(b.Mnemonic(5), "");
  EXPECT_EQ(b.Mnemonic(7), "m7");
  EXPECT_EQ(b.Mnemonic(65534), "m65534");
  // SetOffsetValue takes a number; Offset gives it back as text and OffsetValue as a number.
  b.SetOffsetValue(65534, 1439);
  EXPECT_EQ(b.Offset(65534), "1439");
  EXPECT_EQ(b.OffsetValue(65534), 1439);
  // Shrinking drops the bytes beyond, with their mnemonics; growing adds unset bytes.
  b.Resize(6);
  b.Resize(65535);
  EXPECT_EQ(b.Mnemonic(3), "three");
  EXPECT_EQ(b.Mnemonic(7), "");
  EXPECT_EQ(b.Mnemonic(65534), "");
  EXPECT_EQ(b.Offset(65534), "None");
}

TEST_F(DeviceNetFiles, ByteCountsThatGrowShowNoneAndCountsThatShrinkDropTheSurplusOnSave) {
  ASSERT_TRUE(WriteDNetNet(Net(), {{"5", "2", "3", ""}}).ok());
  // The offset file holds 2 input and 3 output bytes for slave 5, plus a second node that has no
  // slave row.
  Write(DefOff(),
        "<Define_Offset><Nodo_DNET><ByteIN><row Offset=\"4\" Mnemonic=\"a\"/><row Offset=\"5\" Mnemonic=\"b\"/></ByteIN>"
        "<ByteOUT><row Offset=\"7\" Mnemonic=\"c\"/><row Offset=\"8\" Mnemonic=\"d\"/><row Offset=\"9\" Mnemonic=\"e\"/>"
        "</ByteOUT></Nodo_DNET><Nodo_DNET><ByteIN><row Offset=\"1\"/></ByteIN><ByteOUT/></Nodo_DNET></Define_Offset>");

  // The slave file is rewritten with 4 inputs and 1 output before loading, so the counts no longer
  // match the offset file.
  ASSERT_TRUE(WriteDNetNet(Net(), {{"5", "4", "1", ""}}).ok());
  Loaded<OffsetSlaves> load = ReadDefOff(Net(), DefOff());
  ASSERT_EQ(load.value.slaves.size(), 1u);  // the second Nodo_DNET has no slave
  EXPECT_TRUE(load.problems.empty());
  // Inputs grew from 2 to 4, so bytes 2 and 3 are "None". Outputs shrank to 1, so the rows for 8
  // and 9 are dropped.
  EXPECT_EQ(Offsets(load.value.slaves[0].SL_ByteIN), (std::vector<std::string>{"4", "5", "None", "None"}));
  EXPECT_EQ(Mnemonics(load.value.slaves[0].SL_ByteIN), (std::vector<std::string>{"a", "b", "", ""}));
  EXPECT_EQ(Offsets(load.value.slaves[0].SL_ByteOUT), (std::vector<std::string>{"7"}));

  // The new bytes are unset: they need no row, and read back as "None" all the same.
  ASSERT_TRUE(WriteDefOff(DefOff(), load.value.slaves).ok());
  // Trailing unset bytes write no row, and the second node is gone because it had no slave.
  EXPECT_EQ(Read(DefOff()),
            "<Define_Offset><Nodo_DNET><ByteIN><row Offset=\"4\" Mnemonic=\"a\"/><row Offset=\"5\" Mnemonic=\"b\"/>"
            "</ByteIN><ByteOUT><row Offset=\"7\" Mnemonic=\"c\"/></ByteOUT></Nodo_DNET></Define_Offset>"
            "<!--SW_VERSION = 1.000-->");
  EXPECT_TRUE(ReadDefOff(Net(), DefOff()).value.slaves[0].SL_ByteIN == load.value.slaves[0].SL_ByteIN);

  // Unset bytes before a set one keep their rows: the rows count by position.
  load.value.slaves[0].SL_ByteIN.SetOffsetValue(0, -1);
  load.value.slaves[0].SL_ByteIN.SetMnemonic(0, "");
  load.value.slaves[0].SL_ByteIN.SetMnemonic(1, "");
  load.value.slaves[0].SL_ByteIN.SetMnemonic(3, "last");
  EXPECT_EQ(DefOffXml(load.value.slaves),
            "<Define_Offset><Nodo_DNET><ByteIN><row Offset=\"None\" Mnemonic=\"\"/><row Offset=\"5\" Mnemonic=\"\"/>"
            "<row Offset=\"None\" Mnemonic=\"\"/><row Offset=\"None\" Mnemonic=\"last\"/></ByteIN><ByteOUT><row "
            "Offset=\"7\" Mnemonic=\"c\"/></ByteOUT></Nodo_DNET></Define_Offset><!--SW_VERSION = 1.000-->");
}

TEST_F(DeviceNetFiles, TheLargestConfigurationLoadsChecksAndSavesSmall) {
  // 64 slaves of 65,535 bytes each way (its memory is the devicenet benchmark's).
  std::vector<DNetRow> rows;
  // 64 slaves at the largest byte count each way, about 8.4 million bytes in all.
  for (int i = 0; i < 64; ++i) rows.push_back({std::to_string(i), "65535", "65535", ""});
  ASSERT_TRUE(WriteDNetNet(Net(), rows).ok());
  Loaded<OffsetSlaves> load = ReadDefOff(Net(), DefOff());
  ASSERT_EQ(load.value.slaves.size(), 64u);
  EXPECT_TRUE(load.problems.empty());
  EXPECT_EQ(load.value.slaves[63].SL_ByteOUT.Count(), 65535u);
  // Check_Data passes because every byte is "None", and "None" takes no place in the array.
  EXPECT_FALSE(Check_Data(load.value.slaves, TextTable()).has_value());
  // Only byte 2 of the last slave gets an offset and a mnemonic, so the saved file holds three
  // output rows for that slave.
  load.value.slaves[63].SL_ByteOUT.SetOffsetValue(2, 1439);
  load.value.slaves[63].SL_ByteOUT.SetMnemonic(2, "third");
  ASSERT_TRUE(WriteDefOff(DefOff(), load.value.slaves).ok());
  EXPECT_LT(fs::file_size(DefOff()), 4096u);  // a row only up to the last byte set
  const Loaded<OffsetSlaves> back = ReadDefOff(Net(), DefOff());
  ASSERT_EQ(back.value.slaves.size(), 64u);
  EXPECT_TRUE(back.value.slaves[63].SL_ByteOUT == load.value.slaves[63].SL_ByteOUT);
  EXPECT_EQ(back.value.slaves[63].SL_ByteOUT.Offset(2), "1439");
}

TEST_F(DeviceNetFiles, WithoutFilesThereAreNoSlavesAndTheSaveIsAnEmptyDefinition) {
  const Loaded<OffsetSlaves> load = ReadDefOff(Net(), DefOff());
  EXPECT_TRUE(load.value.slaves.empty());
  EXPECT_TRUE(load.problems.empty());
  // With no slaves, the save is a self-closing root followed by the version comment.
  EXPECT_EQ(DefOffXml(load.value.slaves), "<Define_Offset/><!--SW_VERSION = 1.000-->");
}

TEST_F(DeviceNetFiles, ValuesTheDropDownCannotShowAreReportedWithFileSlaveAndByte) {
  // Row 2 has a non-numeric ID and NB_IN, and row 3's NB_OUT is above 65535.
  ASSERT_TRUE(WriteDNetNet(Net(), {{"5", "3", "2", ""}, {"abc", "1x", "2", ""}, {"9", "1", "70000", ""}}).ok());
  // "0x10" is accepted as 16, while "1440", "-3" and lowercase "none" are rejected. Slave 1 has no
  // ByteOUT element, and the second Nodo_DNET is matched to slave row 2.
  Write(DefOff(),
        "<Define_Offset><Nodo_DNET><ByteIN><row Offset=\"1440\" Mnemonic=\"m\"/><row Offset=\"0x10\"/>"
        "<row Offset=\"-3\"/></ByteIN></Nodo_DNET>"
        "<Nodo_DNET><ByteIN/><ByteOUT><row Offset=\"none\"/><row Offset=\"12\"/></ByteOUT></Nodo_DNET></Define_Offset>");
  const Loaded<OffsetSlaves> load = ReadDefOff(Net(), DefOff());
  ASSERT_EQ(load.value.slaves.size(), 3u);
  EXPECT_EQ(Offsets(load.value.slaves[0].SL_ByteIN), (std::vector<std::string>{"None", "16", "None"}));
  EXPECT_EQ(Mnemonics(load.value.slaves[0].SL_ByteIN), (std::vector<std::string>{"m", "", ""}));
  // The unreadable ID is held as -1, and an unreadable or too-large count as 0 bytes, so those
  // lists start empty.
  EXPECT_EQ(load.value.slaves[1].ID, -1);
  EXPECT_EQ(load.value.slaves[1].ByteIN, 0);
  EXPECT_EQ(Offsets(load.value.slaves[1].SL_ByteOUT), (std::vector<std::string>{"None", "12"}));
  EXPECT_EQ(load.value.slaves[2].ByteOUT, 0);

  const std::string net = PathText(Net()), def = PathText(DefOff());
  // Slave-file problems come before offset-file ones. Within a slave, bad input bytes come before
  // the missing ByteOUT.
  const std::vector<std::string> expected = {
      "The file " + net + ", slave row 2: the ID \"abc\" is no number.",
      "The file " + net + ", slave row 2: NB_IN \"1x\" is no number of bytes from 0 to 65535; the slave is shown "
                          "without input bytes.",
      "The file " + net + ", slave row 3: NB_OUT \"70000\" is no number of bytes from 0 to 65535; the slave is shown "
                          "without output bytes.",
      "The file " + def + ", slave 1 (ID 5), input byte 0: the offset \"1440\" is neither \"None\" nor 0 to 1439; the "
                          "byte is shown as \"None\".",
      "The file " + def + ", slave 1 (ID 5), input byte 2: the offset \"-3\" is neither \"None\" nor 0 to 1439; the "
                          "byte is shown as \"None\".",
      "The file " + def + ", slave 1 (ID 5): there is no ByteOUT element; its output bytes are shown as \"None\".",
      "The file " + def + ", slave 2 (ID -1), output byte 0: the offset \"none\" is neither \"None\" nor 0 to 1439; "
                          "the byte is shown as \"None\".",
  };
  EXPECT_EQ(load.problems, expected);
}

TEST_F(DeviceNetFiles, ManyBadOffsetsAreSummed) {
  ASSERT_TRUE(WriteDNetNet(Net(), {{"5", "20", "0", ""}}).ok());
  std::string xml = "<Define_Offset><Nodo_DNET><ByteIN>";
  for (int i = 0; i < 20; ++i) xml += "<row Offset=\"9999\"/>";
  Write(DefOff(), xml + "</ByteIN><ByteOUT/></Nodo_DNET></Define_Offset>");
  const Loaded<OffsetSlaves> load = ReadDefOff(Net(), DefOff());
  // 20 bad input offsets give 9 problems: 8 name single bytes and the last sums up the remaining
  // 12.
  ASSERT_EQ(load.problems.size(), 9u);
  EXPECT_NE(load.problems.back().find("holds 12 more offsets outside 0 to 1439"), std::string::npos);
}

TEST_F(DeviceNetFiles, UnreadableOffsetFileLeavesEveryByteAtNone) {
  ASSERT_TRUE(WriteDNetNet(Net(), {{"5", "2", "1", ""}}).ok());
  // An offset file cut off mid-element still leaves the slave from the slave file with both inputs
  // at "None", and one problem names the path.
  Write(DefOff(), "<Define_Offset><Nodo_DNET>");
  const Loaded<OffsetSlaves> load = ReadDefOff(Net(), DefOff());
  ASSERT_EQ(load.value.slaves.size(), 1u);
  EXPECT_EQ(Offsets(load.value.slaves[0].SL_ByteIN), (std::vector<std::string>{"None", "None"}));
  ASSERT_EQ(load.problems.size(), 1u);
  EXPECT_NE(load.problems[0].find(PathText(DefOff())), std::string::npos);
  EXPECT_NE(load.problems[0].find("not well-formed"), std::string::npos);
}

TEST(DeviceNetOffsets, OfferNoneAndEveryPlaceOfTheArray) {
  // 1441 entries: "None" first, then every offset from 0 to 1439.
  const auto items = OffsetItems();
  ASSERT_EQ(items.size(), 1441u);
  EXPECT_EQ(items.front(), "None");
  EXPECT_EQ(items[1], "0");
  EXPECT_EQ(items.back(), "1439");
}

TEST(DeviceNetOffsets, OnlyOutputBytesMustHaveTheirOwnOffset) {
  const TextTable texts;
  // Builds a slave whose ByteIN and ByteOUT counts equal the lengths of the given offset lists.
  auto slave = [](int id, std::vector<std::string> in, std::vector<std::string> out) {
    TSlave_DN s;
    s.ID = id;
    s.ByteIN = static_cast<int>(in.size());
    s.ByteOUT = static_cast<int>(out.size());
    Set(s.SL_ByteIN, in);
    Set(s.SL_ByteOUT, out);
    return s;
  };
  const std::string clash =
      "Error in ByteOUT! The same byte of EtherCAT is used in two bytes DeviceNet.\n\r( First ID = 5 Byte = 2, "
      "Second ID = 9 Byte = 0)";
  struct Case {
    const char* what;
    std::vector<TSlave_DN> slaves;
    std::optional<std::string> message;
  } cases[] = {
      {"outputs of two slaves on one offset", {slave(5, {}, {"None", "1", "10"}), slave(9, {}, {"10"})}, clash},
      {"inputs share", {slave(5, {"10", "10"}, {}), slave(9, {"10"}, {})}, std::nullopt},
      {"inputs and outputs share", {slave(5, {"10"}, {"10"}), slave(9, {"10"}, {"11"})}, std::nullopt},
      {"two outputs of one slave",
       {slave(7, {}, {"3", "4", "3"})},
       "Error in ByteOUT! The same byte of EtherCAT is used in two bytes DeviceNet.\n\r( First ID = 7 Byte = 0, "
       "Second ID = 7 Byte = 2)"},
      {"None and other texts are no place", {slave(5, {}, {"None", "", "x", "None"})}, std::nullopt},
      {"first and last offsets", {slave(5, {}, {"0", "1439"}), slave(6, {}, {"1"})}, std::nullopt},
      {"no slaves", {}, std::nullopt},
  };
  // Input offsets may repeat, and an input may share an output's offset. Two outputs clash whether
  // they belong to two slaves or to one, and the message names both by ID and byte index. Texts
  // other than numbers, such as "None", "" or "x", take no place.
  for (const auto& c : cases) {
    const auto f = Check_Data(c.slaves, texts);
    ASSERT_EQ(f.has_value(), c.message.has_value()) << c.what << ": " << (f ? f->message : "passes");
    if (f) {
      EXPECT_EQ(f->message, *c.message) << c.what;
      // Every output clash in these cases reports text number 3021.
      EXPECT_EQ(f->text, 3021);
    }
  }
  // The place: the second byte's Offset cell in the output table, under its slave's row.
  const auto f = Check_Data({slave(5, {}, {"None", "1", "10"}), slave(7, {"3"}, {}), slave(9, {}, {"4", "10"})}, texts);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->place, (CheckPlace{kByteOutTable, 2, 1, 3}));

  // A place beyond the array (never offered by the dialog) cannot be a byte's offset.
  ByteList b;
  b.Resize(1);
  // SetOffset accepts hex text and stores the number, shown as "16". Out-of-range, lowercase
  // "none", empty and trailing-blank texts return false and leave the previous offset in place.
  EXPECT_TRUE(b.SetOffset(0, "0x10"));
  EXPECT_EQ(b.Offset(0), "16");
  for (const char* text : {"1440", "-1", "none", "", "5 "}) {
    EXPECT_FALSE(b.SetOffset(0, text)) << text;
    EXPECT_EQ(b.Offset(0), "16") << text;
  }
}

}  // namespace
}  // namespace swt::devicenet
