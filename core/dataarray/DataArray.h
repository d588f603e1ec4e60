#pragma once
// The converter's data array at a glance: every placed item of both networks with the bits it
// takes, who writes and who reads every bit, and what is wrong with it.
//
// Writers put values into the array: EtherCAT input entries, the read places of CoE objects (the
// value read from the slave lands there) and DeviceNet input bytes. Readers take values from it:
// EtherCAT output entries, the write places of CoE objects and DeviceNet output bytes. A place is
// one array for both networks: an EtherCAT place (Position, StartBit) reaches bytes 0 to 1999, a
// DeviceNet offset bytes 0 to 1439; bit b of byte p is array bit p * 8 + b.
//
// Only enabled slaves and enabled CoE objects count, and only places whose texts are integers (an
// empty place is not placed). A CoE object reads and writes as the image tells the converter
// (EtherCAT_Access_Code): "RO" has a read place only, "WO" a write place only, any other access
// both. Bit lengths are read as the image builder reads them: an entry's Bit_Len that is no integer
// is 8 bits, a CoE object's BitLength that is no number 0 bits (such an item takes no bit).
//
// The data checks test ranges only, so none of the findings below stops a dialog or a build; they
// are what the configuration does with the array:
//   out of the array: an item whose bits run outside its network's part of the array (a DeviceNet
//   byte cannot: its reader takes offsets 0 to 1439 only and reports any other);
//   conflict: two writers share a bit (the value would depend on which one the converter copies last);
//   unfed: a reader covers bits that no writer writes;
//   unused: a writer none of whose bits any reader reads (information).
// Only the bits inside the array take part in conflicts, unfed and unused bits.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devicenet/DefOffset.h"
#include "ethercat/EtherCATMaster.h"
#include "lang/TextTable.h"
#include "util/Loaded.h"

namespace swt::dataarray {

// The array's bytes reached by each network.
constexpr int kEtherCATBytes = ethercat::kMaxPosition + 1;
constexpr int kDeviceNetBytes = devicenet::kDataArrayBytes;
constexpr int64_t kArrayBits = int64_t{kEtherCATBytes} * 8;

enum class Network { EtherCAT, DeviceNet };
// A process data entry, one place of a CoE object, a DeviceNet byte.
enum class ItemKind { Entry, CoE, Byte };
enum class Role { Writer, Reader };

struct ArrayItem {
  Network network = Network::EtherCAT;
  ItemKind kind = ItemKind::Entry;
  Role role = Role::Writer;
  // The slave's row: in the EtherCAT slave table, or in the DeviceNet slave list; from 1.
  int slaveRow = 0;
  // EtherCAT: the device name; DeviceNet: empty.
  std::string slaveName;
  // DeviceNet: the node ID (-1 when the slave list holds no number); EtherCAT: -1.
  int nodeId = -1;
  // The item's row in its dialog: process data row or CoE row from 1 (as the EtherCAT dialog and
  // its data check count), the byte index from 0 (as the offset dialog's "Byte" column shows it).
  int row = 0;
  // Process data: the dialog's Name (device_PDO_entry); CoE: the object's name; DeviceNet: empty.
  std::string name;
  // CoE: the object's index and subindex as the CoE table shows them, "#x2000:0"; otherwise empty.
  std::string index;
  std::string type;  // Datatype, the CoE object's type, "BYTE" for a DeviceNet byte
  int bits = 0;
  int64_t firstBit = 0;  // array bit of its first bit; negative or past the array for places outside it
  std::string mnemonic;

  int64_t EndBit() const { return firstBit + bits; }
  // Its bits inside its network's part of the array, [first, end); {0, 0} when none is.
  std::pair<int64_t, int64_t> InsideBits() const;
  // "Input"/"Output" for the network's point of view: inputs are written into the array.
  const char* Direction() const { return role == Role::Writer ? "Input" : "Output"; }
  // Whose item it is: `EtherCAT slave 2 "Drive"`, `DeviceNet node 5 (slave row 1)`.
  std::string Owner() const;
  // The item in words: `EtherCAT slave 2 "Drive", input row 3 "Drive_Status_Word"`,
  // `EtherCAT slave 2 "Drive", CoE object row 5 0x2000:00 "Gain" (read place)`,
  // `DeviceNet node 5 (slave row 1), input byte 3`.
  std::string Describe() const;
  // The array bits as byte.bit, "12.0-13.7", or "12.3" for one bit.
  std::string Place() const;
};

enum class FindingKind { OutOfArray, Conflict, Unfed, Unused };  // worst first
const char* FindingName(FindingKind kind);                      // "out of the array", "conflict", ...

struct Finding {
  FindingKind kind = FindingKind::Unused;
  size_t item = 0;                   // the item it is about (the later writer of a conflict)
  std::optional<size_t> other;       // the earlier writer of a conflict
  int64_t firstBit = 0, endBit = 0;  // the bits concerned, inside the array (an out-of-array item: its own)
  std::string message;
};

// A bit range [first, end) as byte.bit text.
std::string BitRangeText(int64_t first, int64_t end);

struct DataArrayMap {
  // EtherCAT slaves in list order (input entries, output entries, then CoE objects, each read
  // place before write place), then DeviceNet slaves in list order (input bytes, output bytes).
  std::vector<ArrayItem> items;
  // Worst first; within a kind by array bit, then by item.
  std::vector<Finding> findings;

  size_t Count(FindingKind kind) const;
  // Conflicts or items out of the array: the configuration should not reach the device like this.
  bool HasFaults() const { return Count(FindingKind::Conflict) + Count(FindingKind::OutOfArray) > 0; }
  // "12 placed items: 1 conflict, 0 out of the array, 2 unfed, 4 unused"
  std::string Summary() const;
};

// The EtherCAT places of one slave, placed or not: each process data entry (inputs, then
// outputs, in table order) and the places of its enabled CoE objects that their access uses (read
// before write, in list order); with `every`, the read and write places of every object, enabled or
// not, whatever its access. `item` describes it; its firstBit counts only when `placed`.
struct EtherCATPlace {
  ArrayItem item;
  bool placed = false;
  TPD_Entry_Def* entry = nullptr;  // the process data entry, or null for a CoE place
  size_t object = 0;               // the CoE object's position
};
std::vector<EtherCATPlace> EtherCATPlaces(TESI_File& slave, int slaveRow, bool every = false);

// Every placed item of the configuration.
std::vector<ArrayItem> PlacedItems(const ethercat::DevList& slaves, const std::vector<devicenet::TSlave_DN>& dnet);
DataArrayMap MapDataArray(std::vector<ArrayItem> items);

// For each item, the items of the other role that share a bit with it: the readers of what a
// writer writes, the writers of what a reader reads, in item order. At most kMaxConnections are
// listed per item; `more` says that there are others.
constexpr size_t kMaxConnections = 64;
struct Connected {
  std::vector<size_t> items;
  bool more = false;
};
std::vector<Connected> Connections(const DataArrayMap& map);

// The signal list: a header row, then one row per item (side, slave or node, item, type, bits,
// direction, array place, mnemonic, connected items), in item order. RFC 4180: fields quoted
// where they hold a comma, a quote or a line break, quotes doubled, CRLF line ends; UTF-8 with a
// byte order mark, so a spreadsheet opens it as UTF-8.
std::string SignalListCsv(const DataArrayMap& map);

// The question asked before the device is updated with a configuration that has conflicts or items
// out of the array (texts 59 to 61): the counts, the first kListedFaults of them, and whether to
// go on; nothing when there is neither. Unfed and unused bits are not asked about.
constexpr size_t kListedFaults = 5;
std::optional<std::string> UpdateDeviceQuestion(const DataArrayMap& map, const TextTable& texts);

// The configuration as the dialogs read it: EtherCAT_Master.xml as the EtherCAT dialog loads it,
// DNETM_Net.xml and DNETM_DefOff.xml as the offset dialog reads them.
struct ArrayFiles {
  Loaded<ethercat::DevList> ethercat;
  Loaded<devicenet::OffsetSlaves> devicenet;

  // What could not be read, of both: the map then shows less than the configuration holds.
  std::vector<std::string> Problems() const;
  DataArrayMap Map() const;
};
ArrayFiles ReadArrayFiles(const std::filesystem::path& projectDir);

}  // namespace swt::dataarray
