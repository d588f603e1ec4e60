#pragma once
// Adding a slave to the configuration (Add_EtherCAT_Slave), without the file chooser and the device
// choice, which the caller makes: the chosen ESI file is copied into the configuration's ESI_Files
// folder with the module files it references, decoded, and the chosen device prepared.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "esi/EsiFile.h"
#include "util/Result.h"

namespace swt {
class TextTable;
}

namespace swt::ethercat {

// "Error!! File Malformed or No All Reference Files Found"
constexpr int kTextReferenceMissing = 5420;

// Copies the module files that the ESI file `FileName` references (its InfoReference elements)
// from the file's folder into `esiFilesDir`. A reference is a relative path below both folders
// (a backslash separates folders on every platform; missing sub-folders are created). A reference
// that is absolute, has a drive or a ".." part, or would land outside `esiFilesDir` (through a
// link, say) is not copied and counts as missing: a configuration never writes outside its
// folder. False when `FileName` cannot be read as XML or a reference is missing; `why` then says
// which.
bool CopyInfoReferenceFile(const std::filesystem::path& FileName, const std::filesystem::path& esiFilesDir,
                           std::string* why = nullptr);

// One row of the device selection dialog.
struct DeviceChoice {
  std::string Name;
  std::string VendorName;
  std::string ProductCode;
  std::string RevisionNo;
};

// An ESI file taken into the configuration, ready for the choice of its device.
struct EsiImport {
  Status status;  // a failure: the message to show (in an error box)
  int text = 0;   // the text index the message begins with, when it has one (5420)
  std::shared_ptr<const TEtherCATInfo> info;
  std::string fileName;  // the slaves' ESIFileName
  std::vector<DeviceChoice> devices;
};

// Steps 2 to 5 of adding a slave. A file outside the configuration's ESI_Files folder (the same
// folder however it is spelled: links resolved, letter case ignored where the file system ignores
// it) is copied there under its own name, replacing a file of
// that name, and its references are copied (a failure gives text 5420 with the reason on a second
// line; the copy made stays). A file inside is taken as it is. The file is then decoded with
// references looked for beside the chosen file; a file that does not decode or holds no device is
// refused with the decoder's message. The ESI_Files folder is created when missing.
EsiImport ImportEsiFile(const std::filesystem::path& projectDir, const std::filesystem::path& chosen,
                        const TextTable& texts);

// Steps 6 and 7: a new slave of device `deviceIndex` of the imported file, prepared (enabled,
// without node address, mnemonic or places). Null when there is no such device.
std::unique_ptr<TESI_File> MakeSlave(const EsiImport& import, int deviceIndex);

}  // namespace swt::ethercat
