/*
 * Holds the per-field table behind ParGen and the code that reads, writes and checks ParGen.xml.
 * The table gives each value its element name, default, kind and check. ParGen starts every value
 * at its table default, and FromDocument overwrites only the values whose elements are present,
 * normalising each by its kind. ParGenXml writes the values back in table order, and
 * Controllo_Dati walks the same table to range-check the values whose check condition holds.
 */
#include "pargen/ParGen.h"

#include <cstring>
#include <system_error>

#include "lang/TextTable.h"
#include "shell/Product.h"
#include "text/TextRules.h"
#include "util/Encoding.h"
#include "util/Files.h"
#include "xml/Xml.h"

namespace swt {

namespace {

using K = ParGenKind;
using W = ParGenCheckWhen;

// A Never field is skipped by Controllo_Dati, so its zero range and zero text index are never
// read.
constexpr ParGenField Unchecked(const char* element, const char* def, ParGenKind kind) {
  return {element, def, kind, W::Never, 0, 0, 0};
}
// The minimum is always 0, so a negative value, or a text that is not an integer and is read as
// -1, fails the check.
constexpr ParGenField Checked(const char* element, const char* def, ParGenCheckWhen when, int maxValue, int text) {
  return {element, def, K::Text, when, 0, maxValue, text};
}

}  // namespace

// Entries are indexed by position, so their order must match ParGenValue exactly. For example, the
// fifteenth entry (DNETM_ID_DEV) allows 0..63 and fails with text 1137.
const std::array<ParGenField, kParGenCount> kParGenFields = {{
    Unchecked("Eth_Conn_Device_Name", "", K::Text),
    Unchecked("Eth_Conn_DHCP_Cable", "0", K::Flag),
    Unchecked("Eth_Conn_DHCP_WiFi", "0", K::Flag),
    Unchecked("Eth_Conn_Enable_DNS", "0", K::Flag),
    Checked("Eth_Conn_Primary_DNS1", "8", W::WhenDns, 255, 1051),
    Checked("Eth_Conn_Primary_DNS2", "8", W::WhenDns, 255, 1052),
    Checked("Eth_Conn_Primary_DNS3", "8", W::WhenDns, 255, 1053),
    Checked("Eth_Conn_Primary_DNS4", "8", W::WhenDns, 255, 1054),
    Checked("Eth_Conn_Secondary_DNS1", "8", W::WhenDns, 255, 1055),
    Checked("Eth_Conn_Secondary_DNS2", "8", W::WhenDns, 255, 1056),
    Checked("Eth_Conn_Secondary_DNS3", "8", W::WhenDns, 255, 1057),
    Checked("Eth_Conn_Secondary_DNS4", "8", W::WhenDns, 255, 1058),
    Unchecked("ETHERCAT_MASTER_CLEAR_DATA_ON_FAULT", "0", K::Flag),
    Unchecked("ETHERCAT_MASTER_AUTO_RESET_ON_FAILS", "0", K::Flag),
    Checked("DNETM_ID_DEV", "0", W::Always, 63, 1137),
    Unchecked("DNETM_BAUDRATE", "2", K::Baudrate),
    Checked("Ethernet_IP1", "192", W::Always, 255, 1142),
    Checked("Ethernet_IP2", "168", W::Always, 255, 1143),
    Checked("Ethernet_IP3", "0", W::Always, 255, 1144),
    Checked("Ethernet_IP4", "5", W::Always, 255, 1145),
    Checked("Ethernet_SM1", "255", W::Always, 255, 1146),
    Checked("Ethernet_SM2", "255", W::Always, 255, 1147),
    Checked("Ethernet_SM3", "255", W::Always, 255, 1148),
    Checked("Ethernet_SM4", "0", W::Always, 255, 1149),
    Checked("Ethernet_GAT1", "192", W::WhenGateway, 255, 1150),
    Checked("Ethernet_GAT2", "168", W::WhenGateway, 255, 1151),
    Checked("Ethernet_GAT3", "0", W::WhenGateway, 255, 1152),
    Checked("Ethernet_GAT4", "1", W::WhenGateway, 255, 1153),
    Unchecked("Ethernet_EN_GAT", "0", K::Flag),
    Unchecked("PLC_ENABLE", "0", K::Flag),
    Unchecked("PLC_TYPE", "Local", K::PlcType),
}};

ParGen::ParGen() {
  for (size_t i = 0; i < kParGenCount; ++i) values[i] = kParGenFields[i].defaultText;
}

int ParGen::BaudrateIndex() const {
  // An index outside the list falls back to the default: "5" or "-1" both give 2.
  const int32_t index = IntegerText((*this)[ParGenValue::DNETM_BAUDRATE], kDefaultBaudrateIndex);
  return index >= 0 && index < static_cast<int>(kBaudrateItems.size()) ? index : kDefaultBaudrateIndex;
}

pugi::xml_node ParGenRoot(const pugi::xml_document& doc) {
  const pugi::xml_node first = FirstNode(doc);
  // Only the first node is tried. If it is not Par_Gen, the empty node returned makes every child
  // lookup in FromDocument fail, so all defaults stay.
  if (first.type() == pugi::node_element && std::strcmp(first.name(), kParGenRoot) == 0) return first;
  return {};
}

std::string ParGenElementText(const pugi::xml_node& element) {
  std::string text = element.text().get();
  // pugixml takes a file without declaration as UTF-8 without checking; a name typed into an older
  // file in the Windows code page would otherwise reach the user as broken characters.
  if (!IsValidUtf8(text)) text = Cp1252ToUtf8(text);
  return text;
}

namespace {

ParGen FromDocument(const pugi::xml_document& doc) {
  ParGen p;
  const pugi::xml_node root = ParGenRoot(doc);
  for (size_t i = 0; i < kParGenCount; ++i) {
    const ParGenField& f = kParGenFields[i];
    const pugi::xml_node element = root.child(f.element);
    // A missing element keeps the default set by the ParGen constructor.
    if (!element) continue;
    const std::string text = ParGenElementText(element);
    std::string& value = p.values[i];
    switch (f.kind) {
      case ParGenKind::Text:
        value = text;
        break;
      case ParGenKind::Flag:
        // Only the exact text "1" is on: "true" or " 1" become "0".
        value = text == "1" ? "1" : "0";
        break;
      case ParGenKind::Baudrate: {
        // A scratch ParGen reuses BaudrateIndex's range rule: "7" is stored as "2".
        ParGen probe;
        probe[ParGenValue::DNETM_BAUDRATE] = text;
        value = std::to_string(probe.BaudrateIndex());
        break;
      }
      case ParGenKind::PlcType:
        // The match is exact and case-sensitive. With no match, the value stays at its default
        // "Local".
        for (const char* item : kPlcTypes)
          if (text == item) value = item;
        break;
    }
  }
  // This model has no Wi-Fi.
  p[ParGenValue::Eth_Conn_DHCP_WiFi] = "0";
  return p;
}

}  // namespace

Loaded<ParGen> ParseParGen(std::string_view bytes, const std::string& name) {
  Loaded<ParGen> load;
  load.fileExists = true;
  // A value of blanks only stays a value (the device name may be typed so).
  auto doc = LoadXmlBytes(bytes, name, kXmlParseOptions | pugi::parse_ws_pcdata_single);
  // A parse failure records the problem and returns before any value is taken from the text.
  if (!doc) {
    load.Problem(doc.message());
    return load;
  }
  load.value = FromDocument(**doc);
  return load;
}

Loaded<ParGen> ReadParGen(const std::filesystem::path& file) {
  return ReadLoaded<ParGen>(file, kProjectFileLimit, &ParseParGen);
}

std::string ParGenXml(const ParGen& p) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child(kParGenRoot);
  // The comment is a sibling placed after the root, so the root stays the first node, as
  // ParGenRoot requires.
  doc.append_child(pugi::node_comment).set_value(kFileVersionComment.c_str());
  // Values are written exactly as held, without any check. An invalid value reaches the file
  // unchanged.
  for (size_t i = 0; i < kParGenCount; ++i) root.append_child(kParGenFields[i].element).text().set(p.values[i].c_str());
  return XmlToString(doc);
}

Status WriteParGen(const std::filesystem::path& file, const ParGen& p) { return WriteFileAtomic(file, ParGenXml(p)); }

std::optional<CheckFailure> Controllo_Dati(const ParGen& p, const TextTable& texts) {
  // The two enabling flags are read once, so turning DNS off skips all eight DNS checks.
  const bool dns = p.Flag(ParGenValue::Eth_Conn_Enable_DNS);
  const bool gateway = p.Flag(ParGenValue::Ethernet_EN_GAT);
  for (size_t i = 0; i < kParGenCount; ++i) {
    const ParGenField& f = kParGenFields[i];
    const bool applies = f.checkWhen == ParGenCheckWhen::Always || (f.checkWhen == ParGenCheckWhen::WhenDns && dns) ||
                         (f.checkWhen == ParGenCheckWhen::WhenGateway && gateway);
    if (!applies) continue;
    // If DNS is on, "256" in Eth_Conn_Primary_DNS1 fails with text 1051. If DNS is off, that value
    // is not checked at all.
    const int32_t v = IntegerText(p.values[i], -1);
    if (v < f.minValue || v > f.maxValue) {
      CheckPlace place;
      place.field = static_cast<int>(i);
      // The first failure in table order ends the check. The field index is the ParGenValue of the
      // failing value.
      return CheckFailure{f.failText, texts[f.failText], place};
    }
  }
  return std::nullopt;
}

}  // namespace swt
