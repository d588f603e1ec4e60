/*
 * Tests the boot-parameter side of the updater. They cover splitting a dotted address into four
 * trimmed parts with a byte check, and building the loader's XML parameter text for each update
 * option. They also cover writing that text into a folder and mapping a list position to an update
 * option. The expected XML is assembled by hand from El, ExpectedHead and ExpectedOperation, so
 * any change in the builder's output shows up as a text mismatch. The BootParameterFile fixture
 * creates a scratch tree with MASTER and PROJECTS/Plant A/bin, and Params fills BootParameters
 * pointing into it; each test then changes only the fields it is about.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "update/BootParameters.h"
#include "util/Files.h"

namespace swt {
namespace {

namespace fs = std::filesystem;

// One row of the Split_IP table: the input text, whether the split is expected to succeed, and the
// four parts expected back, with empty texts where no part was found.
struct SplitCase {
  const char* text;
  bool ok;
  std::array<const char*, 4> parts;
};

// Each case checks ok and all four parts, so a failed split is still tested for the parts it
// returns. For example, "1.2.3.4.5" gives "4.5" as its fourth part, and "1..2.3" gives an empty
// second part. Leading zeros such as "001" pass, while a sign, a hex prefix or a 20-digit part
// fails the byte check.
TEST(Split_IP, SplitsFourTrimmedPartsAndChecksEachIsAByte) {
  const SplitCase cases[] = {
      {"192.168.2.205", true, {"192", "168", "2", "205"}},
      {"  10 . 0 .0. 1  ", true, {"10", "0", "0", "1"}},
      {"0.0.0.0", true, {"0", "0", "0", "0"}},
      {"255.255.255.255", true, {"255", "255", "255", "255"}},
      {"001.002.003.004", true, {"001", "002", "003", "004"}},
      // Fewer than four parts: the parts found so far come back.
      {"192.168.2", false, {"192", "168", "", ""}},
      {"192", false, {"", "", "", ""}},
      {"", false, {"", "", "", ""}},
      // Four parts, but not every part is a byte: the parts still come back.
      {"192.168.2.256", false, {"192", "168", "2", "256"}},
      {"1.2.3.4.5", false, {"1", "2", "3", "4.5"}},
      {"1..2.3", false, {"1", "", "2", "3"}},
      {"a.b.c.d", false, {"a", "b", "c", "d"}},
      {"-1.2.3.4", false, {"-1", "2", "3", "4"}},
      {"+1.2.3.4", false, {"+1", "2", "3", "4"}},
      {"0x1.2.3.4", false, {"0x1", "2", "3", "4"}},
      {"1.2.3.99999999999999999999", false, {"1", "2", "3", "99999999999999999999"}},
  };
  // All cases share one test, so each expectation streams the quoted input, and the part index
  // where it applies, to tell which case failed.
  for (const auto& c : cases) {
    const SplitIpResult r = Split_IP(c.text);
    EXPECT_EQ(r.ok, c.ok) << '"' << c.text << '"';
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(r.parts[i], c.parts[i]) << '"' << c.text << "\" part " << i;
  }
}

// The expected file is written out element by element here, independently of the builder.
std::string El(const std::string& name, const std::string& text) {
  // An empty text gives the self-closing form, e.g. El("Ope_IP_Address", "") yields
  // "<Ope_IP_Address/>", so expected empty elements must come out in that form.
  return text.empty() ? "<" + name + "/>" : "<" + name + ">" + text + "</" + name + ">";
}

// Builds one complete <Operation> block. Only the file name, start address, bank type, read-back
// flag, CSS write flag and the go-to-application-after flag vary; every other element has a fixed
// value.
std::string ExpectedOperation(const std::string& file, const std::string& start, const std::string& bankType,
                              bool readBack, const std::string& writeCss, bool goToApp) {
  return "<Operation>" + El("Ope_Protection_Enabled", "") + El("Ope_GoToBoot_Before", "0") +
         El("Ope_GoToApp_Before", "0") + El("Ope_IP_Address", "") + El("Ope_Port", "2008") +
         El("Ope_Port_Sec", "2007") + El("Ope_Erase_Memory", "0") + El("Ope_FileName", file) +
         El("Ope_Start_Address", start) + El("Ope_Memory_Type", "0") + El("Ope_Bank_Type", bankType) +
         El("Ope_Read_Back", readBack ? "1" : "0") + El("Ope_Write_CSS", writeCss) +
         El("Ope_Address_CSS", "0x07A00") + El("Ope_Command_CSS", "0x02") + El("Ope_Write_Internal_Data", "0") +
         El("Ope_WID_Address", "0x07810") + El("Ope_WID_Command", "0x02") +
         El("Ope_WID_Data", "0x00, 0x00, 0x00, 0x01") + El("Ope_GoToApp_After", goToApp ? "1" : "0") +
         "</Operation>";
}

// Returns the file's opening up to the closed <Protections> list but leaves <Skiff_Loader> open,
// so callers append <Operations>...</Operations></Skiff_Loader>.
std::string ExpectedHead(const std::string& ip) {
  return "<Skiff_Loader>" + El("Version", "1000") + El("Title", "Velmora - SWT4K20 Skiff Loader") +
         El("IP_Address_Dev", ip) + El("Application_Port", "10000") + El("Boot_Port", "2008") +
         El("Boot_Port_Sec", "2007") + El("Address_Protection", "0x07800") + "<Protections>" +
         El("Protection", "0x81X") + "</Protections>";
}

class BootParameterFile : public ::testing::Test {
 protected:
  // Creates the folders the expected file names point into: the firmware under MASTER and the bank
  // files under PROJECTS/Plant A/bin.
  void SetUp() override {
    fs::create_directories(root_ / "PROJECTS" / "Plant A" / "bin");
    fs::create_directories(root_ / "MASTER");
  }

  // Returns parameters with absolute directories inside the scratch tree and a fixed device
  // address.
  BootParameters Params(UpdateOption option, bool readBack) const {
    BootParameters p;
    p.ipAddress = "192.168.2.205";
    p.option = option;
    p.readBack = readBack;
    p.masterDir = root_ / "MASTER";
    p.projectDir = root_ / "PROJECTS" / "Plant A";
    return p;
  }

  // scratch_ is declared before root_, so it is constructed first and root_ can be initialised
  // from its path; swapping the two declarations would read a member that has not yet been
  // constructed.
  testing::TempDir scratch_{"boot"};
  const fs::path root_ = scratch_.path();
};

TEST_F(BootParameterFile, HoldsTheOperationsOfEachUpdateOptionInOrder) {
  const std::string fw = PathText(root_ / "MASTER" / "SimT4K20.sim");
  const std::string b1 = PathText(root_ / "PROJECTS" / "Plant A" / "bin" / "bank1.bin");
  const std::string b2 = PathText(root_ / "PROJECTS" / "Plant A" / "bin" / "bank2.bin");
  struct Case {
    UpdateOption option;
    bool readBack;
  };
  const Case cases[] = {
      {UpdateOption::FirmwareAndConfiguration, true}, {UpdateOption::FirmwareAndConfiguration, false},
      {UpdateOption::Firmware, true},                 {UpdateOption::Firmware, false},
      {UpdateOption::Configuration, true},            {UpdateOption::Configuration, false},
  };
  for (const auto& c : cases) {
    // Firmware is loaded for every option except Configuration, and bank files for every option
    // except Firmware. For FirmwareAndConfiguration, the firmware operation therefore gets goToApp
    // = !banks = false.
    const bool firmware = c.option != UpdateOption::Configuration;
    const bool banks = c.option != UpdateOption::Firmware;
    std::string expected = ExpectedHead("192.168.2.205") + "<Operations>";
    // Only the last operation sends the device back to its application.
    if (firmware) expected += ExpectedOperation(fw, "0x8000", "1", c.readBack, "1", !banks);
    // Bank 1 goes to 0x07000 and bank 2 to 0x80000, both with bank type 2. Bank 2 comes last, so
    // it alone carries the go-to-application flag.
    if (banks) {
      expected += ExpectedOperation(b1, "0x07000", "2", c.readBack, "0", false);
      expected += ExpectedOperation(b2, "0x80000", "2", c.readBack, "0", true);
    }
    expected += "</Operations></Skiff_Loader>";

    const auto text = Compile_XML_Parameter_New_Boot(Params(c.option, c.readBack));
    // ASSERT rather than EXPECT, so a failed build stops the test before *text is dereferenced.
    ASSERT_TRUE(text.ok()) << text.message();
    EXPECT_EQ(*text, expected) << "option " << static_cast<int>(c.option) << " read back " << c.readBack;
  }
}

TEST_F(BootParameterFile, NamesFilesByAbsolutePathsAndKeepsTheAddressAsTyped) {
  const fs::path cwd = fs::current_path();
  // The working directory moves to root_ so that the relative MASTER and PROJECTS paths resolve
  // inside the scratch tree. It is restored right after the build and before any assertion can
  // return early, so later tests never run from root_.
  fs::current_path(root_);
  BootParameters p = Params(UpdateOption::FirmwareAndConfiguration, true);
  p.masterDir = "MASTER";
  p.projectDir = fs::path("PROJECTS") / "Plant A";
  // The address holds XML special characters. The expected text escapes <, > and & and otherwise
  // keeps the address exactly as given.
  p.ipAddress = "10.0.0.<1>&";
  const auto text = Compile_XML_Parameter_New_Boot(p);
  fs::current_path(cwd);
  ASSERT_TRUE(text.ok()) << text.message();
  EXPECT_NE(text->find(El("Ope_FileName", PathText(root_ / "MASTER" / "SimT4K20.sim"))), std::string::npos) << *text;
  EXPECT_NE(text->find(El("Ope_FileName", PathText(root_ / "PROJECTS" / "Plant A" / "bin" / "bank2.bin"))),
            std::string::npos);
  EXPECT_NE(text->find(El("IP_Address_Dev", "10.0.0.&lt;1&gt;&amp;")), std::string::npos);
}

// With projectDir cleared, every option that loads bank files fails, and Firmware alone, which
// needs only masterDir, still builds.
TEST_F(BootParameterFile, RefusesToLoadBanksWithoutAConfiguration) {
  BootParameters p = Params(UpdateOption::Configuration, true);
  p.projectDir.clear();
  EXPECT_FALSE(Compile_XML_Parameter_New_Boot(p).ok());
  p.option = UpdateOption::FirmwareAndConfiguration;
  EXPECT_FALSE(Compile_XML_Parameter_New_Boot(p).ok());
  p.option = UpdateOption::Firmware;
  EXPECT_TRUE(Compile_XML_Parameter_New_Boot(p).ok());
}

TEST_F(BootParameterFile, IsWrittenBesideTheExecutableReplacingTheEarlierOne) {
  const fs::path file = root_ / "Skiff_Loader.xml";
  {
    // The earlier file is longer than the new text, so a write that did not truncate would leave
    // its tail behind. The inner braces close the stream so the text is on disk before
    // WriteBootParameters runs.
    std::ofstream(file) << "an earlier, longer parameter file that must disappear completely";
  }
  const BootParameters p = Params(UpdateOption::Firmware, false);
  ASSERT_TRUE(WriteBootParameters(root_, p).ok());
  // The file is read back and compared byte for byte with the builder's output for the same
  // parameters.
  const auto bytes = ReadFileBytes(file, kProjectFileLimit);
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(*bytes, *Compile_XML_Parameter_New_Boot(p));
  // Nothing is left behind in the folder but the file itself.
  std::vector<std::string> names;
  // directory_iterator gives no fixed order, so the names are sorted before the comparison.
  for (const auto& e : fs::directory_iterator(root_)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"MASTER", "PROJECTS", "Skiff_Loader.xml"}));

  // Writing into a folder that does not exist fails, and the status message names the file it
  // tried to write.
  const Status st = WriteBootParameters(root_ / "missing", p);
  EXPECT_FALSE(st.ok());
  EXPECT_NE(st.message().find("Skiff_Loader.xml"), std::string::npos) << st.message();
}

// Positions 0 to 2 follow the order of the option list; an out-of-range position such as -1 gives
// FirmwareAndConfiguration.
TEST(UpdateOptionFromIndex, MapsTheListPositions) {
  EXPECT_EQ(UpdateOptionFromIndex(0), UpdateOption::FirmwareAndConfiguration);
  EXPECT_EQ(UpdateOptionFromIndex(1), UpdateOption::Firmware);
  EXPECT_EQ(UpdateOptionFromIndex(2), UpdateOption::Configuration);
  EXPECT_EQ(UpdateOptionFromIndex(-1), UpdateOption::FirmwareAndConfiguration);
}

}  // namespace
}  // namespace swt
