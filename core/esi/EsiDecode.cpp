#include "esi/EsiDecode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <vector>

#include "util/Files.h"
#include "xml/Xml.h"
#include "xml/XmlEncoding.h"

namespace swt {

namespace fs = std::filesystem;

namespace {

std::string TooDeepMessage(const std::string& name) {
  return "The file " + name + " is nested deeper than " + std::to_string(kMaxXmlDepth) + " levels and is not read.";
}

// pugixml frees and copies subtrees recursively, so a document nested deeper than kMaxXmlDepth is
// refused. pugixml's own traversal runs without recursion.
class DepthGuard : public pugi::xml_tree_walker {
  bool for_each(pugi::xml_node&) override { return depth() < kMaxXmlDepth; }
};

// The document parsed, its depth not yet checked (the decoder checks it as it walks).
Result<std::unique_ptr<EsiXml>> ParseXml(std::string bytes, const std::string& name) {
  auto prepared = PrepareXmlEncoding(std::move(bytes), name);
  if (!prepared) return Error{prepared.message()};
  auto xml = std::make_unique<EsiXml>();
  xml->buffer = std::move(prepared->bytes);
  const pugi::xml_parse_result r =
      xml->doc.load_buffer_inplace(xml->buffer.data(), xml->buffer.size(), kEsiParseOptions, prepared->encoding);
  if (!r) {
    // The offset counts in the parser's UTF-8 text; for UTF-8 files that is the file's own bytes.
    const std::string where = prepared->encoding == pugi::encoding_utf8 ? XmlErrorPlace(xml->buffer, r.offset) : "";
    return Error{"The file " + name + " is not well-formed XML: " + r.description() + where + "."};
  }
  return xml;
}

}  // namespace

Result<std::unique_ptr<EsiXml>> ParseEsiXml(std::string bytes, const std::string& name) {
  auto xml = ParseXml(std::move(bytes), name);
  if (!xml) return xml;
  DepthGuard guard;
  if (!(*xml)->doc.traverse(guard)) return Error{TooDeepMessage(name)};
  return xml;
}

std::optional<fs::path> InfoReferencePath(const fs::path& originPath, std::string_view reference) {
  if (originPath.empty() || reference.empty()) return std::nullopt;
  if (reference.front() == '\\' || reference.front() == '/') return std::nullopt;
  fs::path result = originPath;
  size_t start = 0;
  bool any = false;
  while (start <= reference.size()) {
    size_t end = reference.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = reference.size();
    const std::string_view part = reference.substr(start, end - start);
    // A colon makes a drive ("C:") or a stream name on Windows: never part of a plain name here.
    if (part == ".." || part.find(':') != std::string_view::npos) return std::nullopt;
    if (!part.empty() && part != ".") {
      result /= PathFromText(part);
      any = true;
    }
    start = end + 1;
  }
  if (!any) return std::nullopt;
  return result;
}

// ---------------------------------------------------------------------------------------------
// Decoding
//
// One walk over the whole document in document order, by pugixml's tree walker: it steps from
// node to node inside the library, without recursion, and calls out once per node. A stack of
// frames holds the elements being read. A node is read when it is a direct child of the frame on
// top; every other node lies inside an element that is not read. The walk also enforces the depth
// bound, so the document is not walked a second time for it.

namespace {

// The name without its namespace prefix. Names are short: a plain loop beats a library call.
inline const char* LocalName(const char* name) {
  for (const char* p = name; *p; ++p) {
    if (*p == ':') return p + 1;
  }
  return name;
}

// Names are short and most differ in their first letter: a plain loop beats a library call. Nodes
// other than elements (texts, comments) have empty names, so a match on a name is a match on an
// element.
inline bool Is(const char* a, const char* b) {
  while (*a == *b) {
    if (*a == 0) return true;
    ++a;
    ++b;
  }
  return false;
}

bool IsElement(pugi::xml_node n) { return n.type() == pugi::node_element; }

template <class T>
struct AttrField {
  const char* name;
  std::string T::*member;
};

enum class TextKind { Plain, English };

template <class T>
struct TextField {
  const char* name;
  std::string T::*member;
  TextKind kind;
};

constexpr TextKind kPlain = TextKind::Plain;
constexpr TextKind kEnglish = TextKind::English;

// The attributes a record reads. Walking backwards makes the first of two equal names win, as a
// lookup by name would.
template <class T, size_t N>
void ReadAttributes(pugi::xml_node e, T& record, const AttrField<T> (&fields)[N]) {
  for (pugi::xml_attribute a = e.last_attribute(); a; a = a.previous_attribute()) {
    const char* n = a.name();
    for (const AttrField<T>& f : fields) {
      if (Is(n, f.name)) {
        record.*(f.member) = a.value();
        break;
      }
    }
  }
}

// The text of an element read on its own (outside the walk): false when it holds elements.
bool ElementText(pugi::xml_node e, std::string& out) {
  std::string s = e.value();
  for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling()) {
    const pugi::xml_node_type t = c.type();
    if (t == pugi::node_element) return false;
    if (t == pugi::node_pcdata || t == pugi::node_cdata) s += c.value();
  }
  out = std::move(s);
  return true;
}

// ---- Tables of the records' attributes and child texts ----

constexpr TextField<TVendor> kVendorTexts[] = {{"Id", &TVendor::Id, kPlain},
                                               {"Name", &TVendor::Name, kEnglish},
                                               {"Comment", &TVendor::Comment, kEnglish},
                                               {"URL", &TVendor::URL, kEnglish},
                                               {"DescriptionURL", &TVendor::DescriptionURL, kPlain}};

constexpr AttrField<TGroup> kGroupAttrs[] = {{"SortOrder", &TGroup::SortOrder}, {"ParentGroup", &TGroup::ParentGroup}};
constexpr TextField<TGroup> kGroupTexts[] = {{"Type", &TGroup::GroupType, kPlain},
                                             {"Name", &TGroup::Name, kEnglish},
                                             {"Comment", &TGroup::Comment, kEnglish}};

constexpr AttrField<TDevice> kDeviceAttrs[] = {
    {"Invisible", &TDevice::Invisible}, {"Physics", &TDevice::Physics}, {"Crc32", &TDevice::CRC}};
constexpr TextField<TDevice> kDeviceTexts[] = {
    {"Name", &TDevice::Name, kEnglish}, {"Comment", &TDevice::Comment, kEnglish}, {"URL", &TDevice::URL, kEnglish}};

constexpr AttrField<TDeviceType> kDeviceTypeAttrs[] = {{"ProductCode", &TDeviceType::ProductCode},
                                                       {"RevisionNo", &TDeviceType::RevisionNo},
                                                       {"SerialNo", &TDeviceType::SerialNo}};

constexpr AttrField<TSm> kSmAttrs[] = {
    {"MinSize", &TSm::MinSize},         {"MaxSize", &TSm::MaxSize},
    {"DefaultSize", &TSm::DefaultSize}, {"StartAddress", &TSm::StartAddress},
    {"ControlByte", &TSm::ControlByte}, {"Enable", &TSm::Enable},
    {"OneByteMode", &TSm::OneByteMode}, {"Virtual", &TSm::Virtual_},
    {"Watchdog", &TSm::Watchdog},       {"OpOnly", &TSm::OpOnly},
    {"FixedAssignment", &TSm::FixedAssignment}};

constexpr AttrField<TFmmu> kFmmuAttrs[] = {{"OpOnly", &TFmmu::OpOnly}, {"Sm", &TFmmu::Sm}, {"Su", &TFmmu::Su}};

constexpr AttrField<TMailbox> kMailboxAttrs[] = {{"DataLinkLayer", &TMailbox::DataLinkLayer},
                                                 {"RealTimeMode", &TMailbox::RealTimeMode}};

constexpr AttrField<TAoE> kAoEAttrs[] = {{"AdsRouter", &TAoE::AdsRouter},
                                         {"GenerateOwnNetId", &TAoE::GenerateOwnNetId},
                                         {"InitializeOwnNetId", &TAoE::InitializeOwnNetId}};

constexpr AttrField<TCoE> kCoEAttrs[] = {{"SdoInfo", &TCoE::SdoInfo},
                                         {"PdoAssign", &TCoE::PdoAssign},
                                         {"PdoConfig", &TCoE::PdoConfig},
                                         {"PdoUpload", &TCoE::PdoUpload},
                                         {"CompleteAccess", &TCoE::CompleteAccess},
                                         {"EdsFile", &TCoE::EdsFile},
                                         {"DS402Channels", &TCoE::DS402Channels},
                                         {"SegmentedSdo", &TCoE::SegmentedSdo},
                                         {"DiagHistory", &TCoE::DiagHistory},
                                         {"SdoUploadWithMaxLength", &TCoE::SdoUploadWithMaxLength},
                                         {"TimeDistribution", &TCoE::TimeDistribution}};

constexpr TextField<TInitCmd> kInitCmdTexts[] = {{"Index", &TInitCmd::Index_, kPlain},
                                                 {"SubIndex", &TInitCmd::SubIndex, kPlain},
                                                 {"Data", &TInitCmd::Data, kPlain}};

template <class P>
constexpr AttrField<P> kDevicePdoAttrs[] = {
    {"Fixed", &P::Fixed},      {"Mandatory", &P::Mandatory}, {"Virtual", &P::Virtual_},
    {"Sm", &P::Sm},            {"Su", &P::Su},               {"PdoOrder", &P::PdoOrder},
    {"OSFac", &P::OSFac},      {"OSMin", &P::OSMin},         {"OSMax", &P::OSMax},
    {"OSIndexInc", &P::OSIndexInc}, {"OverwrittenByModule", &P::OverwrittenByModule}};

template <class P>
constexpr AttrField<P> kModulePdoAttrs[] = {
    {"Fixed", &P::Fixed},      {"Mandatory", &P::Mandatory}, {"Virtual", &P::Virtual_},
    {"Sm", &P::Sm},            {"Su", &P::Su},               {"PdoOrder", &P::PdoOrder},
    {"OSFac", &P::OSFac},      {"OSMin", &P::OSMin},         {"OSMax", &P::OSMax},
    {"OSIndexInc", &P::OSIndexInc}, {"SafetyPdoType", &P::SafetyPdoType}, {"SafetyConnNumber", &P::SafetyConnNumber}};

template <class P>
constexpr TextField<P> kPdoTexts[] = {{"Index", &P::Index_, kPlain}, {"Name", &P::Name, kEnglish}};

constexpr AttrField<TEntry> kEntryAttrs[] = {{"Fixed", &TEntry::Fixed}};
constexpr TextField<TEntry> kEntryTexts[] = {{"Index", &TEntry::Index_, kPlain},
                                             {"SubIndex", &TEntry::SubIndex, kPlain},
                                             {"BitLen", &TEntry::BitLen, kPlain},
                                             {"Name", &TEntry::Name, kEnglish},
                                             {"Comment", &TEntry::Comment, kPlain}};

constexpr AttrField<TDataType> kDataTypeAttrs[] = {{"DScale", &TDataType::DScale},
                                                   {"SwapData", &TDataType::SwapData}};

constexpr TextField<TProfile> kProfileTexts[] = {{"ProfileNo", &TProfile::ProfileNo, kPlain},
                                                 {"AddInfo", &TProfile::AddInfo, kPlain}};

constexpr TextField<TUnitType> kUnitTypeTexts[] = {{"NotationIndex", &TUnitType::NotationIndex, kPlain},
                                                   {"Index", &TUnitType::Index, kPlain},
                                                   {"Name", &TUnitType::Name, kPlain},
                                                   {"Symbol", &TUnitType::Symbol, kPlain}};

constexpr TextField<TDicDataType> kDicDataTypeTexts[] = {{"Name", &TDicDataType::Name, kPlain},
                                                         {"BitSize", &TDicDataType::BitSize, kPlain},
                                                         {"BaseType", &TDicDataType::BaseType, kPlain},
                                                         {"Index", &TDicDataType::Index_, kPlain},
                                                         {"Comment", &TDicDataType::Comment, kEnglish}};

constexpr TextField<TArrayInfo> kArrayInfoTexts[] = {{"LBound", &TArrayInfo::LBound, kPlain},
                                                     {"Elements", &TArrayInfo::Elements, kPlain}};

constexpr TextField<TSubItem> kSubItemTexts[] = {{"SubIdx", &TSubItem::SubIdx, kPlain},
                                                 {"Name", &TSubItem::Name, kPlain},
                                                 {"Type", &TSubItem::SIType, kPlain},
                                                 {"BitSize", &TSubItem::BitSize, kPlain},
                                                 {"BitOffs", &TSubItem::BitOffs, kPlain},
                                                 {"DisplayName", &TSubItem::DisplayName, kEnglish},
                                                 {"Comment", &TSubItem::Comment, kEnglish}};

constexpr TextField<TEnumInfo> kEnumInfoTexts[] = {{"Text", &TEnumInfo::Text, kEnglish},
                                                   {"Enum", &TEnumInfo::Enum, kPlain},
                                                   {"Comment", &TEnumInfo::Comment, kEnglish}};

constexpr TextField<TDicObject> kObjectTexts[] = {{"Index", &TDicObject::Index_, kPlain},
                                                  {"Name", &TDicObject::Name, kEnglish},
                                                  {"Type", &TDicObject::Type_, kPlain},
                                                  {"BitSize", &TDicObject::BitSize, kPlain},
                                                  {"Comment", &TDicObject::Comment, kEnglish}};

constexpr AttrField<TFlags> kAccessAttrs[] = {{"ReadRestrictions", &TFlags::AccReadRest},
                                              {"WriteRestrictions", &TFlags::AccWriteRest}};
constexpr TextField<TFlags> kFlagsTexts[] = {{"Access", &TFlags::Access, kPlain},
                                             {"PdoMapping", &TFlags::PdoMapping, kPlain},
                                             {"Category", &TFlags::Category, kPlain},
                                             {"Attribute", &TFlags::Attribute, kPlain},
                                             {"SdoAccess", &TFlags::SdoAccess, kPlain},
                                             {"Backup", &TFlags::Backup, kPlain},
                                             {"Setting", &TFlags::Setting, kPlain}};

constexpr AttrField<TSlots> kSlotsAttrs[] = {
    {"DownloadModuleIdentList", &TSlots::DownloadModuleIdentList},
    {"DownloadModuleAddressList", &TSlots::DownloadModuleAddressList},
    {"DownloadModuleListTransition", &TSlots::DownloadModuleListTransition},
    {"MaxSlotCount", &TSlots::MaxSlotCount},
    {"MaxSlotGroupCount", &TSlots::MaxSlotGroupCount},
    {"SlotPdoIncrement", &TSlots::SlotPdoIncrement},
    {"SlotGroupPdoIncrement", &TSlots::SlotGroupPdoIncrement},
    {"SlotIndexIncrement", &TSlots::SlotIndexIncrement},
    {"SlotGroupIndexIncrement", &TSlots::SlotGroupIndexIncrement},
    {"IdentifyModuleBy", &TSlots::IdentifyModuleBy}};

constexpr AttrField<TSlot> kSlotAttrs[] = {{"SlotGroup", &TSlot::SlotGroup},
                                           {"MinInstances", &TSlot::MinInstances},
                                           {"MaxInstances", &TSlot::MaxInstances},
                                           {"SlotPdoIncrement", &TSlot::SlotPdoIncrement},
                                           {"SlotGroupPdoIncrement", &TSlot::SlotGroupPdoIncrement},
                                           {"SlotIndexIncrement", &TSlot::SlotIndexIncrement},
                                           {"SlotGroupIndexIncrement", &TSlot::SlotGroupIndexIncrement},
                                           {"TreeView", &TSlot::TreeView}};
constexpr TextField<TSlot> kSlotTexts[] = {{"Name", &TSlot::Name, kEnglish}};

constexpr AttrField<TModuleIdent> kModuleIdentAttrs[] = {{"Default", &TModuleIdent::Default_}};

constexpr TextField<TModuleClass> kModuleClassTexts[] = {{"Class", &TModuleClass::Class_, kPlain},
                                                         {"VendorId", &TModuleClass::VendorId, kPlain},
                                                         {"Name", &TModuleClass::Name, kEnglish}};

constexpr AttrField<TSlotGroupData> kSlotGroupDataAttrs[] = {{"SlotGroup", &TSlotGroupData::SlotGroup}};
constexpr TextField<TSlotGroupData> kSlotGroupDataTexts[] = {{"Name", &TSlotGroupData::Name, kEnglish}};

constexpr AttrField<TModulePdoGroup> kModulePdoGroupAttrs[] = {{"Alignment", &TModulePdoGroup::Alignment},
                                                               {"RxPdo", &TModulePdoGroup::RxPdo},
                                                               {"TxPdo", &TModulePdoGroup::TxPdo}};

constexpr TextField<TSlotSelections> kSlotSelectionsTexts[] = {{"Name", &TSlotSelections::Name, kEnglish},
                                                               {"ModuleIdent", &TSlotSelections::ModuleIdent, kPlain}};

constexpr AttrField<TModule> kModuleAttrs[] = {{"Crc32", &TModule::CRC}};
constexpr TextField<TModule> kModuleTexts[] = {{"Name", &TModule::Name, kEnglish}};

constexpr AttrField<TModuleType> kModuleTypeAttrs[] = {
    {"ModuleIdent", &TModuleType::ModuleIdent},
    {"ModuleClass", &TModuleType::ModuleClass},
    {"ModulePdoGroup", &TModuleType::ModulePdoGroup},
    {"SRA_ParameterSupported", &TModuleType::SRA_ParameterSupported}};

constexpr AttrField<TModCoE> kModCoEAttrs[] = {{"EdsFile", &TModCoE::EdsFile}, {"ModuleOD", &TModCoE::ModuleOD}};

constexpr AttrField<TModuleExclude> kModuleExcludeAttrs[] = {
    {"DependOnSlot", &TModuleExclude::DependOnSlot}, {"DependOnSlotGroup", &TModuleExclude::DependOnSlotGroup}};

// ---- The walk ----

// The element a frame reads; it says how the record behind `Frame::record` is typed.
enum class Kind : uint8_t {
  Document, ModuleDocument, ModuleFile,  // above the records
  Root, Vendor, Descriptions, Groups, Group, Devices, Device, DeviceType, Sm, Fmmu, Mailbox, AoE, CoE, InitCmd,
  RxPdo, TxPdo, Entry, DataType, Profile, Dictionary, UnitTypes, UnitType, DataTypes, DicDataType, ArrayInfo,
  SubItem, EnumInfo, Objects, Object, Flags, Slots, Slot, ModuleIdent, ModuleClass, SlotGroupData, ModulePdoGroup,
  SlotSelections, Modules, Module, ModuleType, ModMailbox, ModCoE, ModuleRxPdo, ModuleTxPdo, ModuleExclude,
  Text,  // an element read as a text into a field
};

// What becomes of a record whose element holds a reader error: its parent keeps it as read so far,
// undoes it (drops it from its list or releases it), or the whole decoding ends.
enum class OnError : uint8_t { Keep, Undo, Fatal };

struct Frame {
  int depth = -1;
  Kind kind = Kind::Document;
  OnError onError = OnError::Keep;
  bool failed = false;
  // An entry: its DataType element was met. The descriptions: a child node was handled since the
  // last look for referenced modules.
  bool flag = false;
  void* record = nullptr;
  void* owner = nullptr;           // the list or pointer that `undo` acts on
  void (*undo)(void*) = nullptr;   // drops the record from its list or releases it
  std::string* text = nullptr;     // the field that receives the element's text
  std::string saved;               // that field's value before, restored on a reader error
};

template <class T>
void PopBack(void* list) {
  static_cast<std::vector<T>*>(list)->pop_back();
}

template <class T>
void Release(void* pointer) {
  static_cast<std::unique_ptr<T>*>(pointer)->reset();
}

// The records of a file may take this many times its size, plus a fixed allowance for files of a
// few elements. The records of real ESI files take 0.3 to 2.8 times their size (3.4 with every
// blank between elements removed); files of empty elements, whose records take up to 190 times
// theirs, are stopped.
constexpr size_t kRecordBytesPerFileByte = 8;
constexpr size_t kRecordBytesAlways = size_t{1} << 20;

class Decoder final : public pugi::xml_tree_walker {
 public:
  // An ESI document of `fileBytes` bytes with its root element `root`.
  Decoder(const std::string& fileName, size_t fileBytes, const fs::path& originPath, TEtherCATInfo& info,
          pugi::xml_node root)
      : fileName_(fileName), origin_(&originPath), info_(&info), root_(root), budget_(RecordBudget(fileBytes)) {
    Start(Kind::Document);
  }
  // A module file: the modules of its EtherCATModule/Modules are appended to `modules`.
  Decoder(const std::string& fileName, size_t fileBytes, std::vector<std::unique_ptr<TModule>>& modules)
      : fileName_(fileName), modules_(&modules), budget_(RecordBudget(fileBytes)) {
    Start(Kind::ModuleDocument);
  }

  // The references, read before the walk so that the descriptions know them wherever they stand.
  bool ReadReferences() {
    for (pugi::xml_node c = root_.first_child(); c; c = c.next_sibling()) {
      if (!Is(LocalName(c.name()), "InfoReference")) continue;
      std::string text;
      if (!ElementText(c, text)) {
        errorNode_ = c;
        return false;
      }
      if (!ChargeGrowth(info_->InfoRef_SL)) return false;
      info_->InfoRef_SL.push_back(std::move(text));
    }
    return true;
  }

  bool for_each(pugi::xml_node& node) override {
    const int d = depth();
    if (d >= kMaxXmlDepth) {
      tooDeep_ = true;
      return false;
    }
    while (frames_.back().depth >= d) {
      if (!Close()) return false;
    }
    Frame& top = frames_.back();
    if (d != top.depth + 1 || top.failed) return true;
    if (top.text) {
      switch (node.type()) {
        case pugi::node_pcdata:
        case pugi::node_cdata:
          top.text->append(node.value());
          return true;
        case pugi::node_element:
          return TextError(node.parent());
        default:
          return true;
      }
    }
    return Dispatch(top, node, d) && fatal_.ok();
  }

  bool end(pugi::xml_node&) override {
    while (frames_.size() > 1) {
      if (!Close()) return false;
    }
    return true;
  }

  Status Failure() const {
    if (!fatal_.ok()) return fatal_;
    if (tooDeep_) return Status::Fail(TooDeepMessage(fileName_));
    return Status::Fail("The file " + fileName_ + " cannot be decoded: the element " + ElementPath(errorNode_) +
                        " holds elements where a text is expected.");
  }

 private:
  void Start(Kind kind) {
    // Frames never outnumber the levels of the document, which the walk bounds: the stack never
    // moves, so references to its frames stay valid while frames are pushed.
    frames_.reserve(kMaxXmlDepth + 2);
    frames_.emplace_back();
    frames_.back().kind = kind;
  }

  static std::string ElementPath(pugi::xml_node n) {
    std::vector<const char*> names;
    for (; n && n.type() == pugi::node_element; n = n.parent()) names.push_back(LocalName(n.name()));
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
      if (!path.empty()) path += '/';
      path += *it;
    }
    return path;
  }

  Frame& Push(int d, Kind kind, void* record, OnError onError = OnError::Keep, void* owner = nullptr,
              void (*undo)(void*) = nullptr) {
    Frame& f = frames_.emplace_back();
    f.depth = d;
    f.kind = kind;
    f.record = record;
    f.onError = onError;
    f.owner = owner;
    f.undo = undo;
    return f;
  }

  // Records cost memory far beyond the bytes of their elements (an empty <Device/> of 9 bytes
  // makes a record of 1.7 KB). What the records of one file may take is bounded by the file's size;
  // a file whose records would take more is no real ESI file and is refused, before it takes the
  // memory. The walk ends at the next node.
  static size_t RecordBudget(size_t fileBytes) { return kRecordBytesPerFileByte * fileBytes + kRecordBytesAlways; }
  // Takes `bytes` from the budget; false, and the decoding ends, when they are not there.
  bool Charge(size_t bytes) {
    if (bytes <= budget_) {
      budget_ -= bytes;
      return true;
    }
    if (fatal_.ok()) {
      fatal_ = Status::Fail("The file " + fileName_ + " is not read: it describes more than an ESI file of its size "
                            "can (its records would take more than " + std::to_string(kRecordBytesPerFileByte) +
                            " times its size in memory).");
    }
    return false;
  }
  // The room a list takes when it grows for one more record (lists double their room).
  template <class T>
  bool ChargeGrowth(const std::vector<T>& list) {
    return list.size() < list.capacity() || Charge(std::max<size_t>(list.capacity(), 1) * sizeof(T));
  }

  // A record appended to its list for the element; dropped again when the element cannot be read.
  // Nothing when the budget is spent.
  template <class T>
  Frame* Append(int d, Kind kind, std::vector<T>& list, bool dropOnError) {
    if (!ChargeGrowth(list)) return nullptr;
    list.emplace_back();
    return &Push(d, kind, &list.back(), dropOnError ? OnError::Undo : OnError::Keep, &list,
                 dropOnError ? &PopBack<T> : nullptr);
  }

  template <class T>
  Frame* AppendOwned(int d, Kind kind, std::vector<std::unique_ptr<T>>& list, OnError onError) {
    if (!ChargeGrowth(list) || !Charge(sizeof(T))) return nullptr;
    list.push_back(std::make_unique<T>());
    return &Push(d, kind, list.back().get(), onError, &list,
                 onError == OnError::Undo ? &PopBack<std::unique_ptr<T>> : nullptr);
  }

  // A record created for the element in place of an earlier one; released when it cannot be read.
  template <class T>
  Frame* Create(int d, Kind kind, std::unique_ptr<T>& pointer) {
    if (!Charge(sizeof(T))) return nullptr;
    pointer = std::make_unique<T>();
    return &Push(d, kind, pointer.get(), OnError::Undo, &pointer, &Release<T>);
  }

  // A text appended to a list of texts for the element.
  void AppendText(int d, pugi::xml_node node, std::vector<std::string>& list) {
    if (!ChargeGrowth(list)) return;
    list.emplace_back();
    PushText(d, node, list.back(), &list, &PopBack<std::string>);
  }

  // Room for `first` and the siblings after it, made when the first record of a list is met.
  // Records of one kind stand together; growing a list of large records step by step would move
  // each of them several times. The room stays within what the records may still take.
  template <class T>
  void ReserveFrom(std::vector<T>& list, pugi::xml_node first) {
    if (!list.empty()) return;
    size_t n = 0;
    for (pugi::xml_node c = first; c; c = c.next_sibling()) ++n;
    Reserve(list, n);
  }
  template <class T>
  void Reserve(std::vector<T>& list, size_t n) {
    n = std::min(n, budget_ / sizeof(T));
    if (n > list.capacity() && Charge((n - list.capacity()) * sizeof(T))) list.reserve(n);
  }

  // The element's text goes into `field`; children that are texts follow, an element child is the
  // reader's error.
  void ReadText(Frame& f, pugi::xml_node node, std::string& field) {
    f.text = &field;
    // Most fields are still empty: nothing to keep for them.
    if (!field.empty()) f.saved.swap(field);
    field.assign(node.value());
  }

  void PushText(int d, pugi::xml_node node, std::string& field, void* owner = nullptr,
                void (*undo)(void*) = nullptr) {
    Frame& f = Push(d, Kind::Text, nullptr, OnError::Keep, owner, undo);
    ReadText(f, node, field);
  }

  // A child read as a text, plain or by the English-text rule: a text whose LcId is 1033 wins
  // wherever it stands; without one the first text does. A text the rule passes over is not read.
  template <class T, size_t N>
  bool TextChild(int d, pugi::xml_node node, const char* name, T& record, const TextField<T> (&fields)[N]) {
    for (const TextField<T>& f : fields) {
      if (!Is(name, f.name)) continue;
      std::string& field = record.*(f.member);
      if (f.kind == TextKind::English && !field.empty()) {
        const pugi::xml_attribute lcid = node.attribute("LcId");
        if (!lcid || !Is(lcid.value(), "1033")) return true;
      }
      PushText(d, node, field);
      return true;
    }
    return false;
  }

  // An element child inside an element read as a text: the record that reads the text reports the
  // error, its parent keeps, undoes or ends the decoding.
  bool TextError(pugi::xml_node textElement) {
    Frame* f = &frames_.back();
    f->text->swap(f->saved);
    f->text = nullptr;
    errorNode_ = textElement;
    if (f->kind == Kind::Text) {
      if (f->undo) f->undo(f->owner);
      frames_.pop_back();
      f = &frames_.back();
    }
    if (f->onError == OnError::Fatal) return false;
    f->failed = true;
    return true;
  }

  bool Close() {
    Frame& f = frames_.back();
    bool ok = true;
    if (f.kind == Kind::Entry && !f.flag) {
      // Every entry has a data type, also one whose reading stopped early.
      static_cast<TEntry*>(f.record)->DataType.DataType = "INT";
    } else if (f.kind == Kind::Descriptions && f.flag) {
      ok = ReferencedModules(*static_cast<TDescriptions*>(f.record));
    }
    if (f.kind == Kind::Objects) {
      // A guess far too large gives its room back.
      auto& list = static_cast<TDictionary*>(f.record)->Objects_List;
      objectsGuess_ = list.size();
      if (list.capacity() / 2 > list.size()) list.shrink_to_fit();
    }
    if (f.failed && f.undo) f.undo(f.owner);
    frames_.pop_back();
    return ok;
  }

  bool Dispatch(Frame& top, pugi::xml_node node, int d);
  template <class P>
  Frame* DevicePdoChild(int d, pugi::xml_node node, const char* n, P& r);
  template <class P>
  Frame* ModulePdoChild(int d, pugi::xml_node node, const char* n, P& r);
  void Open(Frame& f, pugi::xml_node node);
  bool ReferencedModules(TDescriptions& d);

  const std::string& fileName_;
  const fs::path* origin_ = nullptr;
  TEtherCATInfo* info_ = nullptr;
  pugi::xml_node root_;
  std::vector<std::unique_ptr<TModule>>* modules_ = nullptr;
  bool moduleFileSeen_ = false;
  bool modulesSeen_ = false;
  bool referenceTried_ = false;
  std::vector<Frame> frames_;
  bool tooDeep_ = false;
  size_t objectsGuess_ = 0;  // the size of the last dictionary's list of objects
  size_t budget_ = 0;        // bytes the records may still take (RecordBudget)
  pugi::xml_node errorNode_;
  Status fatal_;
};

// Attributes and the element's own text, read when its frame opens.
void Decoder::Open(Frame& f, pugi::xml_node node) {
  switch (f.kind) {
    case Kind::Group:
      ReadAttributes(node, *static_cast<TGroup*>(f.record), kGroupAttrs);
      break;
    case Kind::Device:
      ReadAttributes(node, *static_cast<TDevice*>(f.record), kDeviceAttrs);
      break;
    case Kind::DeviceType: {
      auto& r = *static_cast<TDeviceType*>(f.record);
      ReadAttributes(node, r, kDeviceTypeAttrs);
      ReadText(f, node, r.DevType);
      break;
    }
    case Kind::Sm: {
      auto& r = *static_cast<TSm*>(f.record);
      ReadAttributes(node, r, kSmAttrs);
      ReadText(f, node, r.Sm);
      break;
    }
    case Kind::Fmmu: {
      auto& r = *static_cast<TFmmu*>(f.record);
      ReadAttributes(node, r, kFmmuAttrs);
      ReadText(f, node, r.Fmmu);
      break;
    }
    case Kind::Mailbox:
      ReadAttributes(node, *static_cast<TMailbox*>(f.record), kMailboxAttrs);
      break;
    case Kind::AoE:
      ReadAttributes(node, *static_cast<TAoE*>(f.record), kAoEAttrs);
      break;
    case Kind::CoE:
      ReadAttributes(node, *static_cast<TCoE*>(f.record), kCoEAttrs);
      break;
    case Kind::RxPdo:
      ReadAttributes(node, *static_cast<TRxPdo*>(f.record), kDevicePdoAttrs<TRxPdo>);
      break;
    case Kind::TxPdo:
      ReadAttributes(node, *static_cast<TTxPdo*>(f.record), kDevicePdoAttrs<TTxPdo>);
      break;
    case Kind::Entry:
      ReadAttributes(node, *static_cast<TEntry*>(f.record), kEntryAttrs);
      break;
    case Kind::DataType: {
      auto& r = *static_cast<TDataType*>(f.record);
      ReadAttributes(node, r, kDataTypeAttrs);
      ReadText(f, node, r.DataType);
      break;
    }
    case Kind::Slots:
      ReadAttributes(node, *static_cast<TSlots*>(f.record), kSlotsAttrs);
      break;
    case Kind::Slot:
      ReadAttributes(node, *static_cast<TSlot*>(f.record), kSlotAttrs);
      break;
    case Kind::ModuleIdent: {
      auto& r = *static_cast<TModuleIdent*>(f.record);
      ReadAttributes(node, r, kModuleIdentAttrs);
      ReadText(f, node, r.DataType);
      break;
    }
    case Kind::SlotGroupData:
      ReadAttributes(node, *static_cast<TSlotGroupData*>(f.record), kSlotGroupDataAttrs);
      break;
    case Kind::ModulePdoGroup: {
      auto& r = *static_cast<TModulePdoGroup*>(f.record);
      ReadAttributes(node, r, kModulePdoGroupAttrs);
      ReadText(f, node, r.DataType);
      break;
    }
    case Kind::Module:
      ReadAttributes(node, *static_cast<TModule*>(f.record), kModuleAttrs);
      break;
    case Kind::ModuleType: {
      auto& r = *static_cast<TModuleType*>(f.record);
      ReadAttributes(node, r, kModuleTypeAttrs);
      ReadText(f, node, r.ModType);
      break;
    }
    case Kind::ModCoE:
      ReadAttributes(node, *static_cast<TModCoE*>(f.record), kModCoEAttrs);
      break;
    case Kind::ModuleRxPdo:
      ReadAttributes(node, *static_cast<TModuleRxPdo*>(f.record), kModulePdoAttrs<TModuleRxPdo>);
      break;
    case Kind::ModuleTxPdo:
      ReadAttributes(node, *static_cast<TModuleTxPdo*>(f.record), kModulePdoAttrs<TModuleTxPdo>);
      break;
    case Kind::ModuleExclude: {
      auto& r = *static_cast<TModuleExclude*>(f.record);
      ReadAttributes(node, r, kModuleExcludeAttrs);
      ReadText(f, node, r.DataType);
      break;
    }
    case Kind::Root:
      if (const pugi::xml_attribute v = node.attribute("Version")) info_->Version = v.value();
      break;
    case Kind::Descriptions:
      // A text before the first element is kept in the element itself; it is a child node too.
      f.flag = *node.value() != 0;
      break;
    case Kind::Objects: {
      // The objects' elements lie far apart in the document: counting them ahead costs a slow
      // memory access each, growing the list step by step moves them over and over. The devices of
      // one file mostly have dictionaries of about the same size, so the last one's size is the
      // guess (see Close).
      auto& list = static_cast<TDictionary*>(f.record)->Objects_List;
      if (list.empty()) Reserve(list, objectsGuess_);
      break;
    }
    case Kind::DataTypes:
      ReserveFrom(static_cast<TDictionary*>(f.record)->DataTypes_List, node.first_child());
      break;
    default:
      break;
  }
}

// A direct child of the element on top of the stack.
bool Decoder::Dispatch(Frame& top, pugi::xml_node node, int d) {
  const char* n = LocalName(node.name());
  Frame* opened = nullptr;
  switch (top.kind) {
    case Kind::Document:
      if (node == root_) opened = &Push(d, Kind::Root, info_, OnError::Fatal);
      break;
    case Kind::ModuleDocument:
      if (!moduleFileSeen_ && Is(n, "EtherCATModule")) {
        moduleFileSeen_ = true;
        opened = &Push(d, Kind::ModuleFile, nullptr);
      }
      break;
    case Kind::ModuleFile:
      if (!modulesSeen_ && Is(n, "Modules")) {
        modulesSeen_ = true;
        opened = &Push(d, Kind::Modules, modules_);
      }
      break;
    case Kind::Root:
      if (Is(n, "Vendor")) {
        info_->Vendor = std::make_unique<TVendor>();
        opened = &Push(d, Kind::Vendor, info_->Vendor.get(), OnError::Fatal);
      } else if (Is(n, "Descriptions")) {
        info_->Descriptions = std::make_unique<TDescriptions>();
        opened = &Push(d, Kind::Descriptions, info_->Descriptions.get(), OnError::Fatal);
      }
      break;
    case Kind::Vendor:
      TextChild(d, node, n, *static_cast<TVendor*>(top.record), kVendorTexts);
      break;
    case Kind::Descriptions: {
      auto& r = *static_cast<TDescriptions*>(top.record);
      // The referenced modules are looked for after every child node, comments included.
      if (top.flag && !ReferencedModules(r)) return false;
      top.flag = true;
      if (Is(n, "Devices")) {
        opened = &Push(d, Kind::Devices, &r.Devices);
      } else if (Is(n, "Modules")) {
        opened = &Push(d, Kind::Modules, &r.Modules);
      } else if (Is(n, "Groups")) {
        opened = &Push(d, Kind::Groups, &r.Groups);
      }
      break;
    }
    // The children of Groups, Devices and Modules are taken whatever their names.
    case Kind::Groups:
      if (IsElement(node)) {
        opened = Append(d, Kind::Group, *static_cast<std::vector<TGroup>*>(top.record), false);
        opened->onError = OnError::Fatal;
      }
      break;
    case Kind::Devices:
      if (IsElement(node)) {
        opened = AppendOwned(d, Kind::Device, *static_cast<std::vector<std::unique_ptr<TDevice>>*>(top.record),
                              OnError::Fatal);
      }
      break;
    case Kind::Modules:
      if (IsElement(node)) {
        opened = AppendOwned(d, Kind::Module, *static_cast<std::vector<std::unique_ptr<TModule>>*>(top.record),
                              OnError::Fatal);
      }
      break;
    case Kind::Group:
      TextChild(d, node, n, *static_cast<TGroup*>(top.record), kGroupTexts);
      break;
    case Kind::Device: {
      auto& r = *static_cast<TDevice*>(top.record);
      if (Is(n, "TxPdo")) {
        opened = AppendOwned(d, Kind::TxPdo, r.TxPdo_List, OnError::Undo);
      } else if (Is(n, "RxPdo")) {
        opened = AppendOwned(d, Kind::RxPdo, r.RxPdo_List, OnError::Undo);
      } else if (Is(n, "Sm")) {
        opened = Append(d, Kind::Sm, r.Sm_List, true);
      } else if (Is(n, "Fmmu")) {
        opened = Append(d, Kind::Fmmu, r.Fmmu_List, true);
      } else if (Is(n, "Type")) {
        opened = &Push(d, Kind::DeviceType, &r.DeviceType);
      } else if (Is(n, "Slots")) {
        opened = &Push(d, Kind::Slots, &r.Slots);
      } else if (Is(n, "Mailbox")) {
        opened = &Push(d, Kind::Mailbox, &r.Mailbox);
      } else if (Is(n, "Profile")) {
        opened = Append(d, Kind::Profile, r.Profile_List, true);
      } else {
        TextChild(d, node, n, r, kDeviceTexts);
      }
      break;
    }
    case Kind::Mailbox: {
      auto& r = *static_cast<TMailbox*>(top.record);
      if (Is(n, "CoE")) {
        opened = Create(d, Kind::CoE, r.CoE);
      } else if (Is(n, "AoE")) {
        opened = Create(d, Kind::AoE, r.AoE);
      }
      break;
    }
    case Kind::CoE:
      if (Is(n, "InitCmd")) opened = Append(d, Kind::InitCmd, static_cast<TCoE*>(top.record)->InitCmdList, true);
      break;
    case Kind::InitCmd:
      TextChild(d, node, n, *static_cast<TInitCmd*>(top.record), kInitCmdTexts);
      break;
    case Kind::RxPdo:
      opened = DevicePdoChild(d, node, n, *static_cast<TRxPdo*>(top.record));
      break;
    case Kind::TxPdo:
      opened = DevicePdoChild(d, node, n, *static_cast<TTxPdo*>(top.record));
      break;
    case Kind::Entry: {
      auto& r = *static_cast<TEntry*>(top.record);
      if (Is(n, "DataType")) {
        top.flag = true;
        r.DataType = TDataType{};
        opened = &Push(d, Kind::DataType, &r.DataType);
      } else {
        TextChild(d, node, n, r, kEntryTexts);
      }
      break;
    }
    case Kind::Profile: {
      auto& r = *static_cast<TProfile*>(top.record);
      if (Is(n, "Dictionary")) {
        opened = &Push(d, Kind::Dictionary, &r.Dictionary);
      } else {
        TextChild(d, node, n, r, kProfileTexts);
      }
      break;
    }
    case Kind::Dictionary:
      if (Is(n, "Objects")) {
        opened = &Push(d, Kind::Objects, top.record);
      } else if (Is(n, "DataTypes")) {
        opened = &Push(d, Kind::DataTypes, top.record);
      } else if (Is(n, "UnitTypes")) {
        opened = &Push(d, Kind::UnitTypes, top.record);
      }
      break;
    case Kind::Objects:
      if (Is(n, "Object")) opened = Append(d, Kind::Object, static_cast<TDictionary*>(top.record)->Objects_List, false);
      break;
    case Kind::DataTypes:
      if (Is(n, "DataType")) {
        opened = Append(d, Kind::DicDataType, static_cast<TDictionary*>(top.record)->DataTypes_List, false);
      }
      break;
    case Kind::UnitTypes:
      if (Is(n, "UnitType")) {
        opened = Append(d, Kind::UnitType, static_cast<TDictionary*>(top.record)->UnitTypes_List, false);
      }
      break;
    case Kind::UnitType:
      TextChild(d, node, n, *static_cast<TUnitType*>(top.record), kUnitTypeTexts);
      break;
    case Kind::DicDataType: {
      auto& r = *static_cast<TDicDataType*>(top.record);
      if (Is(n, "SubItem")) {
        ReserveFrom(r.SubItemList, node);
        opened = Append(d, Kind::SubItem, r.SubItemList, false);
      } else if (Is(n, "ArrayInfo")) {
        opened = Append(d, Kind::ArrayInfo, r.ArrayInfoList, false);
      } else if (Is(n, "EnumInfo")) {
        ReserveFrom(r.EnumInfoList, node);
        opened = Append(d, Kind::EnumInfo, r.EnumInfoList, false);
      } else {
        TextChild(d, node, n, r, kDicDataTypeTexts);
      }
      break;
    }
    case Kind::ArrayInfo:
      TextChild(d, node, n, *static_cast<TArrayInfo*>(top.record), kArrayInfoTexts);
      break;
    case Kind::EnumInfo:
      TextChild(d, node, n, *static_cast<TEnumInfo*>(top.record), kEnumInfoTexts);
      break;
    case Kind::SubItem: {
      auto& r = *static_cast<TSubItem*>(top.record);
      if (Is(n, "Flags")) {
        opened = &Push(d, Kind::Flags, &r.Flags);
      } else {
        TextChild(d, node, n, r, kSubItemTexts);
      }
      break;
    }
    case Kind::Object: {
      auto& r = *static_cast<TDicObject*>(top.record);
      if (Is(n, "Flags")) {
        opened = &Push(d, Kind::Flags, &r.Flags);
      } else {
        TextChild(d, node, n, r, kObjectTexts);
      }
      break;
    }
    case Kind::Flags: {
      auto& r = *static_cast<TFlags*>(top.record);
      if (Is(n, "Access")) ReadAttributes(node, r, kAccessAttrs);
      TextChild(d, node, n, r, kFlagsTexts);
      break;
    }
    case Kind::Slots: {
      auto& r = *static_cast<TSlots*>(top.record);
      if (Is(n, "Slot")) {
        opened = Append(d, Kind::Slot, r.Slot_List, false);
      } else if (Is(n, "SlotGroupData")) {
        opened = Append(d, Kind::SlotGroupData, r.SlotGroupData_List, false);
      } else if (Is(n, "ModulePdoGroup")) {
        opened = Append(d, Kind::ModulePdoGroup, r.ModulePdoGroup_List, false);
      } else if (Is(n, "SlotSelections")) {
        opened = Append(d, Kind::SlotSelections, r.SlotSelections_List, false);
      }
      break;
    }
    case Kind::Slot: {
      auto& r = *static_cast<TSlot*>(top.record);
      if (Is(n, "ModuleIdent")) {
        opened = Append(d, Kind::ModuleIdent, r.ModuleIdent_List, true);
      } else if (Is(n, "ModuleClass")) {
        opened = Append(d, Kind::ModuleClass, r.ModuleClass_List, true);
      } else {
        TextChild(d, node, n, r, kSlotTexts);
      }
      break;
    }
    case Kind::ModuleClass:
      TextChild(d, node, n, *static_cast<TModuleClass*>(top.record), kModuleClassTexts);
      break;
    case Kind::SlotGroupData:
      TextChild(d, node, n, *static_cast<TSlotGroupData*>(top.record), kSlotGroupDataTexts);
      break;
    case Kind::SlotSelections:
      TextChild(d, node, n, *static_cast<TSlotSelections*>(top.record), kSlotSelectionsTexts);
      break;
    case Kind::Module: {
      auto& r = *static_cast<TModule*>(top.record);
      if (Is(n, "TxPdo")) {
        opened = Append(d, Kind::ModuleTxPdo, r.ModuleTxPdo_List, true);
      } else if (Is(n, "RxPdo")) {
        opened = Append(d, Kind::ModuleRxPdo, r.ModuleRxPdo_List, true);
      } else if (Is(n, "Type")) {
        // A fresh record replaces the one of an earlier Type element.
        r.ModuleType = TModuleType{};
        opened = &Push(d, Kind::ModuleType, &r.ModuleType);
      } else if (Is(n, "Mailbox")) {
        opened = Create(d, Kind::ModMailbox, r.Mailbox);
      } else {
        TextChild(d, node, n, r, kModuleTexts);
      }
      break;
    }
    case Kind::ModMailbox:
      if (Is(n, "CoE")) opened = Create(d, Kind::ModCoE, static_cast<TModMailbox*>(top.record)->CoE);
      break;
    case Kind::ModCoE:
      if (Is(n, "InitCmd")) opened = Append(d, Kind::InitCmd, static_cast<TModCoE*>(top.record)->InitCmdList, true);
      break;
    case Kind::ModuleRxPdo:
      opened = ModulePdoChild(d, node, n, *static_cast<TModuleRxPdo*>(top.record));
      break;
    case Kind::ModuleTxPdo:
      opened = ModulePdoChild(d, node, n, *static_cast<TModuleTxPdo*>(top.record));
      break;
    default:
      // Records read from attributes and their own text only (AoE, Type, Sm, ...).
      break;
  }
  if (opened) Open(*opened, node);
  return true;
}

template <class P>
Frame* Decoder::DevicePdoChild(int d, pugi::xml_node node, const char* n, P& r) {
  if (Is(n, "Entry")) {
    ReserveFrom(r.EntryList, node);
    return Append(d, Kind::Entry, r.EntryList, false);
  }
  if (Is(n, "Exclude")) {
    AppendText(d, node, r.ExcludeList);
  } else if (Is(n, "ExcludedSm")) {
    AppendText(d, node, r.ExcludeSmList);
  } else {
    TextChild(d, node, n, r, kPdoTexts<P>);
  }
  return nullptr;
}

template <class P>
Frame* Decoder::ModulePdoChild(int d, pugi::xml_node node, const char* n, P& r) {
  if (Is(n, "Entry")) {
    ReserveFrom(r.EntryList, node);
    return Append(d, Kind::Entry, r.EntryList, false);
  }
  if (Is(n, "Exclude")) return Append(d, Kind::ModuleExclude, r.ExcludeList, false);
  if (Is(n, "ExcludedSm")) {
    AppendText(d, node, r.ExcludeSmList);
  } else {
    TextChild(d, node, n, r, kPdoTexts<P>);
  }
  return nullptr;
}

bool Decoder::ReferencedModules(TDescriptions& d) {
  const std::vector<std::string>& refs = info_->InfoRef_SL;
  // Once the referenced file gave no module it gives none at the next look either.
  if (!d.Modules.empty() || refs.empty() || referenceTried_) return true;
  referenceTried_ = true;
  const std::optional<fs::path> path = InfoReferencePath(*origin_, refs.front());
  if (!path) return true;
  // A module file that is missing gives no module; one that is there must be readable.
  auto bytes = ReadFileIfExists(*path, kEsiFileLimit);
  if (!bytes) {
    fatal_ = bytes.status();
    return false;
  }
  if (!*bytes) return true;
  const std::string name = PathText(*path);
  auto xml = ParseXml(std::move(**bytes), name);
  if (!xml) {
    fatal_ = xml.status();
    return false;
  }
  Decoder modules(name, (*xml)->buffer.size(), d.Modules);
  if (!(*xml)->doc.traverse(modules)) {
    fatal_ = modules.Failure();
    return false;
  }
  return true;
}

}  // namespace

Status DecodeEtherCATInfoBytes(std::string bytes, const std::string& name, const fs::path& originPath,
                               std::unique_ptr<TEtherCATInfo>& info) {
  auto xml = ParseXml(std::move(bytes), name);
  if (!xml) return xml.status();
  pugi::xml_node root;
  for (pugi::xml_node c = (*xml)->doc.first_child(); c; c = c.next_sibling()) {
    if (Is(LocalName(c.name()), "EtherCATInfo")) {
      root = c;
      break;
    }
  }
  if (!root) return Status::Fail("The file " + name + " is not an ESI file: it has no EtherCATInfo element.");
  info = std::make_unique<TEtherCATInfo>();
  Decoder decoder(name, (*xml)->buffer.size(), originPath, *info, root);
  if (!decoder.ReadReferences() || !(*xml)->doc.traverse(decoder)) return decoder.Failure();
  // A text before the first child element is kept in the element; it is a child node too.
  if (!root.first_child() && !*root.value()) {
    return Status::Fail("The file " + name + " describes nothing: its EtherCATInfo element is empty.");
  }
  return Status::Ok();
}

}  // namespace swt
