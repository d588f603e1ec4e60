/*
 * Holds a working copy of one slave's PDO mapping, applies the dialog's edits to it, and hands it
 * back to the slave in one step. PdoMappingEdit turns a flat table row k into a direction and a
 * position in the device's TxPDO or RxPDO list through At. Each per-row method reads the ESI
 * definition from the device and the editable state from working_: the selection flag, the removal
 * flags and the added candidate positions. SetSelected, AddObject and RemoveEntry change only
 * working_, and Commit passes it to Apply_PDO_Mapping. The table functions at the end wrap an edit
 * into rows and read-only column descriptors.
 */
#include "ethercat/PdoMapping.h"

#include <algorithm>
#include <utility>

#include "lang/TextTable.h"
#include "text/TextRules.h"

namespace swt::ethercat {

// The checks run in order. A missing slave gives the translated text, and a slave that cannot be
// configured gives the fixed text. nullopt lets the dialog open.
std::optional<std::string> PdoMappingRefusal(const TESI_File* slave, const TextTable& texts) {
  if (!slave) return texts[5423];
  if (!slave->IsPDOConfigurable()) return std::string(kPdoMapNotConfigurable);
  return std::nullopt;
}

PdoMappingEdit::PdoMappingEdit(TESI_File& slave) : slave_(slave), device_(slave.Device()), working_(slave.PDO_Mapping) {
  // Edited in the device's shape, as Commit fits it: one state per PDO, one flag per entry, only
  // candidates that exist.
  working_.Tx.resize(GroupSize(true));
  working_.Rx.resize(GroupSize(false));
  for (int k = 0; k < PdoCount(); ++k) {
    const Ref r = At(k);
    TPdoMapState& state = State(r);
    // Removed gets one flag per ESI entry of the PDO. Existing flags are kept, missing ones become
    // false and extra ones are dropped, so RemoveEntry and VisibleEntries can index it by entry
    // position.
    state.Removed.resize(Entries(r).size(), false);
    const size_t candidates = Candidates(k).size();
    auto& added = state.List_AddPDO;
    // Positions that do not fall inside this direction's candidate list are dropped. For example,
    // with 3 candidates, {0, 5, -1, 2} becomes {0, 2}.
    added.erase(std::remove_if(added.begin(), added.end(),
                               [&](int at) { return at < 0 || static_cast<size_t>(at) >= candidates; }),
                added.end());
  }
}

int PdoMappingEdit::PdoCount() const {
  return device_ ? static_cast<int>(device_->TxPdo_List.size() + device_->RxPdo_List.size()) : 0;
}

size_t PdoMappingEdit::GroupSize(bool input) const {
  if (!device_) return 0;
  return input ? device_->TxPdo_List.size() : device_->RxPdo_List.size();
}

PdoMappingEdit::Ref PdoMappingEdit::At(int k) const {
  const size_t tx = GroupSize(true);
  const size_t i = static_cast<size_t>(k);
  // A row below the TxPDO count is a TxPDO, and the rest are RxPDOs counted again from 0. With 2
  // TxPDOs, k = 3 gives Ref{false, 1}.
  return i < tx ? Ref{true, i} : Ref{false, i - tx};
}

// Entries, ExcludeList, PdoIndex and Name read the device's ESI definition, not the working copy,
// and expect a Ref that At made for a row inside the table.
const std::vector<TEntry>& PdoMappingEdit::Entries(const Ref& r) const {
  return r.input ? device_->TxPdo_List[r.index]->EntryList : device_->RxPdo_List[r.index]->EntryList;
}

const std::vector<std::string>& PdoMappingEdit::ExcludeList(const Ref& r) const {
  return r.input ? device_->TxPdo_List[r.index]->ExcludeList : device_->RxPdo_List[r.index]->ExcludeList;
}

const std::string& PdoMappingEdit::PdoIndex(const Ref& r) const {
  return r.input ? device_->TxPdo_List[r.index]->Index_ : device_->RxPdo_List[r.index]->Index_;
}

bool PdoMappingEdit::IsInput(int k) const { return IsPdo(k) && At(k).input; }

const std::string& PdoMappingEdit::Name(int k) const {
  // The static empty string gives rows outside the table a reference to return.
  static const std::string none;
  if (!IsPdo(k)) return none;
  const Ref r = At(k);
  return r.input ? device_->TxPdo_List[r.index]->Name : device_->RxPdo_List[r.index]->Name;
}

bool PdoMappingEdit::IsFixed(int k) const {
  if (!IsPdo(k)) return false;
  const Ref r = At(k);
  return r.input ? device_->TxPdo_List[r.index]->GetFixed() : device_->RxPdo_List[r.index]->GetFixed();
}

bool PdoMappingEdit::Selected(int k) const { return IsPdo(k) && State(At(k)).PDO_Map_Select; }

int PdoMappingEdit::SetSelected(int k, bool on) {
  if (!IsPdo(k)) return kSelectAccepted;
  const Ref p = At(k);
  TPdoMapState& state = State(p);
  // Deselecting clears every removal flag and every added object, so a later selection starts
  // again from the plain ESI entries.
  if (!on) {
    state.PDO_Map_Select = false;
    std::fill(state.Removed.begin(), state.Removed.end(), false);
    state.List_AddPDO.clear();
    return kSelectAccepted;
  }

  // The other selected PDOs of its direction, in list order.
  std::vector<Ref> others;
  for (size_t i = 0; i < GroupSize(p.input); ++i) {
    const Ref q{p.input, i};
    if (i != p.index && State(q).PDO_Map_Select) others.push_back(q);
  }
  // P's own exclusion list is not consulted: only the PDOs already selected decide.
  const std::string& index = PdoIndex(p);
  for (const Ref& q : others) {
    const auto& excluded = ExcludeList(q);
    // The first selected PDO whose exclusion list holds this PDO's index text ends the check with
    // kSelectExcluded, before the entry rule runs.
    if (std::find(excluded.begin(), excluded.end(), index) != excluded.end()) return kSelectExcluded;
  }
  // Exact texts: filler entries of two PDOs with the same index and subindex texts collide too.
  const std::vector<TEntry>& mine = Entries(p);
  for (const Ref& q : others) {
    const std::vector<TEntry>& theirs = Entries(q);
    const std::vector<bool>& removed = State(q).Removed;
    for (size_t j = 0; j < theirs.size(); ++j) {
      // Removed entries of the other PDO are skipped. An entry with no flag counts as kept.
      if (j < removed.size() && removed[j]) continue;
      const TEntry& e = theirs[j];
      // Every ESI entry of this PDO is compared, whatever its own removal flag. One equal index
      // and subindex text is enough to refuse.
      const bool used = std::any_of(mine.begin(), mine.end(),
                                    [&](const TEntry& m) { return m.Index_ == e.Index_ && m.SubIndex == e.SubIndex; });
      if (used) return kSelectIndexUsed;
    }
  }
  // The flag is set only after both rules pass, so a refusal leaves the PDO unselected.
  state.PDO_Map_Select = true;
  return kSelectAccepted;
}

std::vector<PdoEntryRow> PdoMappingEdit::VisibleEntries(int k) const {
  std::vector<PdoEntryRow> rows;
  if (!IsPdo(k)) return rows;
  const Ref p = At(k);
  const TPdoMapState& state = State(p);
  const std::vector<TEntry>& entries = Entries(p);
  for (size_t j = 0; j < entries.size(); ++j) {
    // An ESI entry with no removal flag shows as kept.
    if (j >= state.Removed.size() || !state.Removed[j]) rows.push_back(PdoEntryRow{&entries[j], nullptr});
  }
  const std::vector<TPDOMapVar>& candidates = Candidates(k);
  // Added objects follow in the order they were added, and positions outside the candidate list
  // are skipped.
  for (const int at : state.List_AddPDO) {
    if (at >= 0 && static_cast<size_t>(at) < candidates.size()) {
      rows.push_back(PdoEntryRow{nullptr, &candidates[static_cast<size_t>(at)]});
    }
  }
  return rows;
}

const std::vector<TPDOMapVar>& PdoMappingEdit::Candidates(int k) const {
  // TxPDOs draw on the slave's input list and RxPDOs on its output list. Rows outside the table
  // also get the input list.
  return IsInput(k) || !IsPdo(k) ? slave_.List_In_Elemnts_PDO() : slave_.List_Out_Elemnts_PDO();
}

std::vector<int> PdoMappingEdit::InsertOffer(int k) const {
  std::vector<int> offer;
  if (!Selected(k)) return offer;
  const Ref p = At(k);
  const std::vector<TPDOMapVar>& candidates = Candidates(k);
  offer.reserve(candidates.size());
  // The offer starts as every candidate position from 0 to n - 1. Then one position is struck out
  // for each kept ESI entry of each selected PDO of the same direction, PDO k itself included.
  for (size_t i = 0; i < candidates.size(); ++i) offer.push_back(static_cast<int>(i));

  for (size_t i = 0; i < GroupSize(p.input); ++i) {
    const Ref q{p.input, i};
    const TPdoMapState& state = State(q);
    if (!state.PDO_Map_Select) continue;
    const std::vector<TEntry>& entries = Entries(q);
    for (size_t j = 0; j < entries.size(); ++j) {
      if (j < state.Removed.size() && state.Removed[j]) continue;
      const TEntry& e = entries[j];
      // The index as text, the subindex as a value: "1" and "0x01" are one subindex, "" is 0.
      const int32_t sub = IntegerText(e.SubIndex, 0);
      // Only the first remaining match is erased, so two kept entries with the same index and
      // subindex strike out two equal candidates. For example, candidates 0 (0x6000, "1") and 1
      // (0x6000, "0x01") with one kept entry 0x6000/1 leave the offer {1}.
      const auto hit = std::find_if(offer.begin(), offer.end(), [&](int c) {
        const TPDOMapVar& v = candidates[static_cast<size_t>(c)];
        return v.Index_ == e.Index_ && IntegerText(v.SubIndex, 0) == sub;
      });
      if (hit != offer.end()) offer.erase(hit);
    }
  }
  return offer;
}

bool PdoMappingEdit::AddObject(int k, int candidate) {
  // The candidate is checked only against the list's bounds. A position already added is appended
  // again, and the PDO need not be selected.
  if (!IsPdo(k) || candidate < 0 || static_cast<size_t>(candidate) >= Candidates(k).size()) return false;
  State(At(k)).List_AddPDO.push_back(candidate);
  return true;
}

bool PdoMappingEdit::RemoveEntry(int k, int a) {
  // A fixed PDO refuses every removal, of ESI entries and of added objects alike.
  if (!IsPdo(k) || a < 0 || IsFixed(k)) return false;
  const Ref p = At(k);
  TPdoMapState& state = State(p);
  const std::vector<TEntry>& entries = Entries(p);
  // visible counts the kept ESI entries passed so far. When it reaches a, that entry is marked
  // removed unless the entry is fixed itself.
  int visible = 0;
  for (size_t j = 0; j < entries.size(); ++j) {
    if (state.Removed[j]) continue;
    if (visible == a) {
      if (entries[j].GetFixed()) return false;
      state.Removed[j] = true;
      return true;
    }
    ++visible;
  }
  // Past the kept entries, a points into the added list. With 3 kept entries, a = 4 removes added
  // object 1.
  const size_t added = static_cast<size_t>(a - visible);
  if (added >= state.List_AddPDO.size()) return false;
  state.List_AddPDO.erase(state.List_AddPDO.begin() + static_cast<std::ptrdiff_t>(added));
  return true;
}

// The slave's Apply_PDO_Mapping receives the whole working copy, and its result is returned as is.
bool PdoMappingEdit::Commit() { return slave_.Apply_PDO_Mapping(working_); }

// ---- Tables ------------------------------------------------------------------------------------

std::vector<PdoMapRow> PdoMapRows(PdoMappingEdit& edit) {
  // There is one row per PDO, with k from 0 in table order. Each row points at the edit, so the
  // edit must outlive the rows.
  std::vector<PdoMapRow> rows(static_cast<size_t>(edit.PdoCount()));
  for (size_t k = 0; k < rows.size(); ++k) rows[k] = {&edit, static_cast<int>(k)};
  return rows;
}

std::vector<grid::Column<PdoMapRow>> PdoMapColumns() {
  using Row = PdoMapRow;
  grid::Column<Row> selected;
  selected.kind = grid::CellKind::Check;
  selected.header = 5710;
  selected.width = 60;
  selected.read = [](const Row& r) { return grid::CheckText(r.edit->Selected(r.k)); };
  return {
      std::move(selected),
      grid::ReadOnlyColumn<Row>(5711, -1, 200, [](const Row& r) { return r.edit->Name(r.k); }),
      grid::ReadOnlyColumn<Row>(5712, -1, 60,
                                [](const Row& r) { return std::string(r.edit->IsInput(r.k) ? "Input" : "Output"); }),
      grid::ReadOnlyColumn<Row>(5713, -1, 64,
                                [](const Row& r) { return std::string(r.edit->IsFixed(r.k) ? "False" : "True"); }),
  };
}

std::vector<grid::Column<PdoEntryRow>> PdoEntryColumns() {
  using Row = PdoEntryRow;
  // Each cell reads through PdoEntryRow, which takes the ESI entry or the added object, whichever
  // of the two is set.
  return {
      grid::ReadOnlyColumn<Row>(5718, -1, 150, [](const Row& r) { return r.Name(); }),
      grid::ReadOnlyColumn<Row>(5719, -1, 64, [](const Row& r) { return r.Index(); }),
      grid::ReadOnlyColumn<Row>(5720, -1, 64, [](const Row& r) { return r.SubIndex(); }),
      grid::ReadOnlyColumn<Row>(5721, -1, 50, [](const Row& r) { return r.BitLen(); }),
      grid::ReadOnlyColumn<Row>(5722, -1, 72, [](const Row& r) { return r.DataType(); }),
  };
}

std::vector<grid::Column<const TPDOMapVar*>> PdoInsertColumns() {
  using Row = const TPDOMapVar*;
  // Rows are pointers into the slave's candidate list, so they are valid only while that list is
  // left unchanged.
  return {
      grid::ReadOnlyColumn<Row>(5806, -1, 300, [](const Row& r) { return r->Name; }),
      grid::ReadOnlyColumn<Row>(5807, -1, 80, [](const Row& r) { return r->Index_; }),
      grid::ReadOnlyColumn<Row>(5808, -1, 80, [](const Row& r) { return r->SubIndex; }),
      grid::ReadOnlyColumn<Row>(5809, -1, 70, [](const Row& r) { return r->BitSize; }),
      grid::ReadOnlyColumn<Row>(5810, -1, 100, [](const Row& r) { return r->DataType; }),
  };
}

}  // namespace swt::ethercat
