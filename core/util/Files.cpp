#include "util/Files.h"

#include <algorithm>
#include <memory>
#include <system_error>

#include "util/AtomicFileWriter.h"
#include "util/NativeFiles.h"
#include "util/Text.h"

namespace swt {

std::string PathText(const fs::path& path) { return native::PathToUtf8(path); }

fs::path PathFromText(std::string_view utf8) { return native::PathFromUtf8(utf8); }

std::string SizeText(uint64_t bytes) {
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

namespace {

// What cannot be read as a file, said as the user sees it.
const char* NotAFile(native::Kind kind) {
  switch (kind) {
    case native::Kind::Folder:
      return "it is a folder";
    case native::Kind::Pipe:
      return "it is a named pipe, not a file";
    default:
      return "it is a device or another special file, not a file";
  }
}

std::string TooLarge(const fs::path& path, const std::string& size, uint64_t maxBytes) {
  return "Cannot read the file " + PathText(path) + ": it has " + size + ", more than the " + SizeText(maxBytes) +
         " a file of its kind may have.";
}

// The one way a file is opened for reading. `missing` (when given) is set for a file that does not
// exist, which is then no error.
Result<native::Handle> OpenFile(const fs::path& path, uint64_t maxBytes, uint64_t& sizeHint, bool* missing) {
  native::Handle file;
  native::Kind kind = native::Kind::Other;
  if (const native::ErrorCode e = native::OpenToRead(path, file, kind, sizeHint)) {
    if (missing && native::IsNotFound(e)) {
      *missing = true;
      return native::Handle();
    }
    return Error{"Cannot open the file " + PathText(path) + ": " + native::Reason(e) + "."};
  }
  if (kind != native::Kind::Regular) return Error{"Cannot read the file " + PathText(path) + ": " + NotAFile(kind) + "."};
  if (sizeHint > maxBytes) return Error{TooLarge(path, std::to_string(sizeHint) + " bytes", maxBytes)};
  return file;
}

Result<std::string> ReadOpenFile(native::Handle& file, const fs::path& path, uint64_t maxBytes, uint64_t sizeHint) {
  // The reported size only sizes the first buffer: a file that grows, or whose size the system
  // does not know, is read to its end all the same, and never beyond the limit.
  std::string data(static_cast<size_t>(std::min<uint64_t>(sizeHint, maxBytes) + 1), '\0');
  size_t used = 0;
  for (;;) {
    if (used == data.size()) {
      if (used > maxBytes) return Error{TooLarge(path, "more than " + SizeText(maxBytes), maxBytes)};
      data.resize(static_cast<size_t>(std::min<uint64_t>(std::max<uint64_t>(2 * used, 64 * 1024), maxBytes + 1)));
    }
    size_t got = 0;
    if (const native::ErrorCode e = native::ReadSome(file, data.data() + used, data.size() - used, got)) {
      return Error{"Cannot read the file " + PathText(path) + ": " + native::Reason(e) + "."};
    }
    if (got == 0) break;
    used += got;
  }
  if (used > maxBytes) return Error{TooLarge(path, "more than " + SizeText(maxBytes), maxBytes)};
  data.resize(used);
  return data;
}

}  // namespace

Result<std::string> ReadFileBytes(const fs::path& path, FileLimit limit) {
  uint64_t sizeHint = 0;
  auto file = OpenFile(path, limit.bytes, sizeHint, nullptr);
  if (!file) return Error{file.message()};
  return ReadOpenFile(*file, path, limit.bytes, sizeHint);
}

Result<std::optional<std::string>> ReadFileIfExists(const fs::path& path, FileLimit limit) {
  uint64_t sizeHint = 0;
  bool missing = false;
  auto file = OpenFile(path, limit.bytes, sizeHint, &missing);
  if (!file) return Error{file.message()};
  if (missing) return std::optional<std::string>();
  auto bytes = ReadOpenFile(*file, path, limit.bytes, sizeHint);
  if (!bytes) return Error{bytes.message()};
  return std::optional<std::string>(std::move(*bytes));
}

Status WriteFileAtomic(const fs::path& path, std::string_view bytes) {
  AtomicFileWriter writer(path);
  Status st = writer.Open();
  if (st.ok()) st = writer.Write(bytes);
  if (st.ok()) st = writer.Commit();
  return st;
}

// ----- Files replaced together

namespace {

// A name no other program gives its files: a note of this naming that makes no sense is removed.
constexpr std::string_view kTogetherMark = ".swt4k20-pair";
// A note lists a few file names.
constexpr FileLimit kTogetherNoteLimit{64 * 1024};

bool IsTogetherNote(const std::string& name) {
  return name.size() > kTogetherMark.size() + 1 && name.front() == '.' &&
         name.compare(name.size() - kTogetherMark.size(), kTogetherMark.size(), kTogetherMark) == 0;
}

// A name inside the folder: no separator, not the folder itself or its parent.
bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos;
}

struct Replacement {
  std::string temp, target;
};

// The note's lines "<temporary file>\t<target>"; nothing when a line is not of that form.
std::optional<std::vector<Replacement>> ParseTogetherNote(std::string_view text) {
  std::vector<Replacement> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return std::nullopt;
    Replacement r{std::string(line.substr(0, tab)), std::string(line.substr(tab + 1))};
    if (!IsPlainName(r.temp) || !IsPlainName(r.target) || !AtomicFileWriter::IsTemporaryName(r.temp)) return std::nullopt;
    out.push_back(std::move(r));
  }
  return out;
}

bool IsRegularFile(const fs::path& p) {
  native::Entry e;
  return native::Inspect(p, e) == 0 && e.exists && !e.link && e.kind == native::Kind::Regular;
}

void CompleteTogether(const fs::path& folder, const fs::path& note) {
  const auto text = ReadFileBytes(note, kTogetherNoteLimit);
  if (!text) return;
  const auto replacements = ParseTogetherNote(*text);
  if (!replacements) {
    native::RemoveFile(note);
    return;
  }
  // A writer still at work completes its own replacements.
  for (const Replacement& r : *replacements)
    if (native::IsHeld(folder / PathFromText(r.temp))) return;
  for (const Replacement& r : *replacements) {
    const fs::path temp = folder / PathFromText(r.temp);
    if (!IsRegularFile(temp)) continue;  // replaced already
    native::Handle none;
    if (native::MoveOnto(temp, folder / PathFromText(r.target), none) != 0) return;
  }
  native::FlushFolder(folder);
  native::RemoveFile(note);
}

}  // namespace

void TidyFolder(const fs::path& folder) {
  const fs::path dir = folder.empty() ? fs::path(".") : folder;
  std::vector<fs::path> notes, temps;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = PathText(it->path().filename());
    if (IsTogetherNote(name)) notes.push_back(it->path());
    else if (AtomicFileWriter::IsTemporaryName(name)) temps.push_back(it->path());
  }
  // Replacements first: their files are temporary files no writer holds any more.
  for (const fs::path& note : notes) CompleteTogether(dir, note);
  for (const fs::path& temp : temps) native::RemoveIfAbandoned(temp);
}

Status WriteFilesTogether(const std::vector<FileContent>& files) {
  if (files.empty()) return Status::Ok();
  const fs::path folder = files.front().path.parent_path();
  std::vector<std::unique_ptr<AtomicFileWriter>> writers;
  for (const FileContent& f : files) {
    if (f.path.parent_path() != folder) {
      return Status::Fail("Cannot write the file " + PathText(f.path) + " together with " +
                          PathText(files.front().path) + ": they are in different folders.");
    }
    auto& w = writers.emplace_back(std::make_unique<AtomicFileWriter>(f.path));
    Status st = w->Open();
    if (st.ok()) st = w->Write(f.bytes);
    if (st.ok()) st = w->Finish();
    if (!st.ok()) return st;
  }

  // The note is the point of no return: once it is in place, the new files replace the old ones,
  // now or, after a kill, when the folder is next written.
  std::string note;
  for (const auto& w : writers) note += PathText(w->TempPath().filename()) + "\t" + PathText(w->Target().filename()) + "\n";
  const fs::path notePath =
      folder / PathFromText("." + PathText(files.front().path.filename()) + std::string(kTogetherMark));
  if (Status st = WriteFileAtomic(notePath, note); !st.ok()) return st;

  for (size_t i = 0; i < writers.size(); ++i) {
    Status st = writers[i]->MoveIntoPlace();
    if (st.ok()) continue;
    if (i == 0) {
      // Nothing replaced yet: the old files stay, all of them.
      native::RemoveFile(notePath);
      return st;
    }
    for (size_t k = i; k < writers.size(); ++k) writers[k]->Abandon();
    std::string rest;
    for (size_t k = i; k < writers.size(); ++k) rest += (rest.empty() ? "" : ", ") + PathText(files[k].path.filename());
    return Status::Fail(st.message() + " The new " + rest + " waits beside it and replaces it the next time the folder " +
                        PathText(folder) + " is written.");
  }
  if (const native::ErrorCode e = native::FlushFolder(folder)) {
    return Status::Fail("The files were written, but the folder " + PathText(folder) +
                        " could not be flushed to disk: " + native::Reason(e) + ".");
  }
  native::RemoveFile(notePath);
  return Status::Ok();
}

fs::path FindEntryIgnoringCase(const fs::path& dir, std::string_view name, fs::file_type type) {
  // Only a plain name is looked up: a name with a separator never leaves `dir`.
  if (name.empty() || name == "." || name == "..") return {};
  const fs::path wanted = PathFromText(name);
  if (wanted != wanted.filename()) return {};
  // The entry is taken from the listing, not made of `name`: where the file system ignores letter
  // case (Windows) the path then still carries the name as stored. Where it tells case apart,
  // "plant a" and "PLANT A" can both exist, and the entry of exactly this name wins over the
  // first variant the listing happens to give.
  fs::path variant;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->status(ec).type() != type) continue;
    const std::string stored = PathText(it->path().filename());
    if (stored == name) return it->path();
    if (variant.empty() && IEquals(stored, name)) variant = it->path();
  }
  return variant;
}

fs::path FindFileIgnoringCase(const fs::path& dir, std::string_view name) {
  return FindEntryIgnoringCase(dir, name, fs::file_type::regular);
}

Status KeepBackup(const fs::path& path) {
  uint64_t sizeHint = 0;
  auto file = OpenFile(path, UINT64_MAX, sizeHint, nullptr);
  if (!file) return file.status();
  AtomicFileWriter writer(BackupPath(path));
  if (Status st = writer.Open(); !st.ok()) return st;
  std::string chunk(256 * 1024, '\0');
  for (;;) {
    size_t got = 0;
    if (const native::ErrorCode e = native::ReadSome(*file, chunk.data(), chunk.size(), got)) {
      return Status::Fail("Cannot read the file " + PathText(path) + ": " + native::Reason(e) + ".");
    }
    if (got == 0) break;
    if (Status st = writer.Write(std::string_view(chunk.data(), got)); !st.ok()) return st;
  }
  return writer.Commit();
}

fs::path BackupPath(const fs::path& path) {
  fs::path bak = path;
  bak += ".bak";
  return bak;
}

}  // namespace swt
