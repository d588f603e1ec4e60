/*
 * Gives every unplaced EtherCAT item of the enabled slaves the next free bits of its direction.
 * PlaceUnplaced first marks in an Occupation the bits of the DeviceNet bytes and of every placed
 * EtherCAT place, enabled or not. It then walks the enabled slaves' unplaced places and asks Find
 * for aligned free bits. It writes each place back into the slave through SetPlace and marks those
 * bits, so the next item of that direction starts after it. PlaceInConfiguration runs this on the
 * stored files and saves them; PlaceReport turns the outcome into the user's text.
 */
#include "dataarray/AutoPlace.h"

#include <algorithm>
#include <utility>

#include "dataarray/DataArray.h"
#include "ethercat/EtherCATMasterFile.h"
#include "lang/TextFill.h"
#include "project/Project.h"

namespace swt::dataarray {

namespace {

// The bits of the array that some place takes, and the end of the highest place of each direction.
class Occupation {
 public:
  void Take(const ArrayItem& item) {
    // Only the bits inside the array are marked, and only they raise the role's highest end, which
    // is indexed by the role's enum value.
    const int64_t first = std::max<int64_t>(item.firstBit, 0);
    const int64_t end = std::min(item.EndBit(), kArrayBits);
    if (end <= first) return;
    std::fill(taken_.begin() + first, taken_.begin() + end, true);
    int64_t& high = highest_[static_cast<int>(item.role)];
    high = std::max(high, end);
  }

  // The first free bits for `bits` bits after the highest place of `role`; -1 when none is left.
  int64_t Find(Role role, int bits) const {
    int64_t start = highest_[static_cast<int>(role)];
    for (;;) {
      // For example, with a highest end of 10 and 8 bits the search aligns to 16. If bit 20 is
      // taken, it restarts at 21, which aligns to 24.
      start = Align(start, bits);
      // The search never goes back below the role's highest place, so from here on no item of this
      // size fits, even if lower bits are free.
      if (start + bits > kArrayBits) return -1;
      const auto end = taken_.begin() + start + bits;
      const auto busy = std::find(taken_.begin() + start, end, true);
      if (busy == end) return start;
      start = (busy - taken_.begin()) + 1;
    }
  }

 private:
  // Items of a byte or more start on a byte; a smaller one moves to the next byte when it would
  // straddle one.
  static int64_t Align(int64_t bit, int bits) {
    const int64_t nextByte = (bit + 7) / 8 * 8;
    if (bits >= 8) return nextByte;
    // A 4-bit item at bit 6 would reach bit 10, so it moves to bit 8; a 4-bit item at bit 2 stays
    // where it is.
    return bit % 8 + bits > 8 ? nextByte : bit;
  }

  std::vector<bool> taken_ = std::vector<bool>(static_cast<size_t>(kArrayBits), false);
  int64_t highest_[2] = {0, 0};
};

void SetPlace(TESI_File& slave, EtherCATPlace& p, int64_t bit) {
  // The position is the byte and the start bit is the bit within it: bit 101 gives "12" and "5".
  const std::string position = std::to_string(bit / 8);
  const std::string start = std::to_string(bit % 8);
  if (p.entry) {
    p.entry->Position = position;
    p.entry->StartBit = start;
    return;
  }
  TCoESettings s = slave.COE_Objects_List.Settings(p.object);
  // A writer CoE item is the object's read place and a reader is its write place, the same pairing
  // EtherCATPlaces uses when it reads them.
  if (p.item.role == Role::Writer) {
    s.PositionRead = position;
    s.BitAddressRead = start;
  } else {
    s.PositionWrite = position;
    s.BitAddressWrite = start;
  }
  slave.COE_Objects_List.SetSettings(p.object, std::move(s));
}

}  // namespace

PlaceOutcome PlaceUnplaced(ethercat::DevList& slaves, const std::vector<devicenet::TSlave_DN>& dnet) {
  Occupation taken;
  // An empty slave list yields only the DeviceNet bytes. The EtherCAT places that follow are read
  // with `every`, so disabled slaves and objects keep their bits too.
  for (const ArrayItem& item : PlacedItems({}, dnet)) taken.Take(item);
  for (size_t i = 0; i < slaves.size(); ++i) {
    for (const EtherCATPlace& p : EtherCATPlaces(*slaves[i], static_cast<int>(i) + 1, true)) {
      if (p.placed) taken.Take(p.item);
    }
  }

  PlaceOutcome out;
  for (size_t i = 0; i < slaves.size(); ++i) {
    TESI_File& slave = *slaves[i];
    if (!slave.Enable) continue;
    // The call without `every` matches the one PlacedItems makes, so a newly placed item is one
    // the map will show.
    for (EtherCATPlace& p : EtherCATPlaces(slave, static_cast<int>(i) + 1)) {
      if (p.placed) continue;
      if (p.item.bits <= 0) {
        out.notPlaced.push_back({p.item.Describe(), "", "it has no bit length"});
        continue;
      }
      const int64_t bit = taken.Find(p.item.role, p.item.bits);
      if (bit < 0) {
        out.notPlaced.push_back({p.item.Describe(), "",
                                 "its " + std::to_string(p.item.bits) + " bits do not fit into the free part of the array"});
        continue;
      }
      SetPlace(slave, p, bit);
      // The item gets its new bit before Take, so its bits are marked and the direction's highest
      // end moves past it.
      p.item.firstBit = bit;
      taken.Take(p.item);
      out.placed.push_back({p.item.Describe(), p.item.Place(), ""});
    }
  }
  return out;
}

Result<PlaceOutcome> PlaceInConfiguration(ArrayFiles& files, const std::filesystem::path& projectDir) {
  // This is checked before placing, so nothing is changed or saved.
  if (!files.ethercat.problems.empty()) {
    return Error{"Nothing was placed: the EtherCAT configuration could not be read whole, and saving it would drop "
                 "what could not be read. Open the EtherCAT dialog, mend it and confirm it with OK first."};
  }
  PlaceOutcome outcome = PlaceUnplaced(files.ethercat.value, files.devicenet.value.slaves);
  // If nothing was placed there is nothing to save, and the file stays untouched.
  if (!outcome.placed.empty()) {
    SaveTarget target(Set_Files(projectDir).EtherCAT_Master_File, files.ethercat);
    if (Status st = ethercat::Save_Configuration(target, files.ethercat.value); !st.ok()) return Error{st.message()};
  }
  return outcome;
}

std::string PlaceReport(const PlaceOutcome& outcome, const TextTable& texts) {
  const size_t notPlaced = outcome.notPlaced.size();
  std::string text =
      FillText(texts[1428], {static_cast<int64_t>(outcome.placed.size()), static_cast<int64_t>(notPlaced)});
  for (size_t i = 0; i < notPlaced && i < kListedNotPlaced; ++i) {
    text += "\n- " + outcome.notPlaced[i].item + ": " + outcome.notPlaced[i].reason;
  }
  // Items past the listed ones are only counted.
  if (notPlaced > kListedNotPlaced) text += "\n" + FillText(texts[60], {static_cast<int64_t>(notPlaced - kListedNotPlaced)});
  if (!outcome.placed.empty()) text += "\n\n" + texts[1429];
  return text;
}

}  // namespace swt::dataarray
