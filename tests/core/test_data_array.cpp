// The data array at a glance: the placed items of both networks, their findings, the signal list,
// and automatic placing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataArrayTestSupport.h"
#include "dataarray/AutoPlace.h"
#include "support/Csv.h"

namespace swt {
namespace {

using namespace dataarray;
using testing::CoEPlaces;
using testing::DataArrayProject;
using testing::DNetSpec;
using testing::SlaveSpec;

// Object positions of the test device's dictionary.
constexpr size_t kGain = 0, kStatus = 1, kCmd = 2;

std::vector<std::string> FindingTexts(const DataArrayMap& map) {
  std::vector<std::string> out;
  for (const Finding& f : map.findings) out.push_back(std::string(FindingName(f.kind)) + " " + BitRangeText(f.firstBit, f.endBit));
  return out;
}

struct MapCase {
  const char* name;
  std::vector<SlaveSpec> ethercat;
  std::vector<DNetSpec> devicenet;
  size_t items;
  std::vector<std::string> findings;
};

TEST(DataArray, Findings) {
  const DataArrayProject p;
  const MapCase cases[] = {
      {"an EtherCAT input and a DeviceNet input on one bit",
       {{true, {{"10", "0"}}}},
       {{5, {"10"}, {}}},
       2,
       {"conflict 10.0", "unused 10.0", "unused 10.0-10.7"}},
      {"two BOOL inputs packed into one byte on different bits, read by a DeviceNet byte",
       {{true, {{"0", "0"}, {"0", "1"}}}},
       {{5, {}, {"0"}}},
       3,
       {"unfed 0.2-0.7"}},
      {"two BOOL inputs on one bit",
       {{true, {{"0", "3"}, {"0", "3"}}}},
       {},
       2,
       {"conflict 0.3", "unused 0.3", "unused 0.3"}},
      {"a CoE read place over a process data input",
       {{true, {{}, {}, {"4", "0"}}, {}, {{kGain, true, {"5", "0"}, {}}}}},
       {},
       2,
       {"conflict 5.0-5.7", "unused 4.0-5.7", "unused 5.0-6.7"}},
      {"an unfed DeviceNet output", {}, {{7, {}, {"None", "20"}}}, 1, {"unfed 20.0-20.7"}},
      {"a 32-bit entry at byte 1998", {{true, {{}, {}, {}, {"1998", "0"}}}}, {}, 1,
       {"out of the array 1998.0-2001.7", "unused 1998.0-1999.7"}},
      {"a place before the array", {{true, {}, {{"-1", "0"}}}}, {}, 1, {"out of the array -1.0"}},
      {"a start bit past the byte's bits lands in the next byte", {{true, {{"3", "9"}}, {{"4", "1"}}}}, {}, 2, {}},
      {"a disabled slave is ignored", {{false, {{"0", "0"}}}}, {{5, {"0"}, {}}}, 1, {"unused 0.0-0.7"}},
      {"a disabled CoE object is ignored",
       {{true, {}, {}, {{kGain, false, {"0", "0"}, {"2", "0"}}}}},
       {{5, {"0"}, {}}},
       1,
       {"unused 0.0-0.7"}},
      {"empty and non-integer places are not placed",
       {{true, {{"", "0"}, {"abc", "1"}, {"3", ""}, {"4", "0 "}}, {{"None", "0"}}}},
       {{5, {"None"}, {"None"}}},
       0,
       {}},
      {"a read-only object has no write place, a write-only one no read place",
       {{true, {}, {}, {{kStatus, true, {"31", "0"}, {"30", "0"}}, {kCmd, true, {"32", "0"}, {"33", "0"}}}}},
       {},
       2,
       {"unfed 33.0-33.7", "unused 31.0-31.7"}},
      {"two DeviceNet inputs on one offset", {}, {{5, {"8"}, {}}, {9, {"8"}, {"8"}}}, 3, {"conflict 8.0-8.7"}},
      {"a CoE object writing what an input holds, both ways",
       {{true, {{"0", "0"}}, {{"0", "0"}}, {{kGain, true, {"0x10", "0"}, {"16", "0"}}}}},
       {},
       4,
       {}},
  };
  for (const MapCase& c : cases) {
    const DataArrayMap map = MapDataArray(PlacedItems(p.Slaves(c.ethercat), testing::MakeDeviceNet(c.devicenet)));
    EXPECT_EQ(map.items.size(), c.items) << c.name;
    EXPECT_EQ(FindingTexts(map), c.findings) << c.name;
    EXPECT_EQ(map.HasFaults(), map.Count(FindingKind::Conflict) + map.Count(FindingKind::OutOfArray) > 0) << c.name;
  }
}

TEST(DataArray, FindingsNameBothItemsInWords) {
  const DataArrayProject p;
  ethercat::DevList slaves = p.Slaves({{false}, {true, {{"10", "0"}}, {}, {{kGain, true, {"1999", "0"}, {}}}}});
  const DataArrayMap map = MapDataArray(PlacedItems(slaves, testing::MakeDeviceNet({{5, {"10"}, {"11"}}})));
  ASSERT_EQ(map.findings.size(), 6u);
  EXPECT_EQ(map.findings[0].message,
            "Out of the array: EtherCAT slave 2 \"Acme IO\", CoE object row 1 #x2000:0 \"Gain\" (read place) takes "
            "1999.0-2000.7; the EtherCAT places go from byte 0 to 1999.");
  EXPECT_EQ(map.findings[1].message,
            "Conflict at 10.0: EtherCAT slave 2 \"Acme IO\", input row 1 \"Acme IO_In_A\" and DeviceNet node 5 (slave "
            "row 1), input byte 0 both write these bits.");
  EXPECT_EQ(map.findings[1].item, 2u);
  EXPECT_EQ(map.findings[1].other, 0u);
  EXPECT_EQ(map.findings[2].message,
            "Unfed: DeviceNet node 5 (slave row 1), output byte 0 reads 11.0-11.7, which nothing writes.");
  EXPECT_EQ(map.findings[3].message,
            "Unused: EtherCAT slave 2 \"Acme IO\", input row 1 \"Acme IO_In_A\" writes 10.0, which nothing reads.");
  EXPECT_EQ(map.Summary(), "4 placed items: 1 conflict, 1 out of the array, 1 unfed, 3 unused");
  EXPECT_TRUE(map.HasFaults());
}

TEST(DataArray, ManyWritersOnOnePlaceGiveOneConflictEach) {
  // 200 DeviceNet input bytes on offset 0: every writer after the first is named once, with the
  // first; no finding per pair.
  const DataArrayMap map = MapDataArray(PlacedItems({}, testing::MakeDeviceNet({{1, std::vector<std::string>(200, "0"), {}}})));
  EXPECT_EQ(map.Count(FindingKind::Conflict), 199u);
  for (const Finding& f : map.findings) {
    if (f.kind == FindingKind::Conflict) {
      EXPECT_EQ(f.other, 0u);
    }
  }
}

TEST(DataArray, DeviceNetBytesBeyondTheConvertersMapsAreNamedNotMapped) {
  ArrayFiles files;
  files.devicenet.value.slaves = testing::MakeDeviceNet({{1, std::vector<std::string>(1000, "0"), {"1"}},
                                                         {2, std::vector<std::string>(600, "None"), {}},
                                                         {3, std::vector<std::string>(537, "5"), {}}});
  ASSERT_EQ(files.Problems(), (std::vector<std::string>{
                                  "The offsets place 1537 DeviceNet input bytes; the converter maps 1536 and the build "
                                  "refuses more. Only the first 1536 are shown."}));
  const DataArrayMap map = files.Map();
  EXPECT_EQ(map.items.size(), 1536u + 1u);
  // The output byte still counts; node 3's inputs stop at the map's last entry.
  EXPECT_EQ(map.items[1000].role, Role::Reader);
  EXPECT_EQ(map.items.back().nodeId, 3);
  EXPECT_EQ(map.items.back().row, 535);
}

TEST(DataArray, SignalList) {
  const DataArrayProject p;
  ethercat::DevList slaves = p.Slaves({{true, {{"0", "0"}, {"0", "1"}}, {{"2", "0"}}, {}}});
  slaves[0]->PD_In_List[0]->Entry_List[0].Mnemonic = "Start, \"main\" line\r\nÜberdruck";
  const DataArrayMap map = MapDataArray(PlacedItems(slaves, testing::MakeDeviceNet({{5, {"2"}, {"0", "None"}}})));
  const std::string csv = SignalListCsv(map);
  ASSERT_EQ(csv.rfind("\xEF\xBB\xBF", 0), 0u) << "a byte order mark, for spreadsheets to take UTF-8";
  const auto rows = testing::ParseCsv(csv.substr(3));
  ASSERT_TRUE(rows) << csv;
  // Every row has every field, whatever the mnemonic holds (the whole list: the command's test).
  ASSERT_EQ(rows->size(), 1u + map.items.size());
  for (const auto& row : *rows) EXPECT_EQ(row.size(), 9u);
  EXPECT_EQ((*rows)[1][7], "Start, \"main\" line\r\nÜberdruck");
  // A reader lists every writer of its bits, a writer its readers.
  EXPECT_EQ((*rows)[5][8], "EtherCAT Slave 1 Acme IO Acme IO_In_A (0.0); EtherCAT Slave 1 Acme IO Acme IO_In_B (0.1)");
  EXPECT_EQ((*rows)[3][8], "DeviceNet Node 5 (slave row 1) Input byte 0 (2.0-2.7)");
}

// The places the test device's slave got, as "row position.bit" texts per table.
std::vector<std::string> Places(TESI_File& slave) {
  std::vector<std::string> out;
  for (const EtherCATPlace& p : EtherCATPlaces(slave, 1)) {
    out.push_back(p.placed ? p.item.Place() : "-");
  }
  return out;
}

TEST(DataArrayPlacing, PacksBitsThenAlignsBytes) {
  const DataArrayProject p;
  // Slave 1 has its first input placed by hand at 3.0, the disabled slave 2 one at 4.0 (the
  // highest input); a DeviceNet output takes byte 8. Gain reads and writes, Status reads, Cmd writes.
  ethercat::DevList slaves =
      p.Slaves({{true, {{"3", "0"}}, {}, {{kGain, true, {}, {}}, {kStatus, true, {}, {}}, {kCmd, true, {}, {}}}},
                {false, {{"4", "0"}}},
                {true}});
  const auto dnet = testing::MakeDeviceNet({{5, {}, {"8"}}});
  const PlaceOutcome out = PlaceUnplaced(slaves, dnet);
  // Inputs after 4.0: B packs into 4.1, W starts on byte 5, D would cover byte 8 and moves past it.
  // Outputs start after the DeviceNet output and skip the inputs' bits; each CoE place follows the
  // highest of its direction.
  EXPECT_EQ(Places(*slaves[0]), (std::vector<std::string>{"3.0", "4.1", "5.0-6.7", "9.0-12.7", "13.0", "14.0-15.7",
                                                          "16.0-17.7", "18.0-19.7", "20.0-20.7", "21.0-21.7"}));
  // Slave 3: its BOOL output packs into the free bits of its inputs' byte.
  EXPECT_EQ(Places(*slaves[2]),
            (std::vector<std::string>{"22.0", "22.1", "23.0-24.7", "25.0-28.7", "22.2", "29.0-30.7"}));
  EXPECT_TRUE(out.notPlaced.empty());
  ASSERT_EQ(out.placed.size(), 9u + 6u);
  EXPECT_EQ(out.placed[0].item, "EtherCAT slave 1 \"Acme IO\", input row 2 \"Acme IO_In_B\"");
  EXPECT_EQ(out.placed[0].place, "4.1");
  // The disabled slave keeps its empty places.
  EXPECT_EQ(slaves[1]->PD_In_List[0]->Entry_List[1].Position, "");

  // The result passes the EtherCAT data check and has no conflict; a second run places nothing.
  const TextTable texts;
  EXPECT_FALSE(ethercat::Check_Configuration(slaves, texts));
  const DataArrayMap map = MapDataArray(PlacedItems(slaves, dnet));
  EXPECT_FALSE(map.HasFaults());
  const PlaceOutcome again = PlaceUnplaced(slaves, dnet);
  EXPECT_TRUE(again.placed.empty());
  EXPECT_TRUE(again.notPlaced.empty());
}

TEST(DataArrayPlacing, FullArrayPlacesWhatFits) {
  const DataArrayProject p;
  // Slave 2's 32-bit input ends at byte 1997: slave 1's BOOLs fit into 1998, its 16-bit and 32-bit
  // inputs do not, and slave 2's BOOLs after them still do. Outputs start at byte 0.
  ethercat::DevList slaves = p.Slaves({{true}, {true, {{}, {}, {}, {"1994", "0"}}}});
  const PlaceOutcome out = PlaceUnplaced(slaves, {});
  EXPECT_EQ(Places(*slaves[0]), (std::vector<std::string>{"1998.0", "1998.1", "-", "-", "0.0", "1.0-2.7"}));
  EXPECT_EQ(Places(*slaves[1]),
            (std::vector<std::string>{"1998.2", "1998.3", "-", "1994.0-1997.7", "3.0", "4.0-5.7"}));
  ASSERT_EQ(out.notPlaced.size(), 3u);
  EXPECT_EQ(out.notPlaced[0].item, "EtherCAT slave 1 \"Acme IO\", input row 3 \"Acme IO_In_W\"");
  EXPECT_EQ(out.notPlaced[0].reason, "its 16 bits do not fit into the free part of the array");
  const DataArrayMap map = MapDataArray(PlacedItems(slaves, {}));
  EXPECT_FALSE(map.HasFaults());
  EXPECT_EQ(PlaceReport(out, TextTable()),
            "8 item(s) placed, 3 not placed.\n"
            "- EtherCAT slave 1 \"Acme IO\", input row 3 \"Acme IO_In_W\": its 16 bits do not fit into the free part "
            "of the array\n"
            "- EtherCAT slave 1 \"Acme IO\", input row 4 \"Acme IO_In_D\": its 32 bits do not fit into the free part "
            "of the array\n"
            "- EtherCAT slave 2 \"Acme IO\", input row 3 \"Acme IO_In_W\": its 16 bits do not fit into the free part "
            "of the array\n\nThe EtherCAT configuration was saved.");
}

TEST(DataArrayPlacing, TheReportNamesTheFirstTenItemsNotPlaced) {
  PlaceOutcome out;
  for (int i = 0; i < 12; ++i) out.notPlaced.push_back({"item " + std::to_string(i), "", "no room"});
  const std::string report = PlaceReport(out, TextTable());
  EXPECT_EQ(report.rfind("0 item(s) placed, 12 not placed.\n- item 0: no room\n", 0), 0u) << report;
  EXPECT_NE(report.find("\n- item 9: no room\n... and 2 more."), std::string::npos) << report;
  EXPECT_EQ(report.find("item 10"), std::string::npos);
  EXPECT_EQ(report.find("saved"), std::string::npos) << "nothing placed, nothing saved";
}

}  // namespace
}  // namespace swt
