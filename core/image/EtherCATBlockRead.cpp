/*
 * Turns a parsed EtherCAT_Master.xml into the slave records of the EtherCAT block, reading by
 * element names alone. ReadEtherCATBlockSlaves hands the document to a one-shot MasterFileReader.
 * Its Read walks the device list and calls Device, which fills the sync manager groups through the
 * member-pointer table kSmGroups, then runs Pdos with Entry, then CoE with Object. Every required
 * element is fetched through Need, which records only the first missing one in failure_. After
 * that, lookups on the null node it returns give empty texts, the loops stop taking records, and
 * Read turns the message into the error. Addresses and counts stay zero for the layout to fill.
 */
#include "image/EtherCATBlockRead.h"

#include <array>
#include <optional>

#include "ethercat/EtherCATMasterNames.h"
#include "text/TextRules.h"
#include "util/Encoding.h"
#include "util/Text.h"

namespace swt {

namespace {

namespace names = ethercat::names;

// Which TEtherCAT_Master_SM_Conf field each of the six elements of a sync manager group fills:
// StartAddress, MinSize, MaxSize, DefaultSize as u32, then ControlByte and Enable as u8.
struct SmGroup {
  const std::array<const char*, 6>* elements;
  // Pointers to members let SmConf fill the input and the output fields with one loop: s.*words[i]
  // names that field in whichever record it is applied to.
  uint32_t TEtherCAT_Master_SM_Conf::*words[4];
  uint8_t TEtherCAT_Master_SM_Conf::*bytes[2];
};
using Sm = TEtherCAT_Master_SM_Conf;
// Input group first, output second. Both groups read from the same element, so one
// ProcessData_Conf element fills all twelve fields of pd_conf.
const SmGroup kSmGroups[] = {
    {&names::kSmInChildren,
     {&Sm::start_address_in, &Sm::min_size_in, &Sm::max_size_in, &Sm::def_size_in},
     {&Sm::control_byte_in, &Sm::enable_in}},
    {&names::kSmOutChildren,
     {&Sm::start_address_out, &Sm::min_size_out, &Sm::max_size_out, &Sm::def_size_out},
     {&Sm::control_byte_out, &Sm::enable_out}},
};

// Place uses this to decide whether a step gets a position number: only children of these six list
// elements are numbered.
bool IsListElement(const pugi::xml_node& n) {
  static constexpr const char* kLists[] = {names::kListDevices,           names::kProcessData_List_Input,
                                           names::kProcessData_List_Output, names::kEntry_List,
                                           names::kCoE_Object_List,       names::kInitCmd_List};
  for (const char* l : kLists)
    if (std::string_view(n.name()) == l) return true;
  return false;
}

// Only element children reach `f`. Comments and text between elements are skipped, so a stray
// comment never becomes a record or shifts a position.
template <class F>
void ForEachElement(const pugi::xml_node& list, F f) {
  for (pugi::xml_node c = list.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) f(c);
}

// Used only to reserve vector capacity; the counts stored in the block come from the layout.
size_t CountElements(const pugi::xml_node& list) {
  size_t n = 0;
  ForEachElement(list, [&](const pugi::xml_node&) { ++n; });
  return n;
}

// Reads one document; the first missing element is kept and ends the reading at the next check.
class MasterFileReader {
 public:
  // file_ keeps a reference to `fileName`, so that string must outlive the reader.
  // ReadEtherCATBlockSlaves meets this by using the reader only as a temporary within its call.
  explicit MasterFileReader(const std::string& fileName) : file_(fileName) {}

  Result<std::vector<TEtherCAT_Master_Device>> Read(const pugi::xml_document& doc) {
    const pugi::xml_node root = doc.child(names::kRoot);
    if (!root) return Error{"The file " + file_ + " has no element " + names::kRoot + "."};
    // Checked right away: iterating a null list finds no children and would return an empty slave
    // list instead of the error.
    const pugi::xml_node list = Need(root, names::kListDevices);
    if (failure_) return Error{*failure_};

    std::vector<TEtherCAT_Master_Device> slaves;
    ForEachElement(list, [&](const pugi::xml_node& device) {
      // Once an earlier device has failed, the rest are skipped, so the message stays the first
      // one found.
      if (failure_) return;
      const char* enable = Text(device, names::kEnable);
      // Exactly "True" and nothing else: unlike the dialog's reader, which enables every slave
      // whose Enable is not "False", the image leaves out a hand-edited "true".
      if (failure_ || std::string_view(enable) != names::kEnableTrue) return;
      // Device keeps going after a failure inside it and fills defaults from null nodes. The
      // half-filled record is dropped, because Read returns the error.
      slaves.push_back(Device(device));
    });
    if (failure_) return Error{*failure_};
    return slaves;
  }

 private:
  // The child element `name`, or a null node with the failure noted.
  pugi::xml_node Need(const pugi::xml_node& node, const char* name) {
    const pugi::xml_node c = node.child(name);
    // Only the first miss is recorded. A Need on a null parent also returns null without
    // overwriting it, so the message names the earliest missing element in reading order.
    if (!c && !failure_) {
      failure_ = "In the file " + file_ + ", " + Place(node) + " has no element " + name +
                 "; the configuration image cannot be built.";
    }
    return c;
  }
  // A missing element gives the empty text of a null node, which the callers' number rules turn
  // into their fallback.
  const char* Text(const pugi::xml_node& node, const char* name) { return Need(node, name).text().get(); }

  int32_t Integer(const pugi::xml_node& node, const char* name, int32_t fallback) {
    return IntegerText(Text(node, name), fallback);
  }
  int32_t Number(const pugi::xml_node& node, const char* name, int32_t fallback) {
    return NumberText(Text(node, name), fallback);
  }

  // "EtherCAT_Device 2 > ProcessData_List_Input > ProcessData_Input 1": the path from the slave
  // list down to `node`, a list's children numbered from 1 by position.
  static std::string Place(pugi::xml_node node) {
    std::string path;
    // The walk stops at the device list itself or at the document node. A missing element directly
    // under the root is therefore named by the root's name alone.
    for (; node && node.type() == pugi::node_element && std::string_view(node.name()) != names::kListDevices;
         node = node.parent()) {
      std::string step = node.name();
      if (IsListElement(node.parent())) {
        // Positions count element siblings only, matching what ForEachElement visits: the second
        // device after a comment is still device 2.
        size_t position = 1;
        for (pugi::xml_node s = node.previous_sibling(); s; s = s.previous_sibling())
          if (s.type() == pugi::node_element) ++position;
        step += " " + std::to_string(position);
      }
      // Each step is put in front, so the path reads from the device down to `node`.
      path = path.empty() ? step : step + " > " + path;
    }
    return path;
  }

  TEtherCAT_Master_Device Device(const pugi::xml_node& e) {
    TEtherCAT_Master_Device d;
    // The identity takes no "#x": the file's writer has already turned it into "0x".
    d.vendor_id = static_cast<uint32_t>(Integer(e, names::kVendor_ID, -1));
    d.product_code = static_cast<uint32_t>(Integer(e, names::kProduct_Code, -1));
    d.revision_number = static_cast<uint32_t>(Integer(e, names::kRevision_Number, -1));
    d.node_address = static_cast<uint32_t>(Integer(e, names::kNode_Address, -1));
    // The only device value with a default for its absence: 0.
    const auto alignment = static_cast<uint8_t>(IntegerText(e.child(names::kAlignment).text().get(), 0));
    // SmConf is static and gets a null node when Need fails. It then fills zeros, and the noted
    // failure still ends the read.
    SmConf(Need(e, names::kProcessData_Conf), d.pd_conf);
    SmConf(Need(e, names::kMailbox_Conf), d.mailbox_conf);
    Pdos(Need(e, names::kProcessData_List_Input), alignment, d.ProcessDataIn);
    Pdos(Need(e, names::kProcessData_List_Output), alignment, d.ProcessDataOut);
    // Without a CoE element the slave keeps the default CoE record, with EdsFileExists false and
    // empty lists.
    if (const pugi::xml_node coe = e.child(names::kCoE)) CoE(coe, d.CoE);
    return d;
  }

  // A missing child of a sync manager group is 0: a device without that sync manager writes none.
  static void SmConf(const pugi::xml_node& e, TEtherCAT_Master_SM_Conf& s) {
    for (const SmGroup& g : kSmGroups) {
      for (size_t i = 0; i < 4; ++i)
        s.*g.words[i] = static_cast<uint32_t>(NumberText(e.child((*g.elements)[i]).text().get(), 0));
      for (size_t i = 0; i < 2; ++i)
        s.*g.bytes[i] = static_cast<uint8_t>(NumberText(e.child((*g.elements)[4 + i]).text().get(), 0));
    }
  }

  void Pdos(const pugi::xml_node& list, uint8_t alignment, std::vector<TEtherCAT_Master_PD>& out) {
    // A failure from an earlier Need, possibly the one that produced `list`, stops here before any
    // PDO is appended.
    if (failure_) return;
    out.reserve(CountElements(list));
    ForEachElement(list, [&](const pugi::xml_node& e) {
      if (failure_) return;
      TEtherCAT_Master_PD p;
      p.fixed = static_cast<uint8_t>(Integer(e, names::kFixed, 0));
      p.is_slot = static_cast<uint8_t>(Integer(e, names::kIs_Slot, 0));
      p.mandatory = static_cast<uint8_t>(Integer(e, names::kMandatory, 0));
      p.Alignment = alignment;
      p.index = static_cast<uint16_t>(Number(e, names::kIndex, 0));
      const pugi::xml_node entries = Need(e, names::kEntry_List);
      p.entry.reserve(CountElements(entries));
      // Entries have no failure check of their own. A missing entry element fails inside Entry,
      // and the PDO is still appended but is discarded with the whole result.
      ForEachElement(entries, [&](const pugi::xml_node& x) { p.entry.push_back(Entry(x)); });
      out.push_back(std::move(p));
    });
  }

  TEtherCAT_Master_Entry Entry(const pugi::xml_node& e) {
    TEtherCAT_Master_Entry x;
    x.index = static_cast<uint16_t>(Number(e, names::kIndex, 0));
    x.subindex = static_cast<uint8_t>(Number(e, names::kSubIndex, 0));
    x.type_ = EtherCAT_Type_Code(Text(e, names::kDatatype));
    // The bit length is read upper-cased, which changes nothing for the integer text rule.
    x.bit_length = static_cast<uint16_t>(Integer(e, names::kBit_Len, 8));
    x.position = static_cast<uint16_t>(Integer(e, names::kPosition, 0));
    x.bit_address = static_cast<uint8_t>(Integer(e, names::kStartBit, 0));
    return x;
  }

  void CoE(const pugi::xml_node& e, TEtherCAT_Master_CoE& c) {
    // settings[i] takes element names::kCoESettings[i]. "TRUE" gives 1, integer text gives its
    // value truncated to 8 bits, and anything else gives 0.
    for (size_t i = 0; i < ecat::kCoESettings; ++i)
      c.settings[i] = static_cast<uint8_t>(EtherCAT_Bool_Or_Int(Text(e, names::kCoESettings[i]), 0));
    // One byte per character, the low byte of its code, as bank 1 stores the device name.
    c.EdsFile = LowBytes(Trim(Text(e, names::kEdsFile)));
    // Set for every slave with a CoE element, even when the EDS file name is empty.
    c.EdsFileExists = true;
    c.DS402Channels = static_cast<uint32_t>(EtherCAT_Bool_Or_Int(Text(e, names::kDS402Channels), 0));
    const pugi::xml_node objects = Need(e, names::kCoE_Object_List);
    ForEachElement(objects, [&](const pugi::xml_node& o) {
      if (failure_) return;
      // Enable must be exactly "1", so "true" leaves the object out. A disabled object's other
      // elements are never looked up, so they may be missing.
      if (std::string_view(Text(o, names::kEnable)) == "1") c.ObjectList.push_back(Object(o));
    });
    const pugi::xml_node commands = Need(e, names::kInitCmd_List);
    // Every init command is taken; they have no Enable of their own.
    c.init_command.reserve(CountElements(commands));
    ForEachElement(commands, [&](const pugi::xml_node& i) {
      if (failure_) return;
      TEtherCAT_Master_Init_Command ic;
      ic.index = static_cast<uint16_t>(Number(i, names::kIndex, 0));
      ic.subindex = static_cast<uint8_t>(Number(i, names::kSubIndex, 0));
      // Odd-length data gets a leading zero digit: "ABC" is read as "0ABC" and becomes the bytes
      // 0x0A, 0xBC.
      ic.data = EtherCAT_Init_Data(Text(i, names::kData));
      c.init_command.push_back(std::move(ic));
    });
  }

  TEtherCAT_Master_Object Object(const pugi::xml_node& e) {
    TEtherCAT_Master_Object o;
    o.index = static_cast<uint16_t>(Number(e, names::kIndex, 0));
    o.subindex = static_cast<uint8_t>(Number(e, names::kSubIndex, 0));
    o.bit_size = static_cast<uint32_t>(Number(e, names::kBitLength, 0));
    o.bit_offset = static_cast<uint32_t>(Number(e, names::kBitOffset, 0));
    o.access = EtherCAT_Access_Code(Text(e, names::kAccess));
    o.position_read = static_cast<uint16_t>(Integer(e, names::kPositionRead, 0));
    o.position_write = static_cast<uint16_t>(Integer(e, names::kPositionWrite, 0));
    o.bit_address_read = static_cast<uint8_t>(Integer(e, names::kBitAddressRead, 0));
    o.bit_address_write = static_cast<uint8_t>(Integer(e, names::kBitAddressWrite, 0));
    o.time_read = static_cast<uint32_t>(Integer(e, names::kTimeRead, 0));
    o.time_write = static_cast<uint32_t>(Integer(e, names::kTimeWrite, 0));
    // Each option element must be present, even though only "1" sets its bit. The bits accumulate,
    // so On change and On timer both set give 0x01 | 0x04 = 0x05.
    const std::pair<const char*, uint8_t> options[] = {{names::kOnChangeWrite, ecat::kOnChangeWrite},
                                                       {names::kOnCMDWrite, ecat::kOnCMDWrite},
                                                       {names::kOnTimerWrite, ecat::kOnTimerWrite}};
    for (const auto& [element, bit] : options)
      if (std::string_view(Text(e, element)) == "1") o.options_write |= bit;
    return o;
  }

  const std::string& file_;
  // Empty while the read is sound. It holds the first message and is never cleared, so a reader
  // serves a single Read.
  std::optional<std::string> failure_;
};

}  // namespace

Result<std::vector<TEtherCAT_Master_Device>> ReadEtherCATBlockSlaves(const pugi::xml_document& doc,
                                                                     const std::string& fileName) {
  // A new reader per call, so no failure from an earlier document carries over.
  return MasterFileReader(fileName).Read(doc);
}

}  // namespace swt
