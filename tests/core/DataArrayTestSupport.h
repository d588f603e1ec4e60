#pragma once
// Configurations for the data array's tests: a slave of a small I/O device with BOOL, 16-bit and
// 32-bit entries and one CoE object of each access, places given as texts; DeviceNet slaves with
// their byte offsets.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EtherCATTestSupport.h"
#include "dataarray/DataArray.h"
#include "devicenet/DefOffset.h"

namespace swt::testing {

// Inputs (rows 1 to 4): A BOOL, B BOOL, W UINT (16 bits), D UDINT (32 bits).
// Outputs (rows 1 and 2): Q BOOL, O UINT (16 bits).
// CoE objects (positions 0 to 2): Gain UINT "rw", Status USINT "ro", Cmd USINT "wo".
inline const std::string kDataArrayTestEsi = R"(<EtherCATInfo>
  <Vendor><Id>#x99</Id><Name>Acme</Name></Vendor>
  <Descriptions><Devices><Device>
    <Type ProductCode="#x10" RevisionNo="1">IO</Type><Name>Acme IO</Name>
    <Sm StartAddress="#x1000">MBoxOut</Sm><Sm StartAddress="#x1080">MBoxIn</Sm>
    <Sm StartAddress="#x1100">Outputs</Sm><Sm StartAddress="#x1180">Inputs</Sm>
    <TxPdo Sm="3"><Index>#x1a00</Index><Name>In</Name>
      <Entry><Index>#x6000</Index><SubIndex>1</SubIndex><BitLen>1</BitLen><Name>A</Name><DataType>BOOL</DataType></Entry>
      <Entry><Index>#x6000</Index><SubIndex>2</SubIndex><BitLen>1</BitLen><Name>B</Name><DataType>BOOL</DataType></Entry>
      <Entry><Index>#x6000</Index><SubIndex>3</SubIndex><BitLen>16</BitLen><Name>W</Name><DataType>UINT</DataType></Entry>
      <Entry><Index>#x6000</Index><SubIndex>4</SubIndex><BitLen>32</BitLen><Name>D</Name><DataType>UDINT</DataType></Entry>
    </TxPdo>
    <RxPdo Sm="2"><Index>#x1600</Index><Name>Out</Name>
      <Entry><Index>#x7000</Index><SubIndex>1</SubIndex><BitLen>1</BitLen><Name>Q</Name><DataType>BOOL</DataType></Entry>
      <Entry><Index>#x7000</Index><SubIndex>2</SubIndex><BitLen>16</BitLen><Name>O</Name><DataType>UINT</DataType></Entry>
    </RxPdo>
    <Mailbox><CoE/></Mailbox>
    <Profile><Dictionary>
      <DataTypes>
        <DataType><Name>USINT</Name><BitSize>8</BitSize></DataType>
        <DataType><Name>UINT</Name><BitSize>16</BitSize></DataType>
      </DataTypes>
      <Objects>
        <Object><Index>#x2000</Index><Name>Gain</Name><Type>UINT</Type><Flags><Access>rw</Access></Flags></Object>
        <Object><Index>#x2001</Index><Name>Status</Name><Type>USINT</Type><Flags><Access>ro</Access></Flags></Object>
        <Object><Index>#x2002</Index><Name>Cmd</Name><Type>USINT</Type><Flags><Access>wo</Access></Flags></Object>
      </Objects>
    </Dictionary></Profile>
  </Device></Devices></Descriptions>
</EtherCATInfo>
)";

// A place as the dialog holds it: position and start bit texts.
struct PlaceText {
  std::string position, bit;
};

struct CoEPlaces {
  size_t object = 0;
  bool enable = true;
  PlaceText read, write;
};

struct SlaveSpec {
  SlaveSpec(bool enable = true, std::vector<PlaceText> in = {}, std::vector<PlaceText> out = {},
            std::vector<CoEPlaces> coe = {})
      : enable(enable), in(std::move(in)), out(std::move(out)), coe(std::move(coe)) {}
  bool enable;
  std::vector<PlaceText> in, out;  // by row from 1; missing rows stay unplaced
  std::vector<CoEPlaces> coe;
};

struct DNetSpec {
  int id = 0;
  std::vector<std::string> in, out;  // offsets as the file holds them: "None" or a number
};

inline std::unique_ptr<TESI_File> MakeSlave(const ProjectFolder& p, const SlaveSpec& spec) {
  auto slave = p.Slave(0, "io.xml");
  slave->Enable = spec.enable;
  slave->NodeAddress = "1";
  for (const auto d : {ethercat::Direction::Input, ethercat::Direction::Output}) {
    const auto& places = d == ethercat::Direction::Input ? spec.in : spec.out;
    for (size_t r = 0; r < places.size(); ++r) {
      TPD_Entry_Def* e = ethercat::ProcessDataEntry(*slave, d, r);
      EXPECT_NE(e, nullptr) << r;
      if (!e) continue;
      e->Position = places[r].position;
      e->StartBit = places[r].bit;
    }
  }
  for (const CoEPlaces& c : spec.coe) {
    TCoESettings s;
    s.Enable = c.enable;
    s.PositionRead = c.read.position;
    s.BitAddressRead = c.read.bit;
    s.TimeRead = "100";
    s.PositionWrite = c.write.position;
    s.BitAddressWrite = c.write.bit;
    s.TimeWrite = "100";
    slave->COE_Objects_List.SetSettings(c.object, s);
  }
  return slave;
}

inline std::vector<devicenet::TSlave_DN> MakeDeviceNet(const std::vector<DNetSpec>& specs) {
  std::vector<devicenet::DNetRow> rows;
  for (const DNetSpec& s : specs) {
    rows.push_back({std::to_string(s.id), std::to_string(s.in.size()), std::to_string(s.out.size()), ""});
  }
  std::vector<std::string> problems;
  std::vector<devicenet::TSlave_DN> slaves = devicenet::SlavesFromRows(rows, "DNETM_Net.xml", problems);
  EXPECT_TRUE(problems.empty());
  for (size_t k = 0; k < specs.size(); ++k) {
    for (size_t b = 0; b < specs[k].in.size(); ++b) slaves[k].SetOffset(devicenet::ByteSide::In, b, specs[k].in[b]);
    for (size_t b = 0; b < specs[k].out.size(); ++b) slaves[k].SetOffset(devicenet::ByteSide::Out, b, specs[k].out[b]);
  }
  return slaves;
}

// A configuration folder holding the test device as ESI_Files/io.xml.
class DataArrayProject : public ProjectFolder {
 public:
  DataArrayProject() : ProjectFolder(kDataArrayTestEsi, "io.xml") {}
  ethercat::DevList Slaves(const std::vector<SlaveSpec>& specs) const {
    ethercat::DevList list;
    for (const SlaveSpec& s : specs) list.push_back(MakeSlave(*this, s));
    return list;
  }
};

}  // namespace swt::testing
