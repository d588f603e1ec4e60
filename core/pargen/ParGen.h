#pragma once
// The converter's general communication parameters (ParGen.xml) as the communication parameters
// dialog sees them: 31 values kept as texts, their defaults, the file's reader and writer, and the
// dialog's data check.

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "check/CheckFailure.h"
#include "util/Loaded.h"
#include "util/Result.h"

namespace swt {

class TextTable;

// The values in the order of the file's elements.
enum class ParGenValue : int {
  Eth_Conn_Device_Name,
  Eth_Conn_DHCP_Cable,
  Eth_Conn_DHCP_WiFi,
  Eth_Conn_Enable_DNS,
  Eth_Conn_Primary_DNS1,
  Eth_Conn_Primary_DNS2,
  Eth_Conn_Primary_DNS3,
  Eth_Conn_Primary_DNS4,
  Eth_Conn_Secondary_DNS1,
  Eth_Conn_Secondary_DNS2,
  Eth_Conn_Secondary_DNS3,
  Eth_Conn_Secondary_DNS4,
  ETHERCAT_MASTER_CLEAR_DATA_ON_FAULT,
  ETHERCAT_MASTER_AUTO_RESET_ON_FAILS,
  DNETM_ID_DEV,
  DNETM_BAUDRATE,
  Ethernet_IP1,
  Ethernet_IP2,
  Ethernet_IP3,
  Ethernet_IP4,
  Ethernet_SM1,
  Ethernet_SM2,
  Ethernet_SM3,
  Ethernet_SM4,
  Ethernet_GAT1,
  Ethernet_GAT2,
  Ethernet_GAT3,
  Ethernet_GAT4,
  Ethernet_EN_GAT,
  PLC_ENABLE,
  PLC_TYPE,
  Count
};

// How a value is stored and read back.
enum class ParGenKind {
  Text,      // an edit's text, kept exactly as typed
  Flag,      // "1" on, "0" off; only "1" reads as on
  Baudrate,  // the baud rate list's index 0..2 as decimal text
  PlcType,   // one of kPlcTypes, compared exactly
};

// When the dialog's check applies to a value.
enum class ParGenCheckWhen { Never, Always, WhenDns, WhenGateway };

struct ParGenField {
  const char* element;
  const char* defaultText;
  ParGenKind kind;
  ParGenCheckWhen checkWhen;
  int minValue, maxValue;  // the range of the check, read by the integer text rule
  int failText;            // text index of the check's message
};

// Element, default and check of every value, in file order (which is also the order of the check).
inline constexpr size_t kParGenCount = static_cast<size_t>(ParGenValue::Count);
extern const std::array<ParGenField, kParGenCount> kParGenFields;

// The baud rate list's items; the file keeps the index.
inline constexpr std::array<const char*, 3> kBaudrateItems = {"125K", "250K", "500K"};
inline constexpr int kDefaultBaudrateIndex = 2;
// The PLC type list's items; the file keeps the text. Not translated.
inline constexpr std::array<const char*, 3> kPlcTypes = {"Local", "Remote", "Local + Remote"};

// The longest device name the dialog lets the user type. A longer name read from a file is kept
// and saved as it stands; only typing is bounded.
inline constexpr int kDeviceNameMaxTyped = 31;

inline constexpr const char* kParGenRoot = "Par_Gen";

struct ParGen {
  std::array<std::string, kParGenCount> values;

  // Every value at its default.
  ParGen();

  std::string& operator[](ParGenValue v) { return values[static_cast<size_t>(v)]; }
  const std::string& operator[](ParGenValue v) const { return values[static_cast<size_t>(v)]; }

  bool Flag(ParGenValue v) const { return (*this)[v] == "1"; }
  void SetFlag(ParGenValue v, bool on) { (*this)[v] = on ? "1" : "0"; }
  // The baud rate list index 0..2.
  int BaudrateIndex() const;

  bool operator==(const ParGen& o) const { return values == o.values; }
};

// The root of a ParGen.xml document: its first node when that is the Par_Gen element, else none
// (a document starting with a comment, for example, holds no values).
pugi::xml_node ParGenRoot(const pugi::xml_document& doc);

// The text of an element as the program shows it: UTF-8 as it stands, or, for a file that was
// saved in the Windows code page, converted from it.
std::string ParGenElementText(const pugi::xml_node& element);

// Every value from a file's text, each on its own: a missing element gives its default; a flag is
// on only for "1"; a baud rate outside 0..2 or not an integer gives 2; a PLC type that is no list
// item gives "Local"; the Wi-Fi DHCP flag is always off in this model. A text that is not
// well-formed XML gives the defaults with its problem.
Loaded<ParGen> ParseParGen(std::string_view bytes, const std::string& name);

// Loads the file the way the dialog does. A missing file gives the defaults without a problem; a
// file that exists but cannot be read (not well-formed XML, unreadable) gives the defaults with
// its problem, and is kept as a backup before it is replaced.
Loaded<ParGen> ReadParGen(const std::filesystem::path& file);

// The document text: root, then the version comment after it, 31 elements in file order, no
// declaration, no indentation; every text written exactly as it stands.
std::string ParGenXml(const ParGen& p);
Status WriteParGen(const std::filesystem::path& file, const ParGen& p);

// The dialog's check on OK. Returns the first failure in check order, or nothing when every check
// passes. A text that is not an integer counts as -1 and fails its range. The failure's place is
// the value (CheckPlace::field, a ParGenValue).
std::optional<CheckFailure> Controllo_Dati(const ParGen& p, const TextTable& texts);

}  // namespace swt
