// The PDO mapping dialogs' rules: the working copy and its commit, selecting against the exclusion
// and entry rules, the objects offered for adding, removing entries.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EsiTestSupport.h"
#include "ethercat/PdoMapping.h"
#include "lang/TextTable.h"

namespace swt::ethercat {
namespace {

using testing::DeviceDoc;
using testing::Prepared;

// attrs goes straight after "<Entry", so it must start with a blank, as in ` Fixed="1"`. Every
// entry is a 16-bit UINT.
std::string Entry(const std::string& index, const std::string& sub, const std::string& name, const std::string& attrs = "") {
  return "<Entry" + attrs + "><Index>" + index + "</Index><SubIndex>" + sub + "</SubIndex><BitLen>16</BitLen><Name>" + name +
         "</Name><DataType>UINT</DataType></Entry>";
}

// The PDO's name is "P" followed by its index text, which the dialog table later shows as
// "P#x1a00".
std::string Pdo(const std::string& kind, const std::string& attrs, const std::string& index, const std::string& body) {
  return "<" + kind + " " + attrs + "><Index>" + index + "</Index><Name>P" + index + "</Name>" + body + "</" + kind + ">";
}

// Rows of the PDO table (TxPDOs first):
//   0 Tx #x1a00 Sm 3, selected at preparation; excludes #x1a01; entries 6000:1 (fixed), 6000:2
//   1 Tx #x1a01 no Sm; entry 6010:1
//   2 Tx #x1a02 no Sm; entry 6000:2 (collides with row 0's second entry)
//   3 Tx #x1a03 fixed PDO, no Sm; entry 6020:1
//   4 Rx #x1600 Sm 2, selected; entry 6000:2 (same pair as row 0, other direction)
//   5 Rx #x1601 no Sm; entry 7000:1
// Candidates In: 0 Rec\A #x6000:1, 1 Rec\B #x6000:2, 2 Extra #x6100:0, 3 Extra again (a second
// object of the same index), 4 Twin #x6200:0; Out: 0 Out #x7100:0.
// A slot with one instance holding a module of one TxPDO gives slot process data.
const std::string kDoc = DeviceDoc(
    Pdo("TxPdo", R"(Sm="3")", "#x1a00",
        "<Exclude>#x1a01</Exclude>" + Entry("#x6000", "1", "A", R"( Fixed="1")") + Entry("#x6000", "2", "B")) +
        Pdo("TxPdo", "", "#x1a01", Entry("#x6010", "1", "C")) + Pdo("TxPdo", "", "#x1a02", Entry("#x6000", "2", "D")) +
        Pdo("TxPdo", R"(Fixed="true")", "#x1a03", Entry("#x6020", "1", "F")) +
        Pdo("RxPdo", R"(Sm="2")", "#x1600", Entry("#x6000", "2", "O")) + Pdo("RxPdo", "", "#x1601", Entry("#x7000", "1", "Q")) +
        R"(<Slots><Slot MaxInstances="1"><Name>S</Name><ModuleIdent Default="1">#x1</ModuleIdent></Slot></Slots>
        <Profile><Dictionary><DataTypes>
          <DataType><Name>UINT</Name><BitSize>16</BitSize></DataType>
          <DataType><Name>REC</Name><BitSize>32</BitSize>
            <SubItem><SubIdx>1</SubIdx><Name>A</Name><Type>UINT</Type><BitSize>16</BitSize></SubItem>
            <SubItem><SubIdx>2</SubIdx><Name>B</Name><Type>UINT</Type><BitSize>16</BitSize></SubItem></DataType>
        </DataTypes><Objects>
          <Object><Index>#x6000</Index><Name>Rec</Name><Type>REC</Type><Flags><PdoMapping>T</PdoMapping></Flags></Object>
          <Object><Index>#x6100</Index><Name>Extra</Name><Type>UINT</Type><Flags><PdoMapping>T</PdoMapping></Flags></Object>
          <Object><Index>#x6100</Index><Name>Extra again</Name><Type>UINT</Type><Flags><PdoMapping>T</PdoMapping></Flags></Object>
          <Object><Index>#x6200</Index><Name>Twin</Name><Type>UINT</Type><Flags><PdoMapping>T</PdoMapping></Flags></Object>
          <Object><Index>#x7100</Index><Name>Out</Name><Type>UINT</Type><Flags><PdoMapping>R</PdoMapping></Flags></Object>
        </Objects></Dictionary></Profile>)",
    "<Module><Type ModuleIdent=\"#x1\">M</Type>" +
        Pdo("TxPdo", R"(Sm="3")", "#x1a80", Entry("#x6800", "1", "SlotValue")) + "</Module>");

// Shows each visible entry as "Name Index:SubIndex", with "+" after the name of an added object,
// for example "Extra+ #x6100:0".
std::vector<std::string> Visible(const PdoMappingEdit& edit, int k) {
  std::vector<std::string> out;
  for (const PdoEntryRow& r : edit.VisibleEntries(k)) {
    out.push_back(r.Name() + (r.added ? "+" : "") + " " + r.Index() + ":" + r.SubIndex());
  }
  return out;
}

// Maps InsertOffer's candidate indexes to names through Candidates(k). at() throws rather than
// reading past the end.
std::vector<std::string> Offered(const PdoMappingEdit& edit, int k) {
  std::vector<std::string> out;
  for (const int c : edit.InsertOffer(k)) out.push_back(edit.Candidates(k).at(static_cast<size_t>(c)).Name);
  return out;
}

std::vector<std::string> Places(const std::vector<std::unique_ptr<TPD_Def>>& list) {
  std::vector<std::string> out;
  for (const auto& r : list) {
    for (const TPD_Entry_Def& e : r->Entry_List) out.push_back(e.Name + "@" + e.Position + "." + e.StartBit);
  }
  return out;
}

// Numbers every entry's position 1, 2, 3 and so on across the input, output and slot-input lists,
// each with start bit 0. This gives A@1, B@2, O@3 and SlotValue@4, so a test can see which places
// a commit emptied.
struct Fixture {
  // d is declared before s, so it is built first and s can bind to its slave.
  testing::Decoded d = Prepared(kDoc);
  TESI_File& s = *d.slave;

  Fixture() {
    // Places entered in the EtherCAT master dialog.
    int n = 0;
    for (auto* list : {&s.PD_In_List, &s.PD_Out_List, &s.PD_In_Slot_List}) {
      for (auto& r : *list) {
        for (TPD_Entry_Def& e : r->Entry_List) {
          e.Position = std::to_string(++n);
          e.StartBit = "0";
        }
      }
    }
  }
};

// Pins down the six PDO rows, the five input and one output candidates, and the preset places.
// Only rows 0 and 4, the two with an Sm attribute, start selected.
TEST(PdoMapping, TheFixtureIsWhatTheTestsAssume) {
  Fixture f;
  PdoMappingEdit edit(f.s);
  ASSERT_EQ(edit.PdoCount(), 6);
  EXPECT_EQ(f.s.List_In_Elemnts_PDO().size(), 5u);
  EXPECT_EQ(f.s.List_Out_Elemnts_PDO().size(), 1u);
  EXPECT_EQ(Places(f.s.PD_In_List), (std::vector<std::string>{"A@1.0", "B@2.0"}));
  EXPECT_EQ(Places(f.s.PD_In_Slot_List), (std::vector<std::string>{"SlotValue@4.0"}));
  std::vector<bool> selected;
  for (int k = 0; k < edit.PdoCount(); ++k) selected.push_back(edit.Selected(k));
  EXPECT_EQ(selected, (std::vector<bool>{true, false, false, false, true, false}));
  // Outside the table nothing is there and nothing changes.
  EXPECT_FALSE(edit.IsPdo(6));
  EXPECT_TRUE(edit.VisibleEntries(-1).empty());
  // Row 6 is past the table: the call still answers kSelectAccepted, and the comparison below
  // shows it changed nothing.
  EXPECT_EQ(edit.SetSelected(6, true), kSelectAccepted);
  EXPECT_FALSE(edit.RemoveEntry(6, 0));
  EXPECT_FALSE(edit.AddObject(-1, 0));
  // The working copy still equals the slave's mapping, so none of the out-of-range calls touched
  // it.
  EXPECT_EQ(edit.Working(), f.s.PDO_Mapping);
}

TEST(PdoMapping, RefusalsBeforeTheDialogOpens) {
  const TextTable texts;
  Fixture f;
  // Without a slave the dialog is refused with that text. Any slave gives nullopt.
  EXPECT_EQ(PdoMappingRefusal(nullptr, texts), std::optional<std::string>("Select a EtherCAT Slave device!"));
  EXPECT_EQ(PdoMappingRefusal(&f.s, texts), std::nullopt);
}

// Cancel is dropping the working copy; OK commits it, rebuilding the device's process data only
// when the mapping changed.
TEST(PdoMapping, CancelAndOk) {
  // edit is a plain function pointer, which the captureless lambdas convert to. changed says
  // whether the working copy should differ from the slave's mapping and Commit should report a
  // change.
  struct Case {
    const char* what;
    void (*edit)(PdoMappingEdit&);
    bool changed;
  };
  const Case cases[] = {
      {"nothing done", [](PdoMappingEdit&) {}, false},
      {"selected and deselected again",
       [](PdoMappingEdit& e) {
         // Deselecting row 1, which is not selected, and then checking and clearing row 5 leaves
         // the mapping as it was.
         ASSERT_EQ(e.SetSelected(1, false), kSelectAccepted);
         ASSERT_EQ(e.SetSelected(5, true), kSelectAccepted);
         ASSERT_EQ(e.SetSelected(5, false), kSelectAccepted);
       },
       false},
      {"an object added and removed again",
       [](PdoMappingEdit& e) {
         // Extra (candidate 2) is shown after row 0's two ESI entries at visible position 2, so
         // removing position 2 takes it out again.
         ASSERT_TRUE(e.AddObject(0, 2));
         ASSERT_TRUE(e.RemoveEntry(0, 2));
       },
       false},
      {"a PDO selected", [](PdoMappingEdit& e) { ASSERT_EQ(e.SetSelected(5, true), kSelectAccepted); }, true},
      {"an entry removed", [](PdoMappingEdit& e) { ASSERT_TRUE(e.RemoveEntry(0, 1)); }, true},
      {"an object added", [](PdoMappingEdit& e) { ASSERT_TRUE(e.AddObject(4, 0)); }, true},
      {"an added object moved behind another",
       [](PdoMappingEdit& e) {
         ASSERT_TRUE(e.AddObject(0, 2));
         ASSERT_TRUE(e.AddObject(0, 4));
       },
       true},
  };
  for (const Case& c : cases) {
    // Labels every failure inside this iteration with the case's text.
    SCOPED_TRACE(c.what);
    // Cancel: whatever was done, the slave is as it was.
    {
      Fixture f;
      const TPdoMapping before = f.s.PDO_Mapping;
      {
        PdoMappingEdit edit(f.s);
        c.edit(edit);
        EXPECT_EQ(edit.Working() != before, c.changed);
      }
      EXPECT_EQ(f.s.PDO_Mapping, before);
      EXPECT_EQ(Places(f.s.PD_In_List), (std::vector<std::string>{"A@1.0", "B@2.0"}));
      EXPECT_EQ(Places(f.s.PD_Out_List), (std::vector<std::string>{"O@3.0"}));
    }
    // OK: a change empties the places of the device's process data, the slot's stay.
    {
      Fixture f;
      PdoMappingEdit edit(f.s);
      c.edit(edit);
      // Commit returns whether the mapping changed. Either way the slave's mapping equals the
      // working copy afterwards.
      EXPECT_EQ(edit.Commit(), c.changed);
      EXPECT_EQ(f.s.PDO_Mapping, edit.Working());
      EXPECT_EQ(Places(f.s.PD_In_Slot_List), (std::vector<std::string>{"SlotValue@4.0"}));
      if (!c.changed) {
        EXPECT_EQ(Places(f.s.PD_In_List), (std::vector<std::string>{"A@1.0", "B@2.0"}));
        EXPECT_EQ(Places(f.s.PD_Out_List), (std::vector<std::string>{"O@3.0"}));
      } else {
        for (const auto* list : {&f.s.PD_In_List, &f.s.PD_Out_List}) {
          for (const std::string& p : Places(*list)) EXPECT_EQ(p.substr(p.find('@')), "@.") << p;
        }
      }
    }
  }
}

// Clears row 0 and checks row 1, which row 0 no longer excludes. It adds Extra to row 1, checks
// row 5 and removes row 4's only entry O. After the commit the inputs are C and Extra with empty
// places. The outputs hold row 4's PDO with no entries, followed by row 5's Q.
TEST(PdoMapping, CommittedChangesAreTheProcessData) {
  Fixture f;
  PdoMappingEdit edit(f.s);
  ASSERT_EQ(edit.SetSelected(0, false), kSelectAccepted);
  ASSERT_EQ(edit.SetSelected(1, true), kSelectAccepted);
  ASSERT_TRUE(edit.AddObject(1, 2));
  ASSERT_EQ(edit.SetSelected(5, true), kSelectAccepted);
  ASSERT_TRUE(edit.RemoveEntry(4, 0));
  ASSERT_TRUE(edit.Commit());
  EXPECT_EQ(Places(f.s.PD_In_List), (std::vector<std::string>{"C@.", "Extra@."}));
  ASSERT_EQ(f.s.PD_Out_List.size(), 2u);
  EXPECT_TRUE(f.s.PD_Out_List[0]->Entry_List.empty());
  EXPECT_EQ(Places(f.s.PD_Out_List), (std::vector<std::string>{"Q@."}));
  // Opening again starts from what was committed.
  PdoMappingEdit again(f.s);
  EXPECT_EQ(again.Working(), f.s.PDO_Mapping);
  EXPECT_EQ(Visible(again, 1), (std::vector<std::string>{"C #x6010:1", "Extra+ #x6100:0"}));
}

// Each case sets check boxes, may remove one visible entry of row 0, and then tries to check the
// select row. Only an accepted selection leaves that row selected.
TEST(PdoMapping, SelectingAgainstTheExclusionAndEntryRules) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, bool>> before;  // check boxes set first, each accepted
    int removeFromRow0;                        // a visible entry removed first; -1: none
    int select;
    int expected;
  };
  const std::vector<Case> cases = {
      // Row 0 lists row 1's index in its Exclude elements.
      {"the first selected excludes the second", {}, -1, 1, kSelectExcluded},
      {"the second selected first: its own list names nobody", {{0, false}, {1, true}}, -1, 0, kSelectAccepted},
      {"the exclusion of a deselected PDO does not count", {{0, false}}, -1, 1, kSelectAccepted},
      // Row 2 maps #x6000:2, which row 0 maps too.
      {"an index and subindex already mapped", {}, -1, 2, kSelectIndexUsed},
      {"the colliding entry removed from the selected PDO", {}, 1, 2, kSelectAccepted},
      {"a removed entry of the PDO being selected still collides", {{0, false}, {2, true}}, 1, 0, kSelectIndexUsed},
      // Row 4 (an RxPDO) maps #x6000:2 as row 0 (a TxPDO) does.
      {"the other direction does not count", {{4, false}}, -1, 4, kSelectAccepted},
      {"a fixed PDO can be selected", {}, -1, 3, kSelectAccepted},
      {"selecting a selected PDO again", {}, -1, 0, kSelectAccepted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    PdoMappingEdit edit(f.s);
    // Setup steps must all be accepted, or the case stops here.
    for (const auto& [k, on] : c.before) ASSERT_EQ(edit.SetSelected(k, on), kSelectAccepted);
    if (c.removeFromRow0 >= 0) {
      ASSERT_TRUE(edit.RemoveEntry(0, c.removeFromRow0));
    }
    EXPECT_EQ(edit.SetSelected(c.select, true), c.expected);
    EXPECT_EQ(edit.Selected(c.select), c.expected == kSelectAccepted);
  }
}

// Rows 2 and 3 show that indexes and subindexes are compared as exact text in these rules. Row 2's
// "#x1A01" is not excluded, and its "1 " does not match "1". Row 3's "#X6000" does not match
// "#x6000".
TEST(PdoMapping, TheExclusionRuleComesBeforeTheEntryRule) {
  // Row 1 (excluded by row 0) given the entry of row 0: both rules would refuse, the first decides.
  const auto d = Prepared(DeviceDoc(Pdo("TxPdo", R"(Sm="3")", "#x1a00", "<Exclude>#x1a01</Exclude>" + Entry("#x6000", "1", "A")) +
                                    Pdo("TxPdo", "", "#x1a01", Entry("#x6000", "1", "A")) +
                                    // Texts compared exactly: "#x1A01" names no PDO here, "1 " is no "1".
                                    Pdo("TxPdo", "", "#x1A01", Entry("#x6000", "1 ", "A")) +
                                    Pdo("TxPdo", "", "#x1a03", Entry("#X6000", "1", "A"))));
  PdoMappingEdit edit(*d.slave);
  EXPECT_EQ(edit.SetSelected(1, true), kSelectExcluded);
  EXPECT_EQ(edit.SetSelected(2, true), kSelectAccepted);
  EXPECT_EQ(edit.SetSelected(3, true), kSelectAccepted);
}

// Only ESI entries take part in the entry rule. Row 1 maps #x6000:2 as an added object, yet row
// 2's ESI entry #x6000:2 is accepted.
TEST(PdoMapping, AddedObjectsTakeNoPartInTheEntryRule) {
  Fixture f;
  PdoMappingEdit edit(f.s);
  ASSERT_EQ(edit.SetSelected(0, false), kSelectAccepted);
  ASSERT_EQ(edit.SetSelected(1, true), kSelectAccepted);
  // Row 1 maps Rec\B (#x6000:2) as an added object; row 2's ESI entry #x6000:2 may still come in.
  ASSERT_TRUE(edit.AddObject(1, 1));
  EXPECT_EQ(edit.SetSelected(2, true), kSelectAccepted);
}

// Adds two candidates with the same index #x6100; both are accepted and shown.
TEST(PdoMapping, DeselectingUndoesRemovalsAndAdditions) {
  Fixture f;
  PdoMappingEdit edit(f.s);
  ASSERT_TRUE(edit.RemoveEntry(0, 1));
  ASSERT_TRUE(edit.AddObject(0, 2));
  ASSERT_TRUE(edit.AddObject(0, 3));
  EXPECT_EQ(Visible(edit, 0), (std::vector<std::string>{"A #x6000:1", "Extra+ #x6100:0", "Extra again+ #x6100:0"}));
  // Clearing and checking row 0 again brings back its removed entry B and drops both added
  // objects, leaving two entries.
  EXPECT_EQ(edit.SetSelected(0, false), kSelectAccepted);
  EXPECT_EQ(edit.SetSelected(0, true), kSelectAccepted);
  EXPECT_EQ(Visible(edit, 0), (std::vector<std::string>{"A #x6000:1", "B #x6000:2"}));
  EXPECT_EQ(edit.Working().Tx[0].GetPDOCount(), 2);
}

// Each case checks boxes, adds (row, candidate) pairs, may remove one of row 0's visible entries,
// and then reads the names offered for the chosen row, in candidate order.
TEST(PdoMapping, TheObjectsOfferedForAdding) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, bool>> checks;
    std::vector<std::pair<int, int>> added;  // (row, candidate)
    int removeFromRow0 = -1;
    int row;
    std::vector<std::string> offered;
  };
  const std::vector<Case> cases = {
      // Row 0 maps #x6000:1 and :2, so Rec\A and Rec\B are out.
      {"the mapped pairs are left out", {}, {}, -1, 0, {"Extra", "Extra again", "Twin"}},
      {"an earlier addition stays on offer", {}, {{0, 2}}, -1, 0, {"Extra", "Extra again", "Twin"}},
      {"a removed entry's object comes back", {}, {}, 1, 0, {"Rec\\B", "Extra", "Extra again", "Twin"}},
      {"every selected PDO of the direction counts", {{0, false}, {1, true}, {2, true}}, {}, -1, 1,
       {"Rec\\A", "Extra", "Extra again", "Twin"}},
      {"an unselected PDO is offered nothing", {}, {}, -1, 1, {}},
      {"an RxPDO is offered the output objects", {}, {}, -1, 4, {"Out"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    PdoMappingEdit edit(f.s);
    for (const auto& [k, on] : c.checks) ASSERT_EQ(edit.SetSelected(k, on), kSelectAccepted);
    for (const auto& [k, cand] : c.added) ASSERT_TRUE(edit.AddObject(k, cand));
    if (c.removeFromRow0 >= 0) {
      ASSERT_TRUE(edit.RemoveEntry(0, c.removeFromRow0));
    }
    // Pairs mapped by ESI entries of any selected PDO in the same direction drop out: rows 1 and 2
    // selected take out Rec\B. Added objects take nothing out. An unselected row gets an empty
    // offer, and the RxPDO is offered only the output object.
    EXPECT_EQ(Offered(edit, c.row), c.offered);
  }
}

// Here subindexes are compared as values, unlike the exact text of the selection rules. Each entry
// takes out only one object.
TEST(PdoMapping, TheOfferComparesSubindexesAsValuesAndTakesOutOneObjectPerEntry) {
  const auto d = Prepared(DeviceDoc(
      Pdo("TxPdo", R"(Sm="3")", "#x1a00", Entry("#x6100", "0", "X") + Entry("#x6200", "1", "Y") + Entry("#x6300", "", "Z")) +
      R"(<Profile><Dictionary><DataTypes><DataType><Name>UINT</Name><BitSize>16</BitSize></DataType>
         <DataType><Name>R</Name><SubItem><SubIdx>0x01</SubIdx><Name>Hex</Name><Type>UINT</Type></SubItem></DataType>
         </DataTypes><Objects>
         <Object><Index>#x6100</Index><Name>First</Name><Type>UINT</Type><Flags><PdoMapping>T</PdoMapping></Flags></Object>
         <Object><Index>#x6100</Index><Name>Second</Name><Type>UINT</Type><Flags><PdoMapping>T</PdoMapping></Flags></Object>
         <Object><Index>#x6200</Index><Name>Rec</Name><Type>R</Type><Flags><PdoMapping>T</PdoMapping></Flags></Object>
         <Object><Index>#x6300</Index><Name>NoSub</Name><Type>UINT</Type><Flags><PdoMapping>T</PdoMapping></Flags></Object>
         <Object><Index>#X6100</Index><Name>Case</Name><Type>UINT</Type><Flags><PdoMapping>T</PdoMapping></Flags></Object>
         </Objects></Dictionary></Profile>)"));
  PdoMappingEdit edit(*d.slave);
  // #x6100:0 takes out the first of its two objects only; "0x01" is subindex 1; an empty subindex
  // is 0; the index is compared as text, so "#X6100" stays.
  EXPECT_EQ(Offered(edit, 0), (std::vector<std::string>{"Second", "Case"}));
}

// Every case first adds Extra and Twin to row 0, giving A, B, Extra+ and Twin+. Positions count
// the visible ESI entries first, then the added objects. Removing position 1 twice takes out B,
// then Extra, which has moved up to position 1. The fixed entry A and position 4, one past the
// end, are refused.
TEST(PdoMapping, RemovingEntries) {
  struct Case {
    const char* what;
    int row;
    std::vector<int> removals;  // visible positions, one after the other
    std::vector<bool> results;
    std::vector<std::string> visible;
  };
  const std::vector<Case> cases = {
      {"an ESI entry", 0, {1}, {true}, {"A #x6000:1", "Extra+ #x6100:0", "Twin+ #x6200:0"}},
      {"a fixed entry stays", 0, {0}, {false}, {"A #x6000:1", "B #x6000:2", "Extra+ #x6100:0", "Twin+ #x6200:0"}},
      {"an added object, counted after the visible ESI entries", 0, {1, 1}, {true, true},
       {"A #x6000:1", "Twin+ #x6200:0"}},
      {"beyond the added objects", 0, {4}, {false}, {"A #x6000:1", "B #x6000:2", "Extra+ #x6100:0", "Twin+ #x6200:0"}},
      {"a fixed PDO keeps its entries", 3, {0}, {false}, {"F #x6020:1"}},
      {"a PDO that is not selected", 1, {0}, {true}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    PdoMappingEdit edit(f.s);
    ASSERT_TRUE(edit.AddObject(0, 2));
    ASSERT_TRUE(edit.AddObject(0, 4));
    std::vector<bool> results;
    // Row 3 is a fixed PDO and refuses removal. Unselected row 1 answers true but still shows no
    // entries.
    for (const int a : c.removals) results.push_back(edit.RemoveEntry(c.row, a));
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(Visible(edit, c.row), c.visible);
  }
}

// The PDO table reads: selected Y or N, name, direction, and a fourth column. That column is False
// only for row 3, the PDO marked Fixed, and True for every other row.
TEST(PdoMapping, TheDialogsTables) {
  Fixture f;
  PdoMappingEdit edit(f.s);
  grid::RowBinding<PdoMapRow> pdos(PdoMapColumns());
  pdos.BindOwned(PdoMapRows(edit));
  ASSERT_EQ(pdos.RowCount(), 6);
  std::vector<std::string> rows;
  for (int r = 0; r < pdos.RowCount(); ++r) {
    rows.push_back(pdos.Text(r, 0) + "|" + pdos.Text(r, 1) + "|" + pdos.Text(r, 2) + "|" + pdos.Text(r, 3));
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"Y|P#x1a00|Input|True", "N|P#x1a01|Input|True", "N|P#x1a02|Input|True",
                                            "N|P#x1a03|Input|False", "Y|P#x1600|Output|True", "N|P#x1601|Output|True"}));
  // The check box goes through the rules, never straight into the mapping.
  EXPECT_EQ(pdos.Info(0).kind, grid::CellKind::Check);
  // Writing "Y" into the check column is refused and row 1 stays unselected, because selection
  // goes only through SetSelected's rules.
  EXPECT_FALSE(pdos.SetText(1, 0, "Y"));
  EXPECT_FALSE(edit.Selected(1));
  // No column carries a hint; every column reports -1.
  for (int c = 0; c < pdos.ColCount(); ++c) EXPECT_EQ(pdos.Info(c).hint, -1);

  ASSERT_TRUE(edit.AddObject(0, 2));
  // The entry table shows name, index, subindex, bit length and data type. Row 2 is the added
  // Extra, listed after the ESI entries A and B.
  grid::RowBinding<PdoEntryRow> entries(PdoEntryColumns());
  entries.BindOwned(edit.VisibleEntries(0));
  ASSERT_EQ(entries.RowCount(), 3);
  EXPECT_EQ(entries.Text(0, 0) + "|" + entries.Text(0, 1) + "|" + entries.Text(0, 2) + "|" + entries.Text(0, 3) + "|" +
                entries.Text(0, 4),
            "A|#x6000|1|16|UINT");
  EXPECT_EQ(entries.Text(2, 0) + "|" + entries.Text(2, 1) + "|" + entries.Text(2, 2) + "|" + entries.Text(2, 3) + "|" +
                entries.Text(2, 4),
            "Extra|#x6100|0|16|UINT");

  // Binds pointers to the offered candidates of row 0. Its third row is Twin, after Extra and
  // Extra again.
  grid::RowBinding<const TPDOMapVar*> insert(PdoInsertColumns());
  std::vector<const TPDOMapVar*> offered;
  for (const int c : edit.InsertOffer(0)) offered.push_back(&edit.Candidates(0)[static_cast<size_t>(c)]);
  insert.BindOwned(offered);
  ASSERT_EQ(insert.RowCount(), 3);
  EXPECT_EQ(insert.Text(2, 0) + "|" + insert.Text(2, 1) + "|" + insert.Text(2, 2) + "|" + insert.Text(2, 3) + "|" +
                insert.Text(2, 4),
            "Twin|#x6200|0|16|UINT");
}

}  // namespace
}  // namespace swt::ethercat
