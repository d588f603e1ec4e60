/*
 * Exercises the ESI decoder end to end: Decode takes document bytes and, optionally, a folder, and
 * returns a status plus the decoded slave, read through the info, descriptions and device
 * accessors. The tests pin how elements map to records: which occurrence wins, the defaults, and
 * the names, prefixes and comments that are ignored. They also pin what happens when an element
 * expected to hold text holds elements, and which byte encodings turn into UTF-8. Further tests
 * cover the depth and size limits and how an InfoReference brings in modules from a second file
 * inside the ESI folder. The last test checks a few model queries.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "EsiTestSupport.h"
#include "esi/EsiDecode.h"
#include "util/Files.h"
#include "xml/Xml.h"

namespace swt {
namespace {

using testing::Decode;
using testing::DeviceDoc;
using testing::EsiDoc;
using testing::TempDir;

// ---- Texts -------------------------------------------------------------------------------------

TEST(EsiDecode, EnglishTextWinsWhereverItStandsElseTheFirstText) {
  struct Case {
    const char* names;
    const char* expected;
  };
  // An empty Name never counts as the first text: in the sixth case the empty element is passed
  // over and the German text is taken.
  const Case cases[] = {
      {R"(<Name LcId="1031">Klemme</Name><Name LcId="1033">Terminal</Name>)", "Terminal"},
      {R"(<Name LcId="1033">Terminal</Name><Name LcId="1031">Klemme</Name>)", "Terminal"},
      {R"(<Name LcId="1031">Klemme</Name>)", "Klemme"},
      {R"(<Name>First</Name><Name>Second</Name>)", "First"},
      {R"(<Name LcId="2052">Zh</Name><Name>Plain</Name><Name LcId="1033">En</Name>)", "En"},
      {R"(<Name/><Name LcId="1031">Klemme</Name>)", "Klemme"},
      {R"(<Name><![CDATA[A & B]]></Name>)", "A & B"},
  };
  for (const Case& c : cases) {
    // The rule holds in every record that reads a localised text.
    const std::string names = c.names;
    // The same set of Name elements goes into the vendor, a device, a dictionary object and a
    // module, so every one of these readers is held to the same rule.
    const auto d = Decode(EsiDoc("<Vendor>" + names + "</Vendor><Descriptions><Devices><Device>" + names +
                                 "<Profile><Dictionary><Objects><Object>" + names +
                                 "</Object></Objects></Dictionary></Profile></Device></Devices><Modules><Module>" +
                                 names + "</Module></Modules></Descriptions>"));
    ASSERT_TRUE(d.status.ok()) << d.status.message();
    EXPECT_EQ(d.info().Vendor->Name, c.expected) << names;
    EXPECT_EQ(d.device().Name, c.expected) << names;
    EXPECT_EQ(d.device().Profile_List.at(0).Dictionary.Objects_List.at(0).Name, c.expected) << names;
    EXPECT_EQ(d.descriptions().Modules.at(0)->Name, c.expected) << names;
  }
}

TEST(EsiDecode, PlainChildrenTakeTheLastOccurrence) {
  const auto d = Decode(DeviceDoc(R"(<TxPdo><Index>#x1a00</Index><Index>#x1a01</Index>
      <Entry><Comment>first</Comment><Comment>second</Comment><Index>#x6000</Index></Entry></TxPdo>
      <Profile><Dictionary><DataTypes><DataType><Name>A</Name><Name>B</Name>
        <SubItem><Name>plain1</Name><Name>plain2</Name><DisplayName>d1</DisplayName><DisplayName>d2</DisplayName>
        </SubItem></DataType></DataTypes></Dictionary></Profile>)"));
  ASSERT_TRUE(d.status.ok()) << d.status.message();
  const TTxPdo& pdo = *d.device().TxPdo_List.at(0);
  // For plain children such as Index, Comment and the DataType Name, a later element overwrites
  // the earlier one, so the last occurrence is what remains.
  EXPECT_EQ(pdo.Index_, "#x1a01");
  EXPECT_EQ(pdo.EntryList.at(0).Comment, "second");
  const TDicDataType& t = d.device().Profile_List.at(0).Dictionary.DataTypes_List.at(0);
  EXPECT_EQ(t.Name, "B");
  EXPECT_EQ(t.SubItemList.at(0).Name, "plain2");
  // DisplayName keeps its first occurrence, d1, while the plain Name beside it keeps the last one,
  // plain2.
  EXPECT_EQ(t.SubItemList.at(0).DisplayName, "d1");
}

TEST(EsiDecode, EntryDefaults) {
  const auto d = Decode(DeviceDoc(R"(<RxPdo><Entry><Index>#x7000</Index></Entry>
      <Entry><DataType DScale="0-10" SwapData="1">UINT</DataType></Entry></RxPdo>)"));
  ASSERT_TRUE(d.status.ok()) << d.status.message();
  const auto& entries = d.device().RxPdo_List.at(0)->EntryList;
  ASSERT_EQ(entries.size(), 2u);
  // An Entry without a DataType element gets INT, while a given DataType keeps its text and its
  // DScale and SwapData attributes.
  EXPECT_EQ(entries[0].DataType.DataType, "INT");
  EXPECT_EQ(entries[1].DataType.DataType, "UINT");
  EXPECT_EQ(entries[1].DataType.DScale, "0-10");
  EXPECT_EQ(entries[1].DataType.SwapData, "1");
  // Position and BitAdd default to "0" and Mnemonic to empty, for both entries alike.
  for (const TEntry& e : entries) {
    EXPECT_EQ(e.Position, "0");
    EXPECT_EQ(e.BitAdd, "0");
    EXPECT_EQ(e.Mnemonic, "");
  }
}

// Only direct children whose name matches exactly are read. Comments, names differing only in
// case, unknown elements and matching names nested inside unknown elements must leave the result
// as it is for the plain document.
TEST(EsiDecode, CommentsWrongCaseNamesAndOtherElementsChangeNothing) {
  const std::string plain = R"(<Type ProductCode="#x1">T</Type><Name>N</Name><Sm>Inputs</Sm>)";
  const std::string noisy = R"(<!-- a comment --><Type ProductCode="#x1">T<!-- inside --></Type>
      <name>wrong case</name><NAME>upper</NAME><!-- between --><Name>N</Name><Info><Name>other</Name></Info>
      <Sm>Inputs</Sm><sm>lower</sm><Unknown><Sm>deep</Sm></Unknown>)";
  const auto a = Decode(DeviceDoc(plain));
  const auto b = Decode(DeviceDoc(noisy));
  ASSERT_TRUE(a.status.ok() && b.status.ok()) << b.status.message();
  EXPECT_EQ(b.device().Name, a.device().Name);
  EXPECT_EQ(b.device().DeviceType.DevType, "T");
  EXPECT_EQ(b.device().DeviceType.ProductCode, "#x1");
  // Only the direct Sm counts: neither the lowercase sm nor the Sm nested under Unknown adds an
  // entry.
  ASSERT_EQ(b.device().Sm_List.size(), 1u);
  EXPECT_EQ(b.device().Sm_List[0].Sm, "Inputs");
}

TEST(EsiDecode, NamespacePrefixesAreIgnored) {
  // Prefixes are stripped from element names, so e:Name reads as Name, and an arbitrary namespace
  // URI is accepted.
  const auto d = Decode(R"(<e:EtherCATInfo xmlns:e="urn:x" Version="1"><e:Descriptions><e:Devices><e:Device>
      <e:Name>Prefixed</e:Name></e:Device></e:Devices></e:Descriptions></e:EtherCATInfo>)");
  ASSERT_TRUE(d.status.ok()) << d.status.message();
  EXPECT_EQ(d.device().Name, "Prefixed");
}

TEST(EsiDecode, DictionaryListsKeepDocumentOrder) {
  // Each element kind fills its own list in document order, even where kinds are interleaved.
  // Foreign siblings such as Other, NotADataType and Obj add no entry.
  const auto d = Decode(DeviceDoc(R"(<Profile><ProfileNo>5001</ProfileNo><AddInfo>x</AddInfo><Dictionary>
      <UnitTypes><UnitType><Index>1</Index><Name>m</Name></UnitType><Other/></UnitTypes>
      <DataTypes><DataType><Name>T</Name>
        <EnumInfo><Text>e1</Text><Enum>1</Enum></EnumInfo>
        <ArrayInfo><LBound>1</LBound><Elements>2</Elements></ArrayInfo>
        <SubItem><SubIdx>1</SubIdx></SubItem>
        <EnumInfo><Text>e2</Text><Enum>2</Enum></EnumInfo>
        <SubItem><SubIdx>2</SubIdx><Flags><Access WriteRestrictions="PreOp">rw</Access><PdoMapping>T</PdoMapping></Flags></SubItem>
        <ArrayInfo><LBound>0</LBound><Elements>5</Elements></ArrayInfo>
      </DataType><NotADataType/></DataTypes>
      <Objects><Object><Index>#x1000</Index><Type>T</Type></Object><Obj/><Object><Index>#x1001</Index></Object></Objects>
      </Dictionary></Profile>)"));
  ASSERT_TRUE(d.status.ok()) << d.status.message();
  const TProfile& p = d.device().Profile_List.at(0);
  EXPECT_EQ(p.ProfileNo, "5001");
  EXPECT_EQ(p.AddInfo, "x");
  // A child that never appears leaves its field as an empty string.
  EXPECT_EQ(p.ChannelCount, "");
  EXPECT_EQ(p.Dictionary.UnitTypes_List.size(), 1u);
  ASSERT_EQ(p.Dictionary.DataTypes_List.size(), 1u);
  const TDicDataType& t = p.Dictionary.DataTypes_List[0];
  ASSERT_EQ(t.EnumInfoList.size(), 2u);
  EXPECT_EQ(t.EnumInfoList[0].Text, "e1");
  EXPECT_EQ(t.EnumInfoList[1].Enum, "2");
  // The two ArrayInfo elements come before and after the SubItems, yet both land in order in
  // ArrayInfoList.
  ASSERT_EQ(t.ArrayInfoList.size(), 2u);
  EXPECT_EQ(t.ArrayInfoList[0].LBound, "1");
  EXPECT_EQ(t.ArrayInfoList[1].Elements, "5");
  ASSERT_EQ(t.SubItemList.size(), 2u);
  EXPECT_EQ(t.SubItemList[0].SubIdx, "1");
  EXPECT_EQ(t.SubItemList[1].Flags.Access, "rw");
  // The WriteRestrictions attribute of Access is stored in AccWriteRest.
  EXPECT_EQ(t.SubItemList[1].Flags.AccWriteRest, "PreOp");
  EXPECT_EQ(t.SubItemList[1].Flags.PdoMapping, "T");
  ASSERT_EQ(p.Dictionary.Objects_List.size(), 2u);
  EXPECT_EQ(p.Dictionary.Objects_List[1].Index_, "#x1001");
}

TEST(EsiDecode, DeviceFieldsAndSubRecords) {
  const auto d = Decode(DeviceDoc(R"(
      <Type ProductCode="#x1" RevisionNo="#x2" SerialNo="3">A</Type><Type RevisionNo="#x9">B</Type>
      <Sm MinSize="1" MaxSize="2" DefaultSize="3" StartAddress="#x1000" ControlByte="#x26" Enable="1"
          OneByteMode="0" Virtual="true" Watchdog="1" OpOnly="0" FixedAssignment="1">MBoxOut</Sm>
      <Fmmu OpOnly="1" Sm="2" Su="3" Sm="9">Outputs</Fmmu>
      <Mailbox DataLinkLayer="true" RealTimeMode="1"><AoE AdsRouter="1" GenerateOwnNetId="0" InitializeOwnNetId="1"/>
        <CoE SdoInfo="a" PdoAssign="b" PdoConfig="c" PdoUpload="d" CompleteAccess="e" EdsFile="f" DS402Channels="g"
             SegmentedSdo="h" DiagHistory="i" SdoUploadWithMaxLength="j" TimeDistribution="k">
          <InitCmd><Transition>PS</Transition><Index>#x1c12</Index><SubIndex>0</SubIndex><Data>00</Data></InitCmd>
        </CoE></Mailbox>
      <Slots MaxSlotCount="4" SlotPdoIncrement="1" SlotIndexIncrement="#x10" IdentifyModuleBy="ModuleIdent">
        <Slot MinInstances="0" MaxInstances="2" TreeView="x"><Name>S</Name>
          <ModuleIdent Default="1">#x100</ModuleIdent><ModuleClass><Class>C</Class><VendorId>2</VendorId></ModuleClass>
        </Slot>
        <SlotGroupData SlotGroup="1"><Name>G</Name></SlotGroupData>
        <ModulePdoGroup Alignment="2" RxPdo="r" TxPdo="t">PG</ModulePdoGroup>
        <SlotSelections><Name>Sel</Name><ModuleIdent>#x100</ModuleIdent></SlotSelections>
      </Slots>)"));
  ASSERT_TRUE(d.status.ok()) << d.status.message();
  const TDevice& dev = d.device();
  // The device's Type decodes into the one record: a second element overwrites what it has.
  EXPECT_EQ(dev.DeviceType.DevType, "B");
  EXPECT_EQ(dev.DeviceType.ProductCode, "#x1");
  EXPECT_EQ(dev.DeviceType.RevisionNo, "#x9");
  EXPECT_EQ(dev.DeviceType.SerialNo, "3");
  const TSm& sm = dev.Sm_List.at(0);
  // Running all the attributes together checks them in one comparison. The two adjacent literals
  // join into one string: the values in the order they are added.
  EXPECT_EQ(sm.Sm + sm.MinSize + sm.MaxSize + sm.DefaultSize + sm.StartAddress + sm.ControlByte + sm.Enable +
                sm.OneByteMode + sm.Virtual_ + sm.Watchdog + sm.OpOnly + sm.FixedAssignment,
            "MBoxOut123#x1000#x261" "0true101");
  // Of two equal attribute names the first counts, as a lookup by name gives.
  EXPECT_EQ(dev.Fmmu_List.at(0).Fmmu + dev.Fmmu_List[0].OpOnly + dev.Fmmu_List[0].Sm + dev.Fmmu_List[0].Su, "Outputs123");
  EXPECT_EQ(dev.Mailbox.DataLinkLayer, "true");
  EXPECT_EQ(dev.Mailbox.RealTimeMode, "1");
  // AoE and CoE are optional children held by pointer and are set only when their element is
  // present.
  ASSERT_TRUE(dev.Mailbox.AoE && dev.Mailbox.CoE);
  EXPECT_EQ(dev.Mailbox.AoE->AdsRouter + dev.Mailbox.AoE->GenerateOwnNetId + dev.Mailbox.AoE->InitializeOwnNetId, "101");
  const TCoE& coe = *dev.Mailbox.CoE;
  EXPECT_EQ(coe.SdoInfo + coe.PdoAssign + coe.PdoConfig + coe.PdoUpload + coe.CompleteAccess + coe.EdsFile +
                coe.DS402Channels + coe.SegmentedSdo + coe.DiagHistory + coe.SdoUploadWithMaxLength +
                coe.TimeDistribution,
            "abcdefghijk");
  ASSERT_EQ(coe.InitCmdList.size(), 1u);
  EXPECT_EQ(coe.InitCmdList[0].Index_, "#x1c12");
  EXPECT_EQ(coe.InitCmdList[0].Data, "00");
  const TSlots& slots = dev.Slots;
  // The expected string is 4, 1, #x10 and ModuleIdent run together.
  EXPECT_EQ(slots.MaxSlotCount + slots.SlotPdoIncrement + slots.SlotIndexIncrement + slots.IdentifyModuleBy,
            "41#x10ModuleIdent");
  ASSERT_EQ(slots.Slot_List.size(), 1u);
  const TSlot& slot = slots.Slot_List[0];
  EXPECT_EQ(slot.Name, "S");
  EXPECT_EQ(slot.MaxInstances, "2");
  EXPECT_EQ(slot.TreeView, "x");
  ASSERT_EQ(slot.ModuleIdent_List.size(), 1u);
  // The ModuleIdent text lands in DataType and its Default attribute in Default_.
  EXPECT_EQ(slot.ModuleIdent_List[0].DataType, "#x100");
  EXPECT_EQ(slot.ModuleIdent_List[0].Default_, "1");
  EXPECT_EQ(slot.ModuleClass_List.at(0).Class_, "C");
  EXPECT_EQ(slot.ModuleClass_List[0].VendorId, "2");
  EXPECT_EQ(slots.SlotGroupData_List.at(0).SlotGroup + slots.SlotGroupData_List[0].Name, "1G");
  const TModulePdoGroup& pg = slots.ModulePdoGroup_List.at(0);
  // The ModulePdoGroup text is stored in DataType, followed by the Alignment, RxPdo and TxPdo
  // attributes.
  EXPECT_EQ(pg.DataType + pg.Alignment + pg.RxPdo + pg.TxPdo, "PG2rt");
  EXPECT_EQ(slots.SlotSelections_List.at(0).Name + slots.SlotSelections_List[0].ModuleIdent, "Sel#x100");
}

TEST(EsiDecode, ModuleFieldsAndReplacedSubRecords) {
  const auto d = Decode(DeviceDoc("<Name>D</Name>", R"(<Module Crc32="#xAB">
      <Type ModuleIdent="#x1" ModuleClass="C1" ModulePdoGroup="G">First</Type>
      <Type ModuleIdent="#x2" SRA_ParameterSupported="1">Second</Type>
      <Name>M</Name>
      <TxPdo Sm="3" SafetyPdoType="s" SafetyConnNumber="7"><Index>#x1a00</Index>
        <Exclude DependOnSlot="1" DependOnSlotGroup="2">#x1a01</Exclude><ExcludedSm>2</ExcludedSm>
        <Entry><Index>#x6000</Index><Name>E</Name></Entry></TxPdo>
      <Mailbox><CoE EdsFile="e" ModuleOD="o"><InitCmd><Index>#x8000</Index><Data>01</Data></InitCmd></CoE></Mailbox>
      <Mailbox></Mailbox>
    </Module>)"));
  ASSERT_TRUE(d.status.ok()) << d.status.message();
  const TModule& m = *d.descriptions().Modules.at(0);
  // The module's Crc32 attribute is stored in CRC.
  EXPECT_EQ(m.CRC, "#xAB");
  // A module's Type makes a fresh record each time: nothing of the first one stays.
  EXPECT_EQ(m.ModuleType.ModType, "Second");
  EXPECT_EQ(m.ModuleType.ModuleIdent, "#x2");
  EXPECT_EQ(m.ModuleType.ModuleClass, "");
  EXPECT_EQ(m.ModuleType.SRA_ParameterSupported, "1");
  const TModuleTxPdo& p = m.ModuleTxPdo_List.at(0);
  EXPECT_EQ(p.SafetyPdoType + p.SafetyConnNumber, "s7");
  ASSERT_EQ(p.ExcludeList.size(), 1u);
  // Exclude keeps its text plus both dependency attributes, while ExcludedSm becomes a plain list
  // of strings.
  EXPECT_EQ(p.ExcludeList[0].DataType + p.ExcludeList[0].DependOnSlot + p.ExcludeList[0].DependOnSlotGroup, "#x1a0112");
  EXPECT_EQ(p.ExcludeSmList, std::vector<std::string>{"2"});
  // A module PDO entry gets the same INT default as a device entry.
  EXPECT_EQ(p.EntryList.at(0).DataType.DataType, "INT");
  // The later, empty Mailbox replaced the one with a CoE.
  ASSERT_TRUE(m.Mailbox);
  EXPECT_FALSE(m.Mailbox->CoE);
}

// ---- Root and document -------------------------------------------------------------------------

TEST(EsiDecode, RootResults) {
  struct Case {
    const char* doc;
    bool ok;
    bool vendor;
    bool descriptions;
  };
  // An EtherCATInfo with no child at all fails, but one holding only a comment succeeds. Any other
  // root, truncated input, empty input or text that is not XML fails.
  const Case cases[] = {
      {"<EtherCATInfo/>", false, false, false},
      {"<EtherCATInfo></EtherCATInfo>", false, false, false},
      {"<EtherCATInfo><Vendor><Name>V</Name></Vendor></EtherCATInfo>", true, true, false},
      {"<EtherCATInfo><Descriptions/></EtherCATInfo>", true, false, true},
      {"<EtherCATInfo><!-- only a comment --></EtherCATInfo>", true, false, false},
      {"<!-- before --><EtherCATInfo><Vendor/></EtherCATInfo>", true, true, false},
      {"<EtherCATModule><Modules/></EtherCATModule>", false, false, false},
      {"<Other/>", false, false, false},
      {"<EtherCATInfo><Vendor>", false, false, false},
      {"", false, false, false},
      {"not xml at all", false, false, false},
  };
  for (const Case& c : cases) {
    const auto d = Decode(c.doc);
    EXPECT_EQ(d.status.ok(), c.ok) << c.doc << ": " << d.status.message();
    if (!c.ok) {
      // Every failure message names test.xml, the name under which the helper decodes.
      EXPECT_NE(d.status.message().find("test.xml"), std::string::npos) << d.status.message();
    }
    // The slave is dereferenced in every case, failures included, but its EtherCATInfo may be
    // null, hence the null check before Vendor and Descriptions.
    const TEtherCATInfo* info = d.slave->EtherCATInfo.get();
    EXPECT_EQ(info && info->Vendor, c.vendor) << c.doc;
    EXPECT_EQ(info && info->Descriptions, c.descriptions) << c.doc;
  }
}

TEST(EsiDecode, ALaterVendorOrDescriptionsReplacesTheEarlier) {
  const auto d = Decode(EsiDoc("<Vendor><Name>A</Name><Id>1</Id></Vendor><Vendor><Name>B</Name></Vendor>"
                               "<Descriptions><Devices><Device/></Devices></Descriptions><Descriptions/>"));
  ASSERT_TRUE(d.status.ok());
  // The root's Version attribute is read as "1.6" for documents built by EsiDoc.
  EXPECT_EQ(d.info().Version, "1.6");
  EXPECT_EQ(d.info().Vendor->Name, "B");
  // The second Vendor replaces the first as a whole: its missing Id comes out empty and does not
  // keep the earlier 1.
  EXPECT_EQ(d.info().Vendor->Id, "");
  // The empty second Descriptions replaces the one that held a device, so no device remains.
  EXPECT_TRUE(d.descriptions().Devices.empty());
}

TEST(EsiDecode, GroupsDevicesAndModulesTakeElementsOfAnyName) {
  // Inside Groups, Devices and Modules every child element becomes a record whatever its name, and
  // only comments are skipped. So Whatever, Box and Thing each add one record.
  const auto d = Decode(EsiDoc(R"(<Descriptions>
      <Groups><Group SortOrder="1" ParentGroup="P"><Type>T</Type><Name>G</Name><Comment>C</Comment></Group>
        <Whatever/><!-- skipped --></Groups>
      <Devices><Device><Name>A</Name></Device><Box><Name>B</Name></Box></Devices>
      <Modules><Module><Name>M</Name></Module><Thing/></Modules></Descriptions>)"));
  ASSERT_TRUE(d.status.ok());
  ASSERT_EQ(d.descriptions().Groups.size(), 2u);
  const TGroup& g = d.descriptions().Groups[0];
  // The Type child lands in GroupType, while SortOrder and ParentGroup come from attributes.
  EXPECT_EQ(g.SortOrder + g.ParentGroup + g.GroupType + g.Name + g.Comment, "1PTGC");
  ASSERT_EQ(d.descriptions().Devices.size(), 2u);
  EXPECT_EQ(d.device(1).Name, "B");
  EXPECT_EQ(d.descriptions().Modules.size(), 2u);
}

TEST(EsiDecode, FileEntryPoint) {
  TempDir dir;
  TESI_File slave;
  // A missing file gives an error naming it and leaves both ESIFileName and EtherCATInfo unset.
  const Status missing = slave.DecodeESI(dir.path() / "none.xml", dir.path());
  EXPECT_FALSE(missing.ok());
  EXPECT_NE(missing.message().find("none.xml"), std::string::npos);
  EXPECT_EQ(slave.ESIFileName, "");
  EXPECT_FALSE(slave.EtherCATInfo);

  ASSERT_TRUE(WriteFileAtomic(dir.path() / "Some Device.xml", DeviceDoc("<Name>D</Name>")).ok());
  const Status st = slave.DecodeESI(dir.path() / "Some Device.xml", dir.path());
  ASSERT_TRUE(st.ok()) << st.message();
  // Only the file name is recorded, without its folder, and the space in it is kept.
  EXPECT_EQ(slave.ESIFileName, "Some Device.xml");
  EXPECT_EQ(slave.EtherCATInfo->Descriptions->Devices.at(0)->Name, "D");
}

// ---- Reader errors -----------------------------------------------------------------------------

// An element read as a text that holds elements: the record is dropped, kept or released, or the
// whole decoding fails, by the record.
TEST(EsiDecode, ReaderErrorsAtEveryLevel) {
  struct Case {
    const char* what;
    std::string doc;
    bool ok;
    std::function<void(const testing::Decoded&)> check;
  };
  // bad puts a child element where a text is expected, which is the one error every case here
  // triggers.
  const std::string bad = "<b>x</b>";
  // The whole decode fails for the root's InfoReference and for texts of the vendor, a group, the
  // device and a module. Sm, Fmmu, PDO, InitCmd, Profile and ModuleClass records are dropped.
  // Type, Entry, dictionary records and a module's Mailbox are kept, with the failed field left
  // empty.
  const std::vector<Case> cases = {
      {"root reference", EsiDoc("<InfoReference>a" + bad + "</InfoReference><Vendor/>"), false, nullptr},
      {"vendor text", EsiDoc("<Vendor><Name>V" + bad + "</Name></Vendor>"), false,
       [](const auto& d) { EXPECT_TRUE(d.info().Vendor); }},
      {"group text", EsiDoc("<Descriptions><Groups><Group><Type>" + bad + "</Type></Group></Groups></Descriptions>"),
       false, nullptr},
      {"device text", DeviceDoc("<Name>ok</Name><Comment>" + bad + "</Comment><URL>u</URL>"), false,
       [](const auto& d) {
         // What was read stays attached to the slave.
         EXPECT_EQ(d.device().Name, "ok");
         // URL comes after the failing Comment and was never read.
         EXPECT_EQ(d.device().URL, "");
       }},
      {"module text", DeviceDoc("", "<Module><Name>" + bad + "</Name></Module>"), false, nullptr},
      {"sm dropped", DeviceDoc("<Sm>A</Sm><Sm>B" + bad + "</Sm><Sm>C</Sm><Name>after</Name>"), true,
       [](const auto& d) {
         // The broken middle Sm is dropped, yet reading continues to the third Sm and to the
         // device Name.
         ASSERT_EQ(d.device().Sm_List.size(), 2u);
         EXPECT_EQ(d.device().Sm_List[1].Sm, "C");
         EXPECT_EQ(d.device().Name, "after");
       }},
      {"fmmu dropped", DeviceDoc("<Fmmu>" + bad + "</Fmmu>"), true,
       [](const auto& d) { EXPECT_TRUE(d.device().Fmmu_List.empty()); }},
      {"device type kept", DeviceDoc(R"(<Type ProductCode="#x1">)" + bad + "</Type>"), true,
       [](const auto& d) {
         EXPECT_EQ(d.device().DeviceType.ProductCode, "#x1");
         EXPECT_EQ(d.device().DeviceType.DevType, "");
       }},
      {"pdo dropped", DeviceDoc("<TxPdo><Index>" + bad + "</Index></TxPdo><TxPdo><Exclude>" + bad +
                                "</Exclude></TxPdo><RxPdo><Name>R</Name></RxPdo>"),
       true,
       [](const auto& d) {
         // Both TxPdo records are dropped, the first for its Index and the second for its Exclude,
         // while the RxPdo is untouched.
         EXPECT_TRUE(d.device().TxPdo_List.empty());
         EXPECT_EQ(d.device().RxPdo_List.size(), 1u);
       }},
      {"entry kept", DeviceDoc("<TxPdo><Entry><Index>#x6000</Index><Name>" + bad +
                               "</Name><SubIndex>1</SubIndex><DataType>UINT</DataType></Entry></TxPdo>"),
       true,
       [](const auto& d) {
         const TEntry& e = d.device().TxPdo_List.at(0)->EntryList.at(0);
         EXPECT_EQ(e.Index_, "#x6000");
         EXPECT_EQ(e.Name, "");
         // Reading stopped at the error: later children were not read, the default type was given.
         EXPECT_EQ(e.SubIndex, "");
         EXPECT_EQ(e.DataType.DataType, "INT");
       }},
      {"entry data type kept", DeviceDoc(R"(<TxPdo><Entry><DataType DScale="s">)" + bad + "</DataType></Entry></TxPdo>"),
       true,
       [](const auto& d) {
         const TDataType& t = d.device().TxPdo_List.at(0)->EntryList.at(0).DataType;
         EXPECT_EQ(t.DScale, "s");
         // The DScale attribute read before the error stays, while the failed text is left empty.
         EXPECT_EQ(t.DataType, "");
       }},
      {"coe init command dropped, coe kept",
       DeviceDoc("<Mailbox><CoE SdoInfo=\"1\"><InitCmd><Index>" + bad +
                 "</Index></InitCmd><InitCmd><Index>#x1</Index></InitCmd></CoE></Mailbox>"),
       true,
       [](const auto& d) {
         ASSERT_TRUE(d.device().Mailbox.CoE);
         ASSERT_EQ(d.device().Mailbox.CoE->InitCmdList.size(), 1u);
         // The InitCmd after the dropped one is still read and kept.
         EXPECT_EQ(d.device().Mailbox.CoE->InitCmdList[0].Index_, "#x1");
       }},
      {"profile dropped", DeviceDoc("<Profile><ProfileNo>" + bad + "</ProfileNo></Profile><Profile/>"), true,
       [](const auto& d) { EXPECT_EQ(d.device().Profile_List.size(), 1u); }},
      {"dictionary records kept",
       DeviceDoc("<Profile><Dictionary><DataTypes><DataType><Name>" + bad +
                 "</Name><BitSize>8</BitSize></DataType></DataTypes><Objects><Object><Index>#x1</Index><Flags><Access>" +
                 bad + "</Access><PdoMapping>T</PdoMapping></Flags><Name>O</Name></Object></Objects>"
                 "<UnitTypes><UnitType><Name>" + bad + "</Name></UnitType></UnitTypes></Dictionary></Profile>"),
       true,
       [](const auto& d) {
         const TDictionary& dict = d.device().Profile_List.at(0).Dictionary;
         ASSERT_EQ(dict.DataTypes_List.size(), 1u);
         // The DataType record is kept, but reading stopped at its failed Name, so BitSize after
         // it stays empty.
         EXPECT_EQ(dict.DataTypes_List[0].BitSize, "");
         ASSERT_EQ(dict.Objects_List.size(), 1u);
         // An error inside Flags empties the whole Flags record: the PdoMapping after the bad
         // Access is lost too.
         EXPECT_EQ(dict.Objects_List[0].Flags.Access, "");
         EXPECT_EQ(dict.Objects_List[0].Flags.PdoMapping, "");
         // The object itself read on after its Flags.
         EXPECT_EQ(dict.Objects_List[0].Name, "O");
         // A UnitType whose Name fails is still kept in its list.
         EXPECT_EQ(dict.UnitTypes_List.size(), 1u);
       }},
      {"slot records", DeviceDoc("<Slots><Slot><ModuleIdent>" + bad + "</ModuleIdent><ModuleIdent>#x2</ModuleIdent>"
                                 "<ModuleClass><Class>" + bad + "</Class></ModuleClass><Name>S</Name></Slot></Slots>"),
       true,
       [](const auto& d) {
         const TSlot& s = d.device().Slots.Slot_List.at(0);
         ASSERT_EQ(s.ModuleIdent_List.size(), 1u);
         EXPECT_EQ(s.ModuleIdent_List[0].DataType, "#x2");
         // A ModuleClass whose Class fails is dropped outright, while the slot reads on to its
         // Name.
         EXPECT_TRUE(s.ModuleClass_List.empty());
         EXPECT_EQ(s.Name, "S");
       }},
      {"module mailbox released", DeviceDoc("", "<Module><Mailbox><CoE><InitCmd><Data>" + bad +
                                                    "</Data></InitCmd></CoE></Mailbox><Name>M</Name></Module>"),
       true,
       [](const auto& d) {
         const TModule& m = *d.descriptions().Modules.at(0);
         // The module's Mailbox and CoE survive; only the failing InitCmd is gone, and the module
         // reads on to its Name.
         ASSERT_TRUE(m.Mailbox && m.Mailbox->CoE);
         EXPECT_TRUE(m.Mailbox->CoE->InitCmdList.empty());
         EXPECT_EQ(m.Name, "M");
       }},
      {"module pdo dropped", DeviceDoc("", "<Module><RxPdo><ExcludedSm>" + bad + "</ExcludedSm></RxPdo>"
                                           "<TxPdo><Exclude>" + bad + "</Exclude></TxPdo></Module>"),
       true,
       [](const auto& d) {
         const TModule& m = *d.descriptions().Modules.at(0);
         // A module RxPdo whose ExcludedSm fails is dropped, as a device PDO would be.
         EXPECT_TRUE(m.ModuleRxPdo_List.empty());
         // A module's Exclude is a record that is kept; its text is empty.
         ASSERT_EQ(m.ModuleTxPdo_List.size(), 1u);
         EXPECT_EQ(m.ModuleTxPdo_List[0].ExcludeList.at(0).DataType, "");
       }},
      {"a text the English rule passes over is not read",
       DeviceDoc(R"(<Name LcId="1033">En</Name><Name LcId="1031">De)" + bad + "</Name>"), true,
       [](const auto& d) { EXPECT_EQ(d.device().Name, "En"); }},
      {"an earlier value survives a failed read", DeviceDoc("<Type>A</Type><Type>B" + bad + "</Type>"), true,
       [](const auto& d) { EXPECT_EQ(d.device().DeviceType.DevType, "A"); }},
  };
  // The last two cases show two things. The English Name is chosen before any text is read, so the
  // broken German text is never touched. A failed read of a plain text keeps the value from an
  // earlier occurrence.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto d = Decode(c.doc);
    EXPECT_EQ(d.status.ok(), c.ok) << d.status.message();
    if (!c.ok) {
      // Every failing case reports the same wording for the reader error.
      EXPECT_NE(d.status.message().find("holds elements where a text is expected"), std::string::npos);
    }
    if (c.check) c.check(d);
  }
}

TEST(EsiDecode, ReaderErrorMessageNamesTheElement) {
  // The message gives the full slash-separated element path from the root down to the failing
  // element.
  const auto d = Decode(DeviceDoc("<Name>a<b/></Name>"));
  EXPECT_EQ(d.status.message(),
            "The file test.xml cannot be decoded: the element EtherCATInfo/Descriptions/Devices/Device/Name holds "
            "elements where a text is expected.");
}

TEST(EsiDecode, MultiPartTextsJoin) {
  // Comments are dropped, and plain text runs and CDATA sections are joined into one string, with
  // CDATA content taken literally.
  const auto d = Decode(DeviceDoc("<Name>a<!--x-->b<![CDATA[<c>]]>d</Name><Sm><!--first-->In<![CDATA[puts]]></Sm>"));
  ASSERT_TRUE(d.status.ok());
  EXPECT_EQ(d.device().Name, "ab<c>d");
  EXPECT_EQ(d.device().Sm_List.at(0).Sm, "Inputs");
}

// ---- Encodings ---------------------------------------------------------------------------------

std::string Utf16(const std::string& ascii, bool bigEndian, bool mark) {
  // Builds UTF-16 from ASCII by pairing each byte with a zero byte, zero first for big-endian,
  // with an optional byte order mark in front. Non-ASCII characters must be patched in afterwards.
  std::string out = mark ? (bigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE")) : std::string();
  for (char c : ascii) {
    if (bigEndian) out.push_back('\0');
    out.push_back(c);
    if (!bigEndian) out.push_back('\0');
  }
  return out;
}

TEST(EsiDecode, EncodingsGiveUtf8Texts) {
  const std::string body = "<EtherCATInfo><Vendor><Name>NAME</Name></Vendor></EtherCATInfo>";
  // withName puts the given bytes in place of NAME in the vendor's Name and puts the declaration
  // in front.
  auto withName = [&](const std::string& decl, const std::string& name) {
    std::string b = body;
    b.replace(b.find("NAME"), 4, name);
    return decl + b;
  };
  struct Case {
    std::string what;
    std::string bytes;
    std::string name;
  };
  std::string utf16le = Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + body, false, true);
  // The big-endian document has no declaration, so the byte order mark alone must select the
  // encoding.
  std::string utf16be = Utf16(body, true, true);
  // "NAME" in UTF-16 becomes "Grüß" and "€": write the code units by hand.
  auto replaceUtf16 = [](std::string& s, bool be) {
    const std::string from = Utf16("NAME", be, false);
    // Five characters as five UTF-16 code units make ten bytes. The explicit length keeps the
    // embedded zero bytes that a plain literal would stop at.
    const std::string to = be ? std::string("\x00G\x00r\x00\xFC\x00\xDF\x20\xAC", 10)
                              : std::string("G\x00r\x00\xFC\x00\xDF\x00\xAC\x20", 10);
    s.replace(s.find(from), from.size(), to);
  };
  replaceUtf16(utf16le, false);
  replaceUtf16(utf16be, true);
  // Each case gives the bytes on disk and the UTF-8 the name must decode to. Encoding names match
  // in any letter case and with either quote style, and spaces around the equals sign are allowed.
  const std::vector<Case> cases = {
      {"UTF-8", withName("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "Gr\xC3\xBC\xC3\x9F\xE2\x82\xAC"),
       "Gr\xC3\xBC\xC3\x9F\xE2\x82\xAC"},
      {"UTF-8 with mark", "\xEF\xBB\xBF" + withName("<?xml version=\"1.0\"?>", "Gr\xC3\xBC\xC3\x9F"), "Gr\xC3\xBC\xC3\x9F"},
      {"no declaration", withName("", "Gr\xC3\xBC\xC3\x9F"), "Gr\xC3\xBC\xC3\x9F"},
      {"ISO-8859-1", withName("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "Gr\xFC\xDF \xB5\xB0"),
       "Gr\xC3\xBC\xC3\x9F \xC2\xB5\xC2\xB0"},
      {"iso-8859-1", withName("<?xml version='1.0' encoding='iso-8859-1'?>", "Gr\xFC\xDF"), "Gr\xC3\xBC\xC3\x9F"},
      {"Iso-8859-1 standalone", withName("<?xml version=\"1.0\" encoding = \"Iso-8859-1\" standalone=\"no\"?>", "\xFC"),
       "\xC3\xBC"},
      {"windows-1252", withName("<?xml version=\"1.0\" encoding=\"windows-1252\"?>", "\x80 \x93q\x94 \xFC"),
       "\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D \xC3\xBC"},
      {"Windows-1252", withName("<?xml version=\"1.0\" encoding=\"Windows-1252\"?>", "\x80"), "\xE2\x82\xAC"},
      {"UTF-16 LE with mark", utf16le, "Gr\xC3\xBC\xC3\x9F\xE2\x82\xAC"},
      {"UTF-16 BE with mark", utf16be, "Gr\xC3\xBC\xC3\x9F\xE2\x82\xAC"},
      // Stray bytes in a file taken as UTF-8 are read as windows-1252, valid sequences stay.
      {"invalid UTF-8", withName("", "Gr\xFC\xDF \xC3\xBC"), "Gr\xC3\xBC\xC3\x9F \xC3\xBC"},
      {"unknown declared, ASCII only", withName("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>", "Plain"), "Plain"},
  };
  for (const Case& c : cases) {
    const auto d = Decode(c.bytes);
    ASSERT_TRUE(d.status.ok()) << c.what << ": " << d.status.message();
    EXPECT_EQ(d.info().Vendor->Name, c.name) << c.what;
  }
  // An unsupported declared encoding passes only while the text is pure ASCII; a non-ASCII byte
  // makes the decode fail, and the message names that encoding.
  const auto refused = Decode(withName("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>", "\x82\xA0"));
  EXPECT_FALSE(refused.status.ok());
  EXPECT_NE(refused.status.message().find("Shift_JIS"), std::string::npos) << refused.status.message();
}

TEST(EsiDecode, MalformedXmlNamesFileAndPlace) {
  const auto d = Decode("<EtherCATInfo>\n<Vendor>\n</Vendorx>\n</EtherCATInfo>");
  EXPECT_FALSE(d.status.ok());
  EXPECT_NE(d.status.message().find("test.xml is not well-formed XML"), std::string::npos) << d.status.message();
  EXPECT_NE(d.status.message().find("line 3"), std::string::npos) << d.status.message();
}

// ---- Depth -------------------------------------------------------------------------------------

// A device holding `levels` nested elements.
std::string Nested(int levels) {
  std::string open, close;
  for (int i = 0; i < levels; ++i) {
    open += "<a>";
    close += "</a>";
  }
  return DeviceDoc(open + close);
}

TEST(EsiDecode, DocumentsNestedTooDeeplyAreRefused) {
  // EtherCATInfo/Descriptions/Devices/Device hold the nesting: four levels above it.
  const int room = kMaxXmlDepth - 4;
  const auto fits = Decode(Nested(room));
  EXPECT_TRUE(fits.status.ok()) << fits.status.message();
  const auto refused = Decode(Nested(room + 1));
  EXPECT_FALSE(refused.status.ok());
  EXPECT_NE(refused.status.message().find("nested deeper than"), std::string::npos) << refused.status.message();

  // Far deeper, inside an element the decoder never reads and inside a text: refused the same.
  std::string deep;
  // The limit is enforced by the parse itself, since ParseEsiXml alone also refuses this document.
  // So the depth is caught whether it sits in an element the decoder skips, in an element read as
  // text, or under an unknown root.
  for (int i = 0; i < 200000; ++i) deep += "<x>";
  for (int i = 0; i < 200000; ++i) deep += "</x>";
  for (const std::string& doc : {DeviceDoc("<Info>" + deep + "</Info>"), DeviceDoc("<Comment>" + deep + "</Comment>"),
                                 "<Top>" + deep + "</Top>"}) {
    const auto d = Decode(doc);
    EXPECT_FALSE(d.status.ok());
  }
  const auto d = Decode(DeviceDoc("<Info>" + deep + "</Info>"));
  EXPECT_NE(d.status.message().find("nested deeper than"), std::string::npos) << d.status.message();
  // ParseEsiXml takes the bytes and the name to use in its messages.
  auto parsed = ParseEsiXml(deep, "deep.xml");
  ASSERT_FALSE(parsed.ok());
  EXPECT_NE(parsed.message().find("deep.xml is nested deeper than"), std::string::npos);
}

TEST(EsiDecode, RecordsAreBoundedByTheFilesSize) {
  // An empty element of a few bytes makes a record of hundreds: a file of them would take
  // hundreds of times its size. Real files take a few times theirs and are read.
  const auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  const std::string refused = "is not read: it describes more than an ESI file of its size can";
  struct Case {
    const char* what;
    std::string doc;
    bool ok;
  } cases[] = {
      {"devices", EsiDoc("<Descriptions><Devices>" + repeat("<Device/>", 20000) + "</Devices></Descriptions>"), false},
      {"a few devices", EsiDoc("<Descriptions><Devices>" + repeat("<Device/>", 500) + "</Devices></Descriptions>"), true},
      {"objects", DeviceDoc("<Profile><Dictionary><Objects>" + repeat("<Object/>", 20000) + "</Objects></Dictionary></Profile>"),
       false},
      {"entries", DeviceDoc("<TxPdo>" + repeat("<Entry/>", 20000) + "</TxPdo>"), false},
      {"sync managers", DeviceDoc(repeat("<Sm/>", 20000)), false},
      // A text in a list costs a few times its element: read.
      {"excluded PDOs", DeviceDoc("<TxPdo>" + repeat("<Exclude/>", 20000) + "</TxPdo>"), true},
  };
  for (const Case& c : cases) {
    const auto d = Decode(c.doc);
    EXPECT_EQ(d.status.ok(), c.ok) << c.what << ": " << d.status.message();
    if (!c.ok) {
      // Failures caused by size share one wording, which the check looks for.
      EXPECT_NE(d.status.message().find(refused), std::string::npos) << c.what << ": " << d.status.message();
    }
  }
}

// ---- Referenced module files -------------------------------------------------------------------

const char* kModuleFile = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<EtherCATModule Version="1.3"><!-- c --><Vendor/><Modules>
  <Module><Type ModuleIdent="#x10">R1</Type><Name>Ref1</Name></Module><!-- c -->
  <Module><Type ModuleIdent="#x11">R2</Type><Name>Ref2 Gr)" "\xFC" R"(n</Name></Module>
</Modules></EtherCATModule>)";

// Collects module names in list order, returning an empty list when there is no EtherCATInfo or no
// Descriptions, so a failed decode compares as no modules.
std::vector<std::string> ModuleNames(const testing::Decoded& d) {
  std::vector<std::string> names;
  if (!d.slave->EtherCATInfo || !d.info().Descriptions) return names;
  for (const auto& m : d.descriptions().Modules) names.push_back(m->Name);
  return names;
}

TEST(EsiDecode, ReferencedModulesComeInTheirPlace) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "Coupler Modules");
  ASSERT_TRUE(WriteFileAtomic(dir.path() / "Coupler Modules" / "Mods.xml", kModuleFile).ok());
  // The reference uses backslashes as separators and is resolved against the folder passed to
  // Decode.
  const std::string ref = R"(<InfoReference>Coupler Modules\Mods.xml</InfoReference>)";
  const std::string own = "<Modules><Module><Name>Own</Name></Module></Modules>";
  const std::string devices = "<Devices><Device><Name>D</Name></Device></Devices>";
  struct Case {
    const char* what;
    std::string doc;
    std::vector<std::string> modules;
  };
  // Referenced modules come before the own ones when the Descriptions has another child before
  // Modules, even a comment. A non-empty Modules as the first child stops the reference from being
  // read, but an empty one does not. Only the first InfoReference is used, so a missing first file
  // adds nothing. The module file's ISO-8859-1 name arrives as UTF-8.
  const std::vector<Case> cases = {
      {"own modules after another child: referenced first", EsiDoc(ref + "<Descriptions>" + devices + own + "</Descriptions>"),
       {"Ref1", "Ref2 Gr\xC3\xBCn", "Own"}},
      {"reference after the descriptions is still used", EsiDoc("<Descriptions>" + devices + own + "</Descriptions>" + ref),
       {"Ref1", "Ref2 Gr\xC3\xBCn", "Own"}},
      {"own modules first: the reference is not read", EsiDoc(ref + "<Descriptions>" + own + devices + "</Descriptions>"),
       {"Own"}},
      {"a comment before the own modules counts as a child",
       EsiDoc(ref + "<Descriptions><!-- c -->" + own + "</Descriptions>"), {"Ref1", "Ref2 Gr\xC3\xBCn", "Own"}},
      {"empty own modules first: referenced after them", EsiDoc(ref + "<Descriptions><Modules/>" + devices + "</Descriptions>"),
       {"Ref1", "Ref2 Gr\xC3\xBCn"}},
      {"descriptions with no child: nothing read", EsiDoc(ref + "<Descriptions/>"), {}},
      {"only the first reference counts",
       EsiDoc("<InfoReference>missing.xml</InfoReference>" + ref + "<Descriptions>" + devices + "</Descriptions>"), {}},
  };
  for (const Case& c : cases) {
    const auto d = Decode(c.doc, dir.path());
    ASSERT_TRUE(d.status.ok()) << c.what << ": " << d.status.message();
    EXPECT_EQ(ModuleNames(d), c.modules) << c.what;
  }
  // Without a folder to look in (decoding from memory alone) no file is read.
  EXPECT_EQ(ModuleNames(Decode(EsiDoc(ref + "<Descriptions>" + devices + "</Descriptions>"))),
            std::vector<std::string>{});
}

// A missing file, a file without Modules and a file with the wrong root add nothing and do not
// fail. Malformed XML or a reader error in the referenced file fails the whole decode, naming that
// file.
TEST(EsiDecode, ReferencedFilesThatAreMissingOrUnusable) {
  TempDir dir;
  const auto write = [&](const char* name, const std::string& text) {
    ASSERT_TRUE(WriteFileAtomic(dir.path() / name, text).ok());
  };
  write("nomodules.xml", "<EtherCATModule><Other/></EtherCATModule>");
  write("wrongroot.xml", "<EtherCATInfo><Modules><Module><Name>X</Name></Module></Modules></EtherCATInfo>");
  write("broken.xml", "<EtherCATModule><Modules>");
  write("badtext.xml", "<EtherCATModule><Modules><Module><Name>a<b/></Name></Module></Modules></EtherCATModule>");
  struct Case {
    const char* ref;
    bool ok;
    const char* message;
  };
  const Case cases[] = {
      {"missing.xml", true, ""},
      {"nomodules.xml", true, ""},
      {"wrongroot.xml", true, ""},
      {"broken.xml", false, "broken.xml is not well-formed XML"},
      {"badtext.xml", false, "badtext.xml cannot be decoded: the element EtherCATModule/Modules/Module/Name"},
  };
  for (const Case& c : cases) {
    // The Descriptions has children, which a reference needs in order to be followed.
    const auto d = Decode(EsiDoc(std::string("<InfoReference>") + c.ref +
                                 "</InfoReference><Descriptions><Devices/><Devices/></Descriptions>"),
                          dir.path());
    EXPECT_EQ(d.status.ok(), c.ok) << c.ref << ": " << d.status.message();
    // An empty expected message is found at position 0 of any message, so the cases that succeed
    // only check the status.
    EXPECT_NE(d.status.message().find(c.message), std::string::npos) << d.status.message();
    if (c.ok) {
      EXPECT_TRUE(d.descriptions().Modules.empty()) << c.ref;
    }
  }
}

TEST(EsiDecode, InfoReferencesStayInsideTheirFolder) {
  // InfoReferencePath joins a reference to the origin folder, accepting both slash kinds and
  // collapsing "." and repeated separators. It refuses any reference that climbs out of the
  // folder, is absolute, names a drive or a network share, or is empty or just ".".
  const std::filesystem::path origin = "/esi/project/ESI_Files";
  struct Case {
    const char* ref;
    const char* path;  // empty: not followed
  };
  const Case cases[] = {
      {"Mods.xml", "/esi/project/ESI_Files/Mods.xml"},
      {R"(Beckhoff BKxxxx MDP\BKxxxxModules.xml)", "/esi/project/ESI_Files/Beckhoff BKxxxx MDP/BKxxxxModules.xml"},
      {"a/b\\c.xml", "/esi/project/ESI_Files/a/b/c.xml"},
      {R"(.\a\\b.xml)", "/esi/project/ESI_Files/a/b.xml"},
      {R"(..\Other\Mods.xml)", ""},
      {R"(a\..\..\secret.xml)", ""},
      {"../secret.xml", ""},
      {"/etc/passwd", ""},
      {R"(\\server\share\x.xml)", ""},
      {R"(C:\Windows\x.xml)", ""},
      {"C:x.xml", ""},
      {"", ""},
      {".", ""},
  };
  for (const Case& c : cases) {
    const auto p = InfoReferencePath(origin, c.ref);
    if (*c.path) {
      ASSERT_TRUE(p.has_value()) << c.ref;
      // generic_string prints with forward slashes, so the expected paths hold on every platform.
      EXPECT_EQ(p->generic_string(), c.path) << c.ref;
    } else {
      EXPECT_FALSE(p.has_value()) << c.ref << " -> " << p.value_or("").string();
    }
  }
  // With no origin folder no reference resolves, which is why decoding from memory alone reads no
  // module file.
  EXPECT_FALSE(InfoReferencePath({}, "Mods.xml").has_value());

  // End to end: a module file beside the folder is not reached by climbing out of it.
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "esi");
  ASSERT_TRUE(WriteFileAtomic(dir.path() / "Mods.xml", kModuleFile).ok());
  // The module file sits one level above the ESI folder, and the reference climbing up with ..
  // must not reach it.
  const auto d = Decode(EsiDoc(R"(<InfoReference>..\Mods.xml</InfoReference><Descriptions><Devices/></Descriptions>)"),
                        dir.path() / "esi");
  ASSERT_TRUE(d.status.ok()) << d.status.message();
  EXPECT_TRUE(d.descriptions().Modules.empty());
}

// ---- Queries -----------------------------------------------------------------------------------

TEST(EsiModel, Queries) {
  TDictionary dict;
  dict.DataTypes_List.resize(3);
  dict.DataTypes_List[0].Name = "UINT";
  dict.DataTypes_List[1].Name = "uint";
  dict.DataTypes_List[2].Name = "UINT";
  dict.DataTypes_List[2].BitSize = "second";
  // GetDataType matches names exactly, letter case included, and returns the first of two equal
  // names; an empty name finds nothing.
  EXPECT_EQ(dict.GetDataType("UINT"), &dict.DataTypes_List[0]);
  EXPECT_EQ(dict.GetDataType("uint"), &dict.DataTypes_List[1]);
  EXPECT_EQ(dict.GetDataType("Uint"), nullptr);
  EXPECT_EQ(dict.GetDataType(""), nullptr);
  // DataTypeLookup must give the same answers as GetDataType, including the first of two equal
  // names.
  const DataTypeLookup lookup(dict);
  EXPECT_EQ(lookup.Find("UINT"), &dict.DataTypes_List[0]);
  EXPECT_EQ(lookup.Find("Uint"), nullptr);

  struct FixedCase {
    const char* text;
    bool fixed;
  };
  // GetFixed is true for 1 or true in any letter case and with surrounding spaces; yes, 0, false
  // and an empty text give false. Entries and both PDO kinds behave alike.
  for (const FixedCase& c : {FixedCase{"1", true}, {"true", true}, {" TRUE ", true}, {"0", false}, {"false", false},
                             {"", false}, {"yes", false}}) {
    TEntry e;
    e.Fixed = c.text;
    TRxPdo r;
    r.Fixed = c.text;
    TTxPdo t;
    t.Fixed = c.text;
    EXPECT_EQ(e.GetFixed(), c.fixed) << c.text;
    EXPECT_EQ(r.GetFixed(), c.fixed) << c.text;
    EXPECT_EQ(t.GetFixed(), c.fixed) << c.text;
  }

  // The count of a PDO's entries in a mapping: entries not removed plus added candidates.
  TPdoMapState pdo;
  pdo.Removed = {false, true, false};
  pdo.List_AddPDO = {0, 0};
  // Two of the three entries are not removed and List_AddPDO holds two candidates, so 2 + 2 gives
  // 4.
  EXPECT_EQ(pdo.GetPDOCount(), 4);
}

}  // namespace
}  // namespace swt
