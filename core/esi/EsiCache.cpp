/*
 * Decodes each distinct pair of file path and module-folder path once and derives each device's
 * lists once per decoded file, so every later request gets the stored result. Decode keeps failed
 * decodings too. ShareLists reads the slave's EtherCATInfo, so it does nothing for a slave that
 * has none.
 */
#include "esi/EsiCache.h"

#include "esi/EsiFile.h"
#include "util/Files.h"

namespace swt {

size_t EsiFileCache::File::DeviceCount() const {
  return info && info->Descriptions ? info->Descriptions->Devices.size() : 0;
}

const EsiFileCache::File& EsiFileCache::Decode(const std::filesystem::path& path,
                                               const std::filesystem::path& originPath) {
  auto key = std::make_pair(PathText(path), PathText(originPath));
  const auto it = files_.find(key);
  if (it != files_.end()) return it->second;
  TESI_File slave;
  File f;
  f.status = slave.DecodeESI(path, originPath);
  if (f.status.ok()) f.info = std::move(slave.EtherCATInfo);
  f.fileName = slave.ESIFileName;
  // Map nodes never move, so the returned reference stays valid as later files are added.
  return files_.emplace(std::move(key), std::move(f)).first->second;
}

std::shared_ptr<const TDeviceLists> EsiFileCache::Lists(const std::shared_ptr<const TEtherCATInfo>& info,
                                                        int deviceIndex) {
  // The first request inserts a null entry, which the build below then fills.
  auto& lists = lists_[{info.get(), deviceIndex}];
  if (!lists) lists = BuildDeviceLists(info, deviceIndex);
  return lists;
}

void EsiFileCache::Attach(TESI_File& slave, const File& file) { slave.UseDecodedFile(file.info, file.fileName); }

void EsiFileCache::ShareLists(TESI_File& slave) {
  if (slave.EtherCATInfo) slave.ShareDeviceLists(Lists(slave.EtherCATInfo, slave.DeviceIndex));
}

}  // namespace swt
