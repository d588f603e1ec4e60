// build, dump-bank and check: the configuration image and the data checks without the program.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../core/MasterFileFixture.h"
#include "CliProject.h"
#include "CliRunner.h"
#include "text/TextRules.h"

namespace swt {
namespace {

namespace fs = std::filesystem;
using testing::RunCli;

// A build from a project holding only ParGen.xml writes both banks at their full sizes, 2048 and
// 16384 bytes, and reports each bank's path with its size on standard output.
TEST_F(CliProject, BuildWritesBothBanks) {
  Write("ParGen.xml", "<Par_Gen><Ethernet_IP1>10</Ethernet_IP1></Par_Gen>");
  const auto r = RunCli({"build", dir.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(Has(r.out, Bank(1) + ": 2048 bytes")) << r.out;
  EXPECT_TRUE(Has(r.out, Bank(2) + ": 16384 bytes")) << r.out;
  EXPECT_EQ(fs::file_size(Bank(1)), 2048u);
  // Ethernet_IP1 = 10 is read back as the byte at offset 0x28 of bank 1, the offset that dump-bank
  // lists as ip_address.
  EXPECT_EQ(static_cast<unsigned char>(Read("bin/bank1.bin")[0x28]), 10u);
  EXPECT_EQ(fs::file_size(Bank(2)), 16384u);
}

// Banks from an earlier build are put in place first, so the test can show that a failed build
// leaves them untouched.
TEST_F(CliProject, BuildRefusesADamagedFileAndKeepsTheEarlierBanks) {
  Write("bin/bank1.bin", "earlier 1");
  Write("bin/bank2.bin", "earlier 2");
  // The XML has no closing tag, so reading it fails before any bank is written.
  Write("DNETM_Net.xml", "<DNET_Net><row ID=\"5\" NB_IN=\"1\"");
  const auto r = RunCli({"build", dir.string()});
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(Has(r.err, "The file " + (dir / "DNETM_Net.xml").string() + " is not well-formed XML")) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Read("bin/bank1.bin"), "earlier 1");
  EXPECT_EQ(Read("bin/bank2.bin"), "earlier 2");

  // A project folder that does not exist is an error, and the build does not create it.
  const auto missing = RunCli({"build", (dir / "nothing").string()});
  EXPECT_NE(missing.status, 0);
  EXPECT_TRUE(Has(missing.err, "does not exist")) << missing.err;
  EXPECT_FALSE(fs::exists(dir / "nothing"));
}

TEST_F(CliProject, DumpBankListsTheFieldsAndTheDeviceNetTables) {
  Write("ParGen.xml",
        "<Par_Gen><Ethernet_IP4>7</Ethernet_IP4><Eth_Conn_Device_Name>Line 4</Eth_Conn_Device_Name></Par_Gen>");
  Write("DNETM_Net.xml", "<DNET_Net><row ID=\"5\" NB_IN=\"2\" NB_OUT=\"1\"/></DNET_Net>");
  // The first ByteIN row has Offset "None" and adds no map entry; only the row with offset 20
  // counts, so dnet_in_map_count is 1 and the entry is slave 5's byte 1.
  Write("DNETM_DefOff.xml",
        "<Define_Offset><Nodo_DNET><ByteIN><row Offset=\"None\"/><row Offset=\"20\"/></ByteIN>"
        "<ByteOUT><row Offset=\"3\"/></ByteOUT></Nodo_DNET></Define_Offset>");
  ASSERT_EQ(RunCli({"build", dir.string()}).status, 0);

  const auto one = RunCli({"dump-bank", Bank(1)});
  ASSERT_EQ(one.status, 0) << one.err;
  for (const char* line : {"0x028  ip_address                 192.168.0.7\n",
                           "0x514  device_name                \"Line 4\"\n",
                           "0x07C  dnet_slave_count           1\n", "0x088  dnet_in_map_count          1\n",
                           "0x664  ethercat_block_address     0x00084000\n"})
    EXPECT_TRUE(Has(one.out, line)) << line << "in\n" << one.out;
  EXPECT_TRUE(Has(one.out, ", correct\n")) << one.out;

  // "--bank 2" reads the file as bank 2; in both lines below, the device address is the bank
  // offset plus 0x00080000.
  const auto two = RunCli({"dump-bank", Bank(2), "--bank", "2"});
  ASSERT_EQ(two.status, 0) << two.err;
  // In both map entries, key equals slave × 1024 + byte: 5 × 1024 + 1 = 5121 and 5 × 1024 + 0 =
  // 5120.
  for (const char* line : {"entry 0: id 5, nb_in 2, nb_out 1, in_start 0, out_start 0, flags 0x0000\n",
                           "input map at 0x1000 (device address 0x00081000): 1 entries used\n",
                           "entry 0: key 5121 = slave 5 byte 1 -> offset 20\n",
                           "entry 0: key 5120 = slave 5 byte 0 -> offset 3\n",
                           "EtherCAT block at 0x4000 (device address 0x00084000): empty\n"})
    EXPECT_TRUE(Has(two.out, line)) << line << "in\n" << two.out;

  // A changed byte shows in the checksum.
  std::string bytes = Read("bin/bank1.bin");
  // The byte changes while the checksum stored in the bank stays as built, so the sum no longer
  // matches.
  bytes[0x28] = 11;
  Write("bin/bank1.bin", bytes);
  const auto wrong = RunCli({"dump-bank", Bank(1)});
  EXPECT_TRUE(Has(wrong.out, "WRONG: the bytes sum to")) << wrong.out;

  // A 2048-byte file read as bank 2 is refused, because bank 2 needs at least 16384 bytes.
  const auto mismatch = RunCli({"dump-bank", Bank(1), "--bank", "2"});
  EXPECT_NE(mismatch.status, 0);
  EXPECT_TRUE(Has(mismatch.err, "bank 2 has from 16384")) << mismatch.err;
  // A file whose size fits neither bank is refused. A file that does not exist is named in the
  // error.
  const auto notABank = RunCli({"dump-bank", (dir / "ParGen.xml").string()});
  EXPECT_NE(notABank.status, 0);
  EXPECT_TRUE(Has(notABank.err, "neither bank 1")) << notABank.err;
  const auto none = RunCli({"dump-bank", (dir / "bin" / "bank9.bin").string()});
  EXPECT_NE(none.status, 0);
  EXPECT_TRUE(Has(none.err, "bank9.bin")) << none.err;
}

// The second slave has its own vendor ID and no CoE part; the first keeps the SlaveX defaults.
TEST_F(CliProject, BuildAndDumpBankCarryTheEtherCATBlock) {
  testing::SlaveX second;
  second.vendorId = "0x00000099";
  second.coe = std::nullopt;
  Write("EtherCAT_Master.xml", testing::MasterXml({testing::SlaveX{}, second}));
  const auto built = RunCli({"build", dir.string()});
  ASSERT_EQ(built.status, 0) << built.err;
  // Bank 2 grows from 16384 to 16790 bytes. The 406 extra bytes are the EtherCAT block that the
  // dump below reports.
  EXPECT_TRUE(Has(built.out, Bank(2) + ": 16790 bytes")) << built.out;

  const auto one = RunCli({"dump-bank", Bank(1)});
  // Bank 1 stores the slave count that bank 2's dump uses when bank 1 lies beside it.
  EXPECT_TRUE(Has(one.out, "0x668  ethercat_slave_count       2\n")) << one.out;
  // Beside its bank 1, bank 2 is read with bank 1's slave count.
  const auto two = RunCli({"dump-bank", Bank(2)});
  ASSERT_EQ(two.status, 0) << two.err;
  for (const char* line : {"EtherCAT block at 0x4000 (device address 0x00084000): 406 bytes, 2 slaves (counted by "
                           "ethercat_slave_count of bank 1)\n",
                           "    vendor_id       0x00000002\n", "    vendor_id       0x00000099\n",
                           "    n_pd_in 1, ProcessDataInAdd 0x00084118\n", "    n_object 1, ObjectListAddress ",
                           "    init command 0: index 0x1C12, subindex 0, data_length 3, dataAddress 0x0008416B: "
                           "0A 0B 0C\n",
                           "Every address points inside the block.\n"})
    EXPECT_TRUE(Has(two.out, line)) << line << "in\n" << two.out;

  // Alone, the number of slaves follows from the first header.
  fs::remove(Bank(1));
  // Bank 1 is removed first, so the dump must count the slaves from the block itself.
  const auto alone = RunCli({"dump-bank", Bank(2)});
  EXPECT_TRUE(Has(alone.out, "2 slaves (counted by the first header's ProcessDataInAdd)")) << alone.out;
}

// The only device is enabled but has no Vendor_ID. The error counts devices from 1, and neither
// bank is written: bank 1 keeps its earlier text and bank 2 is not created.
TEST_F(CliProject, BuildRefusesAnEtherCATFileItCannotCompile) {
  Write("bin/bank1.bin", "earlier 1");
  Write("EtherCAT_Master.xml", "<EtherCAT_Master><EtherCAT_List_Devices><EtherCAT_Device><Enable>True</Enable>"
                               "</EtherCAT_Device></EtherCAT_List_Devices></EtherCAT_Master>");
  const auto r = RunCli({"build", dir.string()});
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(r.err, "In the file " + (dir / "EtherCAT_Master.xml").string() +
                       ", EtherCAT_Device 1 has no element Vendor_ID; the configuration image cannot be built.\n");
  EXPECT_EQ(Read("bin/bank1.bin"), "earlier 1");
  EXPECT_FALSE(fs::exists(Bank(2)));
}

// check prints one line per file in a fixed order. For each file it shows either OK or only the
// first failure found. Any failure makes the exit status 1.
TEST_F(CliProject, CheckPrintsTheDialogsFirstFailure) {
  const std::string kNoDeviceNet =
      "EtherCAT_Master.xml: OK (no file: the defaults)\nDNETM_Net.xml: OK (no file: the defaults)\n"
      "DNETM_DefOff.xml: OK (no file: the defaults)\n";
  // Each case replaces ParGen.xml; the other files stay absent, so their lines are always the
  // defaults in kNoDeviceNet.
  const struct {
    const char* parGen;  // nullptr: no file
    int status;
    std::string out;
  } cases[] = {
      {nullptr, 0, "ParGen.xml: OK (no file: the defaults)\n" + kNoDeviceNet},
      {"<Par_Gen><DNETM_ID_DEV>0x3F</DNETM_ID_DEV></Par_Gen>", 0, "ParGen.xml: OK\n" + kNoDeviceNet},
      {"<Par_Gen><Ethernet_EN_GAT>1</Ethernet_EN_GAT><Ethernet_GAT2>256</Ethernet_GAT2></Par_Gen>", 1,
       "ParGen.xml: Error Ethernet!! GATEWAY IP 2 must be between 0 and 255\n" + kNoDeviceNet},
      {"<Par_Gen><DNETM_ID_DEV>abc</DNETM_ID_DEV><Ethernet_IP1>x</Ethernet_IP1></Par_Gen>", 1,
       "ParGen.xml: Error DeviceNet Master!! ID Device must be between 0 and 63\n" + kNoDeviceNet},
  };
  for (const auto& c : cases) {
    // The file is removed before each case, so a case that writes no file does not see the
    // previous case's file.
    fs::remove(dir / "ParGen.xml");
    if (c.parGen) Write("ParGen.xml", c.parGen);
    const auto r = RunCli({"check", dir.string()});
    EXPECT_EQ(r.status, c.status) << c.out;
    EXPECT_EQ(r.out, c.out);
  }
  // An unclosed root element is reported as malformed XML on the ParGen.xml line, with status 1.
  Write("ParGen.xml", "<Par_Gen>");
  const auto damaged = RunCli({"check", dir.string()});
  EXPECT_EQ(damaged.status, 1);
  EXPECT_TRUE(Has(damaged.out, "ParGen.xml: The file " + (dir / "ParGen.xml").string() + " is not well-formed XML"))
      << damaged.out;
  EXPECT_NE(RunCli({"check", (dir / "nothing").string()}).status, 0);

  // The DeviceNet files are checked as their dialogs check them.
  fs::remove(dir / "ParGen.xml");
  // NB_IN is empty in row 1, which the DeviceNet checks reject.
  Write("DNETM_Net.xml", "<DNET_Net><row ID=\"7\" NB_IN=\"\" NB_OUT=\"1\"/></DNET_Net>");
  const auto dnet = RunCli({"check", dir.string()});
  EXPECT_EQ(dnet.status, 1);
  EXPECT_TRUE(Has(dnet.out, "ParGen.xml: OK (no file: the defaults)\n"
                            "EtherCAT_Master.xml: OK (no file: the defaults)\n"
                            "DNETM_Net.xml: Error in row 1!! Number Byte IN must be 0 or 65535\n"))
      << dnet.out;
  // The offset dialog cannot show that slave's bytes either, and says so.
  EXPECT_TRUE(Has(dnet.out, "DNETM_DefOff.xml: The file " + (dir / "DNETM_Net.xml").string() + ", slave row 1: NB_IN"))
      << dnet.out;
}

// The identity and counts of each enabled slave as EtherCAT_Master.xml states them, read here on
// its own (children by position, identity by the integer text rule).
struct StoredSlave {
  // Each identity field is held as the "0x%08X" text that dump-bank prints, so it can be compared
  // as a substring.
  std::string vendor, product, revision;
  // pdIn and pdOut count the PDOs in each list. entries sums the Entry_List children over both
  // lists, objects counts only the CoE objects whose Enable is "1", and initCommands counts
  // InitCmd_List children.
  size_t pdIn = 0, pdOut = 0, entries = 0, objects = 0, initCommands = 0;
};

std::string Hex8(const char* text) {
  const auto v = ParseIntegerText(text);
  char buf[16];
  // Text that does not parse is printed as 0xFFFFFFFF.
  std::snprintf(buf, sizeof buf, "0x%08X", v ? static_cast<unsigned>(*v) : 0xFFFFFFFFu);
  return buf;
}

std::vector<StoredSlave> StoredSlaves(const std::string& file) {
  namespace n = ethercat::names;
  pugi::xml_document doc;
  // A document that does not load records a failure and yields an empty list.
  EXPECT_TRUE(doc.load_string(file.c_str()));
  std::vector<StoredSlave> out;
  for (pugi::xml_node d : doc.child(n::kRoot).child(n::kListDevices).children()) {
    // Disabled devices are skipped, so element k of the result lines up with built slave k.
    if (std::string_view(d.child_value(n::kEnable)) != n::kEnableTrue) continue;
    StoredSlave s{Hex8(d.child_value(n::kVendor_ID)), Hex8(d.child_value(n::kProduct_Code)),
                  Hex8(d.child_value(n::kRevision_Number))};
    // Counts every child of the node through pugixml's iterator range; a missing child has no
    // children, so its count is 0.
    auto count = [](pugi::xml_node list) { return static_cast<size_t>(std::distance(list.begin(), list.end())); };
    s.pdIn = count(d.child(n::kProcessData_List_Input));
    s.pdOut = count(d.child(n::kProcessData_List_Output));
    for (const char* list : {n::kProcessData_List_Input, n::kProcessData_List_Output})
      for (pugi::xml_node pdo : d.child(list).children()) s.entries += count(pdo.child(n::kEntry_List));
    for (pugi::xml_node o : d.child(n::kCoE).child(n::kCoE_Object_List).children())
      if (std::string_view(o.child_value(n::kEnable)) == "1") ++s.objects;
    s.initCommands = count(d.child(n::kCoE).child(n::kInitCmd_List));
    out.push_back(s);
  }
  return out;
}

TEST_F(CliProject, EverySampleAddedBuildsAndItsBank2ReadsBack) {
  // The folder comes from the SWT_ESI_SAMPLES_DIR macro; without it, the test is skipped rather
  // than failed.
  const fs::path samples = SWT_ESI_SAMPLES_DIR;
  if (!fs::is_directory(samples)) GTEST_SKIP() << "no folder of ESI sample files (set SWT_ESI_SAMPLES)";
  // The configurations are made as a user makes them, with the EtherCAT configuration's own code.
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(samples))
    if (e.is_regular_file() && e.path().extension() == ".xml") files.push_back(e.path());
  // The sorted order is the order of the adds, so files[k] names the sample behind slave k in the
  // failure messages.
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  for (const fs::path& f : files) {
    const auto added = RunCli({"ethercat", "add", dir.string(), f.string()});
    ASSERT_EQ(added.status, 0) << f << ": " << added.err;
  }
  const auto built = RunCli({"build", dir.string()});
  ASSERT_EQ(built.status, 0) << built.err;

  const std::vector<StoredSlave> stored = StoredSlaves(Read("EtherCAT_Master.xml"));
  // Each sample add produces exactly one enabled device.
  ASSERT_EQ(stored.size(), files.size());
  const auto dump = RunCli({"dump-bank", Bank(2)});
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_TRUE(Has(dump.out, std::to_string(files.size()) + " slaves (counted by ethercat_slave_count of bank 1)\n"))
      << dump.out;
  EXPECT_TRUE(Has(dump.out, "Every address points inside the block.\n")) << dump.out;
  EXPECT_TRUE(Has(dump.out, "Every byte of the block belongs to one piece.\n")) << dump.out;
  for (size_t k = 0; k < stored.size(); ++k) {
    const StoredSlave& s = stored[k];
    // Slave k's section runs from its header to the next "  Slave ". For the last slave, find
    // returns npos, and substr stops at the end of the text.
    const size_t from = dump.out.find("  Slave " + std::to_string(k) + ", header at ");
    ASSERT_NE(from, std::string::npos) << files[k];
    const std::string slave = dump.out.substr(from, dump.out.find("  Slave ", from + 1) - from);
    for (const std::string& line :
         {"    vendor_id       " + s.vendor + "\n", "    product_code    " + s.product + "\n",
          "    revision_number " + s.revision + "\n", "    n_pd_in " + std::to_string(s.pdIn) + ", ",
          "    n_pd_out " + std::to_string(s.pdOut) + ", ", "    n_object " + std::to_string(s.objects) + ", ",
          "    n_init_command " + std::to_string(s.initCommands) + ", "})
      EXPECT_TRUE(Has(slave, line)) << files[k] << ": " << line << "in\n" << slave;
    size_t entryLines = 0;
    // Each "      entry " line in the section counts once; their number must equal the PDO entries
    // summed from the file.
    for (size_t at = slave.find("      entry "); at != std::string::npos; at = slave.find("      entry ", at + 1))
      ++entryLines;
    EXPECT_EQ(entryLines, s.entries) << files[k];
  }
}

}  // namespace
}  // namespace swt
