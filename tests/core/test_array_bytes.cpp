// The data array byte by byte, as its window shows it: the rows, what each shows and how it is
// marked, the narrowing to one slave or node, and the bytes a finding selects.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataArrayTestSupport.h"
#include "dataarray/ArrayBytes.h"

namespace swt {
namespace {

using namespace dataarray;
using grid::RowMark;
using testing::DataArrayProject;

std::vector<int> ByteNumbers(const std::vector<const ArrayByte*>& rows) {
  std::vector<int> out;
  for (const ArrayByte* b : rows) out.push_back(b->byte);
  return out;
}

// Slave 1: inputs A at 0.0, B at 0.1, W (16 bits) at byte 2. Node 5: an input byte on 2 (a
// conflict with W), an output byte on 0 (reads A and B, bits 0.2-0.7 unfed). Node 9: an output
// byte on 10, which nothing writes.
class ArrayBytesTest : public ::testing::Test {
 protected:
  ArrayBytesTest()
      : slaves_(project_.Slaves({{true, {{"0", "0"}, {"0", "1"}, {"2", "0"}}}})),
        map_(MapDataArray(PlacedItems(slaves_, testing::MakeDeviceNet({{5, {"2"}, {"0"}}, {9, {}, {"10"}}})))),
        bytes_(map_) {}

  // The table's cells of a byte, as the window's table reads them.
  std::vector<std::string> Cells(int byte, const TextTable& texts = TextTable()) const {
    grid::RowBinding<ByteRow> rows(ByteColumns(texts));
    rows.BindOwned({ByteRow{&bytes_, &bytes_.Byte(byte)}});
    std::vector<std::string> out;
    for (int c = 0; c < rows.ColCount(); ++c) out.push_back(rows.Text(0, c));
    return out;
  }

  DataArrayProject project_;
  ethercat::DevList slaves_;
  DataArrayMap map_;
  ArrayBytes bytes_;
};

TEST_F(ArrayBytesTest, EachUsedByteShowsItsWritersAndReadersMarkedByItsWorstFinding) {
  const ItemFilter every;
  EXPECT_EQ(ByteNumbers(bytes_.Rows(every, false)), (std::vector<int>{0, 2, 3, 10}));
  EXPECT_EQ(bytes_.Rows(every, true).size(), 2000u);

  EXPECT_EQ(Cells(0), (std::vector<std::string>{
                          "0", "unfed",
                          ".0 EtherCAT slave 1 \"Acme IO\", input row 1 \"Acme IO_In_A\"; .1 EtherCAT slave 1 \"Acme IO\", "
                          "input row 2 \"Acme IO_In_B\"",
                          "DeviceNet node 5 (slave row 1), output byte 0"}));
  EXPECT_EQ(Cells(2), (std::vector<std::string>{
                          "2", "conflict",
                          "EtherCAT slave 1 \"Acme IO\", input row 3 \"Acme IO_In_W\"; DeviceNet node 5 (slave row 1), "
                          "input byte 0",
                          ""}));
  // W's second byte: nothing reads it, nothing else writes it.
  EXPECT_EQ(Cells(3)[1], "unused");
  EXPECT_EQ(Cells(1), (std::vector<std::string>{"1", "", "", ""}));

  const struct {
    int byte;
    RowMark mark;
  } marks[] = {{0, RowMark::Warning}, {1, RowMark::None}, {2, RowMark::Fault}, {3, RowMark::Note}, {10, RowMark::Warning}};
  for (const auto& m : marks) EXPECT_EQ(MarkOf(ByteRow{&bytes_, &bytes_.Byte(m.byte)}), m.mark) << m.byte;

  // The finding names are the text table's, looked up when shown.
  TextTable german;
  german.Set(kFindingNameTexts + static_cast<int>(FindingKind::Conflict), "Konflikt");
  EXPECT_EQ(Cells(2, german)[1], "Konflikt");
}

TEST_F(ArrayBytesTest, NarrowedToASlaveOrNodeShowsItsBytesWithEveryItemOnThemAndItsFindings) {
  const std::vector<FilterChoice> choices = FilterChoices(map_);
  std::vector<std::string> labels;
  for (const FilterChoice& c : choices) labels.push_back(c.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"EtherCAT slave 1 \"Acme IO\"", "DeviceNet node 5 (slave row 1)",
                                              "DeviceNet node 9 (slave row 2)"}));

  auto kinds = [this](const std::vector<size_t>& findings) {
    std::vector<std::string> out;
    for (size_t k : findings) {
      const Finding& f = map_.findings[k];
      out.push_back(std::string(FindingName(f.kind)) + " " + BitRangeText(f.firstBit, f.endBit));
    }
    return out;
  };
  const ItemFilter slave = choices[0].filter, node5 = choices[1].filter, node9 = choices[2].filter;
  EXPECT_EQ(ByteNumbers(bytes_.Rows(slave, false)), (std::vector<int>{0, 2, 3}));
  // A conflict is the finding of both its writers.
  EXPECT_EQ(kinds(bytes_.Findings(slave)), (std::vector<std::string>{"conflict 2.0-2.7", "unused 2.0-3.7"}));
  EXPECT_EQ(ByteNumbers(bytes_.Rows(node5, false)), (std::vector<int>{0, 2}));
  EXPECT_EQ(kinds(bytes_.Findings(node5)),
            (std::vector<std::string>{"conflict 2.0-2.7", "unfed 0.2-0.7", "unused 2.0-2.7"}));
  EXPECT_EQ(ByteNumbers(bytes_.Rows(node9, false)), (std::vector<int>{10}));
  EXPECT_EQ(kinds(bytes_.Findings(node9)), (std::vector<std::string>{"unfed 10.0-10.7"}));
  // Every byte stays every byte, whoever is chosen; every finding is every item's.
  EXPECT_EQ(bytes_.Rows(node9, true).size(), 2000u);
  EXPECT_EQ(bytes_.Findings(ItemFilter()).size(), map_.findings.size());
}

TEST(ArrayBytes, AFindingSelectsTheBytesOfItsBitsInsideTheArray) {
  const struct {
    int64_t first, end;
    std::pair<int, int> bytes;
  } cases[] = {
      {2, 8, {0, 1}},                   // bits 0.2-0.7
      {16, 32, {2, 4}},                 // two whole bytes
      {15, 17, {1, 3}},                 // across a byte boundary
      {1998 * 8, 2002 * 8, {1998, 2000}},  // a 32-bit entry at 1998: only its bytes inside the array
      {-8, 0, {0, 0}},                  // wholly before the array: nothing to select
      {2000 * 8, 2001 * 8, {0, 0}},     // wholly after it
  };
  for (const auto& c : cases) {
    Finding f;
    f.firstBit = c.first;
    f.endBit = c.end;
    EXPECT_EQ(ArrayBytes::FindingBytes(f), c.bytes) << c.first << "-" << c.end;
  }
}

TEST(ArrayBytes, AnItemPartlyOutsideTheArrayMarksItsBytesInside) {
  const DataArrayProject p;
  ethercat::DevList slaves = p.Slaves({{true, {{}, {}, {}, {"1998", "0"}}}});
  const DataArrayMap map = MapDataArray(PlacedItems(slaves, {}));
  const ArrayBytes bytes(map);
  EXPECT_EQ(ByteNumbers(bytes.Rows(ItemFilter(), false)), (std::vector<int>{1998, 1999}));
  EXPECT_EQ(bytes.Byte(1999).worst, FindingKind::OutOfArray);
  ASSERT_EQ(bytes.ItemLines(bytes.Byte(1999), Role::Writer).size(), 1u);
  EXPECT_EQ(bytes.ItemLines(bytes.Byte(1999), Role::Writer)[0],
            "1998.0-2001.7  EtherCAT slave 1 \"Acme IO\", input row 4 \"Acme IO_In_D\"");
  EXPECT_EQ(ByteDetails(bytes, bytes.Byte(1999), TextTable()),
            "Byte 1999: out of the array\nWritten by:\n    1998.0-2001.7  EtherCAT slave 1 \"Acme IO\", input row 4 "
            "\"Acme IO_In_D\"");
}

}  // namespace
}  // namespace swt
