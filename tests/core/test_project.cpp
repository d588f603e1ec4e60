#include <gtest/gtest.h>

#include <filesystem>

#include "project/Project.h"
#include "support/TempDir.h"
#include "util/Files.h"

namespace swt {
namespace {

namespace fs = std::filesystem;

class ProjectsDir : public ::testing::Test {
 protected:
  testing::TempDir scratch_{"projects"};
  const fs::path dir_ = scratch_.path();
};

TEST(ProjectNames, RefusesWhatCannotBeAPortableFolderName) {
  const char* refused[] = {"", ".", "..", "a:b", "a/b", "a\\b", "a<b", "a>b", "a\"b", "a|b", "a?b", "a*b",
                           "tab\there", "ends with dot.", "ends with blank ", "CON", "con", "Nul", "COM1",
                           "lpt9", "CON.txt", "aux.backup", "COM\xC2\xB9"};
  for (const char* n : refused) EXPECT_FALSE(IsPortableFolderName(n)) << n;
  const char* accepted[] = {"Plant A", " leading blank", "CONSOLE", "COM10", "COMX", "Anlage \xC3\x9C", "v1.2",
                            "a-b_c (3)", "\xE4\xB8\xAD\xE6\x96\x87"};
  for (const char* n : accepted) EXPECT_TRUE(IsPortableFolderName(n)) << n;
}

TEST_F(ProjectsDir, CreateMakesTheFolderAndItsBinFolder) {
  const CreateProjectResult r = CreateProject(dir_, "Plant A");
  ASSERT_EQ(r.errorText, 0);
  EXPECT_EQ(r.projectDir, dir_ / "Plant A");
  EXPECT_TRUE(fs::is_directory(dir_ / "Plant A" / "bin"));
  EXPECT_EQ(Set_Files(r.projectDir).ParGen_File, dir_ / "Plant A" / "ParGen.xml");
  EXPECT_EQ(Set_Files(r.projectDir).DNETM_DefOff_File, dir_ / "Plant A" / "DNETM_DefOff.xml");
  EXPECT_TRUE(Set_Files("").ParGen_File.empty());
}

TEST_F(ProjectsDir, RefusalsCarryTheirTexts) {
  ASSERT_EQ(CreateProject(dir_, "Plant A").errorText, 0);
  struct Case {
    const char* name;
    int text;
  };
  const Case cases[] = {
      {"", 107}, {"Plant A", 106}, {"plant a", 106}, {"PLANT A", 106}, {"a:b", 105}, {"..", 105}, {".", 105},
      {"../escape", 105}, {"CON", 105},
  };
  for (const auto& c : cases) EXPECT_EQ(CreateProject(dir_, c.name).errorText, c.text) << c.name;
  EXPECT_FALSE(fs::exists(dir_.parent_path() / "escape"));
  EXPECT_EQ(ListProjects(dir_), std::vector<std::string>{"Plant A"});
}

// What the name rules accept, the file system takes as it stands, on Windows as on Linux: names
// near the reserved device names, non-ASCII names, blanks; and a later name that differs only in
// letter case (non-ASCII letters too) is the same configuration.
TEST_F(ProjectsDir, AcceptedNamesAreCreatedFoundAndRefusedAlikeOnEverySystem) {
  const std::vector<std::string> names = {" leading blank", "Anlage \xC3\x9C", "COM10", "CONSOLE", "LPT0x", "nul-1",
                                          "v1.2", "\xE4\xB8\xAD\xE6\x96\x87"};
  for (const std::string& n : names) {
    const CreateProjectResult r = CreateProject(dir_, n);
    ASSERT_EQ(r.errorText, 0) << n;
    EXPECT_EQ(PathText(r.projectDir.filename()), n);
    EXPECT_TRUE(fs::is_directory(r.projectDir / "bin")) << n;
  }
  EXPECT_EQ(ListProjects(dir_), names);
  EXPECT_EQ(FindFolderIgnoringCase(dir_, "anlage \xC3\xBC"), dir_ / PathFromText("Anlage \xC3\x9C"));
  EXPECT_EQ(CreateProject(dir_, "ANLAGE \xC3\xBC").errorText, kTextNameExists);
  EXPECT_EQ(CreateProject(dir_, "console").errorText, kTextNameExists);
  for (const char* reserved : {"CON", "con.txt", "Nul.tar.gz", "COM1", "lpt9.x", "COM\xC2\xB9", "CONIN$", "aux "})
    EXPECT_EQ(CreateProject(dir_, reserved).errorText, kTextNameInvalid) << reserved;
  EXPECT_EQ(ListProjects(dir_), names);
}

TEST_F(ProjectsDir, ListIsSortedIgnoringCaseAndSkipsFiles) {
  for (const char* n : {"beta", "Alpha", "gamma", "Beta2"}) fs::create_directories(dir_ / n);
  ASSERT_TRUE(WriteFileAtomic(dir_ / "a-file.txt", "x").ok());
  EXPECT_EQ(ListProjects(dir_), (std::vector<std::string>{"Alpha", "beta", "Beta2", "gamma"}));
  EXPECT_EQ(FindFolderIgnoringCase(dir_, "BETA"), dir_ / "beta");
  EXPECT_TRUE(FindFolderIgnoringCase(dir_, "delta").empty());
  EXPECT_TRUE(FindFolderIgnoringCase(dir_, "a-file.txt").empty());
}

TEST_F(ProjectsDir, ExactNameWinsOverOtherCaseVariants) {
  // A case-sensitive file system holds all of them side by side; the listing order is the file
  // system's, so every variant must be found as itself, whichever comes first.
  const char* variants[] = {"PLANT A", "plant a", "Plant A", "pLANT a", "plant A"};
  for (const char* n : variants) fs::create_directories(dir_ / n);
  // Where the file system ignores letter case (Windows) they are one folder, named as first made,
  // and every variant finds it by its stored name.
  const std::vector<std::string> stored = ListProjects(dir_);
  const bool ignoresCase = stored.size() == 1;
  if (ignoresCase) EXPECT_EQ(stored.front(), "PLANT A");
  else EXPECT_EQ(stored.size(), std::size(variants));
  for (const char* n : variants) EXPECT_EQ(FindFolderIgnoringCase(dir_, n), dir_ / (ignoresCase ? "PLANT A" : n)) << n;
  // Without the exact name, a variant is still found.
  EXPECT_EQ(FindFolderIgnoringCase(dir_, "PLANT a").parent_path(), dir_);
  // A name that is a path does not leave the folder.
  fs::create_directories(dir_ / "inner" / "deeper");
  EXPECT_TRUE(FindFolderIgnoringCase(dir_ / "inner", "../inner").empty());
  EXPECT_TRUE(FindFolderIgnoringCase(dir_, "inner/deeper").empty());
  EXPECT_TRUE(FindFolderIgnoringCase(dir_ / "inner", "..").empty());
}

TEST_F(ProjectsDir, WorkspaceFoldersAreCreatedBesideTheExecutable) {
  const Workspace ws = MakeWorkspace(dir_);
  CreateWorkspaceFolders(ws);
  for (const char* n : {"MASTER", "PROJECTS", "LANGUAGE"}) EXPECT_TRUE(fs::is_directory(dir_ / n)) << n;
}

}  // namespace
}  // namespace swt
