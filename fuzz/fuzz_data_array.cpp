// Fuzz target: arbitrary bytes as the three files the data array is made of, EtherCAT_Master.xml,
// DNETM_Net.xml and DNETM_DefOff.xml (the input cut at its NUL bytes), read as the "Data Array"
// window and `map` read them, mapped, shown byte by byte, written as a signal list and placed.
//
// Oracles: every finding names items of the map and bits that its items take; every byte lists
// exactly the items that take bits of it, and is marked by the worst finding touching it; the
// connections go both ways; the signal list has a row per item; placing never adds a conflict or an
// item out of the array, places what it says it placed, and a second run places nothing.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "EtherCATFuzzProject.h"
#include "FuzzSupport.h"
#include "dataarray/ArrayBytes.h"
#include "dataarray/AutoPlace.h"
#include "dataarray/DataArray.h"
#include "devicenet/DefOffset.h"
#include "esi/EsiCache.h"
#include "ethercat/EtherCATMasterFile.h"

namespace da = swt::dataarray;
namespace dn = swt::devicenet;

namespace {

// DeviceNet slave lists of more bytes than this are only mapped up to here: a larger list takes no
// other way through the code, and would take a tenth of a second per input.
constexpr size_t kMaxFuzzedBytes = size_t{1} << 14;

void CheckMap(const da::DataArrayMap& map) {
  const size_t n = map.items.size();
  for (const da::Finding& f : map.findings) {
    SWT_FUZZ_CHECK(f.item < n);
    SWT_FUZZ_CHECK(!f.other || *f.other < n);
    SWT_FUZZ_CHECK(f.endBit >= f.firstBit);
    if (f.kind == da::FindingKind::OutOfArray) continue;
    const auto [first, end] = map.items[f.item].InsideBits();
    SWT_FUZZ_CHECK(f.firstBit >= first && f.endBit <= end);
  }
  for (size_t k = 1; k < map.findings.size(); ++k) SWT_FUZZ_CHECK(map.findings[k - 1].kind <= map.findings[k].kind);

  const da::ArrayBytes bytes(map);
  std::vector<size_t> taken(n, 0);
  for (const da::ArrayByte* b : bytes.Rows(da::ItemFilter(), true)) {
    for (const auto* side : {&b->writers, &b->readers}) {
      SWT_FUZZ_CHECK(std::is_sorted(side->begin(), side->end()));
      for (size_t i : *side) {
        SWT_FUZZ_CHECK(i < n);
        const auto [first, end] = map.items[i].InsideBits();
        SWT_FUZZ_CHECK(first < int64_t{b->byte + 1} * 8 && end > int64_t{b->byte} * 8);
        ++taken[i];
      }
    }
    // The texts of a row, as the window shows it.
    (void)bytes.ItemsText(*b, da::Role::Writer);
    (void)bytes.ItemsText(*b, da::Role::Reader);
  }
  for (size_t i = 0; i < n; ++i) {
    const auto [first, end] = map.items[i].InsideBits();
    const size_t expected = end > first ? static_cast<size_t>((end + 7) / 8 - first / 8) : 0;
    SWT_FUZZ_CHECK(taken[i] == expected);
  }
  for (size_t k = 0; k < map.findings.size(); ++k) {
    const auto [first, end] = da::ArrayBytes::FindingBytes(map.findings[k]);
    SWT_FUZZ_CHECK(first >= 0 && end <= da::kEtherCATBytes && first <= end);
    for (int b = first; b < end; ++b) {
      const auto& worst = bytes.Byte(b).worst;
      SWT_FUZZ_CHECK(worst && *worst <= map.findings[k].kind);
    }
  }
  for (const da::FilterChoice& c : da::FilterChoices(map)) {
    for (size_t k : bytes.Findings(c.filter)) SWT_FUZZ_CHECK(k < map.findings.size());
    for (const da::ArrayByte* b : bytes.Rows(c.filter, false)) SWT_FUZZ_CHECK(!b->writers.empty() || !b->readers.empty());
  }

  const std::vector<da::Connected> connected = da::Connections(map);
  SWT_FUZZ_CHECK(connected.size() == n);
  for (size_t i = 0; i < n; ++i) {
    for (size_t j : connected[i].items) {
      SWT_FUZZ_CHECK(j < n && map.items[j].role != map.items[i].role);
      const auto& back = connected[j];
      SWT_FUZZ_CHECK(back.more || std::binary_search(back.items.begin(), back.items.end(), i));
    }
  }

  // One row per item and the header: line ends outside quotes.
  const std::string csv = da::SignalListCsv(map);
  size_t rows = 0;
  bool quoted = false;
  for (size_t k = 0; k < csv.size(); ++k) {
    if (csv[k] == '"') quoted = !quoted;
    if (!quoted && csv[k] == '\r' && k + 1 < csv.size() && csv[k + 1] == '\n') ++rows;
  }
  SWT_FUZZ_CHECK(!quoted && rows == n + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static swt::EsiFileCache cache;
  const std::vector<std::string_view> files = swt::fuzz::SplitInput(data, size, 3);

  da::ArrayFiles array;
  array.ethercat =
      swt::ethercat::ParseEtherCATMaster(std::string(files[0]), "EtherCAT_Master.xml", swt::fuzz::EtherCATProject("data-array"), cache);
  if (files.size() > 1) {
    const auto net = dn::ParseDNetNet(files[1], "DNETM_Net.xml");
    std::vector<std::string> problems;
    std::vector<dn::TSlave_DN> slaves = dn::SlavesFromRows(net.value, "DNETM_Net.xml", problems);
    size_t bytes = 0;
    for (const dn::TSlave_DN& s : slaves) bytes += s.SL_ByteIN.Count() + s.SL_ByteOUT.Count();
    if (bytes > kMaxFuzzedBytes) return 0;
    if (files.size() > 2) dn::ApplyDefOffBytes(slaves, files[2], "DNETM_DefOff.xml", problems);
    array.devicenet.value.rows = net.value;
    array.devicenet.value.slaves = std::move(slaves);
  }
  (void)array.Problems();
  const da::DataArrayMap before = array.Map();
  CheckMap(before);

  // Placing, on the slaves as read: what it names as placed is placed, and nothing new goes wrong.
  const da::PlaceOutcome placed = da::PlaceUnplaced(array.ethercat.value, array.devicenet.value.slaves);
  const da::DataArrayMap after = array.Map();
  CheckMap(after);
  SWT_FUZZ_CHECK(after.items.size() == before.items.size() + placed.placed.size());
  SWT_FUZZ_CHECK(after.Count(da::FindingKind::Conflict) == before.Count(da::FindingKind::Conflict));
  SWT_FUZZ_CHECK(after.Count(da::FindingKind::OutOfArray) == before.Count(da::FindingKind::OutOfArray));
  for (const da::PlacedNote& p : placed.placed) SWT_FUZZ_CHECK(!p.place.empty());
  const da::PlaceOutcome again = da::PlaceUnplaced(array.ethercat.value, array.devicenet.value.slaves);
  SWT_FUZZ_CHECK(again.placed.empty());
  return 0;
}
