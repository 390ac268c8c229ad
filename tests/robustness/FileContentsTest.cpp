// Odd files on the real file system, read through the whole engine: empty
// ones, bare CRs and LFs, zero bytes and 0x1A, a 300 MiB line, and files that
// shrink or grow while they are read.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BuildKind.h"
#include "ChildProcess.h"
#include "RealSearch.h"
#include "TempTree.h"
#include "engine/posix/PosixFileSystem.h"

namespace trovask::testing {
namespace {

using Lines = std::vector<std::string>;

// The listed lines of one file: its heading and empty line left out.
Lines Listed(const RealRun& run) {
  Lines out;
  for (const auto& l : run.Lines) {
    if (l.find(" Matching Lines in ") != std::string::npos) break;
    if (!l.ends_with(":\n") && !l.empty()) out.push_back(l);
  }
  return out;
}

struct ContentCase {
  const char* what;
  std::string content;
  std::string strings;  // empty: strings in order with no string, which every line matches
  Lines listed;
  std::int64_t longest;
};

TEST(FileContents, OddFilesGiveTheProgramsResults) {
  using namespace std::string_literals;
  const std::vector<ContentCase> cases = {
      {"empty", "", "", {}, 0},
      {"one byte", "x", "", {"00001: x"}, 1},
      {"only CRs", std::string(5000, '\r'), "", {}, 0},
      {"only LFs", "\n\n\n", "", {"00001: ", "00002: ", "00003: "}, 1},
      {"CRs around LFs", "\r\r\n\r\n\r", "", {"00001: ", "00002: "}, 1},
      {"a lone CR joins lines", "one\rtwo needle\n", "needle", {"00001: onetwo needle"}, 14},
      {"zero byte hides the rest of its line",
       "a\0needle\nneedle\0x\nb needle\n"s, "needle", {"00002: needle", "00003: b needle"}, 9},
      {"only a zero byte", "\0"s, "", {"00001: "}, 0},
      {"0x1A ends the file", "needle\x1A needle\nneedle\n", "needle", {"00001: needle"}, 6},
      {"0x1A first", "\x1A" "needle\n", "", {}, 0},
      {"high bytes are characters", "caf\xE9 needle\n", "needle", {"00001: caf\xC3\xA9 needle"}, 12},
  };
  TempTree tree;
  for (const auto& c : cases) {
    tree.File("case.txt", c.content);
    SearchOptions options;
    options.LineNumbers = true;
    options.StringsInOrder = c.strings.empty();
    const RealRun run = SearchFiles(tree.Path(), "case.txt", c.strings, options, nullptr, {}, true);
    EXPECT_EQ(Listed(run), c.listed) << c.what;
    EXPECT_EQ(run.LongestLine, c.longest) << c.what;
    EXPECT_TRUE(run.Only("ask").empty()) << c.what;
  }
}

TEST(FileContents, ARandomBinaryFileIsReadUpToItsEndMark) {
  std::string bytes(1 << 20, '\0');
  std::uint32_t seed = 12345;
  for (char& b : bytes) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<char>(seed >> 24);
    if (b == '\x1A') b = '\x1B';
  }
  bytes[1000000] = '\x1A';  // the rest is never read
  TempTree tree;
  tree.File("blob.bin", bytes);
  SearchOptions options;
  options.StringsInOrder = true;  // every piece matches and is counted
  const RealRun run = SearchFiles(tree.Path(), "*.bin", "", options);
  EXPECT_TRUE(run.Only("ask").empty());
  // Each LF before the 0x1A ends a piece (no line here nears 100,000 bytes),
  // and so does what follows the last LF, unless it is only CRs.
  const std::string read = bytes.substr(0, 1000000);
  const std::string tail = read.substr(read.rfind('\n') + 1);
  const bool tailPiece = tail.find_first_not_of('\r') != std::string::npos;
  EXPECT_EQ(run.MatchingLines, std::count(read.begin(), read.end(), '\n') + (tailPiece ? 1 : 0));
}

// 300 MiB without a single LF: read as 3,146 pieces of 100,000 bytes. The file
// is sparse (zero bytes, which end each piece's text at once) with text
// written where pieces 1, 151 and 3,146 begin.
TEST(FileContents, AThreeHundredMebibyteLineIsReadAsNumberedPiecesInLittleMemory) {
  TempTree tree;
  const std::string path = tree.Path("huge.txt");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  constexpr off_t Size = 300 << 20;
  std::string first(100000, 'a');
  first.replace(50, 6, "needle");
  ASSERT_EQ(::ftruncate(fd, Size), 0);
  ASSERT_EQ(::pwrite(fd, first.data(), first.size(), 0), static_cast<ssize_t>(first.size()));
  ASSERT_EQ(::pwrite(fd, "needle", 6, 150 * 100000), 6);
  ASSERT_EQ(::pwrite(fd, "needle", 6, 3145 * 100000), 6);
  ::close(fd);

  const ChildResult child = RunInChild([&] {
    SearchOptions options;
    options.LineNumbers = true;
    const RealRun run = SearchFiles(tree.Path(), "huge.txt", "needle", options);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::string out;
    for (const auto& l : Listed(run)) out += l.substr(0, 12) + "|";
    return out + run.Status + "|" + std::to_string(usage.ru_maxrss / 1024);
  }, 120);
  ASSERT_TRUE(child.Finished);
  const std::size_t mib = child.Output.rfind('|');
  EXPECT_EQ(child.Output.substr(0, mib),
            "00001: aaaaa|00151: needl|03146: needl|"
            "LONGEST INPUT LINE EXCEEDED BUFFER SIZE (100000 CHARACTERS) - LISTED RESULTS MAY BE INCOMPLETE");
  const int peakMiB = std::stoi(child.Output.substr(mib + 1));
  ::testing::Test::RecordProperty("peak_rss_mib", peakMiB);
  if (!AddressSanitizerBuild) {
    EXPECT_LT(peakMiB, 128) << "MiB at the peak: the line is never held whole";
  }
}

// The real file system, with a hook that runs after the first read of a file.
class ChangingFileSystem : public PosixFileSystem {
 public:
  explicit ChangingFileSystem(std::function<void()> afterFirstRead) : hook_(std::move(afterFirstRead)) {}
  std::unique_ptr<FileReader> OpenFile(const std::string& path, int& error) override {
    auto file = PosixFileSystem::OpenFile(path, error);
    return file ? std::make_unique<Reader>(std::move(file), *this) : nullptr;
  }
  std::size_t firstRead = 0;  // bytes the first read gave

 private:
  class Reader : public FileReader {
   public:
    Reader(std::unique_ptr<FileReader> file, ChangingFileSystem& owner) : file_(std::move(file)), owner_(owner) {}
    std::size_t Read(unsigned char* buffer, std::size_t size) override {
      const std::size_t got = file_->Read(buffer, size);
      if (reads_++ == 0) {
        owner_.firstRead = got;
        owner_.hook_();
      }
      return got;
    }
    bool ReadFailed() const override { return file_->ReadFailed(); }
    bool Close() override { return file_->Close(); }

   private:
    std::unique_ptr<FileReader> file_;
    ChangingFileSystem& owner_;
    int reads_ = 0;
  };
  std::function<void()> hook_;
};

// Numbered lines of 16 bytes; every 1000th holds the word.
std::string NumberedLines(int count, const std::string& word) {
  std::string out;
  char line[64];
  for (int i = 0; i < count; ++i) {
    std::snprintf(line, sizeof line, "%07d %s\n", i, i % 1000 ? "haystack" : word.c_str());
    out += line;
  }
  return out;
}

TEST(FileContents, AFileThatShrinksWhileReadEndsWhereItNowEnds) {
  TempTree tree;
  const std::string content = NumberedLines(150000, "needle  ");  // 2.4 MB
  const std::string path = tree.File("log.txt", content);
  ChangingFileSystem files([&] { std::filesystem::resize_file(path, 10); });
  const RealRun run = SearchFiles(tree.Path(), "log.txt", "needle", SearchOptions{}, &files);
  ASSERT_GT(files.firstRead, 0u);
  ASSERT_LT(files.firstRead, content.size());
  // The lines that the first read brought, the last one perhaps in part.
  std::int64_t expected = 0;
  for (std::size_t at = content.find("needle"); at < files.firstRead; at = content.find("needle", at + 1))
    expected += at + 6 <= files.firstRead ? 1 : 0;
  EXPECT_EQ(run.MatchingLines, expected);
  EXPECT_TRUE(run.Only("ask").empty());
}

// What is appended after the file was opened (the search's own output fed
// back through tee, say) is not read: the search could otherwise never end.
TEST(FileContents, AFileThatGrowsWhileReadIsReadOnlyToTheSizeItHadWhenOpened) {
  TempTree tree;
  const std::string path = tree.File("log.txt", NumberedLines(150000, "needle  "));
  ChangingFileSystem files([&] {
    std::ofstream(path, std::ios::app | std::ios::binary) << NumberedLines(2001, "grown   ");
  });
  const RealRun run = SearchFiles(tree.Path(), "log.txt", "needle grown", SearchOptions{.ORedStrings = true}, &files);
  EXPECT_EQ(run.MatchingLines, 150);
  EXPECT_EQ(Listed(run).back(), "0149000 needle  ");
}

}  // namespace
}  // namespace trovask::testing
