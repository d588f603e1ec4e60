// ethercat add, refresh and show, and check on the EtherCAT slave list.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CliRunner.h"
#include "support/TempDir.h"

namespace swt {
namespace {

namespace fs = std::filesystem;
using testing::RunCli;

const fs::path kSamples = SWT_ESI_SAMPLES_DIR;

// A small ESI file of one device with one input entry and one CoE object.
std::string Esi(const std::string& productCode) {
  return R"(<EtherCATInfo><Vendor><Id>#x99</Id><Name>Acme</Name></Vendor><Descriptions><Devices><Device>
    <Type ProductCode=")" +
         productCode + R"(" RevisionNo="1">A</Type><Name>Acme IO</Name>
    <Sm StartAddress="#x1000">Inputs</Sm>
    <TxPdo Sm="3"><Index>#x1a00</Index><Name>In</Name>
      <Entry><Index>#x6000</Index><SubIndex>1</SubIndex><BitLen>8</BitLen><Name>Byte</Name><DataType>USINT</DataType></Entry></TxPdo>
    <Mailbox><CoE/></Mailbox>
    <Profile><Dictionary><DataTypes><DataType><Name>USINT</Name><BitSize>8</BitSize></DataType></DataTypes>
      <Objects><Object><Index>#x2000</Index><Name>Gain</Name><Type>USINT</Type><Flags><Access>rw</Access></Flags></Object></Objects>
    </Dictionary></Profile></Device></Devices></Descriptions></EtherCATInfo>)";
}

class CliEtherCAT : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir());
    testing::WriteText(vendorEsi(), Esi("#x1"));
  }

  fs::path dir() const { return base / "project"; }
  fs::path vendorEsi() const { return base / "vendor" / "acme.xml"; }
  fs::path master() const { return dir() / "EtherCAT_Master.xml"; }
  std::string Master() const { return testing::ReadText(master()); }
  void SetMaster(const std::string& from, const std::string& to) const {
    std::string text = Master();
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    testing::WriteText(master(), text);
  }

  testing::TempDir scratch{"cli-ethercat"};
  const fs::path base = scratch.path();
};

TEST_F(CliEtherCAT, AddShowRefreshAndCheck) {
  // The list starts empty without a file; show lists nothing.
  auto r = RunCli({"ethercat", "show", dir().string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;

  r = RunCli({"ethercat", "add", dir().string(), vendorEsi().string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Slave 1 added: Acme IO (device 0 of acme.xml)\n");
  EXPECT_TRUE(fs::exists(dir() / "ESI_Files" / "acme.xml"));
  r = RunCli({"ethercat", "add", dir().string(), vendorEsi().string(), "--device", "0"});
  ASSERT_EQ(r.status, 0) << r.err;

  // A device that does not exist: an error naming the number of devices, nothing changed.
  const std::string before = Master();
  for (const char* device : {"1", "-1"}) {
    r = RunCli({"ethercat", "add", dir().string(), vendorEsi().string(), "--device", device});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("describes 1 device (numbered from 0); there is no device " + std::string(device)),
              std::string::npos)
        << r.err;
  }
  r = RunCli({"ethercat", "add", dir().string(), (base / "none.xml").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("does not exist"), std::string::npos) << r.err;
  EXPECT_EQ(Master(), before);

  SetMaster("<Node_Address/>", "<Node_Address>1001</Node_Address>");
  SetMaster("<Mnemonic/>", "<Mnemonic>Förderband</Mnemonic>");
  r = RunCli({"ethercat", "show", dir().string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Row  Enabled  Device   Vendor  Product code  Revision  Node address  Mnemonic    Inputs  Outputs  CoE objects\n"
            "1    Y        Acme IO  Acme    #x1           1         1001          Förderband  1       0        1\n"
            "2    Y        Acme IO  Acme    #x1           1                                   1       0        1\n");

  // The data check as the dialog runs it, its first failure only: the first slave has a node
  // address but no places yet.
  r = RunCli({"check", dir().string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("\nEtherCAT_Master.xml: EtherCAT Master Devices List Row 1. Process Data Input Row 1. Position "
                       "Error!!! Position must be between 0 and 1999\nDNETM_Net.xml"),
            std::string::npos)
      << r.out;

  // Refresh after the vendor's file changed: the ESI values follow it, the choices stay.
  testing::WriteText(dir() / "ESI_Files" / "acme.xml", Esi("#x2"));
  r = RunCli({"ethercat", "refresh", dir().string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, master().string() + ": 2 slaves written\n");
  EXPECT_NE(Master().find("<Product_Code>0x2</Product_Code>"), std::string::npos);
  EXPECT_NE(Master().find("<Node_Address>1001</Node_Address>"), std::string::npos);
  EXPECT_NE(Master().find("<Mnemonic>Förderband</Mnemonic>"), std::string::npos);
  EXPECT_FALSE(fs::exists(master().string() + ".bak"));
  // Refreshing again changes nothing.
  const std::string refreshed = Master();
  ASSERT_EQ(RunCli({"ethercat", "refresh", dir().string()}).status, 0);
  EXPECT_EQ(Master(), refreshed);
}

TEST_F(CliEtherCAT, SlavesLeftOutAndDamagedFiles) {
  ASSERT_EQ(RunCli({"ethercat", "add", dir().string(), vendorEsi().string()}).status, 0);
  testing::WriteText(base / "vendor" / "other.xml", Esi("#x3"));
  ASSERT_EQ(RunCli({"ethercat", "add", dir().string(), (base / "vendor" / "other.xml").string()}).status, 0);

  // A slave whose ESI file is gone is left out with a warning; the earlier file is kept, and the
  // listing of what cannot be shown whole fails.
  fs::remove(dir() / "ESI_Files" / "acme.xml");
  const std::string both = Master();
  auto r = RunCli({"ethercat", "show", dir().string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("slave 1 (acme.xml) is left out"), std::string::npos) << r.err;
  EXPECT_EQ(Master(), both);
  r = RunCli({"ethercat", "refresh", dir().string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("The file " + master().string() + ": slave 1 (acme.xml) is left out"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("kept as " + master().string() + ".bak"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, master().string() + ": 1 slave written\n");
  EXPECT_EQ(testing::ReadText(master().string() + ".bak"), both);

  // A file that is not well-formed: the listing fails and changes nothing; add and refresh go on
  // as the dialog does, from an empty list, and keep the file as .bak first.
  const std::string damaged = "<EtherCAT_Master>";
  testing::WriteText(master(), damaged);
  fs::remove(master().string() + ".bak");
  r = RunCli({"ethercat", "show", dir().string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("is not well-formed XML"), std::string::npos) << r.err;
  EXPECT_EQ(Master(), damaged);
  r = RunCli({"check", dir().string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("EtherCAT_Master.xml: The file " + master().string() + " is not well-formed XML"), std::string::npos)
      << r.out;
  r = RunCli({"ethercat", "add", dir().string(), (base / "vendor" / "other.xml").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("is not well-formed XML"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "Slave 1 added: Acme IO (device 0 of other.xml)\n");
  EXPECT_EQ(testing::ReadText(master().string() + ".bak"), damaged);

  const std::string nothing = (base / "nothing").string();
  for (const std::vector<std::string>& args : {std::vector<std::string>{"ethercat", "add", nothing, vendorEsi().string()},
                                               {"ethercat", "refresh", nothing},
                                               {"ethercat", "show", nothing}}) {
    r = RunCli(args);
    EXPECT_EQ(r.status, 1) << args[1];
    EXPECT_NE(r.err.find("does not exist"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(nothing));
  }
}

TEST_F(CliEtherCAT, ModularSampleWithItsModuleFile) {
  if (!fs::is_directory(kSamples)) GTEST_SKIP() << "no folder of ESI sample files (set SWT_ESI_SAMPLES)";
  const auto r = RunCli({"ethercat", "add", dir().string(), (kSamples / "Beckhoff BKxxxx MDP.xml").string(), "--device", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir() / "ESI_Files" / "Beckhoff BKxxxx MDP" / "BKxxxxModules.xml"));
  const auto show = RunCli({"ethercat", "show", dir().string()});
  EXPECT_NE(show.out.find("BK1250 Coupler between E-bus and K-bus Terminals (MDP)"), std::string::npos) << show.out;
}

}  // namespace
}  // namespace swt
