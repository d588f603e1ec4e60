#pragma once
// The four tables of the EtherCAT master dialog as column descriptors over the slaves
// (grid/TableBinding.h): the slave table over the slaves themselves, the two process data tables
// over one slave's entries, the CoE table over one slave's CoE objects. The dialog binds them; every
// cell reads and writes the slave it shows, each text stored as typed and checked on OK.

#include <cstddef>
#include <vector>

#include "ethercat/AddSlave.h"
#include "ethercat/EtherCATMaster.h"
#include "grid/TableBinding.h"

namespace swt::ethercat {

// One process data entry of a slave, a row of ACG_EtherCATM_PD_Input or _Output. The handles
// point into the slave's lists: rows are made again after the lists are rebuilt (a new mapping,
// another module in a slot).
struct ProcessDataEntryRow {
  const TESI_File* slave = nullptr;
  const TPD_Def* pdo = nullptr;
  TPD_Entry_Def* entry = nullptr;
  bool slot = false;  // brought by a slot module
};

// One CoE object of a slave, a row of ACG_EtherCATM_COE_Object.
struct CoEObjectRow {
  TESI_File* slave = nullptr;
  size_t index = 0;
};

// The rows, in the order the tables show them (device entries first, then slot entries).
std::vector<TESI_File*> SlaveRows(DevList& devList);
std::vector<ProcessDataEntryRow> ProcessDataEntryRows(TESI_File& slave, Direction d);
std::vector<CoEObjectRow> CoEObjectRows(TESI_File& slave);

// EtherCAT_Devices: "N" (from 1), Enable (Y/N), Device Name, Vendor Name, Product Code, Revision
// Number (read-only, as the ESI writes them), Node Address and Mnemonic (edit); headers 5327 to
// 5334, hints 5335 to 5341.
std::vector<grid::Column<TESI_File>> DevicesColumns();

// ACG_EtherCATM_PD_Input / _Output: "N", Slot ("Slot" for a slot entry), Name (device, PDO and entry
// names joined by "_"), Type, Length (read-only), Position, Start Bit, Mnemonic (edit); headers 5342
// to 5349 / 5357 to 5364, hints 5350 to 5356 / 5365 to 5371.
std::vector<grid::Column<ProcessDataEntryRow>> ProcessDataColumns(Direction d);

// ACG_EtherCATM_COE_Object: "N", Enable, Index, SubIndex, Name, Bit Length, Access, Pos Read, Start
// Bit R, Time Read, Pos Write, Start Bit W, On Change, On CMD, On Timer, Time (ms), Mnemonic; headers
// 5372 to 5388, hints 5389 to 5404. A setting typed is kept by the slave only while it differs from
// the defaults.
std::vector<grid::Column<CoEObjectRow>> CoEColumns();

// ACG of the device selection dialog, one row per device of an ESI file: Device Name, Vendor Name,
// Product Code, Revision Number (texts 5506 to 5509), read-only, without a numbering column.
std::vector<grid::Column<DeviceChoice>> DeviceChoiceColumns();

}  // namespace swt::ethercat
