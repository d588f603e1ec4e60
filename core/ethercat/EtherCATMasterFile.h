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
#include "util/Result.h"

namespace swt::ethercat {

// The folder of a configuration's ESI files and of the module files they reference.
std::filesystem::path EsiFilesDir(const std::filesystem::path& projectDir);
// Makes sure that folder exists (the dialog does so each time it opens).
Status MakeEsiFilesDir(const std::filesystem::path& projectDir);

// The document of `devList` (Save_Configuration without the write).
std::string EtherCATMasterToXml(const DevList& devList);

// Writes the file atomically. With `keepBackup` (the file was damaged when it was loaded) the file
// on disk is kept as .bak first.
Status Save_Configuration(const std::filesystem::path& file, const DevList& devList, bool keepBackup);

struct EtherCATMasterLoad {
  DevList devList;
  bool fileExists = false;
  // Set when the file exists but cannot be read (unreadable, not well-formed): the list is then
  // empty and the file should be kept as a backup before a save replaces it.
  std::string problem;
  // One line per EtherCAT_Device left out, saying why (its ESI file is missing or does not decode,
  // its Device_Index is no device of it). The dialog drops such slaves without a word, and its next
  // save writes the file without them; a script may want to know.
  std::vector<std::string> dropped;
};

// Load_Configuration: the slaves of the file in `projectDir`, each rebuilt from its ESI file in
// ESI_Files (each distinct file decoded once, its slaves sharing what they only read) and given
// the choices stored for it, matched by position. A missing file gives an empty list.
EtherCATMasterLoad Load_Configuration(const std::filesystem::path& projectDir);
// The same from the file's bytes, with a cache of decoded ESI files that the caller may keep.
EtherCATMasterLoad ReadEtherCATMaster(std::string bytes, const std::string& fileName,
                                      const std::filesystem::path& projectDir, EsiFileCache& cache);

}  // namespace swt::ethercat
