#pragma once
// The one shape of a file as it was read, and the one way a file that was read is saved again.
//
// Every reader of a configuration or settings file returns Loaded<Model>: the model as far as the
// file could be read (defaults for the rest), the problems it met, and whether saving the model
// would drop something the file holds. A dialog shows the problems once it stands, lets the user
// work on what could be read, and saves through SaveTarget, which keeps the old file as `.bak`
// the first time it replaces a file that was damaged or held more than the model shows. Nothing
// the program could not read is ever lost by a save.
//
//   Loaded<ParGen> load = ReadParGen(file);          // never fails: a problem is data, not an error
//   SaveTarget target(file, load.keepBeforeSave);
//   ...
//   if (Status st = target.Write(ParGenXml(values)); !st.ok()) { show st.message(); stay open; }

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "util/Files.h"
#include "util/Result.h"

namespace swt {

class AtomicFileWriter;

template <class Model>
struct Loaded {
  Model value{};
  // What the file holds that `value` does not show as the file has it, each message naming the
  // file and saying what is shown instead. Empty when everything was read.
  std::vector<std::string> problems;
  // A save of `value` would drop something the file holds: the problems above, or parts that only
  // other tools write. The old file is then kept as `.bak` before it is replaced.
  bool keepBeforeSave = false;
  // False for a missing file: `value` holds the defaults, and that is no problem.
  bool fileExists = false;

  bool ok() const { return problems.empty(); }
  // Records a problem; what it drops is kept by the next save.
  void Problem(std::string message) {
    problems.push_back(std::move(message));
    keepBeforeSave = true;
  }
};

// The common part of every Read<Thing>: a missing file gives the defaults without a problem, a file
// that cannot be read (a folder, too large for its kind within `limit`, ...) gives the defaults with
// the reason, and the bytes of any other go to `parse` (the Parse<Thing> of the file, taking the
// bytes and the file's name for messages).
template <class Model, class Parse>
Loaded<Model> ReadLoaded(const std::filesystem::path& file, FileLimit limit, Parse parse) {
  if (file.empty()) return {};
  Result<std::optional<std::string>> bytes = ReadFileIfExists(file, limit);
  if (!bytes) {
    Loaded<Model> load;
    load.fileExists = true;
    load.Problem(bytes.message());
    return load;
  }
  if (!*bytes) return {};
  return parse(**bytes, PathText(file));
}

// The save policy of a file that was read before. Write replaces the file atomically; when the
// reading found the file damaged, the first Write keeps the old file as `file`.bak first (an older
// .bak is replaced), and when that copy fails nothing is written. Later writes replace the file
// only: the .bak holds what could not be read, not the program's own output.
class SaveTarget {
 public:
  SaveTarget() = default;
  SaveTarget(std::filesystem::path file, bool keepBeforeSave) : file_(std::move(file)), keep_(keepBeforeSave) {}
  template <class Model>
  SaveTarget(std::filesystem::path file, const Loaded<Model>& load) : SaveTarget(std::move(file), load.keepBeforeSave) {}

  Status Write(std::string_view bytes);
  // The same for contents too large to build in memory first: `write` hands them, piece by piece,
  // to the writer of the new file (util/AtomicFileWriter.h), which replaces the file only when
  // `write` succeeds.
  Status WriteStreamed(const std::function<Status(AtomicFileWriter&)>& write);

  const std::filesystem::path& file() const { return file_; }
  // The next Write keeps the old file first.
  bool KeepsOldFile() const { return keep_; }
  // The name of the copy a Write keeps, as the messages about a damaged file give it.
  std::string KeptName() const { return PathText(BackupPath(file_).filename()); }

 private:
  std::filesystem::path file_;
  bool keep_ = false;
};

}  // namespace swt
