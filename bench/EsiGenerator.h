#pragma once
// Writes large synthetic ESI documents shaped like real vendor files: devices with sync managers,
// PDOs, init commands and a dictionary of base, record and array types.

#include <filesystem>
#include <string>

namespace swt::bench {

// The document: `devices` devices, each with a dictionary of `objects` objects.
std::string GenerateEsi(int devices, int objects);

// A servo drive of one device: a dictionary of 200 plain objects, 150 records of 16 values and two
// trace buffers ARRAY [0..16383] OF DINT, which the slave preparation makes 35,518 CoE objects.
std::string GenerateDriveEsi();

// The same drive with `entriesEachWay` process data entries in each direction (TxPDOs and RxPDOs
// of 250 entries, all in the default mapping) and about `coeObjects` CoE objects (the trace
// buffers sized to make up the number; at least 2,752).
std::string GenerateBigDriveEsi(int entriesEachWay, int coeObjects);

// The benchmark file (300 devices of 500 objects, 30 MB or more) in `folder`, written once and
// reused while its size matches.
std::filesystem::path LargeEsiFile(const std::filesystem::path& folder);

}  // namespace swt::bench
