// The CoE objects and PDO candidates of a device's dictionary, built once per device of a decoded
// file.

#include "esi/DeviceLists.h"

#include <algorithm>
#include <charconv>

#include "text/TextRules.h"

namespace swt {

namespace {

// to_chars writes no terminator, so the view covers exactly the digits. Any int64 fits in 24
// chars, and the view stays valid only until buf is written again.
std::string_view NumberView(char (&buf)[24], int64_t value) {
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return {buf, static_cast<size_t>(r.ptr - buf)};
}

const std::string& Zero() {
  // Static so its address stays fixed; the object table keeps pointers to the strings it is given.
  static const std::string zero = "0";
  return zero;
}

}  // namespace

TCoEObjectView TCoEObjectTable::Describe(size_t i, TCoEScratch& scratch) const {
  // The run whose first object is the last one at or before i.
  const auto it = std::upper_bound(runs_.begin(), runs_.end(), i, [](size_t pos, const Run& r) { return pos < r.first; });
  const Run& r = *(it - 1);
  TCoEObjectView v;
  v.Index_ = *r.Index_;
  v.Name = *r.Name;
  v.Type_ = *r.Type_;
  v.BitLength = *r.BitLength;
  v.Access = *r.Access;
  if (r.SubIndex) {
    v.SubIndex = *r.SubIndex;
    v.BitOffset = *r.BitOffset;
  } else {
    // k is the position within an array run. For a run at 1 with firstSubIndex 1, firstBitOffset
    // 16 and bitStep 8, i = 3 gives k 2, sub-index "3" and bit offset 32.
    const auto k = static_cast<int64_t>(i - r.first);
    v.SubIndex = NumberView(scratch.subIndex, r.firstSubIndex + k);
    v.BitOffset = NumberView(scratch.bitOffset, r.firstBitOffset + k * r.bitStep);
  }
  return v;
}

void TCoEObjectTable::AppendOne(const std::string& Index_, const std::string& SubIndex, const std::string& Name,
                                const std::string& Type_, const std::string& BitLength, const std::string& BitOffset,
                                const std::string& Access) {
  // Only addresses are stored, so each string passed in must outlive the table.
  runs_.push_back(Run{size_, 1, &Index_, &Name, &Type_, &BitLength, &Access, &SubIndex, &BitOffset, 0, 0, 0});
  ++size_;
}

void TCoEObjectTable::AppendArray(const std::string& Index_, const std::string& Name, const std::string& Type_,
                                  const std::string& BitLength, const std::string& Access, int64_t firstSubIndex,
                                  int64_t firstBitOffset, int64_t bitStep, size_t count) {
  // No empty run is added, so every run holds at least one object and Describe's search always
  // lands on a run that contains i.
  if (count == 0) return;
  runs_.push_back(
      Run{size_, count, &Index_, &Name, &Type_, &BitLength, &Access, nullptr, nullptr, firstSubIndex, firstBitOffset, bitStep});
  size_ += count;
}

const std::string& TCoEObjectTable::Keep(std::string text) {
  // Each text sits behind its own shared_ptr, so its address stays fixed as kept_ grows and the
  // table's pointers to it stay valid.
  kept_.push_back(std::make_shared<const std::string>(std::move(text)));
  return *kept_.back();
}

namespace {

// One expansion over a dictionary: its types by name and the work done so far (one step per
// expanded type and per produced record), so that a type leading back to itself ends.
class Expansion {
 public:
  Expansion(TDeviceLists& lists, const TDictionary& dictionary) : lists_(lists), types_(dictionary) {}

  void CoE(const TDicDataType& t, const std::string& Index_, const std::string& SubIndex, const std::string& Name,
           const std::string& BitSize, const std::string& BitOffset, const std::string& Access, int depth);
  void Candidates(const std::string& Name, const std::string& Index, const std::string& SubInd,
                  const std::string& DataType, const std::string& BitSize, const std::string& FlagPDO, int depth);
  const TDicDataType* Type(std::string_view name) const { return types_.Find(name); }

 private:
  // A failed Spend still counts, so once the budget is gone every later call fails as well.
  bool Spend() { return ++steps_ <= kMaxExpansionSteps; }
  // Up to `wanted` steps at once, as many single Spend calls would allow.
  size_t SpendUpTo(size_t wanted) {
    const size_t left = steps_ < kMaxExpansionSteps ? kMaxExpansionSteps - steps_ : 0;
    const size_t granted = std::min(wanted, left);
    // A shortfall also spends the one step that failed, exactly as a run of single Spend calls
    // would.
    steps_ += granted + (granted < wanted ? 1 : 0);
    return granted;
  }

  TDeviceLists& lists_;
  DataTypeLookup types_;
  size_t steps_ = 0;
};

void Expansion::CoE(const TDicDataType& t, const std::string& Index_, const std::string& SubIndex,
                    const std::string& Name, const std::string& BitSize, const std::string& BitOffset,
                    const std::string& Access, int depth) {
  TCoEObjectTable& table = lists_.coe;
  // Three limits end the expansion: nesting depth, the step budget and the table size.
  if (depth > kMaxTypeExpansionDepth || !Spend() || table.size() >= kMaxDerivedRecords) return;

  if (!t.ArrayInfoList.empty()) {
    const TDicDataType* b = types_.Find(t.BaseType);
    if (!b) return;
    const int64_t n = IntegerText(t.ArrayInfoList.front().Elements, 0);
    if (n <= 0) return;
    const size_t room = kMaxDerivedRecords - table.size();
    // Elements are clamped to both the table's room and the step budget. Elements 4, LBound 1,
    // BitOffset "16" and base BitSize "8" give sub-indices 1 to 4 at bit offsets 16, 24, 32 and
    // 40; 8 is also IntegerText's fallback for the step.
    const size_t count = SpendUpTo(std::min(static_cast<size_t>(n), room));
    table.AppendArray(Index_, Name, t.BaseType, b->BitSize, Access, IntegerText(t.ArrayInfoList.front().LBound, 0),
                      IntegerText(BitOffset, 0), IntegerText(b->BitSize, 8), count);
    return;
  }
  if (!t.SubItemList.empty()) {
    // Each sub-item is expanded with its own sub-index, name, size, offset and access, and one
    // level deeper; sub-items of unknown type are skipped.
    for (const TSubItem& si : t.SubItemList) {
      if (const TDicDataType* st = types_.Find(si.SIType)) {
        CoE(*st, Index_, si.SubIdx, si.Name, si.BitSize, si.BitOffs, si.Flags.Access, depth + 1);
      }
    }
    return;
  }
  if (!t.EnumInfoList.empty()) {
    // An enumeration is listed under its BaseType, with the sub-index and bit size passed in.
    table.AppendOne(Index_, SubIndex, Name, t.BaseType, t.BitSize, BitOffset, Access);
  } else {
    // Otherwise an empty sub-index becomes "0", and the type's own BitSize wins over the one
    // passed in.
    table.AppendOne(Index_, SubIndex.empty() ? Zero() : SubIndex, Name, t.Name, t.BitSize.empty() ? BitSize : t.BitSize,
                    BitOffset, Access);
  }
}

bool HasLetter(const std::string& flags, char upper) {
  for (char c : flags) {
    // Matches the letter in either case; upper plus the ASCII case distance gives its lower-case
    // form.
    if (c == upper || c == upper + ('a' - 'A')) return true;
  }
  return false;
}

void Expansion::Candidates(const std::string& Name, const std::string& Index, const std::string& SubInd,
                           const std::string& DataType, const std::string& BitSize, const std::string& FlagPDO,
                           int depth) {
  // A record whose sub-items lead back to itself would recurse without end.
  if (depth > kMaxTypeExpansionDepth || !Spend()) return;
  // T puts entries in candidatesIn and R in candidatesOut; a flag with both puts them in both.
  const bool T = HasLetter(FlagPDO, 'T');
  const bool R = HasLetter(FlagPDO, 'R');
  auto add = [&](std::vector<TPDOMapVar>& list, const std::string& name, const std::string& sub,
                 const std::string& type, const std::string& bits) {
    if (list.size() < kMaxDerivedRecords) list.push_back(TPDOMapVar{name, Index, sub, type, bits});
  };

  const TDicDataType* t = types_.Find(DataType);
  // An unknown type, or one with no base, sub-items, array or enumeration, is a leaf and becomes a
  // candidate as it stands.
  if (!t || (t->BaseType.empty() && t->SubItemList.empty() && t->ArrayInfoList.empty() && t->EnumInfoList.empty())) {
    const std::string& bits = t ? t->BitSize : BitSize;
    if (T) add(lists_.candidatesIn, Name, SubInd, DataType, bits);
    if (R) add(lists_.candidatesOut, Name, SubInd, DataType, bits);
    return;
  }
  if (!t->SubItemList.empty()) {
    for (const TSubItem& si : t->SubItemList) {
      // Names are joined with a backslash, as in "Obj\Sub". An empty sub-index or PDO flag is
      // inherited from the parent.
      Candidates(si.Name.empty() ? Name : Name + "\\" + si.Name, Index, si.SubIdx.empty() ? SubInd : si.SubIdx,
                 si.SIType, si.BitSize, si.Flags.PdoMapping.empty() ? FlagPDO : si.Flags.PdoMapping, depth + 1);
    }
    return;
  }
  if (!t->ArrayInfoList.empty() && (T || R)) {
    const TDicDataType* b = types_.Find(t->BaseType);
    if (!b) return;
    const int64_t lb = IntegerText(t->ArrayInfoList.front().LBound, 0);
    const int64_t n = IntegerText(t->ArrayInfoList.front().Elements, 0);
    auto room = [&] {
      return (T && lists_.candidatesIn.size() < kMaxDerivedRecords) ||
             (R && lists_.candidatesOut.size() < kMaxDerivedRecords);
    };
    // Stops when every list that is wanted is full or the budget is spent. Name "Out" with LBound
    // 1 and Elements 3 gives "Out_1", "Out_2" and "Out_3".
    for (int64_t k = 0; k < n && room() && Spend(); ++k) {
      const std::string c = std::to_string(lb + k);
      const std::string name = Name + "_" + c;
      if (T) add(lists_.candidatesIn, name, c, t->BaseType, b->BitSize);
      if (R) add(lists_.candidatesOut, name, c, t->BaseType, b->BitSize);
    }
  }
}

const TDictionary* FirstDictionary(const TEtherCATInfo* info, int deviceIndex) {
  // Gives null for no file, no descriptions, a negative or too large index, or a device without a
  // profile; only the first profile's dictionary is used.
  if (!info || !info->Descriptions || deviceIndex < 0) return nullptr;
  const auto& devices = info->Descriptions->Devices;
  if (static_cast<size_t>(deviceIndex) >= devices.size()) return nullptr;
  const TDevice& device = *devices[static_cast<size_t>(deviceIndex)];
  return device.Profile_List.empty() ? nullptr : &device.Profile_List.front().Dictionary;
}

}  // namespace

std::shared_ptr<const TDeviceLists> BuildDeviceLists(std::shared_ptr<const TEtherCATInfo> info, int deviceIndex) {
  auto lists = std::make_shared<TDeviceLists>();
  // Holding info keeps the dictionary alive, whose strings the object table points to.
  lists->info = std::move(info);
  lists->deviceIndex = deviceIndex;
  const TDictionary* dictionary = FirstDictionary(lists->info.get(), deviceIndex);
  // Without a dictionary the lists are returned empty.
  if (!dictionary) return lists;
  {
    // Each pass has its own Expansion, so the CoE objects and the candidates each get a full step
    // budget.
    Expansion x(*lists, *dictionary);
    for (const TDicObject& o : dictionary->Objects_List) {
      if (const TDicDataType* t = x.Type(o.Type_)) {
        x.CoE(*t, o.Index_, Zero(), o.Name, o.BitSize, Zero(), o.Flags.Access, 0);
      }
    }
  }
  {
    Expansion x(*lists, *dictionary);
    for (const TDicObject& o : dictionary->Objects_List) {
      x.Candidates(o.Name, o.Index_, Zero(), o.Type_, o.BitSize, o.Flags.PdoMapping, 0);
    }
  }
  return lists;
}

void ExpandCoEObjects(TDeviceLists& lists, const TDictionary& dictionary, const TDicDataType& type,
                      const std::string& Index_, const std::string& SubIndex, const std::string& Name,
                      const std::string& BitSize, const std::string& BitOffset, const std::string& Access) {
  TCoEObjectTable& t = lists.coe;
  Expansion x(lists, dictionary);
  // Keep copies the caller's strings into the table, so the pointers stored by AppendOne and
  // AppendArray outlive these arguments.
  x.CoE(type, t.Keep(Index_), t.Keep(SubIndex), t.Keep(Name), t.Keep(BitSize), t.Keep(BitOffset), t.Keep(Access), 0);
}

void ExpandCandidates(TDeviceLists& lists, const TDictionary& dictionary, const std::string& Name,
                      const std::string& Index, const std::string& SubInd, const std::string& DataType,
                      const std::string& BitSize, const std::string& FlagPDO) {
  Expansion x(lists, dictionary);
  // Each call starts a fresh step budget, but the record limits apply to the lists as already
  // filled.
  x.Candidates(Name, Index, SubInd, DataType, BitSize, FlagPDO, 0);
}

}  // namespace swt
