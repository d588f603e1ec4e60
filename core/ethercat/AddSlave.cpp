/*
 * Takes an ESI file the user chose into a project's ESI_Files folder and builds slaves from it.
 * ImportEsiFile copies the file there when it lies elsewhere, along with the files named by its
 * InfoReference elements (through CopyInfoReferenceFile). It then decodes the file and lists its
 * devices as choices. MakeSlave later takes that import and a device index, hands the import's
 * decoded info and file name to a new slave, and prepares it.
 */
#include "ethercat/AddSlave.h"

#include <cstring>
#include <system_error>

#include "esi/EsiDecode.h"
#include "ethercat/EtherCATMasterFile.h"
#include "lang/TextTable.h"
#include "util/Files.h"

namespace swt::ethercat {

namespace fs = std::filesystem;

namespace {

// Gives the part after the last colon, so a prefixed element such as "x:EtherCATInfo" matches as
// "EtherCATInfo"; a name without a colon comes back whole.
const char* LocalName(const char* name) {
  const char* colon = std::strrchr(name, ':');
  return colon ? colon + 1 : name;
}

// True when `path` is `dir` or lies below it, on the real paths (links resolved; the part of
// `path` that does not exist yet taken as written).
bool IsInside(const fs::path& path, const fs::path& dir) {
  std::error_code ec;
  const fs::path realDir = fs::canonical(dir, ec);
  if (ec) return false;
  const fs::path realPath = fs::weakly_canonical(path, ec);
  if (ec) return false;
  // Compares part by part rather than as text, so a sibling folder whose name merely begins the
  // same (ESI_Files2 beside ESI_Files) is not counted inside.
  auto p = realPath.begin();
  for (const fs::path& part : realDir) {
    if (p == realPath.end() || *p != part) return false;
    ++p;
  }
  return true;
}

// The same folder however it is spelled: through links, and in another letter case where the file
// system ignores it (as Windows does).
bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // The error_code overload reports an error, such as a missing folder, as false instead of
  // throwing.
  return fs::equivalent(a, b, ec);
}

Status CopyFile(const fs::path& from, const fs::path& to) {
  // Read with the ESI size limit; when the read fails, its status is passed on and the target is
  // not written.
  auto bytes = ReadFileBytes(from, kEsiFileLimit);
  if (!bytes) return bytes.status();
  return WriteFileAtomic(to, *bytes);
}

}  // namespace

bool CopyInfoReferenceFile(const fs::path& FileNameGiven, const fs::path& esiFilesDir, std::string* why) {
  // Only the first reason is kept in `why`, but every call still makes the result false.
  auto fail = [&](std::string reason) {
    if (why && why->empty()) *why = std::move(reason);
    return false;
  };
  std::error_code ec;
  const fs::path FileName = fs::absolute(FileNameGiven, ec);
  if (ec || !fs::is_regular_file(FileName, ec)) return fail("The file " + PathText(FileNameGiven) + " does not exist.");
  auto bytes = ReadFileBytes(FileName, kEsiFileLimit);
  if (!bytes) return fail(bytes.message());
  auto xml = ParseEsiXml(std::move(*bytes), PathText(FileName));
  if (!xml) return fail(xml.message());
  pugi::xml_node root;
  for (pugi::xml_node c = (*xml)->doc.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element && std::strcmp(LocalName(c.name()), "EtherCATInfo") == 0) {
      root = c;
      break;
    }
  }
  // A document without an EtherCATInfo element has no references to copy, so it counts as success.
  if (!root) return true;

  const fs::path origin = FileName.parent_path();
  bool ok = true;
  // A failed reference does not stop the loop: every reference that can be copied is copied, and
  // `ok` says whether all were.
  for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element || std::strcmp(LocalName(c.name()), "InfoReference") != 0) continue;
    const std::string name = c.text().get();
    const std::optional<fs::path> from = InfoReferencePath(origin, name);
    const std::optional<fs::path> to = InfoReferencePath(esiFilesDir, name);
    if (!from || !to) {
      ok = fail("The referenced file \"" + name + "\" is not a file beside the ESI file.");
      continue;
    }
    if (!fs::is_regular_file(*from, ec)) {
      ok = fail("The referenced file " + PathText(*from) + " does not exist.");
      continue;
    }
    // Checked before a folder is made (a linked sub-folder would take it elsewhere) and after.
    bool inside = IsInside(*to, esiFilesDir);
    if (inside) {
      fs::create_directories(to->parent_path(), ec);
      inside = !ec && IsInside(*to, esiFilesDir);
    }
    if (!inside) {
      ok = fail("The referenced file \"" + name + "\" cannot be copied into " + PathText(esiFilesDir) + ".");
      continue;
    }
    if (const Status st = CopyFile(*from, *to); !st.ok()) ok = fail(st.message());
  }
  return ok;
}

EsiImport ImportEsiFile(const fs::path& projectDir, const fs::path& chosenPath, const TextTable& texts) {
  EsiImport out;
  std::error_code ec;
  // The error from absolute is looked at only after ESI_Files is made, so the folder exists even
  // when the chosen file does not.
  const fs::path chosen = fs::absolute(chosenPath, ec);
  if (Status st = MakeEsiFilesDir(projectDir); !st.ok()) {
    out.status = st;
    return out;
  }
  const fs::path esiDir = EsiFilesDir(projectDir);
  if (ec || !fs::is_regular_file(chosen, ec)) {
    out.status = Status::Fail("The ESI file " + PathText(chosen) + " does not exist.");
    return out;
  }
  const fs::path folder = chosen.parent_path();
  fs::path decoded = chosen;
  // A file already in ESI_Files is decoded where it is, and its references are not copied again.
  if (!SameFolder(folder, esiDir)) {
    decoded = esiDir / chosen.filename();
    if (Status st = CopyFile(chosen, decoded); !st.ok()) {
      out.status = st;
      return out;
    }
    std::string why;
    if (!CopyInfoReferenceFile(chosen, esiDir, &why)) {
      out.text = kTextReferenceMissing;
      out.status = Status::Fail(texts[kTextReferenceMissing] + "\n" + why);
      return out;
    }
  }

  TESI_File slave;
  if (Status st = slave.DecodeESI(decoded, folder); !st.ok()) {
    out.status = st;
    return out;
  }
  const TEtherCATInfo& info = *slave.EtherCATInfo;
  if (!info.Descriptions || info.Descriptions->Devices.empty()) {
    out.status = Status::Fail("The ESI file " + PathText(decoded) + " describes no device.");
    return out;
  }
  // One choice per device in the file's order, so a row's index is the deviceIndex MakeSlave
  // takes; a missing Vendor gives an empty vendor name.
  for (const auto& d : info.Descriptions->Devices) {
    out.devices.push_back(DeviceChoice{d->Name, info.Vendor ? info.Vendor->Name : std::string(),
                                       d->DeviceType.ProductCode, d->DeviceType.RevisionNo});
  }
  out.info = slave.EtherCATInfo;
  out.fileName = slave.ESIFileName;
  return out;
}

std::unique_ptr<TESI_File> MakeSlave(const EsiImport& import, int deviceIndex) {
  // Bounded by `devices`, which ImportEsiFile fills from the same Devices list; a failed import
  // has no info and gives null.
  if (!import.info || deviceIndex < 0 || static_cast<size_t>(deviceIndex) >= import.devices.size()) return nullptr;
  auto slave = std::make_unique<TESI_File>();
  slave->UseDecodedFile(import.info, import.fileName);
  slave->DeviceIndex = deviceIndex;
  slave->PrepareDevice();
  return slave;
}

}  // namespace swt::ethercat
