// What the window's rooms ask of their system, on the system built for:
// the editor command's words, starting the editor, and the pane's pages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ui/editor/EditorProcess.h"
#include "ui/pane/PageMemory.h"

namespace trovask {
namespace {

using Words = std::vector<std::string>;

TEST(EditorCommandWords, AreSplitByTheSystemsQuotingWithoutExpansion) {
  std::string error;
  EXPECT_EQ(SplitCommandWords("code --goto {file}:{line}", error), (Words{"code", "--goto", "{file}:{line}"}));
  EXPECT_EQ(SplitCommandWords("\"my editor\" +{line} \"{file}\"", error), (Words{"my editor", "+{line}", "{file}"}));
  EXPECT_EQ(SplitCommandWords("kate caf\xC3\xA9 $HOME", error), (Words{"kate", "caf\xC3\xA9", "$HOME"}));
  EXPECT_FALSE(SplitCommandWords("  ", error).has_value()) << "a template without a word is refused";
  EXPECT_FALSE(error.empty());
#if !defined(_WIN32)
  EXPECT_EQ(SplitCommandWords("vi 'a b' \"c d\"", error), (Words{"vi", "a b", "c d"}));
  EXPECT_FALSE(SplitCommandWords("vi 'unclosed", error).has_value());
  EXPECT_FALSE(error.empty());
#endif
}

TEST(EditorProcess, AProgramThatIsNotThereIsReportedAndOneThatIsStarts) {
  EXPECT_EQ(StartDetachedProcess({"trovask-no-such-editor", "x.txt"}), std::strerror(ENOENT));
#if defined(_WIN32)
  EXPECT_EQ(StartDetachedProcess({"cmd.exe", "/c", "exit"}), "");
#else
  EXPECT_EQ(StartDetachedProcess({"true", "x.txt"}), "");
#endif
}

TEST(PageMemory, GivesZeroedAlignedPagesThatCanBeWrittenAndGivenBack) {
  constexpr std::size_t Size = std::size_t(1) << 21;
  unsigned char* pages = TakePages(Size, Size);
  ASSERT_NE(pages, nullptr);
#if !defined(_WIN32)
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pages) % Size, 0u) << "aligned as asked";
#endif
  EXPECT_EQ(pages[0], 0);
  EXPECT_EQ(pages[Size - 1], 0);
  std::memset(pages, 0xAB, Size);
  EXPECT_EQ(pages[Size / 2], 0xAB);
  GivePagesBack(pages, Size);
}

}  // namespace
}  // namespace trovask
