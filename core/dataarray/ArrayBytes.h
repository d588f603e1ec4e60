#pragma once
// The data array byte by byte, as the "Data Array" window shows it: for every byte of the array the
// items that write into it and read from it and the worst finding on it; the slaves and nodes the
// window can be narrowed to; the findings of one of them and the bytes a finding is about.
//
// Built once per map (a few lists of item numbers per byte, 2000 bytes); the texts of a row are made
// only when the row is shown, so a configuration of thousands of items costs nothing per cell.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dataarray/DataArray.h"
#include "grid/TableBinding.h"
#include "lang/TextTable.h"

namespace swt::dataarray {

// The window's texts: its own block of the text table. The finding names follow FindingKind's order.
constexpr int kWindowTexts = 1400;
constexpr int kFindingNameTexts = 1423;
// The bytes table's headers and hints; the findings table's headers.
constexpr int kByteHeader = 1415, kFindingHeader = 1416, kWrittenByHeader = 1417, kReadByHeader = 1418;
constexpr int kWrittenByHint = 1419, kReadByHint = 1420, kFindingHint = 1431;
constexpr int kBitsHeader = 1421, kDescriptionHeader = 1422;
constexpr int kByteDetailsText = 1430;

// Whose items the window shows: every item, or the items of one EtherCAT or DeviceNet slave.
struct ItemFilter {
  bool all = true;
  Network network = Network::EtherCAT;
  int slaveRow = 0;  // the slave's row in its list, from 1

  bool Matches(const ArrayItem& item) const {
    return all || (item.network == network && item.slaveRow == slaveRow);
  }
  bool operator==(const ItemFilter& o) const {
    return all == o.all && (all || (network == o.network && slaveRow == o.slaveRow));
  }
};

// One slave or node that has placed items, with its name: `EtherCAT slave 2 "Drive"`,
// `DeviceNet node 5 (slave row 1)`.
struct FilterChoice {
  ItemFilter filter;
  std::string label;
};
// EtherCAT slaves first, then DeviceNet slaves, each in list order; "every item" is not among them.
std::vector<FilterChoice> FilterChoices(const DataArrayMap& map);

// The mark of a row that carries a finding of this kind (the table colours it).
grid::RowMark MarkOf(FindingKind kind);

// One byte of the array: the items that take bits of it, in item order, and the worst finding
// whose bits touch it.
struct ArrayByte {
  int byte = 0;
  std::vector<size_t> writers, readers;
  std::optional<FindingKind> worst;
};

class ArrayBytes {
 public:
  // `map` must stay, unchanged, as long as this is used.
  explicit ArrayBytes(const DataArrayMap& map);

  const DataArrayMap& Map() const { return *map_; }
  // A byte of the array, 0 to kEtherCATBytes - 1.
  const ArrayByte& Byte(int byte) const { return bytes_[static_cast<size_t>(byte)]; }

  // The bytes to show, in array order: every byte of the array, or only those that an item of the
  // filter takes bits of.
  std::vector<const ArrayByte*> Rows(const ItemFilter& filter, bool everyByte) const;
  // The findings (positions in the map's list, in its order) about an item of the filter; a
  // conflict is about both its writers.
  std::vector<size_t> Findings(const ItemFilter& filter) const;
  // The bytes [first, end) of the array that a finding's bits touch; first == end when it has no bit
  // inside the array (an item placed wholly outside it).
  static std::pair<int, int> FindingBytes(const Finding& finding);

  // The items of one role on a byte in words, separated by "; ", each with the bits it takes of the
  // byte when it does not take all of them: `.0-.3 EtherCAT slave 1 "Acme IO", input row 1 "A"`.
  std::string ItemsText(const ArrayByte& byte, Role role) const;
  // The same, one item a line, with the item's whole place: for the details of a byte.
  std::vector<std::string> ItemLines(const ArrayByte& byte, Role role) const;

 private:
  const DataArrayMap* map_;
  std::vector<ArrayByte> bytes_;
};

// The details of one byte, as the window shows the current byte whole: "Byte %d" (text 1430) with
// the name of its worst finding, then its writers and its readers, each under its header (texts
// 1417 and 1418) one a line with the item's whole place.
std::string ByteDetails(const ArrayBytes& bytes, const ArrayByte& byte, const TextTable& texts);

// A row of the bytes table and of the findings table: what it shows, and where from.
struct ByteRow {
  const ArrayBytes* bytes = nullptr;
  const ArrayByte* byte = nullptr;
};
struct FindingRow {
  const DataArrayMap* map = nullptr;
  size_t finding = 0;
};

// The tables' columns. Finding names are looked up in `texts` each time a cell is shown, so a
// language switch is one refresh; `texts` must outlive the columns.
std::vector<grid::Column<ByteRow>> ByteColumns(const TextTable& texts);
std::vector<grid::Column<FindingRow>> FindingColumns(const TextTable& texts);
grid::RowMark MarkOf(const ByteRow& row);
grid::RowMark MarkOf(const FindingRow& row);

}  // namespace swt::dataarray
