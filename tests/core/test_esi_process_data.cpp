// Process data of the device and of the slot modules, the slot shift, PDO candidates and the
// rebuilding of the device's process data from the mapping state.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EsiTestSupport.h"

namespace swt {
namespace {

using testing::DeviceDoc;
using testing::Prepared;

// Builds one PDO entry with a fixed 16-bit UINT type; index, subindex and name go in as given, so
// passing "" yields empty SubIndex and Name elements rather than absent ones, as the gap entry in
// kModuleGap relies on.
std::string Entry(const std::string& index, const std::string& sub = "1", const std::string& name = "E") {
  return "<Entry><Index>" + index + "</Index><SubIndex>" + sub + "</SubIndex><BitLen>16</BitLen><Name>" + name +
         "</Name><DataType>UINT</DataType></Entry>";
}

// Wraps the entries in a TxPdo or RxPdo element; attrs are pasted raw after a space, so "" gives
// "<TxPdo >" with no attributes, and the PDO's Name repeats its index, which is why the tests
// expect Name "#x1a00".
std::string Pdo(const std::string& kind, const std::string& attrs, const std::string& index, const std::string& entries) {
  return "<" + kind + " " + attrs + "><Index>" + index + "</Index><Name>" + index + "</Name>" + entries + "</" + kind + ">";
}

// Renders each record as Index(Slot_No.Slot_InstanceNo) followed by its entry indexes, e.g.
// "0x1A01(0.1) 0x6010" for a slot record or "#x1a01(-1.-1) #x6001" for a device record, so a whole
// list compares in one assertion.
std::vector<std::string> Indexes(const std::vector<std::unique_ptr<TPD_Def>>& list) {
  std::vector<std::string> out;
  for (const auto& r : list) {
    std::string s = r->Index + "(" + std::to_string(r->Slot_No) + "." + std::to_string(r->Slot_InstanceNo) + ")";
    for (const TPD_Entry_Def& e : r->Entry_List) s += " " + e.Index;
    out.push_back(s);
  }
  return out;
}

// ---- Device process data -----------------------------------------------------------------------

TEST(EsiProcessData, DevicePdosAssignedByDefault) {
  // Five TxPdos and two RxPdos probe the default assignment: only #x1a00 (Sm exactly "3" and with
  // entries) and #x1600 (an RxPdo on Sm "2") become process data; an empty PDO, a missing or
  // padded Sm and a PDO on the other Sm stay unassigned.
  const auto d = Prepared(DeviceDoc(
      Pdo("TxPdo", R"(Sm="3" Fixed="1" Mandatory="true")", "#x1a00",
          Entry("#x6000", "1", "A") + "<Entry><Index>#x0</Index><BitLen>8</BitLen></Entry>") +
      Pdo("TxPdo", R"(Sm="3")", "#x1a01", "") +                  // no entry
      Pdo("TxPdo", "", "#x1a02", Entry("#x6002")) +              // no Sm
      Pdo("TxPdo", R"(Sm="3 ")", "#x1a03", Entry("#x6003")) +    // not exactly "3"
      Pdo("TxPdo", R"(Sm="2")", "#x1a04", Entry("#x6004")) +
      Pdo("RxPdo", R"(Sm="2")", "#x1600", Entry("#x7000")) +
      Pdo("RxPdo", R"(Sm="3")", "#x1601", Entry("#x7001"))));
  const TESI_File& s = *d.slave;
  ASSERT_EQ(s.PD_In_List.size(), 1u);
  const TPD_Def& in = *s.PD_In_List[0];
  EXPECT_FALSE(in.Is_Slot);
  // Device-level records use -1 for both slot fields, which Indexes shows as (-1.-1).
  EXPECT_EQ(in.Slot_No, -1);
  EXPECT_EQ(in.Slot_InstanceNo, -1);
  EXPECT_EQ(in.Fixed, 1);
  EXPECT_EQ(in.Mandatory, 1);
  EXPECT_EQ(in.OrigIndex, "#x1a00");
  EXPECT_EQ(in.Index, "#x1a00");
  EXPECT_EQ(in.Name, "#x1a00");
  ASSERT_EQ(in.Entry_List.size(), 2u);
  const TPD_Entry_Def& e = in.Entry_List[0];
  // Joining the fields checks them all at once; the name comes from the entry element, not from
  // the PDO.
  EXPECT_EQ(e.OrigIndex + "|" + e.Index + "|" + e.SubIndex + "|" + e.Name + "|" + e.Datatype + "|" + e.Bit_Len,
            "#x6000|#x6000|1|A|UINT|16");
  // All three fields must be empty, since their concatenation is compared with "".
  EXPECT_EQ(e.Position + e.StartBit + e.Mnemonic, "");
  // A gap entry without a data type is an INT.
  EXPECT_EQ(in.Entry_List[1].Datatype, "INT");
  std::vector<bool> selected;
  for (const TPdoMapState& p : s.PDO_Mapping.Tx) selected.push_back(p.PDO_Map_Select);
  // The Tx mapping keeps one state per TxPdo in document order, unassigned ones included, so its
  // five flags line up with #x1a00 to #x1a04.
  EXPECT_EQ(selected, (std::vector<bool>{true, false, false, false, false}));
  // The mapping has one state per PDO and one Removed flag per entry, none removed.
  ASSERT_EQ(s.PDO_Mapping.Rx.size(), 2u);
  EXPECT_EQ(s.PDO_Mapping.Tx[0].Removed, (std::vector<bool>{false, false}));
  // #x1a01 has no entries, hence no Removed flags.
  EXPECT_TRUE(s.PDO_Mapping.Tx[1].Removed.empty());
  ASSERT_EQ(s.PD_Out_List.size(), 1u);
  EXPECT_EQ(s.PD_Out_List[0]->Index, "#x1600");
  // The RxPdo on Sm "3" has a mapping state but is not selected.
  EXPECT_FALSE(s.PDO_Mapping.Rx[1].PDO_Map_Select);
  // Two input entries: the gap entry counts as an entry.
  EXPECT_EQ(s.GetPDInputEntryNum(false), 2);
  // The single Rx entry counts with true as well, so true does not restrict the count to slot
  // records.
  EXPECT_EQ(s.GetPDOutputEntryNum(true), 1);
}

TEST(EsiProcessData, FixedFlagTexts) {
  struct Case {
    const char* text;
    int fixed;
  };
  // Accepted as set: "true" regardless of case and surrounding spaces, and "1"; the other texts,
  // including "" and "yes", give 0.
  const Case cases[] = {{"true", 1}, {"1", 1}, {"TRUE", 1}, {" True ", 1}, {"false", 0}, {"0", 0}, {"", 0}, {"yes", 0}};
  for (const Case& c : cases) {
    const std::string attrs = std::string("Fixed=\"") + c.text + "\" Mandatory=\"" + c.text + "\"";
    // One slot whose default module #x1 carries the same PDOs, so the slot lists each get one
    // record to check alongside the device's.
    const std::string slots = R"(<Slots><Slot MaxInstances="1"><Name>S</Name><ModuleIdent Default="1">#x1</ModuleIdent></Slot></Slots>)";
    const auto d = Prepared(DeviceDoc(Pdo("TxPdo", attrs + " Sm=\"3\"", "#x1a00", Entry("#x6000")) +
                                          Pdo("RxPdo", attrs + " Sm=\"2\"", "#x1600", Entry("#x7000")) + slots,
                                      "<Module><Type ModuleIdent=\"#x1\">M</Type>" +
                                          Pdo("TxPdo", attrs + " Sm=\"3\"", "#x1a00", Entry("#x6000")) +
                                          Pdo("RxPdo", attrs + " Sm=\"2\"", "#x1600", Entry("#x7000")) + "</Module>"));
    const TESI_File& s = *d.slave;
    // Device and slot records, in and out, must read Fixed and Mandatory alike.
    for (const auto* list : {&s.PD_In_List, &s.PD_Out_List, &s.PD_In_Slot_List, &s.PD_Out_Slot_List}) {
      ASSERT_EQ(list->size(), 1u) << c.text;
      EXPECT_EQ((*list)[0]->Fixed, c.fixed) << c.text;
      EXPECT_EQ((*list)[0]->Mandatory, c.fixed) << c.text;
    }
  }
}

// ---- Slot process data and the shift -----------------------------------------------------------

std::string ModularDevice(const std::string& slotsAttrs, const std::string& slots) {
  // Wraps slot elements in a Slots element; slotsAttrs carries the slave-wide increments that a
  // slot's own increments add to.
  return "<Slots " + slotsAttrs + ">" + slots + "</Slots>";
}

// Module #x1 has one TxPdo; #x2 two TxPdos and an RxPdo; #x3 an RxPdo plus a TxPdo without Sm,
// which yields no input record; #x4 a TxPdo whose second entry is the #x0 gap.
const std::string kModuleOneTx = "<Module><Type ModuleIdent=\"#x1\">One</Type>" +
                                 Pdo("TxPdo", "Sm=\"3\"", "#x1a00", Entry("#x6000")) + "</Module>";
const std::string kModuleTwoTx =
    "<Module><Type ModuleIdent=\"#x2\">Two</Type>" + Pdo("TxPdo", "Sm=\"3\"", "#x1a00", Entry("#x6000")) +
    Pdo("TxPdo", "Sm=\"3\"", "#x1a10", Entry("#x6100")) + Pdo("RxPdo", "Sm=\"2\"", "#x1600", Entry("#x7000")) + "</Module>";
const std::string kModuleNoTx =
    "<Module><Type ModuleIdent=\"#x3\">Out only</Type>" + Pdo("RxPdo", "Sm=\"2\"", "#x1600", Entry("#x7000")) +
    Pdo("TxPdo", "", "#x1a00", Entry("#x6000")) + "</Module>";
const std::string kModuleGap = "<Module><Type ModuleIdent=\"#x4\">Gap</Type>" +
                               Pdo("TxPdo", "Sm=\"3\"", "#x1a00", Entry("#x6000") + Entry("#x0", "", "")) + "</Module>";
const std::string kAllModules = kModuleOneTx + kModuleTwoTx + kModuleNoTx + kModuleGap;

// Each slot lists #x1 to #x3 as allowed modules; the default ident comes from the caller, ""
// leaving the slot empty, and #x4 still loads as a default though it is not listed.
std::string Slot(const std::string& attrs, const std::string& defaultIdent) {
  return "<Slot " + attrs + "><Name>S</Name><ModuleIdent Default=\"1\">" + defaultIdent +
         "</ModuleIdent><ModuleIdent>#x1</ModuleIdent><ModuleIdent>#x2</ModuleIdent><ModuleIdent>#x3</ModuleIdent></Slot>";
}

TEST(EsiProcessData, SlotShiftByPositionInTheList) {
  struct Case {
    const char* what;
    std::string slots;
    std::vector<std::string> in;
    std::vector<std::string> out;
  };
  // Each record is shifted by its position n in its own list: n times the PDO increment goes onto
  // the PDO index and n times the index increment onto each entry index, printed as upper-case 0x
  // hex. In the second case #x1a10 sits at position 1, giving 0x1A11 and 0x6110; in the third the
  // increments are 1 + 2 = 3 and 16 + 0x100 = 0x110, so position 1 gives 0x1A03 and 0x6110; a gap
  // #x0 at position 1 becomes 0x0010.
  const std::vector<Case> cases = {
      {"three instances of one module",
       ModularDevice(R"(SlotPdoIncrement="1" SlotIndexIncrement="16")", Slot("MaxInstances=\"3\"", "#x1")),
       {"0x1A00(0.0) 0x6000", "0x1A01(0.1) 0x6010", "0x1A02(0.2) 0x6020"},
       {}},
      {"a module without TxPDO does not advance, one with two advances twice",
       ModularDevice(R"(SlotPdoIncrement="1" SlotIndexIncrement="16")",
                     Slot("MaxInstances=\"1\"", "#x3") + Slot("MaxInstances=\"1\"", "#x2") + Slot("MaxInstances=\"1\"", "#x1")),
       {"0x1A00(1.0) 0x6000", "0x1A11(1.0) 0x6110", "0x1A02(2.0) 0x6020"},
       {"0x1600(0.0) 0x7000", "0x1601(1.0) 0x7010"}},
      {"slot increments add to the slave's",
       ModularDevice(R"(SlotPdoIncrement="1" SlotIndexIncrement="16")",
                     Slot(R"(MaxInstances="2" SlotPdoIncrement="2" SlotIndexIncrement="#x100")", "#x1")),
       {"0x1A00(0.0) 0x6000", "0x1A03(0.1) 0x6110"},
       {}},
      {"increments absent, zero or negative count as zero",
       ModularDevice(R"(SlotIndexIncrement="-16")", Slot(R"(MaxInstances="2" SlotPdoIncrement="0")", "#x1")),
       {"0x1A00(0.0) 0x6000", "0x1A00(0.1) 0x6000"},
       {}},
      {"the gap entry shifts too",
       ModularDevice(R"(SlotIndexIncrement="16")", Slot("MaxInstances=\"1\"", "#x1") + Slot("MaxInstances=\"1\"", "#x4")),
       {"0x1A00(0.0) 0x6000", "0x1A00(1.0) 0x6010 0x0010"},
       {}},
  };
  for (const Case& c : cases) {
    // Every case loads all four modules; only those the slots name produce records.
    const auto d = Prepared(DeviceDoc(c.slots, kAllModules));
    EXPECT_EQ(Indexes(d.slave->PD_In_Slot_List), c.in) << c.what;
    EXPECT_EQ(Indexes(d.slave->PD_Out_Slot_List), c.out) << c.what;
    for (const auto& r : d.slave->PD_In_Slot_List) {
      EXPECT_TRUE(r->Is_Slot);
      // OrigIndex keeps the module's own text, so rfind at 0 checks for the unshifted "#x1a"
      // prefix.
      EXPECT_EQ(r->OrigIndex.rfind("#x1a", 0), 0u) << r->OrigIndex;
    }
    // The indexes are the shift of the records' places: recomputing changes nothing.
    d.slave->CalcNewIndex();
    EXPECT_EQ(Indexes(d.slave->PD_In_Slot_List), c.in) << c.what;
  }
}

TEST(EsiProcessData, ChangingTheModulesOfInstances) {
  // Slot 0 holds three instances of #x1, slot 1 starts empty and slot 2 holds #x1, giving four
  // input records at positions 0 to 3.
  const auto d = Prepared(DeviceDoc(
      ModularDevice(R"(SlotPdoIncrement="1" SlotIndexIncrement="16")",
                    Slot("MaxInstances=\"3\"", "#x1") + Slot("MaxInstances=\"1\"", "") + Slot("MaxInstances=\"1\"", "#x1")),
      kAllModules));
  TESI_File& s = *d.slave;
  EXPECT_EQ(Indexes(s.PD_In_Slot_List),
            (std::vector<std::string>{"0x1A00(0.0) 0x6000", "0x1A01(0.1) 0x6010", "0x1A02(0.2) 0x6020",
                                      "0x1A03(2.0) 0x6030"}));

  // Emptying the middle instance closes the gap.
  EXPECT_TRUE(s.Delete_PD_Slot(0, 1));
  s.CalcNewIndex();
  EXPECT_EQ(Indexes(s.PD_In_Slot_List),
            (std::vector<std::string>{"0x1A00(0.0) 0x6000", "0x1A01(0.2) 0x6010", "0x1A02(2.0) 0x6020"}));

  int in = 0, out = 0;
  // For empty slot 1 the input start is 2, just after slot 0's two remaining records, and the
  // output start is -1 with no output records present.
  s.GetStartIndexSlotPD(1, 0, in, out);
  EXPECT_EQ(in, 2);
  EXPECT_EQ(out, -1);
  // Slot 2, which holds a record, gives -1 as its input start.
  s.GetStartIndexSlotPD(2, 0, in, out);
  EXPECT_EQ(in, -1);

  // A module added to slot 1 goes between slot 0 and slot 2, unshifted until CalcNewIndex.
  s.Add_PD_Slot(1, 0, "#x2");
  EXPECT_EQ(Indexes(s.PD_In_Slot_List),
            (std::vector<std::string>{"0x1A00(0.0) 0x6000", "0x1A01(0.2) 0x6010", "0x1A00(1.0) 0x6000",
                                      "0x1A10(1.0) 0x6100", "0x1A02(2.0) 0x6020"}));
  // Module #x2's RxPdo becomes the only output record.
  EXPECT_EQ(Indexes(s.PD_Out_Slot_List), std::vector<std::string>{"0x1600(1.0) 0x7000"});
  // After shifting, module #x2's second PDO sits at position 3: 0x1A10 + 3 = 0x1A13 and 0x6100 + 3
  // × 16 = 0x6130; slot 2's record moves to position 4, 0x1A04 and 0x6040.
  s.CalcNewIndex();
  EXPECT_EQ(Indexes(s.PD_In_Slot_List),
            (std::vector<std::string>{"0x1A00(0.0) 0x6000", "0x1A01(0.2) 0x6010", "0x1A02(1.0) 0x6020",
                                      "0x1A13(1.0) 0x6130", "0x1A04(2.0) 0x6040"}));

  // Refilling the emptied instance puts it back in its place; an unknown module adds nothing.
  s.Add_PD_Slot(0, 1, "#x1");
  // #x99 is not among the loaded modules.
  s.Add_PD_Slot(0, 1, "#x99");
  s.CalcNewIndex();
  // The refilled record lands at position 1, between instances 0 and 2.
  EXPECT_EQ(s.PD_In_Slot_List.at(1)->Slot_InstanceNo, 1);
  // Three records from slot 0, two from slot 1 and one from slot 2.
  EXPECT_EQ(s.PD_In_Slot_List.size(), 6u);
  // With true the six one-entry slot records count; with false the count is 0, as the device
  // itself has no PDOs.
  EXPECT_EQ(s.GetPDInputEntryNum(true), 6);
  EXPECT_EQ(s.GetPDInputEntryNum(false), 0);
}

// ---- Candidates --------------------------------------------------------------------------------

std::vector<std::string> Candidates(const std::vector<TPDOMapVar>& list) {
  std::vector<std::string> out;
  for (const auto& c : list) out.push_back(c.Name + "|" + c.Index_ + "|" + c.SubIndex + "|" + c.DataType + "|" + c.BitSize);
  return out;
}

TEST(EsiProcessData, CandidatesOfTheDictionary) {
  // Data types covering plain, structured (with and without per-subitem flags), array, array with
  // an unknown base, derived and enum definitions.
  const std::string types = R"(
    <DataType><Name>USINT</Name><BitSize>8</BitSize></DataType>
    <DataType><Name>UINT</Name><BitSize>16</BitSize></DataType>
    <DataType><Name>INPUTS</Name><BitSize>24</BitSize>
      <SubItem><SubIdx>0</SubIdx><Name>SubIndex 000</Name><Type>USINT</Type><BitSize>8</BitSize></SubItem>
      <SubItem><SubIdx>1</SubIdx><Name>Value</Name><Type>UINT</Type><BitSize>16</BitSize><Flags><PdoMapping>T</PdoMapping></Flags></SubItem>
    </DataType>
    <DataType><Name>INHERIT</Name>
      <SubItem><Name></Name><Type>UINT</Type><BitSize>16</BitSize></SubItem>
      <SubItem><SubIdx>2</SubIdx><Name>Other</Name><Type>UNKNOWN</Type><BitSize>4</BitSize><Flags><PdoMapping>R</PdoMapping></Flags></SubItem>
    </DataType>
    <DataType><Name>ARR3</Name><BaseType>UINT</BaseType><ArrayInfo><LBound>1</LBound><Elements>3</Elements></ArrayInfo></DataType>
    <DataType><Name>ARRBAD</Name><BaseType>NOPE</BaseType><ArrayInfo><Elements>3</Elements></ArrayInfo></DataType>
    <DataType><Name>DERIVED</Name><BaseType>UINT</BaseType><BitSize>16</BitSize></DataType>
    <DataType><Name>ENUM</Name><EnumInfo><Text>a</Text><Enum>0</Enum></EnumInfo></DataType>)";
  // Objects probe the PdoMapping flag: "T" in either case marks an input candidate, "R" an output
  // one, "RT" both, and empty or missing flags none on the object itself.
  const std::string objects = R"(
    <Object><Index>#x6000</Index><Name>Both</Name><Type>UINT</Type><BitSize>99</BitSize><Flags><PdoMapping>RT</PdoMapping></Flags></Object>
    <Object><Index>#x6001</Index><Name>Lower</Name><Type>UINT</Type><Flags><PdoMapping>t</PdoMapping></Flags></Object>
    <Object><Index>#x6002</Index><Name>None</Name><Type>UINT</Type><Flags><PdoMapping></PdoMapping></Flags></Object>
    <Object><Index>#x6003</Index><Name>Unknown type</Name><Type>BIT3</Type><BitSize>3</BitSize><Flags><PdoMapping>R</PdoMapping></Flags></Object>
    <Object><Index>#x6010</Index><Name>Inputs</Name><Type>INPUTS</Type></Object>
    <Object><Index>#x6020</Index><Name>Parent</Name><Type>INHERIT</Type><Flags><PdoMapping>T</PdoMapping></Flags></Object>
    <Object><Index>#x6030</Index><Name>Name</Name><Type>ARR3</Type><Flags><PdoMapping>T</PdoMapping></Flags></Object>
    <Object><Index>#x6031</Index><Name>NoBase</Name><Type>ARRBAD</Type><Flags><PdoMapping>T</PdoMapping></Flags></Object>
    <Object><Index>#x6032</Index><Name>Derived</Name><Type>DERIVED</Type><Flags><PdoMapping>T</PdoMapping></Flags></Object>
    <Object><Index>#x6033</Index><Name>Enum</Name><Type>ENUM</Type><Flags><PdoMapping>T</PdoMapping></Flags></Object>)";
  const auto d = Prepared(DeviceDoc("<Profile><Dictionary><DataTypes>" + types + "</DataTypes><Objects>" + objects +
                                    "</Objects></Dictionary></Profile>"));
  const TESI_File& s = *d.slave;
  // A plain object takes its type's 16 bits over its own BitSize of 99; only the flagged subitem
  // of INPUTS appears, named Object\Subitem; INHERIT's unnamed subitem without SubIdx or flags
  // takes the object's T, its plain name and subindex 0; ARR3 yields one candidate per element,
  // numbered from LBound 1. The ARRBAD, DERIVED and ENUM objects yield none.
  EXPECT_EQ(Candidates(s.List_In_Elemnts_PDO()), (std::vector<std::string>{
                                                   "Both|#x6000|0|UINT|16",
                                                   "Lower|#x6001|0|UINT|16",
                                                   "Inputs\\Value|#x6010|1|UINT|16",
                                                   "Parent|#x6020|0|UINT|16",
                                                   "Name_1|#x6030|1|UINT|16",
                                                   "Name_2|#x6030|2|UINT|16",
                                                   "Name_3|#x6030|3|UINT|16",
                                               }));
  // On the output side the unknown type keeps the object's own BitSize of 3, and INHERIT's Other
  // subitem appears here only, its own R flag keeping it out of the input list despite the
  // object's T.
  EXPECT_EQ(Candidates(s.List_Out_Elemnts_PDO()), (std::vector<std::string>{
                                                    "Both|#x6000|0|UINT|16",
                                                    "Unknown type|#x6003|0|BIT3|3",
                                                    "Parent\\Other|#x6020|2|UNKNOWN|4",
                                                }));
}

// ---- Mapping state -----------------------------------------------------------------------------

TEST(EsiProcessData, RebuildingTheDeviceProcessData) {
  const std::string dict = R"(<Profile><Dictionary><DataTypes><DataType><Name>UINT</Name><BitSize>16</BitSize></DataType></DataTypes>
      <Objects><Object><Index>#x6100</Index><Name>Extra</Name><Type>UINT</Type><Flags><PdoMapping>RT</PdoMapping></Flags></Object>
      </Objects></Dictionary></Profile>)";
  const auto d = Prepared(DeviceDoc(Pdo("TxPdo", R"(Sm="3")", "#x1a00", Entry("#x6000", "1", "A") + Entry("#x6000", "2", "B")) +
                                    Pdo("TxPdo", "", "#x1a01", Entry("#x6001")) +
                                    Pdo("RxPdo", R"(Sm="2")", "#x1600", Entry("#x7000")) + dict));
  TESI_File& s = *d.slave;
  // The one dictionary object, flagged RT, gives exactly one input candidate.
  ASSERT_EQ(s.List_In_Elemnts_PDO().size(), 1u);
  TPdoMapState& first = s.PDO_Mapping.Tx[0];
  TPdoMapState& second = s.PDO_Mapping.Tx[1];
  // Removed is indexed by entry position: this drops entry A of #x1a00.
  first.Removed[0] = true;
  // List_AddPDO holds positions in the input candidate list; 0 is #x6100 Extra.
  first.List_AddPDO.push_back(0);
  first.List_AddPDO.push_back(7);  // not a candidate: adds nothing
  // Selecting #x1a01 by hand makes a record even though its missing Sm kept it unassigned by
  // default.
  second.PDO_Map_Select = true;
  s.PDO_Mapping.Rx[0].Removed[0] = true;
  // Entry A gets a place here and is also removed by the mapping.
  s.PD_In_List[0]->Entry_List[0].Position = "12";

  s.Delete_List_PDO_In();
  EXPECT_TRUE(s.PD_In_List.empty());
  // The records are rebuilt from the mapping state: kept entries first, then added candidates.
  s.Create_List_PDO_In();
  s.Delete_List_PDO_Out();
  s.Create_List_PDO_Out();
  ASSERT_EQ(s.PD_In_List.size(), 2u);
  const TPD_Def& r = *s.PD_In_List[0];
  ASSERT_EQ(r.Entry_List.size(), 2u);
  // A was removed, so B leads and Extra follows.
  EXPECT_EQ(r.Entry_List[0].Name, "B");
  EXPECT_EQ(r.Entry_List[0].Position, "");
  const TPD_Entry_Def& added = r.Entry_List[1];
  // An added candidate takes subindex 0, its name and its type's data from the dictionary.
  EXPECT_EQ(added.OrigIndex + "|" + added.Index + "|" + added.SubIndex + "|" + added.Name + "|" + added.Datatype + "|" +
                added.Bit_Len,
            "#x6100|#x6100|0|Extra|UINT|16");
  // A PDO selected without its Sm, and a selected PDO with every entry removed, still make records.
  EXPECT_EQ(s.PD_In_List[1]->Index, "#x1a01");
  ASSERT_EQ(s.PD_Out_List.size(), 1u);
  EXPECT_TRUE(s.PD_Out_List[0]->Entry_List.empty());
  EXPECT_EQ(s.GetPDOutputEntryNum(true), 0);
  // The candidate lists are untouched.
  EXPECT_EQ(s.List_In_Elemnts_PDO().size(), 1u);

  // Unselecting #x1a00 leaves only #x1a01, printed with the device slot fields (-1.-1).
  first.PDO_Map_Select = false;
  s.Delete_List_PDO_In();
  s.Create_List_PDO_In();
  EXPECT_EQ(Indexes(s.PD_In_List), std::vector<std::string>{"#x1a01(-1.-1) #x6001"});

  // Clearing what preparation derived takes the mapping and the candidates along, so a second
  // preparation starts over, as a fresh slave does.
  s.ClearPrepared();
  // The same document prepared anew serves as the reference.
  const auto fresh = Prepared(DeviceDoc(Pdo("TxPdo", R"(Sm="3")", "#x1a00", Entry("#x6000", "1", "A") + Entry("#x6000", "2", "B")) +
                                        Pdo("TxPdo", "", "#x1a01", Entry("#x6001")) +
                                        Pdo("RxPdo", R"(Sm="2")", "#x1600", Entry("#x7000")) + dict));
  EXPECT_TRUE(s.List_In_Elemnts_PDO().empty());
  EXPECT_TRUE(s.PD_In_List.empty() && s.PD_Out_List.empty() && s.COE_Objects_List.empty());
  EXPECT_TRUE(s.PDO_Mapping.Tx.empty() && s.PDO_Mapping.Rx.empty());
  // PrepareDevice on the cleared slave must reproduce the fresh default mapping, records and
  // candidates, so none of the edits above survive.
  s.PrepareDevice();
  EXPECT_EQ(Candidates(s.List_In_Elemnts_PDO()), Candidates(fresh.slave->List_In_Elemnts_PDO()));
  EXPECT_EQ(Indexes(s.PD_In_List), Indexes(fresh.slave->PD_In_List));
  EXPECT_EQ(Indexes(s.PD_Out_List), Indexes(fresh.slave->PD_Out_List));
  EXPECT_EQ(s.PDO_Mapping, fresh.slave->PDO_Mapping);
}

// The mapping dialog's working copy: counted as it is edited, committed in one go.
TEST(EsiProcessData, WorkingCopyOfTheMapping) {
  const std::string dict = R"(<Profile><Dictionary><DataTypes><DataType><Name>UINT</Name><BitSize>16</BitSize></DataType></DataTypes>
      <Objects><Object><Index>#x6100</Index><Name>Extra</Name><Type>UINT</Type><Flags><PdoMapping>T</PdoMapping></Flags></Object>
      </Objects></Dictionary></Profile>)";
  const auto d = Prepared(DeviceDoc(Pdo("TxPdo", R"(Sm="3")", "#x1a00", Entry("#x6000", "1", "A") + Entry("#x6000", "2", "B") +
                                                                   Entry("#x6000", "3", "C")) +
                                    dict));
  TESI_File& s = *d.slave;
  s.PD_In_List[0]->Entry_List[0].Position = "4";
  // TPdoMapping copies by value, so edits to working stay out of s until committed.
  TPdoMapping working = s.PDO_Mapping;
  working.Tx[0].Removed[1] = true;
  working.Tx[0].List_AddPDO = {0, 0};
  // Three entries minus one removed plus two added gives 4; the same candidate may be added twice.
  EXPECT_EQ(working.Tx[0].GetPDOCount(), 4);
  // The committed mapping and the process data do not change while the copy is edited.
  EXPECT_EQ(s.PDO_Mapping.Tx[0].GetPDOCount(), 3);
  EXPECT_EQ(s.PD_In_List[0]->Entry_List[0].Position, "4");

  // Committing the unchanged mapping keeps the places; a changed one rebuilds without them.
  EXPECT_FALSE(s.Apply_PDO_Mapping(s.PDO_Mapping));
  EXPECT_EQ(s.PD_In_List[0]->Entry_List[0].Position, "4");
  // A different mapping returns true, is taken over and rebuilds the records: A and C remain, then
  // Extra twice, and the place is lost.
  EXPECT_TRUE(s.Apply_PDO_Mapping(working));
  EXPECT_EQ(s.PDO_Mapping, working);
  EXPECT_EQ(Indexes(s.PD_In_List), std::vector<std::string>{"#x1a00(-1.-1) #x6000 #x6000 #x6100 #x6100"});
  EXPECT_EQ(s.PD_In_List[0]->Entry_List[0].Position, "");

  // A mapping of another shape is fitted to the device: extra PDOs and flags dropped, missing
  // ones unselected and kept, candidates that do not exist dropped.
  TPdoMapping odd;
  // Three Tx states and two Rx states against a device with one TxPdo and no RxPdo.
  odd.Tx.resize(3);
  odd.Tx[0].PDO_Map_Select = true;
  // One Removed flag for a PDO with three entries.
  odd.Tx[0].Removed = {true};
  // -1 and 1 are not positions in the single-candidate list.
  odd.Tx[0].List_AddPDO = {-1, 0, 1};
  odd.Rx.resize(2);
  EXPECT_TRUE(s.Apply_PDO_Mapping(odd));
  ASSERT_EQ(s.PDO_Mapping.Tx.size(), 1u);
  EXPECT_TRUE(s.PDO_Mapping.Rx.empty());
  // The missing flags are filled with false up to the entry count.
  EXPECT_EQ(s.PDO_Mapping.Tx[0].Removed, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(s.PDO_Mapping.Tx[0].List_AddPDO, std::vector<int>{0});
  // EmptyMapping has one Removed flag per entry of the PDO.
  EXPECT_EQ(s.EmptyMapping().Tx[0].Removed.size(), 3u);
}

}  // namespace
}  // namespace swt
