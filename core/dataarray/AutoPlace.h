#pragma once
// Automatic placing: every EtherCAT item of the enabled slaves that has no place yet gets one.
//
// The items are the process data entries and the places of the enabled CoE objects (the read place
// of an object that reads, the write place of one that writes, as dataarray/DataArray.h counts
// them) whose position or start bit is no integer. In slave order, and within a slave its input
// entries, its output entries and its CoE objects in list order, each item takes the next free bits
// after the highest bit used by its direction (inputs and read places are one direction, outputs and
// write places the other). Items of 8 bits or more start on a byte; smaller ones are packed bit by
// bit but never straddle a byte.
//
// Free bits are bits that no place of the configuration takes, of either direction or network,
// enabled or not: placing never creates a conflict, never connects an output to an input by itself
// (connections stay the engineer's choice), and a slave or object enabled later does not collide with
// what was placed meanwhile. An item that does not fit before byte 1999 stays unplaced and is named;
// smaller items after it may still fit.

#include <filesystem>
#include <string>
#include <vector>

#include "devicenet/DefOffset.h"
#include "ethercat/EtherCATMaster.h"
#include "lang/TextTable.h"
#include "util/Result.h"

namespace swt::dataarray {

struct PlacedNote {
  std::string item;   // the item in words (ArrayItem::Describe)
  std::string place;  // "12.0-13.7"; empty for an item that was not placed
  std::string reason; // why it was not placed
};

struct PlaceOutcome {
  std::vector<PlacedNote> placed;
  std::vector<PlacedNote> notPlaced;
};

// What placing did, for the user: "%d item(s) placed, %d not placed." (text 1428), the first
// kListedNotPlaced items that did not fit with their reasons and "... and %d more." (text 60) for the
// rest, and "The EtherCAT configuration was saved." (text 1429) when something was placed.
constexpr size_t kListedNotPlaced = 10;
std::string PlaceReport(const PlaceOutcome& outcome, const TextTable& texts);

// Places the unplaced items of `slaves`, with the DeviceNet bytes of `dnet` taking their bits.
PlaceOutcome PlaceUnplaced(ethercat::DevList& slaves, const std::vector<devicenet::TSlave_DN>& dnet);

// The same on a configuration's files as read by ReadArrayFiles (dataarray/DataArray.h); when
// something was placed, EtherCAT_Master.xml of `projectDir` is saved as the EtherCAT dialog saves it
// and `files` holds what was saved. An EtherCAT file that could not be read whole is refused
// (nothing placed, nothing written): saving would drop what could not be read.
struct ArrayFiles;
Result<PlaceOutcome> PlaceInConfiguration(ArrayFiles& files, const std::filesystem::path& projectDir);

}  // namespace swt::dataarray
