/*
 * Builds the workspace and configuration paths from fixed folder and file names under the
 * executable's folder, checks a typed configuration name against Windows folder-name rules, and
 * creates and lists configuration folders. CreateProject runs its checks in a set order: empty
 * name, portable name, an existing folder in any letter case, then the creation itself. Each
 * refusal returns its own text index, and projectDir is set only once the folder exists.
 */
#include "project/Project.h"

#include <algorithm>
#include <system_error>

#include "util/Files.h"
#include "util/Text.h"

namespace swt {

Workspace MakeWorkspace(const fs::path& exeDir) {
  Workspace ws;
  ws.Exe_Dir = exeDir;
  ws.Master_Dir = exeDir / "MASTER";
  ws.Projects_Dir = exeDir / "PROJECTS";
  ws.Language_Dir = exeDir / "LANGUAGE";
  return ws;
}

void CreateWorkspaceFolders(const Workspace& ws) {
  std::error_code ec;
  // The error_code overload keeps a failing or already existing folder from throwing;
  // create_directory makes only one level, so a missing Exe_Dir leaves all three folders
  // uncreated.
  for (const fs::path& dir : {ws.Master_Dir, ws.Projects_Dir, ws.Language_Dir}) fs::create_directory(dir, ec);
}

ProjectFiles Set_Files(const fs::path& projectDir) {
  ProjectFiles f;
  // An empty folder gives all four paths empty, which is how an inactive configuration is
  // recognised.
  if (projectDir.empty()) return f;
  f.ParGen_File = projectDir / "ParGen.xml";
  f.EtherCAT_Master_File = projectDir / "EtherCAT_Master.xml";
  f.DNETM_Net_File = projectDir / "DNETM_Net.xml";
  f.DNETM_DefOff_File = projectDir / "DNETM_DefOff.xml";
  return f;
}

fs::path BinDir(const fs::path& projectDir) { return projectDir / "bin"; }

bool IsPortableFolderName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return false;
    switch (c) {
      case '<': case '>': case ':': case '"': case '/': case '\\': case '|': case '?': case '*':
        return false;
      default:
        break;
    }
  }
  if (name.back() == '.' || name.back() == ' ') return false;
  // Reserved device names, alone or followed by an extension.
  const std::string stem = UpperAscii(Trim(name.substr(0, name.find('.'))));
  static const char* const kReserved[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* r : kReserved)
    if (stem == r) return false;
  // Any digit 0 to 9 matches, so COM0 and LPT0 are refused too, while COM10 has five characters
  // and passes.
  if (stem.size() == 4 && (StartsWith(stem, "COM") || StartsWith(stem, "LPT")) && stem[3] >= '0' && stem[3] <= '9')
    return false;
  // COM and LPT with a superscript digit (¹ ² ³) are reserved too.
  if (stem.size() == 5 && (StartsWith(stem, "COM") || StartsWith(stem, "LPT")) &&
      (stem.substr(3) == "\xC2\xB9" || stem.substr(3) == "\xC2\xB2" || stem.substr(3) == "\xC2\xB3"))
    return false;
  return true;
}

fs::path FindFolderIgnoringCase(const fs::path& dir, std::string_view name) {
  return FindEntryIgnoringCase(dir, name, fs::file_type::directory);
}

CreateProjectResult CreateProject(const fs::path& projectsDir, const std::string& name) {
  CreateProjectResult r;
  if (name.empty()) {
    r.errorText = kTextNameEmpty;
    return r;
  }
  if (!IsPortableFolderName(name)) {
    r.errorText = kTextNameInvalid;
    return r;
  }
  std::error_code ec;
  const fs::path dir = projectsDir / PathFromText(name);
  // The case-insensitive look refuses "Plant" when "PLANT" exists, even where the file system
  // would allow both; fs::exists also catches a plain file of that name.
  if (!FindFolderIgnoringCase(projectsDir, name).empty() || fs::exists(dir, ec)) {
    r.errorText = kTextNameExists;
    return r;
  }
  // create_directory returns false without an error when the folder already exists, so a folder
  // made in the meantime is refused too.
  if (!fs::create_directory(dir, ec) || ec) {
    r.errorText = kTextNameInvalid;
    return r;
  }
  // A failure to make bin is not reported; the configuration still counts as created.
  fs::create_directories(BinDir(dir), ec);
  r.projectDir = dir;
  return r;
}

std::vector<std::string> ListProjects(const fs::path& projectsDir) {
  std::vector<std::string> names;
  std::error_code ec;
  // A missing or unreadable folder gives an empty list, and a failing step ends the listing with
  // the names gathered so far.
  for (fs::directory_iterator it(projectsDir, ec), end; !ec && it != end; it.increment(ec)) {
    // is_directory follows links, so a link to a folder is listed, while files are skipped.
    if (it->is_directory(ec)) names.push_back(PathText(it->path().filename()));
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return ILess(a, b); });
  return names;
}

}  // namespace swt
