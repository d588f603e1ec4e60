// The slot dialog's rules: the working copy, the modules offered for an
// instance, putting and emptying, the minimum check, and applying the result to
// the slave.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EsiTestSupport.h"
#include "ethercat/Slots.h"
#include "lang/TextTable.h"

namespace swt::ethercat {
namespace {

using testing::DeviceDoc;
using testing::Prepared;

// Builds one Module element whose Type carries both the identifier and the class that slots select
// by. The body is appended as raw markup, so callers can pass PDO and mailbox elements made by the
// helpers below.
std::string Module(const std::string &ident, const std::string &cls, const std::string &name, const std::string &body) {
  return "<Module><Type ModuleIdent=\"" + ident + "\" ModuleClass=\"" + cls + "\">T</Type><Name>" + name + "</Name>" +
         body + "</Module>";
}

// One TxPdo on sync manager 3 with a single 8-bit USINT entry at subindex 1. Only the PDO index
// and the entry index vary, so each test can tell the records apart by the entry index alone.
std::string TxPdo(const std::string &index, const std::string &entryIndex) {
  return "<TxPdo Sm=\"3\"><Index>" + index + "</Index><Name>In</Name><Entry><Index>" + entryIndex +
         "</Index><SubIndex>1</SubIndex><BitLen>8</BitLen><Name>V</"
         "Name><DataType>USINT</DataType></Entry></TxPdo>";
}

// The output counterpart of TxPdo, on sync manager 2, with one 8-bit USINT entry named W.
std::string RxPdo(const std::string &index, const std::string &entryIndex) {
  return "<RxPdo Sm=\"2\"><Index>" + index + "</Index><Name>Out</Name><Entry><Index>" + entryIndex +
         "</Index><SubIndex>1</SubIndex><BitLen>8</BitLen><Name>W</"
         "Name><DataType>USINT</DataType></Entry></RxPdo>";
}

// A mailbox with one CoE init command that writes the single byte 01 to subindex 0 of the given
// index.
std::string InitCmd(const std::string &index) {
  return "<Mailbox><CoE><InitCmd><Index>" + index +
         "</Index><SubIndex>0</SubIndex><Data>01</Data></InitCmd></CoE></"
         "Mailbox>";
}

// Slot 0 "Chan": 3 instances (rows 0 to 2), at least 2 filled, offered by
// identifier: #x10 (the default), #x20, #x10 again and #x99 (no such module).
// Slot 1 "Ext": 1 instance (row 3), offered by class "IO". Modules: #x10 "Ten"
// (class IO, one TxPDO, one init command), #x20 "Twenty" (class IO, a TxPDO and
// an RxPDO, one init command), #x30 "Thirty" (class Other).
const std::string kDoc = DeviceDoc(
    TxPdo("#x1a00", "#x6000") + InitCmd("#x1c12") +
        R"(<Slots SlotPdoIncrement="1" SlotIndexIncrement="16">
          <Slot MinInstances="2" MaxInstances="3"><Name>Chan</Name><ModuleIdent Default="1">#x10</ModuleIdent>
            <ModuleIdent>#x20</ModuleIdent><ModuleIdent>#x10</ModuleIdent><ModuleIdent>#x99</ModuleIdent></Slot>
          <Slot MaxInstances="1"><Name>Ext</Name><ModuleClass><Class>IO</Class></ModuleClass></Slot>
        </Slots>)",
    Module("#x10", "IO", "Ten", TxPdo("#x1a00", "#x6000") + InitCmd("#x8000")) +
        Module("#x20", "IO", "Twenty", TxPdo("#x1a00", "#x6000") + RxPdo("#x1600", "#x7000") + InitCmd("#x8000")) +
        Module("#x30", "Other", "Thirty", TxPdo("#x1a00", "#x6000")));

// Each slot record as "index(slot.instance)=place" of its entry.
std::vector<std::string> Records(const std::vector<std::unique_ptr<TPD_Def>> &list) {
  std::vector<std::string> out;
  // Only the first entry of each record is read, and at() throws if a record has none; every PDO
  // in kDoc has exactly one entry. A record of the second Chan instance whose entry sits at place
  // 3 reads "0x6010(0.1)=3".
  for (const auto &r : list) {
    out.push_back(r->Entry_List.at(0).Index + "(" + std::to_string(r->Slot_No) + "." +
                  std::to_string(r->Slot_InstanceNo) + ")=" + r->Entry_List.at(0).Position);
  }
  return out;
}

// Init command indices in list order, as the slave stores them after decoding: "0x" followed by
// upper-case hex, for example "0x1C12".
std::vector<std::string> InitCommands(const TESI_File &s) {
  std::vector<std::string> out;
  for (const TInitCmdDef &c : s.Init_Command_List) out.push_back(c.Index_);
  return out;
}

// Flattens every slot's instances in slot order. An instance without a module still appears, with
// empty module fields, as in "Ext=||".
std::vector<std::string> Instances(const std::vector<TSlot_Def> &slots) {
  std::vector<std::string> out;
  for (const TSlot_Def &s : slots) {
    for (const TModuleForSlot &i : s.Select_Module) {
      out.push_back(i.ModuleName + "=" + i.Name + "|" + i.ModuleIdent + "|" + i.ModuleClass);
    }
  }
  return out;
}

// The modules offered for one instance, as "name|identifier|class", in the order the offer holds
// them.
std::vector<std::string> Offer(const std::vector<TModuleForSlot> &offer) {
  std::vector<std::string> out;
  for (const TModuleForSlot &m : offer) out.push_back(m.Name + "|" + m.ModuleIdent + "|" + m.ModuleClass);
  return out;
}

// The slave decoded from kDoc and prepared. The reference s binds to d's slave, and d is declared
// first, so it is already built when s is initialised.
struct Fixture {
  testing::Decoded d = Prepared(kDoc);
  TESI_File &s = *d.slave;

  Fixture() {
    // Places entered in the EtherCAT master dialog.
    int n = 0;
    // Numbers the first entry of each record 1, 2, 3 and so on, in list order: the device's own
    // input gets 1 and the three Chan inputs get 2 to 4. PD_Out_List is left out, and the slot
    // outputs list starts empty because Ten has no RxPDO.
    for (auto *list : {&s.PD_In_List, &s.PD_In_Slot_List, &s.PD_Out_Slot_List}) {
      for (auto &r : *list) r->Entry_List.at(0).Position = std::to_string(++n);
    }
  }
};

// Pins down the state that every later test relies on. The default identifier #x10 fills all three
// Chan instances with Ten, while Ext has no default and stays empty. Each filled instance gets its
// own entry index 0x10 above the previous one, and the modules' init commands come before the
// device's own 0x1C12.
TEST(Slots, TheFixtureIsWhatTheTestsAssume) {
  Fixture f;
  EXPECT_EQ(Instances(f.s.Slots_List),
            (std::vector<std::string>{"Chan_0=Ten|#x10|IO", "Chan_1=Ten|#x10|IO", "Chan_2=Ten|#x10|IO", "Ext=||"}));
  EXPECT_EQ(Records(f.s.PD_In_Slot_List),
            (std::vector<std::string>{"0x6000(0.0)=2", "0x6010(0.1)=3", "0x6020(0.2)=4"}));
  EXPECT_EQ(InitCommands(f.s), (std::vector<std::string>{"0x8000", "0x8010", "0x8020", "0x1C12"}));
}

// The refusals are checked in order: no slave at all, then a slave whose ESI has no Slots. A
// slotted slave gets no message.
TEST(Slots, RefusalsBeforeTheDialogOpens) {
  const TextTable texts;
  Fixture f;
  const auto plain = Prepared(DeviceDoc(TxPdo("#x1a00", "#x6000")));
  EXPECT_EQ(SlotsRefusal(nullptr, texts), std::optional<std::string>("Select a EtherCAT Slave device!"));
  EXPECT_EQ(SlotsRefusal(plain.slave.get(), texts),
            std::optional<std::string>("No Slots present in this EtherCAT Slave device!"));
  EXPECT_EQ(SlotsRefusal(&f.s, texts), std::nullopt);
}

// Copies the slot table that the dialog edits. The limits, the increments and the ident-or-class
// flag must match the slave's.
TEST(Slots, TheWorkingCopy) {
  Fixture f;
  const std::vector<TSlot_Def> copy = Copy_Slot_List(f.s);
  ASSERT_EQ(copy.size(), 2u);
  EXPECT_EQ(Instances(copy), Instances(f.s.Slots_List));
  for (size_t s = 0; s < copy.size(); ++s) {
    const TSlot_Def &a = copy[s];
    const TSlot_Def &b = f.s.Slots_List[s];
    EXPECT_EQ(std::vector<int>({a.MinInstances, a.MaxInstances, a.SlotPdoIncrement, a.SlotIndexIncrement}),
              std::vector<int>({b.MinInstances, b.MaxInstances, b.SlotPdoIncrement, b.SlotIndexIncrement}));
    EXPECT_EQ(a.ModuleIdent, b.ModuleIdent);
    // The offer stays the ESI model's; the instances are the copy's own.
    EXPECT_EQ(a.Module_List, b.Module_List);
    EXPECT_NE(&a.Select_Module, &b.Select_Module);
  }
  // The Ext slot offers its modules by class, so its identifier flag is false.
  EXPECT_EQ(copy[1].ModuleIdent, false);
}

TEST(Slots, TheModulesOfferedForAnInstance) {
  const std::vector<std::pair<int, std::vector<std::string>>> cases = {
      // By identifier, one module per record, in the records' order; a module
      // named twice comes twice;
      // an identifier without a module offers nothing.
      {0, {"Ten|#x10|IO", "Twenty|#x20|IO", "Ten|#x10|IO"}},
      {2, {"Ten|#x10|IO", "Twenty|#x20|IO", "Ten|#x10|IO"}},
      // By class, every module of the class in ESI order.
      {3, {"Ten|#x10|IO", "Twenty|#x20|IO"}},
      {4, {}},
      {-1, {}},
  };
  Fixture f;
  SlotsEdit edit(f.s);
  // A row numbers the instances across all slots: rows 0 to 2 are Chan and row 3 is Ext. Row 4 and
  // row -1 lie outside the table and get an empty offer. For row 0 the four identifiers yield
  // three modules, because #x99 names none. For row 3 the class IO leaves out Thirty.
  for (const auto &[row, offered] : cases) {
    // Update_Module_List returns the offer and also keeps it, and ModulesListForSlot hands back
    // the kept one. The same offer is then used by SelectModule and by ModuleRows.
    EXPECT_EQ(Offer(edit.Update_Module_List(row)), offered) << row;
    EXPECT_EQ(Offer(edit.ModulesListForSlot()), offered) << row;
  }
  // A class record named twice offers its modules twice; a class without
  // modules offers nothing.
  const auto twice = Prepared(DeviceDoc(
      R"(<Slots><Slot MaxInstances="1"><Name>S</Name><ModuleClass><Class>IO</Class></ModuleClass>
         <ModuleClass><Class>None</Class></ModuleClass><ModuleClass><Class>IO</Class></ModuleClass></Slot></Slots>)",
      Module("#x10", "IO", "Ten", "") + Module("#x30", "Other", "Thirty", "")));
  SlotsEdit other(*twice.slave);
  // Two IO records give Ten twice, and the class None adds nothing. Thirty is never offered
  // because its class is Other.
  EXPECT_EQ(Offer(other.Update_Module_List(0)), (std::vector<std::string>{"Ten|#x10|IO", "Ten|#x10|IO"}));
}

TEST(Slots, PuttingAndEmptyingInstances) {
  Fixture f;
  SlotsEdit edit(f.s);
  // The offer for row 1 is Ten, Twenty, Ten, so choice 1 puts Twenty into Chan_1. For row 3 the
  // offer is Ten, Twenty, so choice 1 puts Twenty into Ext.
  edit.Update_Module_List(1);
  EXPECT_TRUE(edit.SelectModule(1, 1));
  EXPECT_TRUE(edit.ClearSlot(2));
  edit.Update_Module_List(3);
  EXPECT_TRUE(edit.SelectModule(3, 1));
  EXPECT_EQ(Instances(edit.CS_List()), (std::vector<std::string>{"Chan_0=Ten|#x10|IO", "Chan_1=Twenty|#x20|IO",
                                                                 "Chan_2=||", "Ext=Twenty|#x20|IO"}));
  // The empty row of an empty offer empties the instance; a row that is no
  // instance changes nothing.
  edit.Update_Module_List(4);
  // Row 4 is no instance, so the selection is refused and the working copy is left unchanged.
  EXPECT_FALSE(edit.SelectModule(4, 0));
  Fixture g;
  const auto bare = Prepared(DeviceDoc(
      R"(<Slots><Slot MaxInstances="1"><Name>S</Name><ModuleIdent Default="1">#x10</ModuleIdent>
      </Slot></Slots>)",
      Module("#x10", "IO", "Ten", "")));
  SlotsEdit lone(*bare.slave);
  lone.Update_Module_List(0);
  ASSERT_EQ(lone.ModulesListForSlot().size(), 1u);
  // The offer holds one module, so choice 1 lies just past it. The instance is emptied, giving
  // "S=||".
  EXPECT_TRUE(lone.SelectModule(0, 1));
  EXPECT_EQ(Instances(lone.CS_List()), std::vector<std::string>{"S=||"});
  // Only row 0 exists in this slave.
  EXPECT_FALSE(lone.ClearSlot(1));
  // The slave is not touched by any of it.
  EXPECT_EQ(Instances(f.s.Slots_List), Instances(g.s.Slots_List));
  // All the edits above changed only the working copies; the slave decoded from bare keeps its
  // default module.
  EXPECT_EQ(Instances(bare.slave->Slots_List), std::vector<std::string>{"S=Ten|#x10|IO"});
}

TEST(Slots, TheMinimumCheck) {
  struct Case {
    const char *what;
    std::vector<int> cleared;  // slot table rows emptied
    std::optional<std::string> message;
  };
  const std::vector<Case> cases = {
      {"three filled", {}, std::nullopt},
      {"two filled", {1}, std::nullopt},
      {"one filled", {0, 2}, "Error!! the Minimun Modules selected mus be 2"},
      {"none filled", {0, 1, 2}, "Error!! the Minimun Modules selected mus be 2"},
      {"a slot without a minimum may stay empty", {3}, std::nullopt},
  };
  // Check_Conf counts the filled instances of each slot against that slot's MinInstances. Chan
  // needs 2: clearing row 1 leaves 2, while clearing rows 0 and 2 leaves 1. Ext declares no
  // minimum, so it may stay empty. A fresh fixture for each case keeps one case's clears from
  // carrying into the next.
  for (const Case &c : cases) {
    Fixture f;
    SlotsEdit edit(f.s);
    for (const int r : c.cleared) ASSERT_TRUE(edit.ClearSlot(r));
    EXPECT_EQ(edit.Check_Conf(), c.message) << c.what;
  }
  // Only a name counts: an identifier that names no module leaves the instance
  // empty.
  Fixture f;
  // The aggregate order is identifier, class, module name, instance name. These two instances keep
  // the identifier #x99 but have no module name, so only Chan_0 counts and 1 is below 2.
  f.s.Slots_List[0].Select_Module[1] = TModuleForSlot{"#x99", "", "", "Chan_1"};
  f.s.Slots_List[0].Select_Module[2] = TModuleForSlot{"#x99", "", "", "Chan_2"};
  EXPECT_EQ(SlotsEdit(f.s).Check_Conf(), std::optional<std::string>("Error!! the Minimun Modules selected mus be 2"));
}

TEST(Slots, ApplyingTheWorkingCopy) {
  struct Case {
    const char *what;
    void (*edit)(SlotsEdit &);
    bool changed;
    std::vector<std::string> in, out, init;
  };
  const std::vector<Case> cases = {
      {"nothing changed",
       [](SlotsEdit &) {},
       false,
       {"0x6000(0.0)=2", "0x6010(0.1)=3", "0x6020(0.2)=4"},
       {},
       {"0x8000", "0x8010", "0x8020", "0x1C12"}},
      {"the same module again",
       [](SlotsEdit &e) {
         e.Update_Module_List(1);
         // Choice 2 of the offer Ten, Twenty, Ten is Ten again, the module Chan_1 already holds.
         // Apply_Slots therefore reports no change.
         ASSERT_TRUE(e.SelectModule(1, 2));
       },
       false,
       {"0x6000(0.0)=2", "0x6010(0.1)=3", "0x6020(0.2)=4"},
       {},
       {"0x8000", "0x8010", "0x8020", "0x1C12"}},
      // The other instances keep their places; the new module's records come
      // without.
      {"one instance's module replaced",
       [](SlotsEdit &e) {
         e.Update_Module_List(1);
         // Twenty replaces Ten in Chan_1. Its input record keeps the index 0x6010 but loses place
         // 3. Its RxPDO adds 0x7000 to the outputs with no place.
         ASSERT_TRUE(e.SelectModule(1, 1));
       },
       true,
       {"0x6000(0.0)=2", "0x6010(0.1)=", "0x6020(0.2)=4"},
       {"0x7000(0.1)="},
       {"0x8000", "0x8010", "0x8020", "0x1C12"}},
      {"an instance cleared",
       [](SlotsEdit &e) { ASSERT_TRUE(e.ClearSlot(1)); },
       true,
       {"0x6000(0.0)=2", "0x6010(0.2)=4"},
       {},
       {"0x8000", "0x8010", "0x1C12"}},
      {"an empty instance filled",
       [](SlotsEdit &e) {
         e.Update_Module_List(3);
         // Ten goes into Ext, slot 1, instance 0. Its entry index 0x6030 and init command 0x8030
         // continue after the three Chan instances.
         ASSERT_TRUE(e.SelectModule(3, 0));
       },
       true,
       {"0x6000(0.0)=2", "0x6010(0.1)=3", "0x6020(0.2)=4", "0x6030(1.0)="},
       {},
       {"0x8000", "0x8010", "0x8020", "0x8030", "0x1C12"}},
  };
  // When Chan_1 is cleared, Chan_2's record moves down to 0x6010 but keeps place 4. Likewise the
  // init commands close up to 0x8000 and 0x8010. The index therefore steps per filled instance,
  // not per instance.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    SlotsEdit edit(f.s);
    c.edit(edit);
    // Taken after the edit, so the check at the end shows that an unchanged apply writes nothing
    // back.
    const std::vector<std::string> before = Instances(f.s.Slots_List);
    // Cancel: the working copy dropped leaves the slave as it was.
    EXPECT_EQ(Instances(f.s.Slots_List), Instances(Fixture().s.Slots_List));
    // OK recomputes the init commands even when nothing changed.
    f.s.Init_Command_List.clear();
    EXPECT_EQ(Apply_Slots(f.s, edit.CS_List()), c.changed);
    EXPECT_EQ(Instances(f.s.Slots_List), Instances(edit.CS_List()));
    EXPECT_EQ(Records(f.s.PD_In_Slot_List), c.in);
    EXPECT_EQ(Records(f.s.PD_Out_Slot_List), c.out);
    EXPECT_EQ(InitCommands(f.s), c.init);
    // The device's own process data keep their places.
    EXPECT_EQ(f.s.PD_In_List.at(0)->Entry_List.at(0).Position, "1");
    if (!c.changed) {
      EXPECT_EQ(Instances(f.s.Slots_List), before);
    }
  }
}

TEST(Slots, AnInstanceKeepsItsOwnName) {
  Fixture f;
  std::vector<TSlot_Def> working = Copy_Slot_List(f.s);
  // The working instance is renamed Renamed. After Apply_Slots the slave keeps the name Chan_0 and
  // takes only the module fields.
  working[0].Select_Module[0] = TModuleForSlot{"#x20", "IO", "Twenty", "Renamed"};
  EXPECT_TRUE(Apply_Slots(f.s, working));
  EXPECT_EQ(Instances(f.s.Slots_List).at(0), "Chan_0=Twenty|#x20|IO");
}

TEST(Slots, AMismatchOfSlotsOrInstancesIsSkipped) {
  struct Case {
    const char *what;
    void (*shape)(std::vector<TSlot_Def> &);
    std::vector<std::string> instances;
  };
  const std::vector<Case> cases = {
      {"a slot more",
       [](std::vector<TSlot_Def> &w) { w.push_back(w[1]); },
       {"Chan_0=Ten|#x10|IO", "Chan_1=Ten|#x10|IO", "Chan_2=Ten|#x10|IO", "Ext=||"}},
      {"an instance fewer in the first slot",
       [](std::vector<TSlot_Def> &w) { w[0].Select_Module.pop_back(); },
       {"Chan_0=Ten|#x10|IO", "Chan_1=Ten|#x10|IO", "Chan_2=Ten|#x10|IO", "Ext=Thirty|#x30|Other"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    std::vector<TSlot_Def> working = Copy_Slot_List(f.s);
    for (TSlot_Def &s : working) {
      // Every working instance is set to Thirty but keeps its instance name, so any slot that is
      // applied shows Thirty.
      for (TModuleForSlot &i : s.Select_Module) i = TModuleForSlot{"#x30", "Other", "Thirty", i.ModuleName};
    }
    c.shape(working);
    // With one slot too many, nothing is applied and Ext stays empty. With one Chan instance too
    // few, only Chan is skipped and Ext still takes Thirty.
    const bool changed = Apply_Slots(f.s, working);
    // A change is expected exactly when Ext received Thirty.
    EXPECT_EQ(changed, c.instances.back() != "Ext=||");
    EXPECT_EQ(Instances(f.s.Slots_List), c.instances);
  }
}

TEST(Slots, TheDialogsTables) {
  Fixture f;
  SlotsEdit edit(f.s);
  ASSERT_TRUE(edit.ClearSlot(1));
  grid::RowBinding<SlotRow> slots(SlotColumns());
  // The table has one row per instance, showing the instance name, module name, identifier and
  // class. Row 1 was cleared just above, so all of its module fields are blank.
  slots.BindOwned(SlotRows(edit));
  ASSERT_EQ(slots.RowCount(), 4);
  std::vector<std::string> rows;
  for (int r = 0; r < slots.RowCount(); ++r) {
    rows.push_back(slots.Text(r, 0) + "|" + slots.Text(r, 1) + "|" + slots.Text(r, 2) + "|" + slots.Text(r, 3));
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"Chan_0|Ten|#x10|IO", "Chan_1|||", "Chan_2|Ten|#x10|IO", "Ext|||"}));
  EXPECT_EQ(slots.Info(0).header, 5612);
  EXPECT_EQ(slots.Info(1).header, 5613);
  EXPECT_EQ(slots.Info(2).header, -1);

  grid::RowBinding<ModuleRow> modules(ModuleColumns());
  edit.Update_Module_List(3);
  // In the module table the first column numbers the offer from 1, so Twenty, the second module
  // offered for Ext, reads "2".
  modules.BindOwned(ModuleRows(edit));
  ASSERT_EQ(modules.RowCount(), 2);
  EXPECT_EQ(modules.Text(1, 0) + "|" + modules.Text(1, 1) + "|" + modules.Text(1, 2) + "|" + modules.Text(1, 3),
            "2|Twenty|#x20|IO");
  // Nothing offered: one empty row.
  edit.Update_Module_List(7);
  modules.BindOwned(ModuleRows(edit));
  ASSERT_EQ(modules.RowCount(), 1);
  EXPECT_EQ(modules.Text(0, 0) + modules.Text(0, 1) + modules.Text(0, 2) + modules.Text(0, 3), "");
}

}  // namespace
}  // namespace swt::ethercat
