// Update Device asks before it builds a configuration whose data array has conflicts or items out
// of the array; the build itself is unchanged.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../core/DataArrayTestSupport.h"
#include "GuiTestSupport.h"
#include "Shell.h"
#include "UFabbroFirmWare.h"
#include "devicenet/DNetNet.h"

namespace swt::testing {
namespace {

namespace fs = std::filesystem;
using app::G;

class UpdateDeviceDataArray : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<app::TFFabbroFirmWare>(exe.path());
    G().Project_Name = "Plant";
    G().Project_Dir = project.dir();
    app::Set_Files();
  }
  void TearDown() override {
    G().Project_Dir.clear();
    G().Project_Name.clear();
    app::Set_Files();
  }

  // Input A of one slave at 0.0; node 5's input bytes at the given offsets.
  void Write(const std::vector<std::string>& dnIn) const {
    ASSERT_TRUE(ethercat::WriteEtherCATMaster(project.masterFile(), project.Slaves({{true, {{"0", "0"}}}})).ok());
    ASSERT_TRUE(devicenet::WriteDNetNet(G().DNETM_Net_File, {{"5", std::to_string(dnIn.size()), "0", ""}}).ok());
    ASSERT_TRUE(devicenet::WriteDefOff(G().DNETM_DefOff_File, MakeDeviceNet({{5, dnIn, {}}})).ok());
  }
  fs::path bank1() const { return project.dir() / "bin" / "bank1.bin"; }

  TempDir exe;
  DataArrayProject project;
  std::unique_ptr<app::TFFabbroFirmWare> window;
};

TEST_F(UpdateDeviceDataArray, AsksBeforeBuildingWithConflicts) {
  // Seven writers on byte 0: six conflicts are named after the EtherCAT input's, the first five listed.
  Write(std::vector<std::string>(6, "0"));
  {
    ScriptedMessages boxes;
    boxes.ExpectPrefix(MsgIcon::Question, MsgButtons::YesNo,
                       "This configuration has 6 conflict(s) in the data array (two writers on one bit) and 0 item(s) "
                       "outside it:\n- Conflict at 0.0: EtherCAT slave 1 \"Acme IO\", input row 1 \"Acme IO_In_A\" and "
                       "DeviceNet node 5 (slave row 1), input byte 0 both write these bits.\n- Conflict at 0.0-0.7: ",
                       MsgAnswer::No);
    window->Btn_CreateBin->click();
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_TRUE(boxes.texts[0].endsWith(
        "byte 4 both write these bits.\n... and 1 more.\n\nUpdate the device with this configuration all the same?"))
        << boxes.texts[0].toStdString();
    EXPECT_EQ(boxes.texts[0].count("\n- "), 5);
  }
  EXPECT_FALSE(fs::exists(bank1())) << "No: nothing is built";

  {
    ScriptedMessages boxes;
    boxes.ExpectPrefix(MsgIcon::Question, MsgButtons::YesNo, "This configuration has 6 conflict(s)", MsgAnswer::Yes);
    window->Btn_CreateBin->click();
  }
  EXPECT_TRUE(fs::exists(bank1())) << "Yes: the build goes on as before";

  // Without conflicts (an unused input is no reason to ask) the build runs without a question.
  fs::remove(bank1());
  Write({"1"});
  {
    ScriptedMessages none;
    window->Btn_CreateBin->click();
  }
  EXPECT_TRUE(fs::exists(bank1()));
}

}  // namespace
}  // namespace swt::testing
