// The command line with names outside ASCII. On Windows the arguments reach the tool as UTF-16
// and every file must be found under the name the user typed; the test makes the files under
// their names as the file system sees them (std::filesystem::u8path), not through the tool.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "CliRunner.h"
#include "support/TempDir.h"

namespace swt {
namespace {

namespace fs = std::filesystem;
using testing::RunCli;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(CliNames, BuildCheckDumpEsiAndExportLngOnNamesOutsideAscii) {
  const testing::TempDir scratch("cli-names");
  const fs::path root = scratch / fs::u8path("\xC3\xA9t\xC3\xA9");
  const fs::path project = root / fs::u8path("Anlage \xC3\xBC \xE4\xB8\xAD");  // "Anlage ü 中"
  fs::create_directories(project / "bin");
  testing::WriteText(project / "ParGen.xml", "<Par_Gen><Ethernet_IP1>10</Ethernet_IP1></Par_Gen>");

  const auto check = RunCli({"check", project.u8string()});
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_TRUE(Has(check.out, "ParGen.xml: OK\n")) << check.out;

  const auto build = RunCli({"build", project.u8string()});
  ASSERT_EQ(build.status, 0) << build.err;
  const fs::path bank1 = project / "bin" / "bank1.bin";
  EXPECT_TRUE(Has(build.out, bank1.u8string() + ": 2048 bytes")) << build.out;
  ASSERT_TRUE(fs::is_regular_file(bank1));
  EXPECT_EQ(fs::file_size(bank1), 2048u);

  const auto dump = RunCli({"dump-bank", bank1.u8string()});
  EXPECT_EQ(dump.status, 0) << dump.err;
  EXPECT_TRUE(Has(dump.out, "ip_address")) << dump.out;

  const fs::path esi = root / fs::u8path("Ger\xC3\xA4t \xE4\xB8\xAD.xml");
  testing::WriteText(esi, "<EtherCATInfo><Vendor><Id>2</Id><Name>V\xC3\xB6</Name></Vendor></EtherCATInfo>");
  const auto decoded = RunCli({"esi", esi.u8string()});
  ASSERT_EQ(decoded.status, 0) << decoded.err;
  EXPECT_EQ(nlohmann::json::parse(decoded.out)["vendor"]["name"], "V\xC3\xB6");

  const fs::path lng = root / fs::u8path("T\xC3\xBCrk\xC3\xA7" "e.lng");
  const auto exported = RunCli({"export-lng", lng.u8string()});
  EXPECT_EQ(exported.status, 0) << exported.err;
  EXPECT_TRUE(fs::is_regular_file(lng));

  // Messages name the file as it was typed.
  const fs::path missing = root / fs::u8path("fehlt \xC3\xBC");
  const auto refused = RunCli({"check", missing.u8string()});
  EXPECT_NE(refused.status, 0);
  EXPECT_TRUE(Has(refused.err, missing.u8string())) << refused.err;
}

}  // namespace
}  // namespace swt
