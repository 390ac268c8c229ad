// The settings file on disk: its place, and replacing it safely.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "SettingsFolder.h"
#include "settings/SettingsStore.h"

namespace trovask {
namespace {

namespace fs = std::filesystem;

// Checks on a real disk that settings come back as written, that a write replaces the old file or
// fails without leaving a stray one, and that the path follows the environment. The disk tests
// write one sample and expect the very bytes FormatSettings gives for it, in a folder_ emptied
// before each test so that entry counts are exact.
Settings Sample() {
  SearchOptions options;
  options.StringsInOrder = options.DirectOrder = true;
  return {u"/srv/data", u"*.log", u"error timeout ", options};
}

TEST_F(SettingsStore, readsNothingWhenTheFileIsAbsent) {
  EXPECT_FALSE(ReadSettings(folder_ / "trovask" / "Trovask.ini").has_value());
  EXPECT_FALSE(ReadSettings(fs::path()).has_value());
}

TEST_F(SettingsStore, writesIntoANewFolderAndReadsBackTheSame) {
  const fs::path path = folder_ / "config" / "trovask" / "Trovask.ini";
  ASSERT_TRUE(WriteSettings(path, Sample()));
  EXPECT_EQ(Contents(path), FormatSettings(Sample()));
  // Neither config nor trovask exists beforehand, so the write makes both. The last one must be
  // open to its owner alone (0700); the mask keeps set-id and sticky bits out of the comparison.
  EXPECT_EQ((fs::status(path.parent_path()).permissions() & fs::perms::all), fs::perms::owner_all);
  const auto found = ReadSettings(path);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(MergedSettings(Settings{}, *found), Sample());
}

TEST_F(SettingsStore, replacesTheOldFileAndLeavesNoTemporaryBehind) {
  const fs::path path = folder_ / "Trovask.ini";
  Put(path, "PATH: old\r\n");
  ASSERT_TRUE(WriteSettings(path, Sample()));
  EXPECT_EQ(Contents(path), FormatSettings(Sample()));
  EXPECT_EQ(EntriesIn(folder_), 1u);
}

TEST_F(SettingsStore, replacesALinkInsteadOfWritingThroughIt) {
  const fs::path victim = folder_ / "victim.txt";
  Put(victim, "precious");
  const fs::path path = folder_ / "Trovask.ini";
  fs::create_symlink(victim, path);
  ASSERT_TRUE(WriteSettings(path, Sample()));
  EXPECT_EQ(Contents(victim), "precious");
  // Contents follows links, so the next check would also pass with the link still in place;
  // is_symlink looks at the link itself.
  EXPECT_FALSE(fs::is_symlink(path));
  EXPECT_EQ(Contents(path), FormatSettings(Sample()));
}

TEST_F(SettingsStore, writesNothingWhereNoFolderCanBeMade) {
  // A plain file where a parent folder is needed stops even root, whom permissions would not.
  const fs::path blocked = folder_ / "file-not-folder";
  Put(blocked, "x");
  EXPECT_FALSE(WriteSettings(blocked / "trovask" / "Trovask.ini", Sample()));
  EXPECT_FALSE(WriteSettings(fs::path(), Sample()));
}

TEST_F(SettingsStore, leavesNoTemporaryBehindWhenTheRenameFails) {
  const fs::path path = folder_ / "Trovask.ini";  // a folder in the way: rename fails
  fs::create_directories(path / "inside");
  EXPECT_FALSE(WriteSettings(path, Sample()));
  EXPECT_TRUE(fs::is_directory(path / "inside"));
  // The count does not descend: Trovask.ini, here a folder, is the one entry.
  EXPECT_EQ(EntriesIn(folder_), 1u);
}

TEST(SettingsPlace, followsTheUsersConfigurationFolder) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/cfg", "/home/ann", "/cfg/trovask/Trovask.ini"},
      {nullptr, "/home/ann", "/home/ann/.config/trovask/Trovask.ini"},
      {"", "/home/ann", "/home/ann/.config/trovask/Trovask.ini"},
      {"relative/cfg", "/home/ann", "/home/ann/.config/trovask/Trovask.ini"},
      {"/cfg", nullptr, "/cfg/trovask/Trovask.ini"},
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
  };
  // An empty or relative xdg counts as unset, and home with .config takes over; with neither
  // usable the path is empty, which WriteSettings refuses.
  for (const auto& c : cases)
    EXPECT_EQ(SettingsPathFor(c.xdg, c.home), fs::path(c.expected))
        << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

TEST(SettingsPlace, readsTheEnvironment) {
  // Copied into a string, because setenv may invalidate the pointer getenv returned.
  const std::string saved = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  ::setenv("XDG_CONFIG_HOME", "/elsewhere", 1);
  EXPECT_EQ(SettingsPath(), fs::path("/elsewhere/trovask/Trovask.ini"));
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(SettingsPath().filename(), "Trovask.ini");
  EXPECT_EQ(SettingsPath().parent_path().parent_path().filename(), ".config");
  if (!saved.empty()) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace trovask
