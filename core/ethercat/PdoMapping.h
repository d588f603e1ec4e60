#pragma once
// The PDO mapping dialogs without the dialogs: the working copy of a slave's PDO mapping and the
// rules that edit it (selecting and deselecting a PDO, the objects offered for adding, removing an
// entry), then committing it.
//
// The working copy is the slave's committed mapping (TESI_File::PDO_Mapping) copied when the
// dialog opens: App_PDO_Map_Select, App_Rem and List_AppAddPDO are its fields. Nothing reaches the
// slave before Commit, so Cancel is simply dropping the copy. A PDO is addressed by its row of the
// PDO table counted from 0: the device's TxPDOs in ESI order, then its RxPDOs.

#include <optional>
#include <string>
#include <vector>

#include "esi/EsiFile.h"
#include "ethercat/EtherCATMaster.h"
#include "grid/TableBinding.h"

namespace swt {
class TextTable;
}

namespace swt::ethercat {

// The message of the warning box that keeps the mapping dialog closed (PDO_Mapping_Config, steps 1
// and 2): no slave selected (text 5423), or a slave whose PDO map cannot be configured.
std::optional<std::string> PdoMappingRefusal(const TESI_File* slave, const TextTable& texts);

// A fixed text, the same in every language.
inline constexpr const char* kPdoMapNotConfigurable = "PDO Map not configurable!";

// Why a PDO cannot be selected, by the text that says it; kSelectAccepted when it can.
inline constexpr int kSelectAccepted = 0;
inline constexpr int kSelectExcluded = 5728;   // a selected PDO of its direction excludes it
inline constexpr int kSelectIndexUsed = 5729;  // one of its entries maps an index/subindex already mapped

// One visible entry of a PDO, a row of the entry table: an ESI entry that is not removed, or an
// object added to the PDO. Exactly one of the two is set.
struct PdoEntryRow {
  const TEntry* entry = nullptr;
  const TPDOMapVar* added = nullptr;

  const std::string& Name() const { return entry ? entry->Name : added->Name; }
  const std::string& Index() const { return entry ? entry->Index_ : added->Index_; }
  const std::string& SubIndex() const { return entry ? entry->SubIndex : added->SubIndex; }
  const std::string& BitLen() const { return entry ? entry->BitLen : added->BitSize; }
  const std::string& DataType() const { return entry ? entry->DataType.DataType : added->DataType; }
};

class PdoMappingEdit {
 public:
  // Copies the committed mapping of `slave` into the working copy. The slave must outlive the edit
  // and keep its device while it lasts.
  explicit PdoMappingEdit(TESI_File& slave);

  const TESI_File& Slave() const { return slave_; }
  const TPdoMapping& Working() const { return working_; }

  // Rows of the PDO table: the device's TxPDOs, then its RxPDOs.
  int PdoCount() const;
  bool IsPdo(int k) const { return k >= 0 && k < PdoCount(); }
  // The PDO of row `k`: its direction (a TxPDO is an Input) and its position in its list.
  bool IsInput(int k) const;
  const std::string& Name(int k) const;
  // The PDO's Fixed flag (GetFixed): a fixed PDO's entries can be neither added nor removed.
  bool IsFixed(int k) const;
  bool Selected(int k) const;

  // The check box of row `k` set to `on`. Deselecting always succeeds and also undoes the PDO's
  // removals and additions. Selecting checks the exclusion rule (only the exclusion lists of the
  // PDOs of its direction that are already selected count), then the entry rule (an index and
  // subindex, compared as texts, that a selected PDO of its direction maps through an ESI entry
  // it keeps; added objects take no part). Gives kSelectAccepted, or the text index of the refusal,
  // which leaves the PDO unselected.
  int SetSelected(int k, bool on);

  // The PDO's visible entries, in order: its ESI entries not removed, then the added objects; their
  // number is its GetPDOCount. Empty outside the table.
  std::vector<PdoEntryRow> VisibleEntries(int k) const;

  // The objects that "Add PDO" offers for a selected PDO, as positions in the candidate list of its
  // direction, in order: every candidate except, for every ESI entry kept by a selected PDO of that
  // direction, the first candidate of the same index text and subindex value. Objects added earlier
  // stay on offer. Empty for a PDO that is not selected.
  std::vector<int> InsertOffer(int k) const;
  // The candidate list of the PDO's direction (List_In_Elemnts_PDO or List_Out_Elemnts_PDO).
  const std::vector<TPDOMapVar>& Candidates(int k) const;
  // Appends candidate `candidate` of the PDO's direction to its added objects; false (and nothing
  // changes) for a PDO outside the table or a position outside the candidate list.
  bool AddObject(int k, int candidate);

  // Removes visible entry `a` (from 0) of PDO `k`: an ESI entry is marked removed unless it is fixed,
  // an added object leaves the list. A fixed PDO keeps its entries. True when something changed.
  // The PDO need not be selected.
  bool RemoveEntry(int k, int a);

  // Writes the working copy into the slave's committed mapping. When it differs (a selection, a
  // removal, an added object, in any PDO), the device's process data are rebuilt from it, their
  // places empty; the slot process data are not touched. True when something changed.
  bool Commit();

 private:
  struct Ref {
    bool input = true;
    size_t index = 0;
  };
  Ref At(int k) const;
  TPdoMapState& State(const Ref& r) { return (r.input ? working_.Tx : working_.Rx)[r.index]; }
  const TPdoMapState& State(const Ref& r) const { return (r.input ? working_.Tx : working_.Rx)[r.index]; }
  const std::vector<TEntry>& Entries(const Ref& r) const;
  const std::vector<std::string>& ExcludeList(const Ref& r) const;
  const std::string& PdoIndex(const Ref& r) const;
  size_t GroupSize(bool input) const;

  TESI_File& slave_;
  const TDevice* device_;
  TPdoMapping working_;
};

// The tables of the mapping dialogs as column descriptors (grid/TableBinding.h). The descriptions
// of the columns (texts 5714 to 5717, 5723 to 5727, 5811 to 5815) are not shown as hints.

// A row of ACG_PDO_Map: PDO `k` of an edit.
struct PdoMapRow {
  PdoMappingEdit* edit = nullptr;
  int k = 0;
};
std::vector<PdoMapRow> PdoMapRows(PdoMappingEdit& edit);
// "Selected" (check box, App_PDO_Map_Select), "Name", "I/O" ("Input" or "Output"), "Editable"
// ("False" for a fixed PDO, else "True"); headers 5710 to 5713. The check box column reads the
// working copy and writes nothing: a selection goes through SetSelected, which may refuse it.
std::vector<grid::Column<PdoMapRow>> PdoMapColumns();
// ACG_Desc_PDO: "Name", "Index", "SubIndex", "BitLen", "Data Type"; headers 5718 to 5722.
std::vector<grid::Column<PdoEntryRow>> PdoEntryColumns();
// ACG_PDO_Insert, one row per offered object: headers 5806 to 5810.
std::vector<grid::Column<const TPDOMapVar*>> PdoInsertColumns();

}  // namespace swt::ethercat
