#pragma once
// The workspace beside the executable and the configuration folders in it.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace swt {

namespace fs = std::filesystem;

struct Workspace {
  fs::path Exe_Dir;
  fs::path Master_Dir;
  fs::path Projects_Dir;
  fs::path Language_Dir;
};

// The workspace folders of an executable's folder.
Workspace MakeWorkspace(const fs::path& exeDir);
// Creates each workspace folder that is missing (one level; failures are not reported here).
void CreateWorkspaceFolders(const Workspace& ws);

// The paths of a configuration's files; all empty when no configuration is active.
struct ProjectFiles {
  fs::path ParGen_File;
  fs::path EtherCAT_Master_File;
  fs::path DNETM_Net_File;
  fs::path DNETM_DefOff_File;
};
ProjectFiles Set_Files(const fs::path& projectDir);

// The bank files of a configuration.
fs::path BinDir(const fs::path& projectDir);

// A name that can be a folder name on Windows too and stays inside its parent folder: no
// < > : " / \ | ? * or control characters, no trailing dot or blank, not a reserved device name
// (CON, PRN, AUX, NUL, COM1..COM9, LPT1..LPT9, also with an extension), not "." or "..".
bool IsPortableFolderName(std::string_view name);

// The sub-folder of `dir` named exactly `name` or, when there is none, one whose name equals it
// ignoring letter case; empty when none (FindEntryIgnoringCase).
fs::path FindFolderIgnoringCase(const fs::path& dir, std::string_view name);

// Text indexes of the refusals when creating a configuration.
constexpr int kTextNameEmpty = 107;
constexpr int kTextNameExists = 106;
constexpr int kTextNameInvalid = 105;

struct CreateProjectResult {
  int errorText = 0;  // 0 on success, else the text index of the refusal
  fs::path projectDir;
};

// Creates the folder of a new configuration and its bin sub-folder. The name is taken exactly as
// typed; names compare ignoring letter case.
CreateProjectResult CreateProject(const fs::path& projectsDir, const std::string& name);

// Names of the configuration folders, sorted ignoring letter case.
std::vector<std::string> ListProjects(const fs::path& projectsDir);

}  // namespace swt
