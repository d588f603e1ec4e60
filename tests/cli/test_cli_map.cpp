// map: the findings and the exit status that gates a build, the signal list as parsed rows, the
// automatic placing and its save.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliRunner.h"
#include "core/DataArrayTestSupport.h"
#include "devicenet/DNetNet.h"
#include "project/Project.h"
#include "support/Csv.h"

namespace swt {
namespace {

namespace fs = std::filesystem;
using testing::RunCli;
using testing::SlaveSpec;

// Each test owns a DataArrayProject folder; Write replaces all three configuration files there, so
// a case never sees the previous case's data.
class CliMap : public ::testing::Test {
 protected:
  // The folder as a string, ready to pass as a CLI argument.
  std::string dir() const { return project.dir().string(); }

  // One slave of the test device and one DeviceNet node 5 with one input and one output byte.
  void Write(const std::vector<SlaveSpec>& slaves, const std::string& dnIn, const std::string& dnOut) const {
    ASSERT_TRUE(ethercat::WriteEtherCATMaster(project.masterFile(), project.Slaves(slaves)).ok());
    const ProjectFiles files = Set_Files(project.dir());
    // DeviceNet node 5 is declared with one input byte and one output byte.
    ASSERT_TRUE(devicenet::WriteDNetNet(files.DNETM_Net_File, {{"5", "1", "1", "Valve island"}}).ok());
    // dnIn and dnOut are the array bytes of node 5's input and output. "None" leaves that byte
    // unplaced, so it produces no item.
    ASSERT_TRUE(devicenet::WriteDefOff(files.DNETM_DefOff_File, testing::MakeDeviceNet({{5, {dnIn}, {dnOut}}})).ok());
  }

  testing::DataArrayProject project;
};

// Only lines ended by '\n' are returned; text after the last newline is dropped.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
    lines.push_back(text.substr(start, nl - start));
  }
  return lines;
}

TEST_F(CliMap, ExitStatusGatesConflictsAndItemsOutOfTheArray) {
  struct Case {
    const char* name;
    std::vector<SlaveSpec> slaves;
    std::string dnIn, dnOut;
    int status;
    std::vector<std::string> out;
  };
  // Only conflicts and out-of-array items give status 1; unfed and unused items are reported but
  // exit 0.
  const Case cases[] = {
      {"connected both ways: only the unfed bits to say",
       {{true, {{"0", "0"}}, {{"1", "0"}}}},
       "1",
       "0",
       0,
       {"Unfed: DeviceNet node 5 (slave row 1), output byte 0 reads 0.1-0.7, which nothing writes.",
        "4 placed items: 0 conflicts, 0 out of the array, 1 unfed, 0 unused"}},
      {"a conflict",
       {{true, {{"0", "0"}}}},
       "0",
       "None",
       1,
       {"Conflict at 0.0: EtherCAT slave 1 \"Acme IO\", input row 1 \"Acme IO_In_A\" and DeviceNet node 5 (slave row "
        "1), input byte 0 both write these bits.",
        "Unused: EtherCAT slave 1 \"Acme IO\", input row 1 \"Acme IO_In_A\" writes 0.0, which nothing reads.",
        "Unused: DeviceNet node 5 (slave row 1), input byte 0 writes 0.0-0.7, which nothing reads.",
        "2 placed items: 1 conflict, 0 out of the array, 0 unfed, 2 unused"}},
      {"an item out of the array",
       {{true, {}, {{}, {"1999", "4"}}}},
       "None",
       "None",
       1,
       {"Out of the array: EtherCAT slave 1 \"Acme IO\", output row 2 \"Acme IO_Out_O\" takes 1999.4-2001.3; the "
        "EtherCAT places go from byte 0 to 1999.",
        "Unfed: EtherCAT slave 1 \"Acme IO\", output row 2 \"Acme IO_Out_O\" reads 1999.4-1999.7, which nothing writes.",
        "1 placed item: 0 conflicts, 1 out of the array, 1 unfed, 0 unused"}},
      {"an empty configuration", {}, "None", "None", 0, {"0 placed items: 0 conflicts, 0 out of the array, 0 unfed, 0 unused"}},
  };
  for (const Case& c : cases) {
    Write(c.slaves, c.dnIn, c.dnOut);
    const auto r = RunCli({"map", dir()});
    EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.out << r.err;
    EXPECT_EQ(Lines(r.out), c.out) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
  }

  // No such folder; a file that cannot be read whole is named and fails the gate.
  auto r = RunCli({"map", (project.dir() / "none").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("does not exist"), std::string::npos) << r.err;
  // A truncated DefOff file fails the gate, and the error names the file.
  testing::WriteText(Set_Files(project.dir()).DNETM_DefOff_File, "<Define_Offset><Nodo_DNET>");
  r = RunCli({"map", dir()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("DNETM_DefOff.xml"), std::string::npos) << r.err;
}

TEST_F(CliMap, SignalListAsParsedRows) {
  Write({{true, {{"0", "0"}, {"0", "1"}}, {{"1", "0"}}}}, "1", "0");
  const fs::path csv = project.dir() / "signals.csv";
  const auto r = RunCli({"map", dir(), "--csv", csv.string()});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Signal list written to " + csv.string() + "\n"), std::string::npos) << r.out;
  const std::string text = testing::ReadText(csv);
  // The file starts with the three-byte UTF-8 byte order mark, which is stripped before the CSV is
  // parsed.
  ASSERT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u);
  const auto rows = testing::ParseCsv(text.substr(3));
  ASSERT_TRUE(rows) << text;
  // Each row lists the items on the other side that share its bits. DeviceNet output byte 0 names
  // both EtherCAT inputs, joined by "; ".
  const testing::CsvRows expected = {
      {"Side", "Slave or node", "Item", "Type", "Bits", "Direction", "Array place", "Mnemonic", "Connected items"},
      {"EtherCAT", "Slave 1 Acme IO", "Acme IO_In_A", "BOOL", "1", "Input", "0.0", "",
       "DeviceNet Node 5 (slave row 1) Output byte 0 (0.0-0.7)"},
      {"EtherCAT", "Slave 1 Acme IO", "Acme IO_In_B", "BOOL", "1", "Input", "0.1", "",
       "DeviceNet Node 5 (slave row 1) Output byte 0 (0.0-0.7)"},
      {"EtherCAT", "Slave 1 Acme IO", "Acme IO_Out_Q", "BOOL", "1", "Output", "1.0", "",
       "DeviceNet Node 5 (slave row 1) Input byte 0 (1.0-1.7)"},
      {"DeviceNet", "Node 5 (slave row 1)", "Input byte 0", "BYTE", "8", "Input", "1.0-1.7", "",
       "EtherCAT Slave 1 Acme IO Acme IO_Out_Q (1.0)"},
      {"DeviceNet", "Node 5 (slave row 1)", "Output byte 0", "BYTE", "8", "Output", "0.0-0.7", "",
       "EtherCAT Slave 1 Acme IO Acme IO_In_A (0.0); EtherCAT Slave 1 Acme IO Acme IO_In_B (0.1)"},
  };
  EXPECT_EQ(*rows, expected);

  // A folder that is not there: nothing written, exit status 1.
  const auto bad = RunCli({"map", dir(), "--csv", (project.dir() / "no" / "such" / "dir" / "x.csv").string()});
  EXPECT_EQ(bad.status, 1);
  EXPECT_FALSE(bad.err.empty());
}

TEST_F(CliMap, PlaceSavesAsTheDialogAndPlacesNothingTheSecondTime) {
  // A 0.0 by hand, the DeviceNet input on byte 1 and its output on byte 0: inputs follow byte 1,
  // and no bit of byte 0 is free.
  Write({{true, {{"0", "0"}}}}, "1", "0");
  auto r = RunCli({"map", dir(), "--place"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_GE(lines.size(), 6u) << r.out;
  // Byte 1 is taken by the DeviceNet input, so the first free input place is 2.0. The 16-bit In_W
  // item takes two whole bytes, 3.0-4.7.
  EXPECT_EQ(lines[0], "Placed: EtherCAT slave 1 \"Acme IO\", input row 2 \"Acme IO_In_B\" at 2.0");
  EXPECT_EQ(lines[1], "Placed: EtherCAT slave 1 \"Acme IO\", input row 3 \"Acme IO_In_W\" at 3.0-4.7");
  EXPECT_EQ(lines[5], "5 items placed, 0 not placed; EtherCAT_Master.xml saved");
  // After placing, the closing summary counts 8 items with no conflicts and none out of the array.
  EXPECT_EQ(lines.back().rfind("8 placed items: 0 conflicts, 0 out of the array", 0), 0u) << lines.back();

  // What was saved loads as the dialog loads it and passes its data check.
  const auto load = ethercat::Load_Configuration(project.dir());
  ASSERT_TRUE(load.ok());
  ASSERT_EQ(load.value.size(), 1u);
  // The third entry of the first input PDO was saved with Position "3", the byte where In_W was
  // placed.
  EXPECT_EQ(load.value[0]->PD_In_List[0]->Entry_List[2].Position, "3");
  const TextTable texts;
  EXPECT_FALSE(ethercat::Check_Configuration(load.value, texts));

  const std::string saved = testing::ReadText(project.masterFile());
  // A second --place finds nothing left to place and leaves the file byte for byte as it was.
  r = RunCli({"map", dir(), "--place"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(Lines(r.out)[0], "0 items placed, 0 not placed; nothing saved");
  EXPECT_EQ(testing::ReadText(project.masterFile()), saved);

  // A configuration file that cannot be read whole is not placed into nor written.
  testing::WriteText(project.masterFile(), saved.substr(0, saved.size() / 2));
  r = RunCli({"map", dir(), "--place"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Nothing was placed"), std::string::npos) << r.err;
  EXPECT_EQ(testing::ReadText(project.masterFile()), saved.substr(0, saved.size() / 2));
}

}  // namespace
}  // namespace swt
