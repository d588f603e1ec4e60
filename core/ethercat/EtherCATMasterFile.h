#pragma once
// EtherCAT_Master.xml: the configured slaves, each with the name of its ESI file, the user's
// choices (enable, node address, mnemonic, slot modules, PDO mapping, places of process data and
// CoE objects) and copies of the ESI values the configuration image needs. Element names and
// their order: ethercat/EtherCATMasterNames.h.
//
// The file lists every CoE object of every slave (a drive has 36,000), so it is never held as a
// document object: it is written as a stream into the atomic writer and read in one pass, one
// slave's elements at a time. 20 drives make a file of 270 MB; reading it costs about a bare parse
// of it by the XML library, writing it about writing its bytes.

#include <filesystem>
#include <string>
#include <vector>

#include "esi/EsiCache.h"
#include "ethercat/EtherCATMaster.h"
#include "util/Loaded.h"
#include "util/Result.h"

namespace swt::ethercat {

// The folder of a configuration's ESI files and of the module files they reference.
std::filesystem::path EsiFilesDir(const std::filesystem::path& projectDir);
// Makes sure that folder exists (the dialog does so each time it opens).
Status MakeEsiFilesDir(const std::filesystem::path& projectDir);

// The file's whole text for `devList` (what Save_Configuration writes).
std::string EtherCATMasterXml(const DevList& devList);

// Save_Configuration: the file written through `target`, which keeps a file that was damaged when
// it was read as .bak first (the dialog makes it from the Loaded of its Load_Configuration). The
// text is handed to the atomic writer as it is made: a configuration of drives is never held whole.
Status Save_Configuration(SaveTarget& target, const DevList& devList);
// The same for a file that was not read before (replaced without a backup).
Status WriteEtherCATMaster(const std::filesystem::path& file, const DevList& devList);

// Load_Configuration: the slaves of the file in `projectDir`, each rebuilt from its ESI file in
// ESI_Files (each distinct file decoded once, its slaves sharing what they only read) and given
// the choices stored for it, matched by position. A missing file gives an empty list. The problems
// name the file: one that is not well-formed (the list is then empty), and each EtherCAT_Device
// left out, saying why (its ESI file is missing or does not decode, its Device_Index is no device
// of it), which the next save writes without it: the old file is then kept as .bak.
Loaded<DevList> Load_Configuration(const std::filesystem::path& projectDir);
// The same from the file's text, with a cache of decoded ESI files that the caller may keep.
Loaded<DevList> ParseEtherCATMaster(std::string bytes, const std::string& name, const std::filesystem::path& projectDir,
                                    EsiFileCache& cache);

}  // namespace swt::ethercat
