/*
 * Drives the Create Bin button against a temporary project set in the global state G. A valid
 * project yields bank1.bin and bank2.bin of fixed sizes in its bin folder, an EtherCAT master file
 * enlarges bank2 and sets a byte in bank1, and a file that fails to load brings an error box while
 * banks already on disk stay as they were. The fixture must set Project_Name and Project_Dir
 * before Set_Files, and it clears them with a second Set_Files afterwards so the global file paths
 * do not outlive the temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "../core/MasterFileFixture.h"
#include "GuiTestSupport.h"
#include "Shell.h"
#include "UFabbroFirmWare.h"

namespace swt::testing {
namespace {

namespace fs = std::filesystem;
using app::G;

class UpdateDeviceBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<app::TFFabbroFirmWare>(exe.path());
    project = exe.path() / "PROJECTS" / "Plant";
    fs::create_directories(project / "bin");
    G().Project_Name = "Plant";
    G().Project_Dir = project;
    app::Set_Files();
  }
  void TearDown() override {
    G().Project_Dir.clear();
    G().Project_Name.clear();
    app::Set_Files();
  }

  TempDir exe;
  std::unique_ptr<app::TFFabbroFirmWare> window;
  fs::path project;
};

TEST_F(UpdateDeviceBuild, WritesBothBanksIntoTheBinFolder) {
  WriteText(project / "ParGen.xml", "<Par_Gen><DNETM_ID_DEV>7</DNETM_ID_DEV></Par_Gen>");
  ScriptedMessages none;
  window->Btn_CreateBin->click();
  ASSERT_TRUE(fs::exists(project / "bin" / "bank1.bin"));
  // With only ParGen.xml in the project, the banks are 2048 and 16384 bytes.
  EXPECT_EQ(fs::file_size(project / "bin" / "bank1.bin"), 2048u);
  EXPECT_EQ(fs::file_size(project / "bin" / "bank2.bin"), 16384u);
  EXPECT_EQ(ReadText(project / "bin" / "bank1.bin")[0x80], 7);
}

TEST_F(UpdateDeviceBuild, Bank2CarriesTheEtherCATBlock) {
  WriteText(project / "EtherCAT_Master.xml", MasterXml({SlaveX{}}));
  ScriptedMessages none;
  window->Btn_CreateBin->click();
  // One slave adds 226 bytes to bank2, from 16384 to 16610.
  EXPECT_EQ(fs::file_size(project / "bin" / "bank2.bin"), 16610u);
  EXPECT_EQ(ReadText(project / "bin" / "bank1.bin")[0x668], 1);
}

TEST_F(UpdateDeviceBuild, RefusalShowsTheMessageAndLeavesTheEarlierBanks) {
  WriteText(project / "bin" / "bank1.bin", "earlier");
  // Cut off inside its first element, so it cannot parse.
  WriteText(project / "DNETM_Net.xml", "<DNET_Net><row ID=\"1\"");
  ScriptedMessages boxes;
  boxes.ExpectPrefix(MsgIcon::Error, app::PathToQ(project / "DNETM_Net.xml").prepend("The file ") +
                                         " is not well-formed XML");
  window->Btn_CreateBin->click();
  // The refusal writes nothing: bank1 keeps its earlier content and bank2 is never created.
  EXPECT_EQ(ReadText(project / "bin" / "bank1.bin"), "earlier");
  EXPECT_FALSE(fs::exists(project / "bin" / "bank2.bin"));

  fs::remove(project / "DNETM_Net.xml");
  // Well-formed but missing EtherCAT_List_Devices, which gives a second kind of message, starting
  // with "In the file".
  WriteText(project / "EtherCAT_Master.xml", "<EtherCAT_Master/>");
  boxes.ExpectPrefix(MsgIcon::Error, app::PathToQ(project / "EtherCAT_Master.xml").prepend("In the file ") +
                                         ", EtherCAT_Master has no element EtherCAT_List_Devices");
  window->Btn_CreateBin->click();
  EXPECT_EQ(ReadText(project / "bin" / "bank1.bin"), "earlier");
}

}  // namespace
}  // namespace swt::testing
