#pragma once
// Each distinct ESI file decoded once, and each of its devices' lists derived once, for all the
// slaves that use them (a configuration's load). A slave made from the cache behaves exactly as one
// that decoded and prepared its file alone: what it shares is never changed.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "esi/DeviceLists.h"
#include "esi/EsiModel.h"
#include "util/Result.h"

namespace swt {

class TESI_File;

class EsiFileCache {
 public:
  struct File {
    Status status;                              // why the file did not decode
    std::shared_ptr<const TEtherCATInfo> info;  // null when it did not
    std::string fileName;                       // the file name without folder (ESIFileName)
    size_t DeviceCount() const;
  };

  // The file at `path` with module files looked for in `originPath`, decoded on the first request.
  const File& Decode(const std::filesystem::path& path, const std::filesystem::path& originPath);

  // The lists of device `deviceIndex` of `info`, derived on the first request.
  std::shared_ptr<const TDeviceLists> Lists(const std::shared_ptr<const TEtherCATInfo>& info, int deviceIndex);

  // Gives `slave` the decoded file and, for its DeviceIndex, the shared lists, before it is
  // prepared.
  void Attach(TESI_File& slave, const File& file);
  void ShareLists(TESI_File& slave);

  size_t DecodedFiles() const { return files_.size(); }

 private:
  std::map<std::pair<std::string, std::string>, File> files_;
  std::map<std::pair<const TEtherCATInfo*, int>, std::shared_ptr<const TDeviceLists>> lists_;
};

}  // namespace swt
