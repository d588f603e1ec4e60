// Names outside ASCII, as users give them: configurations, ESI and module files, language files.
// On Windows a path made of UTF-8 text without the program's conversion is read in the ANSI code
// page and names another file; each test makes its files under their names as the file system
// sees them (std::filesystem::u8path), never through the program's own conversion, and then lets
// the program find them from text.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EsiTestSupport.h"
#include "support/TempDir.h"
#include "check/ProjectCheck.h"
#include "image/USaveBincc.h"
#include "lang/TextTable.h"
#include "project/Project.h"
#include "util/Files.h"

namespace swt {
namespace {

namespace fs = std::filesystem;
using testing::EsiDoc;
using testing::TempDir;

// "Anlage ü 中", "ANLAGE Ü 中"
const std::string kConfiguration = "Anlage \xC3\xBC \xE4\xB8\xAD";
const std::string kConfigurationUpper = "ANLAGE \xC3\x9C \xE4\xB8\xAD";

TEST(NonAsciiNames, AConfigurationIsListedOpenedCheckedAndBuilt) {
  TempDir projects;
  const fs::path folder = projects.path() / fs::u8path(kConfiguration);
  fs::create_directories(folder / "bin");
  testing::WriteText(folder / "ParGen.xml", "<Par_Gen><Ethernet_IP1>10</Ethernet_IP1></Par_Gen>");

  // The open dialog lists it; start-up finds it by the remembered name, in any letter case.
  EXPECT_EQ(ListProjects(projects.path()), std::vector<std::string>{kConfiguration});
  const fs::path found = FindFolderIgnoringCase(projects.path(), kConfiguration);
  EXPECT_EQ(found, folder);
  EXPECT_EQ(FindFolderIgnoringCase(projects.path(), kConfigurationUpper), folder);
  EXPECT_EQ(projects.path() / PathFromText(kConfiguration), folder);
  EXPECT_EQ(PathText(found.filename()), kConfiguration);

  const TextTable english;
  const std::vector<FileCheckOutcome> checks = CheckProject(found, english);
  ASSERT_FALSE(checks.empty());
  EXPECT_EQ(checks.front().file, "ParGen.xml");
  EXPECT_TRUE(checks.front().ok) << checks.front().message;
  EXPECT_FALSE(checks.front().missing) << "the communication parameters were not read";

  ImageBuilder builder(found);
  ASSERT_TRUE(builder.Build_Image().ok());
  ASSERT_TRUE(builder.Write_Banks().ok());
  ASSERT_TRUE(fs::is_regular_file(folder / "bin" / "bank1.bin"));
  EXPECT_EQ(static_cast<unsigned char>(testing::ReadText(folder / "bin" / "bank1.bin").at(0x28)), 10u);
  EXPECT_TRUE(fs::is_regular_file(folder / "bin" / "bank2.bin"));

  // A new configuration of such a name is made under it, and a case variant is the same one.
  EXPECT_EQ(CreateProject(projects.path(), kConfigurationUpper).errorText, kTextNameExists);
  const CreateProjectResult made = CreateProject(projects.path(), "Neu \xC3\x9F");
  ASSERT_EQ(made.errorText, 0);
  EXPECT_TRUE(fs::is_directory(projects.path() / fs::u8path("Neu \xC3\x9F") / "bin"));
}

TEST(NonAsciiNames, AnEsiFileAndTheModuleFileItNames) {
  TempDir dir;
  const fs::path esiFolder = dir.path() / fs::u8path("Ger\xC3\xA4te");
  fs::create_directories(esiFolder / fs::u8path("Module \xC3\xBC"));
  testing::WriteText(esiFolder / fs::u8path("Module \xC3\xBC") / fs::u8path("Mods \xE4\xB8\xAD.xml"),
          "<EtherCATModule><Vendor/><Modules><Module><Name>Referenced</Name></Module></Modules></EtherCATModule>");
  const fs::path esiFile = esiFolder / fs::u8path("Ger\xC3\xA4t \xE4\xB8\xAD.xml");
  testing::WriteText(esiFile, EsiDoc("<InfoReference>Module \xC3\xBC\\Mods \xE4\xB8\xAD.xml</InfoReference>"
                          "<Vendor><Id>2</Id><Name>V</Name></Vendor>"
                          "<Descriptions><Devices><Device><Name>D</Name></Device></Devices></Descriptions>"));

  TESI_File slave;
  const Status decoded = slave.DecodeESI(esiFile, esiFolder);
  ASSERT_TRUE(decoded.ok()) << decoded.message();
  ASSERT_EQ(slave.EtherCATInfo->Descriptions->Modules.size(), 1u) << "the module file was not found";
  EXPECT_EQ(slave.EtherCATInfo->Descriptions->Modules.front()->Name, "Referenced");

  // A message names a file as the user knows it.
  TESI_File missing;
  const Status notThere = missing.DecodeESI(esiFolder / fs::u8path("fehlt \xC3\xBC.xml"), esiFolder);
  EXPECT_FALSE(notThere.ok());
  EXPECT_NE(notThere.message().find("fehlt \xC3\xBC.xml"), std::string::npos) << notThere.message();
}

TEST(NonAsciiNames, ALanguageFileChosenByItsName) {
  TempDir language;
  testing::WriteText(language.path() / fs::u8path("T\xC3\xBCrk\xC3\xA7" "e.lng"), "STR18 = Proje ge\xC3\xA7" "ersiz\r\n");
  for (const char* chosen : {"T\xC3\xBCrk\xC3\xA7" "e", "T\xC3\x9CRK\xC3\x87" "E"}) {
    SCOPED_TRACE(chosen);
    TextTable table;
    std::string current = chosen;
    Init_Language(table, language.path(), current);
    EXPECT_EQ(current, chosen) << "the language file was not found";
    EXPECT_EQ(table[18], "Proje ge\xC3\xA7" "ersiz");
  }
}

}  // namespace
}  // namespace swt
