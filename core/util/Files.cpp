#include "util/Files.h"

#include <fstream>
#include <system_error>

#include "util/AtomicFileWriter.h"
#include "util/Text.h"

namespace swt {

std::string PathText(const fs::path& path) {
#ifdef _WIN32
  auto u8 = path.u8string();
  return std::string(u8.begin(), u8.end());
#else
  return path.string();
#endif
}

fs::path PathFromText(std::string_view utf8) {
#ifdef _WIN32
  return fs::u8path(utf8.begin(), utf8.end());
#else
  return fs::path(std::string(utf8));
#endif
}

Status WriteFileAtomic(const fs::path& path, std::string_view bytes) {
  AtomicFileWriter writer(path);
  Status st = writer.Open();
  if (st.ok()) st = writer.Write(bytes);
  if (st.ok()) st = writer.Commit();
  return st;
}

Result<std::string> ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error{"Cannot open the file " + PathText(path)};
  std::string data;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return Error{"Cannot read the file " + PathText(path)};
  data.resize(static_cast<size_t>(size));
  in.seekg(0, std::ios::beg);
  if (size > 0 && !in.read(data.data(), size)) return Error{"Cannot read the file " + PathText(path)};
  return data;
}

fs::path FindFileIgnoringCase(const fs::path& dir, std::string_view name) {
  if (name.empty()) return {};
  std::error_code ec;
  const fs::path exact = dir / PathFromText(name);
  if (fs::is_regular_file(exact, ec)) return exact;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && IEquals(PathText(it->path().filename()), name)) return it->path();
  }
  return {};
}

Status KeepBackup(const fs::path& path) {
  auto bytes = ReadFileBytes(path);
  if (!bytes) return bytes.status();
  return WriteFileAtomic(BackupPath(path), *bytes);
}

fs::path BackupPath(const fs::path& path) {
  fs::path bak = path;
  bak += ".bak";
  return bak;
}

}  // namespace swt
