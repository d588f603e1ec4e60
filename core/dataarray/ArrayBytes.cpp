/*
 * Indexes a DataArrayMap byte by byte for the window. The constructor walks every item once and
 * adds its position in the map to the writers or readers of each array byte its inside bits touch.
 * It then folds every finding into the worst kind of each byte that finding covers. Rows and
 * Findings only filter these lists with an ItemFilter. The cell texts come later from ItemsText,
 * ItemLines and the column lambdas, which keep pointers to the ArrayBytes, the map and the
 * TextTable, so all three must outlive the rows and columns.
 */
#include "dataarray/ArrayBytes.h"

#include <algorithm>

#include "lang/TextFill.h"

namespace swt::dataarray {

namespace {

// Turns a bit range [first, end) into the bytes it touches, rounding end up: bits [5, 12) give
// bytes [0, 2), and an empty range gives [0, 0).
std::pair<int, int> BytesOf(std::pair<int64_t, int64_t> bits) {
  if (bits.second <= bits.first) return {0, 0};
  return {static_cast<int>(bits.first / 8), static_cast<int>((bits.second + 7) / 8)};
}

// The bits an item takes of one byte, ".0-.3" or ".5"; empty when it takes the whole byte.
std::string BitsInByte(const ArrayItem& item, int byte) {
  const auto [first, end] = item.InsideBits();
  // Clips the item's bits to this byte. An item on bits [10, 14) seen from byte 1 gives from 10
  // and to 14, so ".2-.5"; an item on bits [13, 14) gives ".5".
  const int64_t from = std::max<int64_t>(first, int64_t{byte} * 8), to = std::min<int64_t>(end, int64_t{byte} * 8 + 8);
  if (to - from >= 8) return {};
  const std::string a = "." + std::to_string(from % 8);
  return to - from == 1 ? a : a + "-." + std::to_string((to - 1) % 8);
}

const std::vector<size_t>& Side(const ArrayByte& byte, Role role) {
  return role == Role::Writer ? byte.writers : byte.readers;
}

}  // namespace

std::vector<FilterChoice> FilterChoices(const DataArrayMap& map) {
  // The map's items come slave by slave, EtherCAT slaves first, each list in its order.
  std::vector<FilterChoice> out;
  for (const ArrayItem& item : map.items) {
    const ItemFilter f{false, item.network, item.slaveRow};
    // Consecutive items of one slave become one choice, so the list follows the grouping of the
    // map's items and does not sort them.
    if (out.empty() || !(out.back().filter == f)) out.push_back({f, item.Owner()});
  }
  return out;
}

grid::RowMark MarkOf(FindingKind kind) {
  switch (kind) {
    case FindingKind::OutOfArray:
    case FindingKind::Conflict:
      return grid::RowMark::Fault;
    case FindingKind::Unfed:
      return grid::RowMark::Warning;
    case FindingKind::Unused:
      break;
  }
  return grid::RowMark::Note;
}

ArrayBytes::ArrayBytes(const DataArrayMap& map) : map_(&map), bytes_(static_cast<size_t>(kEtherCATBytes)) {
  // Each byte carries its own number, so a row pointer alone is enough to show it.
  for (size_t b = 0; b < bytes_.size(); ++b) bytes_[b].byte = static_cast<int>(b);
  for (size_t i = 0; i < map.items.size(); ++i) {
    const ArrayItem& item = map.items[i];
    const auto [first, end] = BytesOf(item.InsideBits());
    for (int b = first; b < end; ++b) {
      ArrayByte& byte = bytes_[static_cast<size_t>(b)];
      (item.role == Role::Writer ? byte.writers : byte.readers).push_back(i);
    }
  }
  for (const Finding& f : map.findings) {
    const auto [first, end] = FindingBytes(f);
    for (int b = first; b < end; ++b) {
      std::optional<FindingKind>& worst = bytes_[static_cast<size_t>(b)].worst;
      // A lower FindingKind counts as worse, the same order the map sorts its findings in, with
      // the faults first. For example, a conflict on a byte replaces an unfed finding there.
      if (!worst || f.kind < *worst) worst = f.kind;
    }
  }
}

std::pair<int, int> ArrayBytes::FindingBytes(const Finding& finding) {
  const int64_t first = std::max<int64_t>(finding.firstBit, 0);
  // The finding is clipped to the array first. A finding on bits [-8, 4) touches byte 0 only, and
  // one wholly below bit 0 touches none.
  const int64_t end = std::min<int64_t>(finding.endBit, kArrayBits);
  return BytesOf({first, end});
}

std::vector<const ArrayByte*> ArrayBytes::Rows(const ItemFilter& filter, bool everyByte) const {
  std::vector<const ArrayByte*> out;
  const std::vector<ArrayItem>& items = map_->items;
  auto matches = [&](const std::vector<size_t>& of) {
    return std::any_of(of.begin(), of.end(), [&](size_t i) { return filter.Matches(items[i]); });
  };
  for (const ArrayByte& b : bytes_) {
    // With everyByte the filter is ignored and every byte becomes a row. Otherwise a byte is kept
    // when any writer or reader on it matches the filter.
    if (everyByte || matches(b.writers) || matches(b.readers)) out.push_back(&b);
  }
  return out;
}

std::vector<size_t> ArrayBytes::Findings(const ItemFilter& filter) const {
  std::vector<size_t> out;
  const std::vector<ArrayItem>& items = map_->items;
  for (size_t k = 0; k < map_->findings.size(); ++k) {
    const Finding& f = map_->findings[k];
    // A conflict also names the earlier writer in `other`, so it is listed under the slave of
    // either writer.
    if (filter.Matches(items[f.item]) || (f.other && filter.Matches(items[*f.other]))) out.push_back(k);
  }
  return out;
}

std::string ArrayBytes::ItemsText(const ArrayByte& byte, Role role) const {
  std::string out;
  for (size_t i : Side(byte, role)) {
    const ArrayItem& item = map_->items[i];
    if (!out.empty()) out += "; ";
    const std::string bits = BitsInByte(item, byte.byte);
    // The bit prefix appears only on bytes the item takes in part.
    out += bits.empty() ? item.Describe() : bits + " " + item.Describe();
  }
  return out;
}

std::vector<std::string> ArrayBytes::ItemLines(const ArrayByte& byte, Role role) const {
  std::vector<std::string> out;
  for (size_t i : Side(byte, role)) {
    const ArrayItem& item = map_->items[i];
    // Unlike ItemsText, each line gives the item's whole place, not just its bits in this byte.
    out.push_back(item.Place() + "  " + item.Describe());
  }
  return out;
}

namespace {

std::string FindingNameText(const TextTable& texts, FindingKind kind) {
  // The finding names sit in the text table in FindingKind's order, one per enum value counted
  // from kFindingNameTexts.
  return texts[kFindingNameTexts + static_cast<int>(kind)];
}

}  // namespace

std::string ByteDetails(const ArrayBytes& bytes, const ArrayByte& byte, const TextTable& texts) {
  std::string text = FillText(texts[kByteDetailsText], {byte.byte});
  if (byte.worst) text += ": " + FindingNameText(texts, *byte.worst);
  // Writers come before readers; a side with no item adds neither its header nor any lines.
  for (const auto& [header, role] : {std::pair{kWrittenByHeader, Role::Writer}, std::pair{kReadByHeader, Role::Reader}}) {
    const std::vector<std::string> lines = bytes.ItemLines(byte, role);
    if (lines.empty()) continue;
    text += "\n" + texts[header] + ":";
    for (const std::string& line : lines) text += "\n    " + line;
  }
  return text;
}

std::vector<grid::Column<ByteRow>> ByteColumns(const TextTable& texts) {
  using grid::Column;
  std::vector<Column<ByteRow>> c;
  c.push_back(grid::ReadOnlyColumn<ByteRow>(kByteHeader, -1, 48,
                                            [](const ByteRow& r) { return std::to_string(r.byte->byte); }));
  // The text table is captured by reference, so each cell reads whatever language the table holds
  // when the cell is drawn.
  c.push_back(grid::ReadOnlyColumn<ByteRow>(kFindingHeader, kFindingHint, 104, [&texts](const ByteRow& r) {
    return r.byte->worst ? FindingNameText(texts, *r.byte->worst) : std::string();
  }));
  c.push_back(grid::ReadOnlyColumn<ByteRow>(kWrittenByHeader, kWrittenByHint, 358, [](const ByteRow& r) {
    return r.bytes->ItemsText(*r.byte, Role::Writer);
  }));
  c.push_back(grid::ReadOnlyColumn<ByteRow>(kReadByHeader, kReadByHint, 358, [](const ByteRow& r) {
    return r.bytes->ItemsText(*r.byte, Role::Reader);
  }));
  return c;
}

std::vector<grid::Column<FindingRow>> FindingColumns(const TextTable& texts) {
  std::vector<grid::Column<FindingRow>> c;
  // A row holds only the finding's position, so every cell looks the finding up in the map again.
  auto finding = [](const FindingRow& r) -> const Finding& { return r.map->findings[r.finding]; };
  c.push_back(grid::ReadOnlyColumn<FindingRow>(kFindingHeader, -1, 104, [&texts, finding](const FindingRow& r) {
    return FindingNameText(texts, finding(r).kind);
  }));
  c.push_back(grid::ReadOnlyColumn<FindingRow>(kBitsHeader, -1, 110, [finding](const FindingRow& r) {
    return BitRangeText(finding(r).firstBit, finding(r).endBit);
  }));
  c.push_back(grid::ReadOnlyColumn<FindingRow>(kDescriptionHeader, -1, 650,
                                               [finding](const FindingRow& r) { return finding(r).message; }));
  return c;
}

// A byte that no finding touches gets no mark.
grid::RowMark MarkOf(const ByteRow& row) { return row.byte->worst ? MarkOf(*row.byte->worst) : grid::RowMark::None; }

grid::RowMark MarkOf(const FindingRow& row) { return MarkOf(row.map->findings[row.finding].kind); }

}  // namespace swt::dataarray
