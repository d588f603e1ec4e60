/*
 * Turns a configuration's EtherCAT process data entries, CoE object places and DeviceNet byte
 * offsets into ArrayItems on one bit-addressed array, then finds what is wrong with them.
 * EtherCATPlaces reads a slave's places from its text fields. PlacedItems keeps the placed ones of
 * enabled slaves and adds the mapped DeviceNet bytes. MapDataArray looks for places out of the
 * array, writers sharing bits, reader bits that nothing writes and writers that nothing reads,
 * then sorts these findings. Connections and SignalListCsv tell which items share bits, and
 * ArrayFiles joins the files read, their problems and the map.
 */
#include "dataarray/DataArray.h"

#include <algorithm>
#include <utility>

#include "ethercat/EtherCATMasterFile.h"
#include "image/Bank2.h"
#include "image/EtherCATBlock.h"
#include "lang/TextFill.h"
#include "project/Project.h"
#include "text/TextRules.h"

namespace swt::dataarray {

namespace {

// The end of a network's places as a bit number, which is its byte count times 8.
int64_t NetworkEnd(Network n) { return int64_t{n == Network::EtherCAT ? kEtherCATBytes : kDeviceNetBytes} * 8; }

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

std::string BitText(int64_t bit) {
  // Floor division: bit -1 is bit 7 of byte -1.
  const int64_t byte = bit >= 0 ? bit / 8 : -((-bit + 7) / 8);
  return std::to_string(byte) + "." + std::to_string(bit - byte * 8);
}

}  // namespace

std::string BitRangeText(int64_t first, int64_t end) {
  // A range of one bit, or of none, prints as its first bit; bits [8, 16) print as "1.0-1.7".
  if (end - first <= 1) return BitText(first);
  return BitText(first) + "-" + BitText(end - 1);
}

std::string ArrayItem::Owner() const {
  if (network == Network::DeviceNet) {
    // A negative node ID prints as "?".
    return "DeviceNet node " + (nodeId >= 0 ? std::to_string(nodeId) : std::string("?")) + " (slave row " +
           std::to_string(slaveRow) + ")";
  }
  return "EtherCAT slave " + std::to_string(slaveRow) + " " + Quoted(slaveName);
}

std::pair<int64_t, int64_t> ArrayItem::InsideBits() const {
  const int64_t first = std::max<int64_t>(firstBit, 0);
  const int64_t end = std::min(EndBit(), NetworkEnd(network));
  // The item's bits clipped to [0, network end). An item wholly outside gives [0, 0), which the
  // callers treat as empty.
  return end > first ? std::make_pair(first, end) : std::make_pair(int64_t{0}, int64_t{0});
}

// An item without bits shows its first bit alone.
std::string ArrayItem::Place() const { return bits > 0 ? BitRangeText(firstBit, EndBit()) : BitText(firstBit); }

std::string ArrayItem::Describe() const {
  // Writers are inputs of the array and readers are outputs, as everywhere in the map.
  const std::string dir = role == Role::Writer ? "input" : "output";
  switch (kind) {
    case ItemKind::Entry:
      return Owner() + ", " + dir + " row " + std::to_string(row) + " " + Quoted(name);
    case ItemKind::CoE:
      return Owner() + ", CoE object row " + std::to_string(row) + " " + index + " " + Quoted(name) +
             (role == Role::Writer ? " (read place)" : " (write place)");
    case ItemKind::Byte:
      break;
  }
  return Owner() + ", " + dir + " byte " + std::to_string(row);
}

const char* FindingName(FindingKind kind) {
  switch (kind) {
    case FindingKind::OutOfArray:
      return "out of the array";
    case FindingKind::Conflict:
      return "conflict";
    case FindingKind::Unfed:
      return "unfed";
    case FindingKind::Unused:
      break;
  }
  return "unused";
}

size_t DataArrayMap::Count(FindingKind kind) const {
  return static_cast<size_t>(
      std::count_if(findings.begin(), findings.end(), [kind](const Finding& f) { return f.kind == kind; }));
}

std::string DataArrayMap::Summary() const {
  // Only the item and conflict counts take a plural; the other counts read the same for any
  // number.
  auto n = [](size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
  };
  return n(items.size(), "placed item", "placed items") + ": " +
         n(Count(FindingKind::Conflict), "conflict", "conflicts") + ", " + std::to_string(Count(FindingKind::OutOfArray)) +
         " out of the array, " + std::to_string(Count(FindingKind::Unfed)) + " unfed, " +
         std::to_string(Count(FindingKind::Unused)) + " unused";
}

namespace {

// A place given by two integer texts; nothing when either is no integer (not placed).
std::optional<int64_t> PlaceBit(const std::string& position, const std::string& bit) {
  const auto p = ParseIntegerText(position);
  const auto b = ParseIntegerText(bit);
  if (!p || !b) return std::nullopt;
  // Position "12" and bit "5" give bit 101.
  return int64_t{*p} * 8 + *b;
}

}  // namespace

std::vector<EtherCATPlace> EtherCATPlaces(TESI_File& slave, int slaveRow, bool every) {
  std::vector<EtherCATPlace> places;
  const TDevice* device = slave.Device();
  ArrayItem base;
  base.network = Network::EtherCAT;
  base.slaveRow = slaveRow;
  // A slave without a device description gives items with an empty slave name.
  base.slaveName = device ? device->Name : std::string();

  // Inputs come first, then outputs, and `row` counts from 1 within each direction.
  for (const auto d : {ethercat::Direction::Input, ethercat::Direction::Output}) {
    int row = 0;
    for (const ethercat::PDRow& r : ethercat::ProcessDataRows(slave, d)) {
      ++row;
      EtherCATPlace p;
      // The slave is the caller's to change: the row's entry is one of its own records.
      p.entry = const_cast<TPD_Entry_Def*>(r.entry);
      const auto bit = PlaceBit(r.entry->Position, r.entry->StartBit);
      // An unplaced item still gets first bit 0. Only `placed` tells it apart, so callers must
      // test `placed` before using the bit.
      p.placed = bit.has_value();
      ArrayItem& item = p.item;
      item = base;
      item.kind = ItemKind::Entry;
      item.role = d == ethercat::Direction::Input ? Role::Writer : Role::Reader;
      item.row = row;
      item.name = base.slaveName + "_" + r.pdo->Name + "_" + r.entry->Name;
      item.type = r.entry->Datatype;
      item.bits = IntegerText(r.entry->Bit_Len, 8);
      item.firstBit = bit.value_or(0);
      item.mnemonic = r.entry->Mnemonic;
      places.push_back(std::move(p));
    }
  }

  const TCOE_ObjectList& list = slave.COE_Objects_List;
  // Only objects with settings can be enabled or placed.
  for (const auto& [i, s] : list.SetObjects()) {
    // Disabled objects are skipped unless every place is asked for.
    if (!s.Enable && !every) continue;
    TCoEScratch scratch;
    const TCoEObjectView v = list.Describe(i, scratch);
    const uint8_t access = EtherCAT_Access_Code(v.Access);
    struct Side {
      Role role;
      bool used;
      const std::string& position;
      const std::string& bit;
    };
    // Bit value 2 of the access code opens the read place, a writer, and bit value 1 opens the
    // write place, a reader. With `every`, both places are listed whatever the access.
    const Side sides[] = {{Role::Writer, every || (access & 2) != 0, s.PositionRead, s.BitAddressRead},
                          {Role::Reader, every || (access & 1) != 0, s.PositionWrite, s.BitAddressWrite}};
    for (const Side& side : sides) {
      if (!side.used) continue;
      EtherCATPlace p;
      p.object = i;
      const auto bit = PlaceBit(side.position, side.bit);
      p.placed = bit.has_value();
      ArrayItem& item = p.item;
      item = base;
      item.kind = ItemKind::CoE;
      item.role = side.role;
      // The row is the object's position in the list counted from 1, so rows of objects without
      // settings are left out of the numbering.
      item.row = static_cast<int>(i) + 1;
      item.name = std::string(v.Name);
      item.index = std::string(v.Index_) + ":" + std::string(v.SubIndex);
      item.type = std::string(v.Type_);
      item.bits = NumberText(v.BitLength, 0);
      item.firstBit = bit.value_or(0);
      item.mnemonic = s.Mnemonic;
      places.push_back(std::move(p));
    }
  }
  return places;
}

namespace {

// The converter maps at most bank2::kDNetMapEntries bytes of each direction (the build refuses more);
// the map stops there too, so a file of millions of mapped bytes costs no more than the device's maps.
void AddDeviceNet(std::vector<ArrayItem>& items, const devicenet::TSlave_DN& slave, int slaveRow, size_t (&mapped)[2]) {
  for (const auto side : {devicenet::ByteSide::In, devicenet::ByteSide::Out}) {
    const devicenet::ByteList& bytes = slave.Bytes(side);
    // The counts belong to the caller and run across all slaves, so the cap applies per direction
    // to the whole DeviceNet list. Once it is reached, later slaves add no bytes of that side.
    size_t& used = mapped[side == devicenet::ByteSide::In ? 0 : 1];
    for (size_t b = 0; b < bytes.Count() && used < bank2::kDNetMapEntries; ++b) {
      const int offset = bytes.OffsetValue(b);
      if (offset < 0) continue;  // "None": the byte is not passed on
      ++used;
      ArrayItem item;
      item.network = Network::DeviceNet;
      item.kind = ItemKind::Byte;
      item.role = side == devicenet::ByteSide::In ? Role::Writer : Role::Reader;
      item.slaveRow = slaveRow;
      item.nodeId = slave.ID;
      // DeviceNet byte rows count from 0, unlike the EtherCAT rows.
      item.row = static_cast<int>(b);
      item.type = "BYTE";
      item.bits = 8;
      item.firstBit = int64_t{offset} * 8;
      item.mnemonic = bytes.Mnemonic(b);
      items.push_back(std::move(item));
    }
  }
}

}  // namespace

std::vector<ArrayItem> PlacedItems(const ethercat::DevList& slaves, const std::vector<devicenet::TSlave_DN>& dnet) {
  // EtherCAT items of enabled slaves come first, in slave order, then the DeviceNet bytes;
  // FilterChoices relies on this grouping.
  std::vector<ArrayItem> items;
  for (size_t i = 0; i < slaves.size(); ++i) {
    if (!slaves[i]->Enable) continue;
    for (EtherCATPlace& p : EtherCATPlaces(*slaves[i], static_cast<int>(i) + 1)) {
      if (p.placed) items.push_back(std::move(p.item));
    }
  }
  size_t mapped[2] = {0, 0};
  for (size_t i = 0; i < dnet.size(); ++i) AddDeviceNet(items, dnet[i], static_cast<int>(i) + 1, mapped);
  return items;
}

namespace {

// Per array bit, how many items of one role take it: built from a difference array.
std::vector<uint32_t> Coverage(const std::vector<ArrayItem>& items, Role role) {
  // There is one extra slot for the end of an item that reaches the last bit. An item on [3, 6)
  // adds 1 at 3 and takes 1 at 6, so the running sum reads 1 on bits 3, 4 and 5.
  std::vector<int64_t> diff(static_cast<size_t>(kArrayBits) + 1, 0);
  for (const ArrayItem& item : items) {
    if (item.role != role) continue;
    const auto [first, end] = item.InsideBits();
    if (end <= first) continue;
    ++diff[static_cast<size_t>(first)];
    --diff[static_cast<size_t>(end)];
  }
  std::vector<uint32_t> count(static_cast<size_t>(kArrayBits), 0);
  int64_t running = 0;
  for (size_t b = 0; b < count.size(); ++b) {
    running += diff[b];
    count[b] = static_cast<uint32_t>(running);
  }
  return count;
}

// The runs of bits in [first, end) that no item of `count` takes.
std::vector<std::pair<int64_t, int64_t>> Gaps(const std::vector<uint32_t>& count, int64_t first, int64_t end) {
  std::vector<std::pair<int64_t, int64_t>> gaps;
  for (int64_t b = first; b < end; ++b) {
    if (count[static_cast<size_t>(b)] != 0) continue;
    // Extends the gap to the end of the zero run. With zeros on bits 2 to 4 of [0, 8), the gap is
    // [2, 5), and the loop's ++ then skips bit 5, which is taken.
    int64_t e = b;
    while (e < end && count[static_cast<size_t>(e)] == 0) ++e;
    gaps.emplace_back(b, e);
    b = e;
  }
  return gaps;
}

// Only the first few gaps of a reader are named one by one.
constexpr size_t kListedGaps = 4;

}  // namespace

DataArrayMap MapDataArray(std::vector<ArrayItem> items) {
  DataArrayMap map;
  map.items = std::move(items);
  const std::vector<ArrayItem>& all = map.items;
  std::vector<Finding>& out = map.findings;

  for (size_t i = 0; i < all.size(); ++i) {
    const ArrayItem& item = all[i];
    // Items without bits cannot leave the array and are not checked.
    if (item.bits <= 0) continue;
    const int64_t end = NetworkEnd(item.network);
    // Any bit outside the network's range makes the whole item a finding, and its full place is
    // named.
    if (item.firstBit >= 0 && item.EndBit() <= end) continue;
    const char* what = item.network == Network::EtherCAT ? "the EtherCAT places go from byte 0 to "
                                                          : "the DeviceNet offsets go from byte 0 to ";
    out.push_back(Finding{FindingKind::OutOfArray, i, std::nullopt, item.firstBit, item.EndBit(),
                          "Out of the array: " + item.Describe() + " takes " + item.Place() + "; " + what +
                              std::to_string(end / 8 - 1) + "."});
  }

  // Conflicts: the writers by their first bit; each one that shares bits with an earlier one is
  // paired with the earlier writer reaching furthest, which holds every bit any earlier writer
  // shares with it. So every shared bit is named, with one finding per writer at most, however
  // many writers pile up on one place.
  std::vector<size_t> writers;
  // Only writers with a bit inside the array can take part in a conflict.
  for (size_t i = 0; i < all.size(); ++i) {
    const auto [first, end] = all[i].InsideBits();
    if (all[i].role == Role::Writer && end > first) writers.push_back(i);
  }
  // The sort is stable, so writers with the same first bit stay in item order and the first of
  // them is the one paired.
  std::stable_sort(writers.begin(), writers.end(),
                   [&all](size_t a, size_t b) { return all[a].InsideBits().first < all[b].InsideBits().first; });
  std::optional<size_t> reach;
  int64_t reachEnd = 0;
  for (size_t w : writers) {
    const auto [first, end] = all[w].InsideBits();
    // For example, take A on [0, 16), B on [8, 12) and C on [10, 20). B conflicts with A on [8,
    // 12), and A keeps the reach. C conflicts with A on [10, 16), and C then takes the reach to
    // 20.
    if (reach && reachEnd > first) {
      const int64_t shared = std::min(end, reachEnd);
      out.push_back(Finding{FindingKind::Conflict, w, *reach, first, shared,
                            "Conflict at " + BitRangeText(first, shared) + ": " + all[*reach].Describe() + " and " +
                                all[w].Describe() + " both write these bits."});
    }
    if (!reach || end > reachEnd) {
      reach = w;
      reachEnd = end;
    }
  }

  const std::vector<uint32_t> written = Coverage(all, Role::Writer);
  const std::vector<uint32_t> read = Coverage(all, Role::Reader);
  for (size_t i = 0; i < all.size(); ++i) {
    const ArrayItem& item = all[i];
    const auto [first, end] = item.InsideBits();
    if (end <= first) continue;
    if (item.role == Role::Reader) {
      // A reader is unfed wherever any of its bits is written by no item.
      const auto gaps = Gaps(written, first, end);
      if (gaps.empty()) continue;
      std::string where;
      for (size_t g = 0; g < gaps.size() && g < kListedGaps; ++g) {
        where += (g == 0 ? "" : ", ") + BitRangeText(gaps[g].first, gaps[g].second);
      }
      if (gaps.size() > kListedGaps) where += " and " + std::to_string(gaps.size() - kListedGaps) + " more ranges";
      // The finding spans from the start of the first gap to the end of the last, including any
      // written bits between them.
      out.push_back(Finding{FindingKind::Unfed, i, std::nullopt, gaps.front().first, gaps.back().second,
                            "Unfed: " + item.Describe() + " reads " + where + ", which nothing writes."});
    } else if (Gaps(read, first, end) == std::vector<std::pair<int64_t, int64_t>>{{first, end}}) {
      out.push_back(Finding{FindingKind::Unused, i, std::nullopt, first, end,
                            "Unused: " + item.Describe() + " writes " + BitRangeText(first, end) +
                                ", which nothing reads."});
    }
  }

  // The findings are ordered by kind, then first bit, then item, so faults lead the list;
  // UpdateDeviceQuestion relies on that order.
  std::stable_sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    if (a.firstBit != b.firstBit) return a.firstBit < b.firstBit;
    return a.item < b.item;
  });
  return map;
}

std::vector<Connected> Connections(const DataArrayMap& map) {
  const std::vector<ArrayItem>& all = map.items;
  // The items of each role by array byte.
  std::vector<std::vector<size_t>> byByte[2];
  // Index 0 holds the writers and index 1 the readers, following Role's values, as the lookup of
  // the other side below assumes.
  for (auto& v : byByte) v.resize(static_cast<size_t>(kEtherCATBytes));
  for (size_t i = 0; i < all.size(); ++i) {
    const auto [first, end] = all[i].InsideBits();
    // Covers every byte the item's inside bits touch; an item wholly outside touches none.
    for (int64_t byte = first / 8; byte * 8 < end; ++byte) {
      byByte[static_cast<int>(all[i].role)][static_cast<size_t>(byte)].push_back(i);
    }
  }
  std::vector<Connected> out(all.size());
  // seenBy[j] == i marks j as already met for item i. An item sharing several bytes is thus
  // counted once, without clearing the table for each item.
  std::vector<size_t> seenBy(all.size(), SIZE_MAX);
  for (size_t i = 0; i < all.size(); ++i) {
    const auto [first, end] = all[i].InsideBits();
    const auto& other = byByte[all[i].role == Role::Writer ? 1 : 0];
    Connected& c = out[i];
    for (int64_t byte = first / 8; byte * 8 < end && !c.more; ++byte) {
      for (size_t j : other[static_cast<size_t>(byte)]) {
        if (seenBy[j] == i) continue;
        const auto [f, e] = all[j].InsideBits();
        // Sharing a byte is not enough: bits [0, 4) and [4, 8) of one byte are not connected.
        if (f >= end || e <= first) continue;
        seenBy[j] = i;
        // Once the list holds kMaxConnections items, the next match only sets `more`, and the
        // search for this item stops.
        if (c.items.size() == kMaxConnections) {
          c.more = true;
          break;
        }
        c.items.push_back(j);
      }
    }
    // The items were gathered byte by byte, not in item order, so they are sorted to give a stable
    // output.
    std::sort(c.items.begin(), c.items.end());
  }
  return out;
}

namespace {

void CsvField(std::string& out, const std::string& field) {
  // A field is quoted only when needed, and a quote inside it is doubled: a"b is written as
  // "a""b".
  if (field.find_first_of(",\"\r\n") == std::string::npos) {
    out += field;
    return;
  }
  out += '"';
  for (char ch : field) {
    if (ch == '"') out += '"';
    out += ch;
  }
  out += '"';
}

// Fields are separated by commas, and each row ends in CR LF.
void CsvRow(std::string& out, const std::vector<std::string>& fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    CsvField(out, fields[i]);
  }
  out += "\r\n";
}

std::string SlaveColumn(const ArrayItem& item) {
  if (item.network == Network::DeviceNet) {
    return "Node " + (item.nodeId >= 0 ? std::to_string(item.nodeId) : std::string("?")) + " (slave row " +
           std::to_string(item.slaveRow) + ")";
  }
  return "Slave " + std::to_string(item.slaveRow) + " " + item.slaveName;
}

std::string ItemColumn(const ArrayItem& item) {
  switch (item.kind) {
    case ItemKind::Entry:
      return item.name;
    case ItemKind::CoE:
      return "CoE " + item.index + " " + item.name + (item.role == Role::Writer ? " (read place)" : " (write place)");
    case ItemKind::Byte:
      break;
  }
  return std::string(item.role == Role::Writer ? "Input" : "Output") + " byte " + std::to_string(item.row);
}

}  // namespace

std::string SignalListCsv(const DataArrayMap& map) {
  std::string out = "\xEF\xBB\xBF";
  CsvRow(out, {"Side", "Slave or node", "Item", "Type", "Bits", "Direction", "Array place", "Mnemonic",
               "Connected items"});
  // The connections are computed once for all rows, not once per item.
  const std::vector<Connected> connected = Connections(map);
  for (size_t i = 0; i < map.items.size(); ++i) {
    const ArrayItem& item = map.items[i];
    std::string links;
    for (size_t j : connected[i].items) {
      const ArrayItem& o = map.items[j];
      links += (links.empty() ? "" : "; ") + std::string(o.network == Network::EtherCAT ? "EtherCAT " : "DeviceNet ") +
               SlaveColumn(o) + " " + ItemColumn(o) + " (" + o.Place() + ")";
    }
    // A list that was cut ends with "and more".
    if (connected[i].more) links += "; and more";
    CsvRow(out, {item.network == Network::EtherCAT ? "EtherCAT" : "DeviceNet", SlaveColumn(item), ItemColumn(item),
                 item.type, std::to_string(item.bits), item.Direction(), item.Place(), item.mnemonic, links});
  }
  return out;
}

std::optional<std::string> UpdateDeviceQuestion(const DataArrayMap& map, const TextTable& texts) {
  const size_t conflicts = map.Count(FindingKind::Conflict), outside = map.Count(FindingKind::OutOfArray);
  // No question is asked when there is no conflict and nothing is out of the array.
  if (conflicts + outside == 0) return std::nullopt;
  std::string text = FillText(texts[59], {static_cast<int64_t>(conflicts), static_cast<int64_t>(outside)});
  // Faults come first in the findings' order.
  for (size_t i = 0; i < conflicts + outside && i < kListedFaults; ++i) text += "\n- " + map.findings[i].message;
  // Only the first kListedFaults messages are listed; the rest are counted with text 60.
  if (conflicts + outside > kListedFaults) {
    text += "\n" + FillText(texts[60], {static_cast<int64_t>(conflicts + outside - kListedFaults)});
  }
  return text + "\n\n" + texts[61];
}

std::vector<std::string> ArrayFiles::Problems() const {
  std::vector<std::string> all = ethercat.problems;
  all.insert(all.end(), devicenet.problems.begin(), devicenet.problems.end());
  // This counts every mapped byte, without the cap AddDeviceNet stops at, so the message names the
  // full number.
  for (const auto side : {devicenet::ByteSide::In, devicenet::ByteSide::Out}) {
    size_t mapped = 0;
    for (const devicenet::TSlave_DN& s : devicenet.value.slaves) {
      const devicenet::ByteList& bytes = s.Bytes(side);
      for (size_t b = 0; b < bytes.Count(); ++b) mapped += bytes.OffsetValue(b) >= 0 ? 1 : 0;
    }
    if (mapped <= bank2::kDNetMapEntries) continue;
    const std::string what = side == devicenet::ByteSide::In ? "input" : "output";
    all.push_back("The offsets place " + std::to_string(mapped) + " DeviceNet " + what + " bytes; the converter maps " +
                  std::to_string(bank2::kDNetMapEntries) + " and the build refuses more. Only the first " +
                  std::to_string(bank2::kDNetMapEntries) + " are shown.");
  }
  return all;
}

DataArrayMap ArrayFiles::Map() const {
  // The map is built anew on each call from what was read.
  return MapDataArray(PlacedItems(ethercat.value, devicenet.value.slaves));
}

ArrayFiles ReadArrayFiles(const std::filesystem::path& projectDir) {
  const ProjectFiles files = Set_Files(projectDir);
  ArrayFiles f;
  // Both files are read even when the first fails, and each keeps its own problems for Problems to
  // join.
  f.ethercat = ethercat::Load_Configuration(projectDir);
  f.devicenet = devicenet::ReadDefOff(files.DNETM_Net_File, files.DNETM_DefOff_File);
  return f;
}

}  // namespace swt::dataarray
