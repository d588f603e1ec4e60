// Slave preparation: slots, CoE objects, init commands and the slot lookups.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EsiTestSupport.h"

namespace swt {
namespace {

using testing::Decode;
using testing::DeviceDoc;
using testing::Prepared;

// Tests TESI_File preparation on small inline documents built with DeviceDoc and read through
// Decode or Prepared. A new TESI_File starts with no device (DeviceIndex -1, Device() null) and -1
// for both increments, meaning not set. The tests cover slot parsing and instance creation, the
// mapping from a flat instance index to a slot, and module lookups. They also cover CoE object
// expansion from dictionary types, with its bounds, and init commands. Init command indexes are
// shifted by the slot increment times the number of module commands before them.
TEST(EsiSlave, CreatedEmpty) {
  const TESI_File s;
  EXPECT_EQ(s.DeviceIndex, -1);
  EXPECT_TRUE(s.Enable);
  EXPECT_EQ(s.SlotPdoIncrement, -1);
  EXPECT_EQ(s.SlotIndexIncrement, -1);
  EXPECT_FALSE(s.EtherCATInfo);
  EXPECT_EQ(s.Device(), nullptr);
  EXPECT_TRUE(s.IsPDOConfigurable());
}

// ---- Slots -------------------------------------------------------------------------------------

const std::string kModules = R"(
    <Module><Type ModuleIdent="#x100" ModuleClass="CA">A</Type><Name>Module A</Name></Module>
    <Module><Type ModuleIdent="#x200" ModuleClass="CB">B</Type><Name>Module B</Name></Module>
    <Module><Type ModuleIdent="#x200" ModuleClass="CX">B2</Type><Name>Second B</Name></Module>)";

TEST(EsiSlave, SlotsAndTheirInstances) {
  // The slave-level increments come in both spellings, "#x1" hex and "16" decimal, and both must
  // parse.
  const auto d = Prepared(DeviceDoc(R"(<Slots SlotPdoIncrement="#x1" SlotIndexIncrement="16">
      <Slot MinInstances="1" MaxInstances="3" SlotPdoIncrement="2" SlotIndexIncrement="#x20"><Name>Slot</Name>
        <ModuleIdent Default="1">#x100</ModuleIdent><ModuleIdent Default="1">#x200</ModuleIdent>
        <ModuleIdent Default="true">#x100</ModuleIdent></Slot>
      <Slot MaxInstances="1"><Name>Single</Name><ModuleIdent Default="1">#x999</ModuleIdent></Slot>
      <Slot><Name>None</Name><ModuleIdent Default="1">#x100</ModuleIdent></Slot>
      <Slot MaxInstances="2"><Name>ByClass</Name><ModuleClass><Class>CA</Class></ModuleClass></Slot>
      <Slot MaxInstances="-4"><Name>Negative</Name></Slot>
      <Slot MaxInstances="x"><Name>Bad</Name></Slot>
    </Slots>)",
                                    kModules));
  const TESI_File& s = *d.slave;
  EXPECT_EQ(s.SlotPdoIncrement, 1);
  EXPECT_EQ(s.SlotIndexIncrement, 16);
  // All six slots are kept, including those with no modules or a bad count.
  ASSERT_EQ(s.Slots_List.size(), 6u);

  const TSlot_Def& a = s.Slots_List[0];
  EXPECT_EQ(a.MinInstances, 1);
  EXPECT_EQ(a.MaxInstances, 3);
  EXPECT_EQ(a.SlotPdoIncrement, 2);
  // The slot's own "#x20" parses to 32.
  EXPECT_EQ(a.SlotIndexIncrement, 32);
  // ModuleIdent true means the slot's list holds identifiers; the class-based slot below has
  // false.
  EXPECT_TRUE(a.ModuleIdent);
  // Duplicates are kept: three entries though "#x100" appears twice.
  ASSERT_EQ(a.ModuleListCount(), 3u);
  EXPECT_EQ(a.ModuleListText(1), "#x200");
  // One Select_Module entry per instance: MaxInstances 3 gives three.
  ASSERT_EQ(a.Select_Module.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const TModuleForSlot& m = a.Select_Module[i];
    // With several instances, each name is the slot name plus "_" and the instance number, so
    // "Slot_0" to "Slot_2".
    EXPECT_EQ(m.ModuleName, "Slot_" + std::to_string(i));
    // The last "1" is the default; "true" is not one. The first module of an identifier counts.
    EXPECT_EQ(m.ModuleIdent, "#x200");
    EXPECT_EQ(m.ModuleClass, "CB");
    EXPECT_EQ(m.Name, "Module B");
  }

  const TSlot_Def& single = s.Slots_List[1];
  ASSERT_EQ(single.Select_Module.size(), 1u);
  // With a single instance, the name is the bare slot name with no "_0" suffix.
  EXPECT_EQ(single.Select_Module[0].ModuleName, "Single");
  // An identifier that names no module stays, with empty class and name.
  EXPECT_EQ(single.Select_Module[0].ModuleIdent, "#x999");
  EXPECT_EQ(single.Select_Module[0].ModuleClass, "");
  EXPECT_EQ(single.Select_Module[0].Name, "");
  // A slot without its own SlotPdoIncrement stays at -1; it does not copy the slave's 1.
  EXPECT_EQ(single.SlotPdoIncrement, -1);

  // A slot without MaxInstances gets zero instances, so its default module is never placed.
  EXPECT_EQ(s.Slots_List[2].MaxInstances, 0);
  EXPECT_TRUE(s.Slots_List[2].Select_Module.empty());

  const TSlot_Def& byClass = s.Slots_List[3];
  // A class-based slot: the list text is the class "CA". Its two instances have an empty
  // ModuleIdent, because no default is named.
  EXPECT_FALSE(byClass.ModuleIdent);
  ASSERT_EQ(byClass.ModuleListCount(), 1u);
  EXPECT_EQ(byClass.ModuleListText(0), "CA");
  ASSERT_EQ(byClass.Select_Module.size(), 2u);
  EXPECT_EQ(byClass.Select_Module[1].ModuleName, "ByClass_1");
  EXPECT_EQ(byClass.Select_Module[1].ModuleIdent, "");

  // A slot with neither list offers nothing; a count below zero or not a number gives no instance.
  EXPECT_EQ(s.Slots_List[4].Module_List, nullptr);
  // A slot with no list counts zero entries rather than failing on the null Module_List.
  EXPECT_EQ(s.Slots_List[4].ModuleListCount(), 0u);
  EXPECT_EQ(s.Slots_List[4].MaxInstances, 0);
  EXPECT_EQ(s.Slots_List[5].MaxInstances, 0);
  // Total instances over all slots: 3 + 1 + 0 + 2 + 0 + 0 = 6.
  EXPECT_EQ(s.Get_InstanceSlot_Number(), 6);
}

// Checks the mapping of a flat instance index to a slot and the instance within it, skipping slots
// with zero instances.
TEST(EsiSlave, InstanceToSlot) {
  const auto d = Prepared(DeviceDoc(R"(<Slots><Slot MaxInstances="2"><Name>A</Name></Slot>
      <Slot MaxInstances="0"><Name>Empty</Name></Slot><Slot MaxInstances="3"><Name>B</Name></Slot></Slots>)"));
  struct Case {
    int instanceIndex;
    int slot;
    int instance;
  };
  // Example: index 3 passes the 2 instances of slot 0, skips empty slot 1 and lands on slot 2,
  // instance 1. Indexes below 0 or at 5 and above give slot -1 and instance 0.
  const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 2, 0}, {3, 2, 1}, {4, 2, 2}, {5, -1, 0}, {-1, -1, 0}, {99, -1, 0}};
  EXPECT_EQ(d.slave->Get_InstanceSlot_Number(), 5);
  for (const Case& c : cases) {
    // The starting value of 77 proves the call writes instance even when no slot is found.
    int instance = 77;
    EXPECT_EQ(d.slave->Get_Slot_by_Instance_Index(c.instanceIndex, instance), c.slot) << c.instanceIndex;
    EXPECT_EQ(instance, c.instance) << c.instanceIndex;
  }
}

TEST(EsiSlave, ModuleLookups) {
  const auto d = Decode(DeviceDoc("", kModules));
  const TESI_File& s = *d.slave;
  EXPECT_EQ(s.GetModuleByModuleIdent("#x200")->Name, "Module B");
  // Identifier matching is case-sensitive: "#X200" finds nothing.
  EXPECT_EQ(s.GetModuleByModuleIdent("#X200"), nullptr);
  // With false, "CX" finds the module whose class is CX; with true, "CX" finds nothing, while the
  // identifier "#x100" does.
  EXPECT_EQ(s.GetModuleByName("CX", false)->Name, "Second B");
  EXPECT_EQ(s.GetModuleByName("CX", true), nullptr);
  EXPECT_EQ(s.GetModuleByName("#x100", true)->Name, "Module A");
  const ModuleLookup lookup(s);
  // Find returns the same pointer as GetModuleByModuleIdent, so both point into the same module
  // list.
  EXPECT_EQ(lookup.Find("#x200"), s.GetModuleByModuleIdent("#x200"));
  EXPECT_EQ(lookup.Find("none"), nullptr);
  // A TESI_File that never decoded returns null rather than failing.
  EXPECT_EQ(TESI_File().GetModuleByModuleIdent("#x100"), nullptr);
}

// ---- CoE objects -------------------------------------------------------------------------------

std::string Dictionary(const std::string& types, const std::string& objects) {
  // Puts the given data types and objects into one profile's dictionary inside a device document.
  return DeviceDoc("<Profile><Dictionary><DataTypes>" + types + "</DataTypes><Objects>" + objects +
                   "</Objects></Dictionary></Profile>");
}

// All fields stay text, so a whole list compares in one EXPECT_EQ. The operator<< below lets gtest
// print the elements that differ.
struct Coe {
  std::string index, sub, name, type, bits, offset, access;
  bool operator==(const Coe& o) const {
    return index == o.index && sub == o.sub && name == o.name && type == o.type && bits == o.bits &&
           offset == o.offset && access == o.access;
  }
};

std::ostream& operator<<(std::ostream& os, const Coe& c) {
  return os << c.index << ":" << c.sub << " " << c.name << " " << c.type << " bits=" << c.bits << " off=" << c.offset
            << " " << c.access;
}

// Copies seven fields of each prepared object in list order, so the comparison also checks order.
std::vector<Coe> CoeObjects(const TESI_File& s) {
  std::vector<Coe> out;
  for (const TCOE_Object& o : s.COE_Objects_List) {
    out.push_back({o.Index_, o.SubIndex, o.Name, o.Type_, o.BitLength, o.BitOffset, o.Access});
  }
  return out;
}

const std::string kBaseTypes = R"(<DataType><Name>USINT</Name><BitSize>8</BitSize></DataType>
    <DataType><Name>UINT</Name><BitSize>16</BitSize></DataType>
    <DataType><Name>STRING(4)</Name></DataType>
    <DataType><Name>NOSIZE</Name></DataType>)";

TEST(EsiSlave, CoeObjectsOfEveryKindOfType) {
  // ARR4 has two ArrayInfo elements; only the first (LBound 1, 4 elements) shows in the results.
  // REC drops its sub-item of the unknown type NOPE.
  const std::string types = kBaseTypes + R"(
    <DataType><Name>ARR4</Name><BaseType>UINT</BaseType><BitSize>64</BitSize>
      <ArrayInfo><LBound>1</LBound><Elements>4</Elements></ArrayInfo><ArrayInfo><LBound>9</LBound><Elements>9</Elements></ArrayInfo>
      <SubItem><Name>ignored: arrays come first</Name><Type>UINT</Type></SubItem></DataType>
    <DataType><Name>ARRNOSIZE</Name><BaseType>NOSIZE</BaseType><ArrayInfo><Elements>3</Elements></ArrayInfo></DataType>
    <DataType><Name>ARRUNKNOWN</Name><BaseType>NOPE</BaseType><ArrayInfo><Elements>3</Elements></ArrayInfo></DataType>
    <DataType><Name>REC</Name><BitSize>80</BitSize>
      <SubItem><SubIdx>0</SubIdx><Name>SubIndex 000</Name><Type>USINT</Type><BitSize>8</BitSize><BitOffs>0</BitOffs>
        <Flags><Access>ro</Access></Flags></SubItem>
      <SubItem><Name>Elements</Name><Type>ARR4</Type><BitSize>64</BitSize><BitOffs>16</BitOffs><Flags><Access>rw</Access></Flags></SubItem>
      <SubItem><SubIdx>5</SubIdx><Name>Unknown</Name><Type>NOPE</Type></SubItem>
      <SubItem><SubIdx>6</SubIdx><Name>NoAccess</Name><Type>NOSIZE</Type><BitSize>7</BitSize><BitOffs>80</BitOffs></SubItem>
    </DataType>
    <DataType><Name>MODE</Name><BaseType>USINT</BaseType><BitSize>8</BitSize><EnumInfo><Text>Off</Text><Enum>0</Enum></EnumInfo></DataType>)";
  // Three objects produce nothing: #x8002 has an unknown base type, #x8004 an unknown type, and
  // #x8005 names "uint" where the type is "UINT".
  const std::string objects = R"(
    <Object><Index>#x1000</Index><Name>Plain</Name><Type>UINT</Type><BitSize>16</BitSize><Flags><Access>ro</Access></Flags></Object>
    <Object><Index>#x1008</Index><Name>Sized by object</Name><Type>NOSIZE</Type><BitSize>48</BitSize></Object>
    <Object><Index>#x1c12</Index><Name>Record</Name><Type>REC</Type><BitSize>80</BitSize><Flags><Access>rw</Access></Flags></Object>
    <Object><Index>#x8000</Index><Name>Array</Name><Type>ARR4</Type><Flags><Access>rw</Access></Flags></Object>
    <Object><Index>#x8001</Index><Name>NoSizeArray</Name><Type>ARRNOSIZE</Type></Object>
    <Object><Index>#x8002</Index><Name>UnknownBase</Name><Type>ARRUNKNOWN</Type></Object>
    <Object><Index>#x8003</Index><Name>Mode</Name><Type>MODE</Type><BitSize>8</BitSize><Flags><Access>rw</Access></Flags></Object>
    <Object><Index>#x8004</Index><Name>Untyped</Name><Type>NOPE</Type></Object>
    <Object><Index>#x8005</Index><Name>Case</Name><Type>uint</Type></Object>)";
  const auto d = Prepared(Dictionary(types, objects));
  // The Elements sub-item has no SubIdx, yet its elements are numbered 1 to 4 from LBound. Offsets
  // are 16 + 16 × (i − 1): 16, 32, 48, 64.
  const std::vector<Coe> expected = {
      {"#x1000", "0", "Plain", "UINT", "16", "0", "ro"},
      // A plain type without a size takes the object's.
      {"#x1008", "0", "Sized by object", "NOSIZE", "48", "0", ""},
      // A record: one object per sub-item with its own sub-index, offset and access.
      {"#x1c12", "0", "SubIndex 000", "USINT", "8", "0", "ro"},
      // An array inside it: elements from LBound, offsets from the sub-item's, the base type's size.
      {"#x1c12", "1", "Elements", "UINT", "16", "16", "rw"},
      {"#x1c12", "2", "Elements", "UINT", "16", "32", "rw"},
      {"#x1c12", "3", "Elements", "UINT", "16", "48", "rw"},
      {"#x1c12", "4", "Elements", "UINT", "16", "64", "rw"},
      {"#x1c12", "6", "NoAccess", "NOSIZE", "7", "80", ""},
      {"#x8000", "1", "Array", "UINT", "16", "0", "rw"},
      {"#x8000", "2", "Array", "UINT", "16", "16", "rw"},
      {"#x8000", "3", "Array", "UINT", "16", "32", "rw"},
      {"#x8000", "4", "Array", "UINT", "16", "48", "rw"},
      // A base type without a size: steps of 8 bits, no length.
      {"#x8001", "0", "NoSizeArray", "NOSIZE", "", "0", ""},
      {"#x8001", "1", "NoSizeArray", "NOSIZE", "", "8", ""},
      {"#x8001", "2", "NoSizeArray", "NOSIZE", "", "16", ""},
      // An enumeration: the base type and the type's own size.
      {"#x8003", "0", "Mode", "USINT", "8", "0", "rw"},
  };
  EXPECT_EQ(CoeObjects(*d.slave), expected);
  // Preparation leaves every runtime field of a CoE object off or empty; the seven strings are
  // joined so that one check covers all of them.
  for (const TCOE_Object& o : d.slave->COE_Objects_List) {
    EXPECT_FALSE(o.Enable || o.OnChangeWrite || o.OnCMDWrite || o.OnTimerWrite);
    EXPECT_EQ(o.PositionRead + o.BitAddressRead + o.TimeRead + o.PositionWrite + o.BitAddressWrite + o.TimeWrite +
                  o.Mnemonic,
              "");
  }
}

TEST(EsiSlave, ArrayExpansionAtABitOffset) {
  const auto d = Decode(Dictionary(kBaseTypes + R"(<DataType><Name>A</Name><BaseType>UINT</BaseType>
      <ArrayInfo><LBound>1</LBound><Elements>4</Elements></ArrayInfo></DataType>)",
                                   ""));
  const TProfile& profile = d.device().Profile_List.at(0);
  TDeviceLists lists;
  // The passed sub-index "9" and length "64" give way to sub-indexes numbered from LBound and the
  // base type's 16 bits. Offsets start at the passed "16" and step by 16. GetDataType("A") is
  // dereferenced without a check, so the type must exist.
  ExpandCoEObjects(lists, profile.Dictionary, *profile.Dictionary.GetDataType("A"), "#x8000", "9", "Arr", "64", "16", "rw");
  std::vector<Coe> objects;
  for (size_t i = 0; i < lists.coe.size(); ++i) {
    TCoEScratch scratch;
    // The view's fields are copied into strings in the same iteration that declares scratch.
    const TCoEObjectView o = lists.coe.Describe(i, scratch);
    objects.push_back({std::string(o.Index_), std::string(o.SubIndex), std::string(o.Name), std::string(o.Type_),
                       std::string(o.BitLength), std::string(o.BitOffset), std::string(o.Access)});
  }
  const std::vector<Coe> expected = {{"#x8000", "1", "Arr", "UINT", "16", "16", "rw"},
                                     {"#x8000", "2", "Arr", "UINT", "16", "32", "rw"},
                                     {"#x8000", "3", "Arr", "UINT", "16", "48", "rw"},
                                     {"#x8000", "4", "Arr", "UINT", "16", "64", "rw"}};
  EXPECT_EQ(objects, expected);
}

TEST(EsiSlave, NoProfileNoCoeObjects) {
  // Without a Profile there is no dictionary, so both derived lists stay empty.
  const auto d = Prepared(DeviceDoc("<Name>Plain</Name>"));
  EXPECT_TRUE(d.slave->COE_Objects_List.empty());
  EXPECT_TRUE(d.slave->List_In_Elemnts_PDO().empty());
}

// A type that leads back to itself, or a huge array, must end, within the bounds.
TEST(EsiSlave, ExpansionIsBounded) {
  // LOOP has two sub-items of its own type and one UINT leaf. Only leaves become CoE objects, so
  // every object is named "leaf", and the recursion stops at the depth bound.
  const auto loop = Prepared(Dictionary(kBaseTypes + R"(
    <DataType><Name>LOOP</Name><SubItem><SubIdx>1</SubIdx><Name>a</Name><Type>LOOP</Type><Flags><PdoMapping>T</PdoMapping></Flags></SubItem>
      <SubItem><SubIdx>2</SubIdx><Name>b</Name><Type>LOOP</Type></SubItem>
      <SubItem><SubIdx>3</SubIdx><Name>leaf</Name><Type>UINT</Type></SubItem></DataType>)",
                                        R"(
    <Object><Index>#x2000</Index><Name>Loop</Name><Type>LOOP</Type><Flags><PdoMapping>RT</PdoMapping></Flags></Object>)"));
  const TESI_File& s = *loop.slave;
  ASSERT_FALSE(s.COE_Objects_List.empty());
  EXPECT_LE(s.COE_Objects_List.size(), kMaxDerivedRecords);
  for (const TCOE_Object& o : s.COE_Objects_List) EXPECT_EQ(o.Name, "leaf");
  ASSERT_FALSE(s.List_In_Elemnts_PDO().empty());
  EXPECT_LE(s.List_In_Elemnts_PDO().size(), kMaxDerivedRecords);
  // One step of the name per level, no deeper than the bound.
  size_t deepest = 0;
  for (const auto& c : s.List_In_Elemnts_PDO()) deepest = std::max(deepest, c.Name.size());
  // Each level adds a backslash and the one-letter sub-item name, two characters. Example: "Loop"
  // (4) + 2 × (depth − 1) + "\leaf" (5).
  EXPECT_EQ(deepest, std::string("Loop").size() + (kMaxTypeExpansionDepth - 1) * 2 + std::string("\\leaf").size());

  // LBound and Elements both at the 32-bit maximum. RT mapping puts the elements into both the in
  // and out lists, each capped at kMaxDerivedRecords.
  const auto huge = Prepared(Dictionary(kBaseTypes + R"(
    <DataType><Name>HUGE</Name><BaseType>UINT</BaseType><ArrayInfo><LBound>2147483647</LBound><Elements>2147483647</Elements></ArrayInfo></DataType>)",
                                        R"(
    <Object><Index>#x2001</Index><Name>Huge</Name><Type>HUGE</Type><Flags><PdoMapping>RT</PdoMapping></Flags></Object>)"));
  const TESI_File& h = *huge.slave;
  EXPECT_EQ(h.COE_Objects_List.size(), kMaxDerivedRecords);
  EXPECT_EQ(h.List_In_Elemnts_PDO().size(), kMaxDerivedRecords);
  EXPECT_EQ(h.List_Out_Elemnts_PDO().size(), kMaxDerivedRecords);
  // Sub-indexes and offsets past the 32-bit range keep counting, not wrapping.
  EXPECT_EQ(h.COE_Objects_List[1].SubIndex, "2147483648");
  // The last record's sub-index is LBound + (kMaxDerivedRecords − 1) and its offset 16 ×
  // (kMaxDerivedRecords − 1). Both expectations hold only when kMaxDerivedRecords is 65536.
  EXPECT_EQ(h.COE_Objects_List[kMaxDerivedRecords - 1].SubIndex, std::to_string(2147483647LL + 65535));
  EXPECT_EQ(h.COE_Objects_List[kMaxDerivedRecords - 1].BitOffset, std::to_string(16LL * 65535));
  // Element names are the object name plus "_" and the sub-index.
  EXPECT_EQ(h.List_In_Elemnts_PDO()[1].Name, "Huge_2147483648");
}

// ---- Init commands -----------------------------------------------------------------------------

std::vector<std::string> InitCommands(const TESI_File& s) {
  std::vector<std::string> out;
  // Joins index, sub-index and data of each command in list order.
  for (const TInitCmdDef& c : s.Init_Command_List) out.push_back(c.Index_ + "/" + c.SubIndex + "/" + c.Data);
  return out;
}

TEST(EsiSlave, InitCommandsOfModulesShiftByTheCommandsBefore) {
  const std::string modules = R"(
    <Module><Type ModuleIdent="#x1">One</Type><Mailbox><CoE><InitCmd><Index>#x8000</Index><SubIndex>1</SubIndex><Data>aa</Data></InitCmd></CoE></Mailbox></Module>
    <Module><Type ModuleIdent="#x2">Two</Type><Mailbox><CoE>
      <InitCmd><Index>#x8000</Index><SubIndex>2</SubIndex><Data>bb</Data></InitCmd>
      <InitCmd><Index>32769</Index><SubIndex>3</SubIndex><Data>cc</Data></InitCmd></CoE></Mailbox></Module>
    <Module><Type ModuleIdent="#x3">NoCoE</Type><Mailbox/></Module>)";
  const std::string device = R"(<Mailbox><CoE><InitCmd><Index>#x1c12</Index><SubIndex>0</SubIndex><Data>00</Data></InitCmd>
      <InitCmd><Index>junk</Index><SubIndex>x</SubIndex><Data>y</Data></InitCmd></CoE></Mailbox>)";
  struct Case {
    const char* what;
    std::string slots;
    std::vector<std::string> commands;
  };
  // Each command's index is raised by the increment times the number of module commands before it.
  // Device commands follow the module ones. Indexes are rewritten as upper-case four-digit "0x"
  // hex, and "junk" becomes 0x0000 while its sub-index and data stay.
  const std::vector<Case> cases = {
      {"two modules of one command each",
       R"(<Slots SlotIndexIncrement="16"><Slot MaxInstances="2"><Name>S</Name><ModuleIdent Default="1">#x1</ModuleIdent></Slot></Slots>)",
       {"0x8000/1/aa", "0x8010/1/aa", "0x1C12/0/00", "0x0000/x/y"}},
      {"one module of two commands",
       R"(<Slots SlotIndexIncrement="16"><Slot MaxInstances="1"><Name>S</Name><ModuleIdent Default="1">#x2</ModuleIdent></Slot></Slots>)",
       {"0x8000/2/bb", "0x8011/3/cc", "0x1C12/0/00", "0x0000/x/y"}},
      {"slot increment adds to the slave's; k counts over slots; empty and unknown instances add nothing",
       R"(<Slots SlotIndexIncrement="16">
            <Slot MaxInstances="1"><Name>A</Name><ModuleIdent Default="1">#x1</ModuleIdent></Slot>
            <Slot MaxInstances="1"><Name>Empty</Name><ModuleIdent>#x1</ModuleIdent></Slot>
            <Slot MaxInstances="2"><Name>Unknown</Name><ModuleIdent Default="1">#x9</ModuleIdent></Slot>
            <Slot MaxInstances="1"><Name>NoCoE</Name><ModuleIdent Default="1">#x3</ModuleIdent></Slot>
            <Slot MaxInstances="1" SlotIndexIncrement="#x100"><Name>B</Name><ModuleIdent Default="1">#x2</ModuleIdent></Slot></Slots>)",
       {"0x8000/1/aa", "0x8110/2/bb", "0x8221/3/cc", "0x1C12/0/00", "0x0000/x/y"}},
      {"increments of zero or below count as zero",
       R"(<Slots SlotIndexIncrement="-16"><Slot MaxInstances="2" SlotIndexIncrement="0"><Name>S</Name><ModuleIdent Default="1">#x1</ModuleIdent></Slot></Slots>)",
       {"0x8000/1/aa", "0x8000/1/aa", "0x1C12/0/00", "0x0000/x/y"}},
  };
  for (const Case& c : cases) {
    const auto d = Prepared(DeviceDoc(device + c.slots, modules));
    EXPECT_EQ(InitCommands(*d.slave), c.commands) << c.what;
    // Rebuilding gives the same list, not a longer one.
    d.slave->Prepare_Init_Command();
    EXPECT_EQ(InitCommands(*d.slave), c.commands) << c.what;
  }
  const auto none = Prepared(DeviceDoc("<Name>No mailbox</Name>"));
  EXPECT_TRUE(none.slave->Init_Command_List.empty());
  // Clearing an already empty list still reports true.
  EXPECT_TRUE(none.slave->Clear_Init_Command());
}

TEST(EsiSlave, InitCommandsFollowTheSlotChoice) {
  // The identifier has no Default, so no instance has a module and the list starts empty.
  const auto d = Prepared(DeviceDoc(
      R"(<Slots SlotIndexIncrement="16"><Slot MaxInstances="2"><Name>S</Name><ModuleIdent>#x1</ModuleIdent></Slot></Slots>)",
      R"(<Module><Type ModuleIdent="#x1">One</Type><Mailbox><CoE><InitCmd><Index>#x8000</Index><Data>aa</Data></InitCmd></CoE></Mailbox></Module>)"));
  TESI_File& s = *d.slave;
  EXPECT_TRUE(s.Init_Command_List.empty());
  // Choosing the second instance and rebuilding adds its command at 0x8000: no command comes
  // before it, even though it is instance 1. The missing SubIndex gives empty text.
  s.Slots_List[0].Select_Module[1].ModuleIdent = "#x1";
  s.Prepare_Init_Command();
  EXPECT_EQ(InitCommands(s), std::vector<std::string>{"0x8000//aa"});
}

}  // namespace
}  // namespace swt
