/*
 * Runs the esi command on sample ESI files and on small files written here, and checks the JSON it
 * prints. ExpectKeys requires an object with exactly the listed keys; ExpectPdList and
 * ExpectCompleteSlave apply it through the whole tree of devices, modules, slots, process data and
 * CoE objects. Tests that need the sample folder skip when it is not a directory; the last test
 * writes its own files into a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "CliRunner.h"
#include "support/TempDir.h"
#include "util/Files.h"

namespace swt {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::RunCli;

const fs::path kSamples = SWT_ESI_SAMPLES_DIR;

void ExpectKeys(const json& j, std::initializer_list<const char*> keys, const std::string& where) {
  ASSERT_TRUE(j.is_object()) << where;
  // Comparing the size as well as each key means an extra key fails too; the dump is cut to 300
  // characters to keep failure messages short.
  EXPECT_EQ(j.size(), keys.size()) << where << ": " << j.dump().substr(0, 300);
  for (const char* k : keys) EXPECT_TRUE(j.contains(k)) << where << " lacks " << k;
}

void ExpectPdList(const json& list, const std::string& where) {
  ASSERT_TRUE(list.is_array()) << where;
  for (const json& pd : list) {
    // where is passed on so that a failure names the sample file.
    ExpectKeys(pd, {"is_slot", "slot_no", "slot_instance_no", "fixed", "mandatory", "orig_index", "index", "name", "entries"},
               where);
    EXPECT_TRUE(pd["is_slot"].is_boolean());
    EXPECT_TRUE(pd["slot_no"].is_number_integer());
    EXPECT_TRUE(pd["fixed"].is_number_integer());
    EXPECT_TRUE(pd["index"].is_string());
    ASSERT_TRUE(pd["entries"].is_array());
    for (const json& e : pd["entries"]) ExpectKeys(e, {"orig_index", "index", "subindex", "name", "datatype", "bit_len"}, where);
  }
}

// The complete shape of the output, slave included.
void ExpectCompleteSlave(const json& j, const std::string& where) {
  ExpectKeys(j, {"file", "version", "vendor", "info_references", "devices", "modules", "slave"}, where);
  ASSERT_TRUE(j["devices"].is_array() && !j["devices"].empty()) << where;
  for (const json& d : j["devices"]) ExpectKeys(d, {"name", "product_code", "revision_no", "type"}, where);
  for (const json& m : j["modules"]) ExpectKeys(m, {"name", "module_ident", "module_class"}, where);
  const json& s = j["slave"];
  ExpectKeys(s,
             {"device_index", "slot_pdo_increment", "slot_index_increment", "slots", "pd_in", "pd_out", "pd_in_slot",
              "pd_out_slot", "coe_objects", "init_commands", "candidates_in", "candidates_out"},
             where);
  // Without --device the slave is described for device 0.
  EXPECT_EQ(s["device_index"], 0);
  EXPECT_TRUE(s["slot_pdo_increment"].is_number_integer());
  for (const json& slot : s["slots"]) {
    ExpectKeys(slot, {"min", "max", "slot_pdo_increment", "slot_index_increment", "by_ident", "instances"}, where);
    EXPECT_TRUE(slot["by_ident"].is_boolean());
    // The instance count must equal max: a slot with max 4 must list exactly four instances.
    EXPECT_EQ(slot["instances"].size(), slot["max"].get<size_t>());
    for (const json& i : slot["instances"]) ExpectKeys(i, {"module_ident", "module_class", "name", "module_name"}, where);
  }
  for (const char* list : {"pd_in", "pd_out", "pd_in_slot", "pd_out_slot"}) ExpectPdList(s[list], where + " " + list);
  for (const json& o : s["coe_objects"]) {
    ExpectKeys(o, {"index", "subindex", "name", "type", "bit_length", "bit_offset", "access"}, where);
  }
  for (const json& c : s["init_commands"]) ExpectKeys(c, {"index", "subindex", "data"}, where);
  for (const char* list : {"candidates_in", "candidates_out"}) {
    for (const json& c : s[list]) ExpectKeys(c, {"name", "index", "subindex", "datatype", "bitsize"}, where);
  }
}

TEST(CliEsi, EverySamplePrintsACompleteSlave) {
  if (!std::filesystem::is_directory(kSamples)) GTEST_SKIP() << "no folder of ESI sample files (set SWT_ESI_SAMPLES)";
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(kSamples)) {
    // Only .xml files count; other entries, such as module subfolders, are passed over.
    if (e.path().extension() != ".xml") continue;
    ++files;
    const std::string name = e.path().filename().string();
    const auto r = RunCli({"esi", e.path().string()});
    ASSERT_EQ(r.status, 0) << name << ": " << r.err;
    // json::parse throws on output that is not JSON, which fails the test.
    const json j = json::parse(r.out);
    EXPECT_EQ(j["file"], name);
    ExpectCompleteSlave(j, name);
  }
  // Fourteen files are expected, so a changed or emptied sample folder fails here instead of
  // passing with fewer checks.
  EXPECT_EQ(files, 14u);
}

TEST(CliEsi, PinnedValues) {
  if (!std::filesystem::is_directory(kSamples)) GTEST_SKIP() << "no folder of ESI sample files (set SWT_ESI_SAMPLES)";
  // --device 1 selects the second device, which devices[1] and device_index confirm.
  const auto r = RunCli({"esi", (kSamples / "Beckhoff EJ6xxx.xml").string(), "--device", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  const json j = json::parse(r.out);
  EXPECT_EQ(j["version"], "1.2");
  EXPECT_EQ(j["vendor"], (json{{"id", "2"}, {"name", "Beckhoff Automation GmbH & Co. KG"}}));
  EXPECT_EQ(j["devices"][1], (json{{"name", "EJ6224 (IO Link Master)"},
                                   {"product_code", "#x18502852"},
                                   {"revision_no", "#x00100000"},
                                   {"type", "EJ6224"}}));
  EXPECT_EQ(j["modules"].size(), 29u);
  const json& s = j["slave"];
  EXPECT_EQ(s["device_index"], 1);
  EXPECT_EQ(s["slots"][2]["slot_index_increment"], 16);
  EXPECT_EQ(s["slots"][2]["instances"][3]["module_name"], "IO-Link Channel_3");
  // Object indexes are printed as 0x-prefixed upper-case hex strings, while product codes keep the
  // #x form of the file.
  EXPECT_EQ(s["pd_in_slot"][0]["index"], "0x1A81");
  EXPECT_EQ(s["pd_in_slot"][0]["is_slot"], true);
  EXPECT_EQ(s["init_commands"][0], (json{{"index", "0x7FE0"}, {"subindex", "1"}, {"data", "0000000000000000000000000000000000000000"}}));
}

TEST(CliEsi, ModulesDirAndDevicesOutOfRange) {
  if (!std::filesystem::is_directory(kSamples)) GTEST_SKIP() << "no folder of ESI sample files (set SWT_ESI_SAMPLES)";
  const fs::path bk = kSamples / "Beckhoff BKxxxx MDP.xml";
  // Modules looked for beside the file by default, or in the folder given.
  auto r = RunCli({"esi", bk.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  // By default the module file beside the ESI file is found, giving 166 modules.
  EXPECT_EQ(json::parse(r.out)["modules"].size(), 166u);
  r = RunCli({"esi", bk.string(), "--modules-dir", (kSamples / "Beckhoff AX5xxx").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  // A folder without the module file yields no modules, yet info_references still lists the
  // reference as written in the ESI file, backslash included.
  EXPECT_EQ(json::parse(r.out)["modules"].size(), 0u);
  EXPECT_EQ(json::parse(r.out)["info_references"], json::array({R"(Beckhoff BKxxxx MDP\BKxxxxModules.xml)"}));

  // A device asked for that the file does not have is an error naming the devices there are.
  for (const char* device : {"2", "-1", "1000"}) {
    r = RunCli({"esi", bk.string(), "--device", device});
    EXPECT_EQ(r.status, 1) << device;
    EXPECT_EQ(r.out, "");
    // The file has two devices, so only 0 and 1 are valid; 2 is just past the end, -1 negative and
    // 1000 far beyond, and each gets the same message with nothing on standard output.
    EXPECT_EQ(r.err, "The file " + bk.string() + " has 2 devices: --device takes 0 to 1; there is no device " + device +
                         ".\n");
  }
}

TEST(CliEsi, FilesWithoutDevicesAndFailures) {
  const testing::TempDir scratch("cli-esi");
  const fs::path& dir = scratch.path();
  // A vendor but no Descriptions, so the file describes no device.
  ASSERT_TRUE(WriteFileAtomic(dir / "vendor-only.xml", "<EtherCATInfo><Vendor><Id>1</Id><Name>V</Name></Vendor></EtherCATInfo>").ok());
  // Vendor is never closed, so the XML is not well-formed.
  ASSERT_TRUE(WriteFileAtomic(dir / "bad.xml", "<EtherCATInfo><Vendor></EtherCATInfo>").ok());
  // Bytes that are neither UTF-8 nor declared: texts still come out as UTF-8.
  ASSERT_TRUE(WriteFileAtomic(dir / "latin.xml", "<EtherCATInfo><Vendor><Name>Gr\xFC\xDF</Name></Vendor></EtherCATInfo>").ok());

  auto r = RunCli({"esi", (dir / "vendor-only.xml").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  json j = json::parse(r.out);
  EXPECT_EQ(j["vendor"]["name"], "V");
  EXPECT_EQ(j["devices"], json::array());
  EXPECT_EQ(j["modules"], json::array());
  // With no device there is no slave to describe, and it prints as null.
  EXPECT_TRUE(j["slave"].is_null());
  r = RunCli({"esi", (dir / "vendor-only.xml").string(), "--device", "0"});
  EXPECT_EQ(r.status, 1);
  // Without devices the message has no range of valid numbers.
  EXPECT_EQ(r.err, "The file " + (dir / "vendor-only.xml").string() + " describes no device; there is no device 0.\n");

  r = RunCli({"esi", (dir / "latin.xml").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  // Each byte of the name comes out as a two-byte UTF-8 sequence.
  EXPECT_EQ(json::parse(r.out)["vendor"]["name"], "Gr\xC3\xBC\xC3\x9F");

  r = RunCli({"esi", (dir / "bad.xml").string()});
  // Only a nonzero status and the end of the message are checked; what comes before the file name
  // is not pinned.
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("bad.xml is not well-formed XML"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");

  r = RunCli({"esi", (dir / "missing.xml").string()});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("missing.xml does not exist"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace swt
