// The settings file on Windows: its place under WINDIR and its replacement.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "SettingsFolder.h"
#include "settings/SettingsStore.h"

namespace trovask {
namespace {

namespace fs = std::filesystem;

// Checks where the settings path lies for a given WINDIR, which drives switch the file off, and
// that a write either replaces the file or fails and leaves what stood there. The path tests
// change the process's environment through a guard object; the disk tests work in the fixture's
// folder_ and compare with FormatSettings.
Settings Sample() {
  SearchOptions options;
  options.IgnoreCase = options.SearchSubs = true;
  return {u"C:\\Projekte\\Caf\u00e9", u"*.cpp;*.h", u"malloc free", options};
}

// WINDIR set for one test, and put back after it.
class WindirSetTo {
 public:
  explicit WindirSetTo(const wchar_t* value) {
    // The old value is copied before the variable changes, since the change may invalidate the
    // pointer. old_ stays empty if WINDIR was unset, and the destructor then removes it again.
    if (const wchar_t* old = ::_wgetenv(L"WINDIR")) old_ = old;
    ::_wputenv_s(L"WINDIR", value);  // "" removes it
  }
  ~WindirSetTo() { ::_wputenv_s(L"WINDIR", old_ ? old_->c_str() : L""); }

 private:
  std::optional<std::wstring> old_;
};

TEST(SettingsPlace, isTheTempFolderUnderWindirOrAtTheCurrentDrivesRoot) {
  {
    WindirSetTo windir(L"D:\\WINNT");
    EXPECT_EQ(SettingsPath().native(), L"D:\\WINNT\\temp\\Trovask.ini");
  }
  // The first guard's block has ended, so this one saves the original value, not D:\WINNT.
  WindirSetTo unset(L"");
  EXPECT_EQ(SettingsPath().native(), L"\\temp\\Trovask.ini");
}

TEST(SettingsPlace, theCurrentFolderDecidesWhetherTheFileIsUsed) {
  const Text current = CurrentDirectoryText();
  ASSERT_FALSE(current.empty());
  EXPECT_EQ(current[1], u':') << "a drive letter";
  // The expected value comes from the drive the test runs on: C: must give true, A: or B: false.
  EXPECT_EQ(SettingsEnabled(current), !(current[0] == u'A' || current[0] == u'B'));
}

TEST_F(SettingsStore, writesReadsBackAndReplacesLeavingNoTemporaryBehind) {
  const fs::path path = folder_ / "Trovask.ini";
  ASSERT_TRUE(WriteSettings(path, Settings{u"old", u"*", u"x", {}}));
  // The first write found an empty folder; this one has a file to replace.
  ASSERT_TRUE(WriteSettings(path, Sample()));
  EXPECT_EQ(Contents(path), FormatSettings(Sample()));
  const auto found = ReadSettings(path);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(MergedSettings({}, *found), Sample());
  EXPECT_EQ(EntriesIn(folder_), 1u);
}

TEST_F(SettingsStore, leavesAReadOnlyFileAndAFolderInItsPlaceAsTheyAre) {
  const fs::path path = folder_ / "Trovask.ini";
  ASSERT_TRUE(WriteSettings(path, Settings{u"kept", u"*", u"x", {}}));
  // The fixture's TearDown adds write permission again, so the folder can be removed.
  ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(WriteSettings(path, Sample()));
  EXPECT_EQ(Contents(path), FormatSettings(Settings{u"kept", u"*", u"x", {}}));

  const fs::path folder = folder_ / "folder.ini";
  fs::create_directories(folder / "inside");
  EXPECT_FALSE(WriteSettings(folder, Sample()));
  EXPECT_TRUE(fs::is_directory(folder / "inside"));
  // The two are Trovask.ini and folder.ini.
  EXPECT_EQ(EntriesIn(folder_), 2u) << "no temporary left behind";
}

TEST_F(SettingsStore, writesNothingWhereTheFolderIsMissing) {
  EXPECT_FALSE(WriteSettings(folder_ / "missing" / "Trovask.ini", Sample()));
  EXPECT_FALSE(WriteSettings(fs::path(), Sample()));
  EXPECT_FALSE(ReadSettings(folder_ / "missing" / "Trovask.ini").has_value());
}

}  // namespace
}  // namespace trovask
