#pragma once
// The tables of the two DeviceNet dialogs, described over the rows they show: the slave list's
// rows (DNETM_Net.xml) and one slave's bytes. The dialogs bind them to their tables; every text
// is stored as typed and checked on OK.

#include <cstddef>
#include <vector>

#include "devicenet/DNetNet.h"
#include "devicenet/DefOffset.h"
#include "grid/TableBinding.h"

namespace swt::devicenet {

// One byte of one slave, a row of the offset dialog's byte tables. The slave is fixed when the
// table is shown: an edit always reaches the slave whose bytes were shown.
struct SlaveByte {
  TSlave_DN* slave = nullptr;
  ByteSide side = ByteSide::In;
  size_t byte = 0;
};

// The rows of one side of a slave's bytes, in byte order.
std::vector<SlaveByte> ByteRows(TSlave_DN& slave, ByteSide side);

// ACG_ByteIN / ACG_ByteOUT: "Byte" (fixed, the index from 0), "Offset" (drop-down of "None" and
// 0 to 1439), "Mnemonic" (edit); headers 3015 to 3017 / 3018 to 3020, no hints.
std::vector<grid::Column<SlaveByte>> ByteColumns(ByteSide side);

// ACG_DN_Slaves: ID, NB_IN, NB_OUT and Mnemonic of DNETM_Net.xml, read-only; headers 3011 to 3014.
std::vector<grid::Column<DNetRow>> OffsetSlaveColumns();

// ASG of the slave list dialog: "N" (fixed, from 1), then ID, NB_IN, NB_OUT and Mnemonic as typed;
// headers 2914 to 2918, hints 2919 to 2922.
std::vector<grid::Column<DNetRow>> SlaveListColumns();

}  // namespace swt::devicenet
