// Adding a slave: the ESI file and the module files it references go into ESI_Files, never
// anywhere else; what cannot be added says why.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EtherCATTestSupport.h"

namespace swt {
namespace {

namespace fs = std::filesystem;
using namespace ethercat;
using testing::EsiDoc;
using testing::ProjectFolder;
using testing::TempDir;

// An ESI file of one device that references `refs` (InfoReference texts).
std::string Referencing(std::initializer_list<std::string> refs) {
  // Each reference becomes an InfoReference element placed before Vendor; the two devices are D0,
  // which has no Type, and D1, with ProductCode #x1 and RevisionNo 2, so index 1 is the last valid
  // device number.
  std::string inner;
  for (const std::string& r : refs) inner += "<InfoReference>" + r + "</InfoReference>";
  return EsiDoc(inner + "<Vendor><Name>V</Name></Vendor><Descriptions><Devices><Device><Name>D0</Name></Device>"
                        "<Device><Type ProductCode=\"#x1\" RevisionNo=\"2\">T</Type><Name>D1</Name></Device>"
                        "</Devices></Descriptions>");
}

// A module file with one module; tests count import.info->Descriptions->Modules to see whether a
// reference to it was followed.
const std::string kModules =
    R"(<EtherCATModule><Modules><Module><Type ModuleIdent="#x1">M</Type><Name>Module</Name></Module></Modules></EtherCATModule>)";

void Write(const fs::path& file, const std::string& text) { testing::WriteText(file, text); }

// Every file below `dir`, as paths relative to it.
std::vector<std::string> FilesBelow(const fs::path& dir) {
  std::vector<std::string> out;
  // The iterator does not enter directory symlinks by default, so a linked folder's contents are
  // not listed.
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    // generic_string gives forward slashes on every platform, so the expected lists can be written
    // once.
    if (e.is_regular_file()) out.push_back(fs::relative(e.path(), dir).generic_string());
  }
  // Iteration order is unspecified, so sorting makes the comparison stable.
  std::sort(out.begin(), out.end());
  return out;
}

// test.xml belongs to the ProjectFolder itself and is listed alongside the copies.
TEST(EtherCATAdd, FileOutsideIsCopiedWithItsReferences) {
  const ProjectFolder p;
  const TempDir vendor;
  // The reference uses a backslash, yet the copy lands in a Coupler Modules subfolder, so the
  // backslash is taken as a separator.
  Write(vendor.path() / "Coupler.xml", Referencing({R"(Coupler Modules\Modules.xml)"}));
  Write(vendor.path() / "Coupler Modules" / "Modules.xml", kModules);
  const TextTable texts;
  const EsiImport import = ImportEsiFile(p.dir(), vendor.path() / "Coupler.xml", texts);
  ASSERT_TRUE(import.status.ok()) << import.status.message();
  EXPECT_EQ(FilesBelow(p.esiDir()), (std::vector<std::string>{"Coupler Modules/Modules.xml", "Coupler.xml", "test.xml"}));
  EXPECT_EQ(import.fileName, "Coupler.xml");
  ASSERT_EQ(import.devices.size(), 2u);
  EXPECT_EQ(import.devices[1].Name + "|" + import.devices[1].VendorName + "|" + import.devices[1].ProductCode + "|" +
                import.devices[1].RevisionNo,
            "D1|V|#x1|2");
  EXPECT_EQ(import.info->Descriptions->Modules.size(), 1u);

  // Devices are numbered from zero in ESI order, so 1 is D1; 2 and -1 lie outside the two devices
  // and give no slave.
  auto slave = MakeSlave(import, 1);
  ASSERT_TRUE(slave);
  EXPECT_EQ(slave->DeviceIndex, 1);
  EXPECT_TRUE(slave->Enable);
  // Concatenating the two fields checks that both are empty in one expectation.
  EXPECT_EQ(slave->NodeAddress + slave->Mnemonic, "");
  EXPECT_FALSE(MakeSlave(import, 2));
  EXPECT_FALSE(MakeSlave(import, -1));

  // The copy replaces an earlier file of the name; the module file is then found in ESI_Files.
  Write(vendor.path() / "Coupler.xml", Referencing({R"(Coupler Modules\Modules.xml)"}) + "<!-- newer -->");
  ASSERT_TRUE(ImportEsiFile(p.dir(), vendor.path() / "Coupler.xml", texts).status.ok());
  EXPECT_NE(ReadFileBytes(p.esiDir() / "Coupler.xml", kEsiFileLimit)->find("newer"), std::string::npos);
  DevList list;
  list.push_back(std::move(slave));
  // Saving and reloading rebuilds the slave from the copy in ESI_Files; a module count of 1 shows
  // its reference was resolved there.
  ASSERT_TRUE(WriteEtherCATMaster(p.masterFile(), list).ok());
  const Loaded<DevList> load = Load_Configuration(p.dir());
  ASSERT_EQ(load.value.size(), 1u);
  EXPECT_EQ(load.value[0]->EtherCATInfo->Descriptions->Modules.size(), 1u);
}

TEST(EtherCATAdd, FileInsideIsTakenAsItIs) {
  const ProjectFolder p;
  // inside.xml names a missing file, yet every import below succeeds.
  p.WriteEsi("inside.xml", Referencing({"missing.xml"}));
  const TextTable texts;
  // Its references are not looked at; however the folder is spelled, it is the same folder.
  std::vector<fs::path> spellings = {p.esiDir() / "inside.xml", p.esiDir() / "." / "inside.xml"};
  const TempDir links;
#ifndef _WIN32  // symbolic links need a privilege on Windows
  // The alias link reaches the project folder by a different path, giving a third spelling of the
  // same file.
  fs::create_directory_symlink(p.dir(), links.path() / "alias");
  spellings.push_back(links.path() / "alias" / "ESI_Files" / "inside.xml");
#endif
  for (const fs::path& chosen : spellings) {
    const EsiImport import = ImportEsiFile(p.dir(), chosen, texts);
    EXPECT_TRUE(import.status.ok()) << chosen << ": " << import.status.message();
    EXPECT_EQ(import.devices.size(), 2u);
  }
  // No spelling produced a second copy.
  EXPECT_EQ(FilesBelow(p.esiDir()), (std::vector<std::string>{"inside.xml", "test.xml"}));
}

TEST(EtherCATAdd, ReferencesNeverLeaveEsiFiles) {
  const TextTable texts;
  const TempDir outside;
  Write(outside.path() / "abs.xml", kModules);
  struct Case {
    const char* what;
    std::string reference;
  };
  const std::vector<Case> cases = {
      {"climbing out", R"(..\..\outside.xml)"},
      {"climbing out with slashes", "sub/../../outside.xml"},
      {"an absolute path", (outside.path() / "abs.xml").string()},
      {"a backslash root", R"(\abs.xml)"},
      {"a drive", R"(C:\abs.xml)"},
      {"a missing file", "missing.xml"},
      {"an empty name", ""},
  };
  for (const Case& c : cases) {
    // A fresh base per case keeps files from earlier cases out of the count. The references climb
    // from base/a/vendor: ..\..\outside.xml reaches base/outside.xml and sub/../../outside.xml
    // reaches base/a/outside.xml. Both files exist, so a rejection cannot come from a missing
    // target.
    const TempDir base;  // <base>/vendor/x.xml and <base>/project
    const fs::path vendor = base.path() / "a" / "vendor";
    // The bad reference comes first and ok.xml second.
    Write(vendor / "x.xml", Referencing({c.reference, "ok.xml"}));
    Write(vendor / "ok.xml", kModules);
    Write(base.path() / "outside.xml", kModules);
    Write(base.path() / "a" / "outside.xml", kModules);
    const fs::path project = base.path() / "a" / "b" / "project";
    const EsiImport import = ImportEsiFile(project, vendor / "x.xml", texts);
    EXPECT_FALSE(import.status.ok()) << c.what;
    EXPECT_EQ(import.text, kTextReferenceMissing) << c.what;
    // rfind with position 0 is a starts-with test: the message must begin with the table text
    // followed by a newline.
    EXPECT_EQ(import.status.message().rfind(texts[kTextReferenceMissing] + "\n", 0), 0u) << import.status.message();
    EXPECT_FALSE(import.info) << c.what;
    // The ESI copy made before stays, with the references that are allowed; nothing lands elsewhere.
    EXPECT_EQ(FilesBelow(project), (std::vector<std::string>{"ESI_Files/ok.xml", "ESI_Files/x.xml"})) << c.what;
    // Six files: x.xml and ok.xml in vendor, the two outside.xml files, and the two copies in
    // ESI_Files; the absolute-path case's target lives in another TempDir.
    EXPECT_EQ(FilesBelow(base.path()).size(), 6u) << c.what;
  }
}

TEST(EtherCATAdd, ALinkedSubFolderCannotTakeACopyOutside) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need a privilege on Windows";
#endif
  const ProjectFolder p;
  const TempDir outside, vendor;
  // ESI_Files/sub is a link to a folder outside the project, so copying either reference through
  // it would write outside.
  fs::create_directory_symlink(outside.path(), p.esiDir() / "sub");
  Write(vendor.path() / "x.xml", Referencing({R"(sub\deeper\m.xml)", R"(sub\m.xml)"}));
  Write(vendor.path() / "sub" / "m.xml", kModules);
  Write(vendor.path() / "sub" / "deeper" / "m.xml", kModules);
  const TextTable texts;
  const EsiImport import = ImportEsiFile(p.dir(), vendor.path() / "x.xml", texts);
  EXPECT_EQ(import.text, kTextReferenceMissing);
  // Nothing was written through the link.
  EXPECT_TRUE(fs::is_empty(outside.path()));
}

TEST(EtherCATAdd, WhatCannotBeAddedSaysWhy) {
  const ProjectFolder p;
  const TempDir vendor;
  const TextTable texts;
  struct Case {
    const char* what;
    std::string text;  // empty: no file at all
    bool outside;
    int textIndex;
    const char* message;
  };
  // Only a malformed file outside the project reports kTextReferenceMissing; every other case
  // expects text index 0.
  const std::vector<Case> cases = {
      {"no file", "", true, 0, "does not exist"},
      {"not XML, outside", "<EtherCATInfo><Vendor>", true, kTextReferenceMissing, "is not well-formed XML"},
      {"not XML, inside", "<EtherCATInfo><Vendor>", false, 0, "is not well-formed XML"},
      {"not an ESI file", "<EtherCATModule/>", true, 0, "has no EtherCATInfo element"},
      {"no device", EsiDoc("<Vendor><Name>V</Name></Vendor>"), true, 0, "describes no device"},
      {"an empty device list", EsiDoc("<Descriptions><Devices/></Descriptions>"), false, 0, "describes no device"},
  };
  for (const Case& c : cases) {
    const fs::path file = (c.outside ? vendor.path() : p.esiDir()) / "bad.xml";
    // Every case reuses the name bad.xml, so the previous case's file is removed first; with empty
    // text, no file is written at all.
    fs::remove(file);
    if (!c.text.empty()) Write(file, c.text);
    const EsiImport import = ImportEsiFile(p.dir(), file, texts);
    EXPECT_FALSE(import.status.ok()) << c.what;
    EXPECT_EQ(import.text, c.textIndex) << c.what;
    EXPECT_NE(import.status.message().find(c.message), std::string::npos) << c.what << ": " << import.status.message();
    EXPECT_TRUE(import.devices.empty()) << c.what;
  }
  // A copy made before the failure stays.
  EXPECT_TRUE(fs::exists(p.esiDir() / "bad.xml"));
}

// project.path()/new does not exist yet; the import must create it and ESI_Files beneath it before
// copying.
TEST(EtherCATAdd, TheFolderIsMadeWhenMissing) {
  const TempDir project, vendor;
  Write(vendor.path() / "x.xml", Referencing({}));
  const TextTable texts;
  ASSERT_TRUE(ImportEsiFile(project.path() / "new", vendor.path() / "x.xml", texts).status.ok());
  EXPECT_TRUE(fs::exists(project.path() / "new" / "ESI_Files" / "x.xml"));
}

}  // namespace
}  // namespace swt
