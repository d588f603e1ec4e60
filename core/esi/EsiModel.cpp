/*
 * Reads the Fixed flag of entries and device PDOs, with false as the fallback, and finds
 * dictionary data types by name, either by a linear search or through DataTypeLookup, whose keys
 * view the dictionary's own names, so the dictionary must outlive it.
 */
#include "esi/EsiModel.h"

#include "text/TextRules.h"

namespace swt {

bool TEntry::GetFixed() const { return FlagText(Fixed, false); }

template <int Direction>
bool TDevicePdo<Direction>::GetFixed() const {
  return FlagText(Fixed, false);
}
// Explicit instantiations for both directions, since GetFixed is defined here rather than in the
// header.
template struct TDevicePdo<0>;
template struct TDevicePdo<1>;

const TDicDataType* TDictionary::GetDataType(std::string_view NameDataType) const {
  for (const TDicDataType& t : DataTypes_List) {
    if (t.Name == NameDataType) return &t;
  }
  return nullptr;
}

DataTypeLookup::DataTypeLookup(const TDictionary& dictionary) {
  byName_.reserve(dictionary.DataTypes_List.size());
  // emplace keeps the first record of a name, as GetDataType does.
  for (const TDicDataType& t : dictionary.DataTypes_List) byName_.emplace(t.Name, &t);
}

const TDicDataType* DataTypeLookup::Find(std::string_view name) const {
  const auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

}  // namespace swt
