// Searching with worker threads lists, asks, counts and warns exactly as the
// single-threaded run does: random trees (files that cannot be opened, read
// or closed, reads that give less than asked, files that grow or shrink
// while read, long lines, CR, 0x1A and zero bytes, files over 1 MiB, hidden
// files, "@" and RECYCLED folders), random options and strings, boxes answered OK or
// Cancel, Stop at a random pump and the listing failing at a random line.
// Every call the sink receives is compared, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "EventRecorder.h"
#include "RecordingSink.h"
#include "support/MemoryFileSystem.h"
#include "engine/file/ForwardingFileSystem.h"
#include "engine/file/PieceReader.h"
#include "engine/print/ListingPrinter.h"
#include "engine/run/SearchRun.h"

namespace trovask::testing {
namespace {

const char* const Words[] = {"alpha", "Beta", "gamma", "delta", "ALPHA", "beta", "eps", "a", "be", "@"};

class TreeMaker {
 public:
  // shortReads false: the same tree, each file read whole whatever its flags say.
  explicit TreeMaker(std::uint32_t seed, bool shortReads = true) : random_(seed), shortReads_(shortReads) {}

  void Fill(MemoryFileSystem& fs, const Text& folder, int depth) {
    const int files = Below(6);
    for (int i = 0; i < files; ++i) fs.AddFile(folder + u"/" + FileName(i), Content(), FileFlags());
    if (depth == 0) return;
    const int folders = Below(4);
    for (int i = 0; i < folders; ++i) {
      const Text name = FolderName(i);
      fs.AddFolder(folder + u"/" + name, {.Hidden = OneIn(8), .Unlistable = OneIn(15)});
      Fill(fs, folder + u"/" + name, depth - 1);
    }
  }

  SearchOptions Options() {
    SearchOptions o;
    o.IgnoreCase = OneIn(2);
    o.LineNumbers = OneIn(2);
    o.SearchSubs = !OneIn(5);
    o.StringsInOrder = OneIn(4);
    o.ORedStrings = OneIn(3);
    o.WholeWord = OneIn(4);
    o.FileNameOnly = OneIn(5);
    o.DirectOrder = OneIn(6);
    o.IgnoreAt = OneIn(3);
    return o;
  }

  Text Strings() {
    std::string s;
    const int count = 1 + Below(3);
    for (int i = 0; i < count; ++i) s += std::string(i ? " " : "") + Word();
    return FromAscii(s.c_str());
  }

  int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }
  bool OneIn(int n) { return Below(n) == 0; }

 private:
  std::string Word() { return Words[Below(static_cast<int>(std::size(Words)))]; }

  Text FileName(int i) {
    static const char16_t* const special[] = {u"RECYCLED", u"x@y.txt", u"noext"};
    if (OneIn(12)) return special[Below(3)];
    return u"f" + FromAscii(std::to_string(i).c_str()) + (OneIn(6) ? u".log" : u".txt");
  }

  Text FolderName(int i) {
    static const char16_t* const special[] = {u"RECYCLED", u".git", u"at@home", u"Recycled"};
    if (OneIn(6)) return special[Below(4)];
    return u"d" + FromAscii(std::to_string(i).c_str());
  }

  MemoryEntryFlags FileFlags() {
    MemoryEntryFlags flags{.Hidden = OneIn(10), .FailOpen = OneIn(12), .FailRead = OneIn(12), .FailClose = OneIn(12),
                           .ShortReads = OneIn(4), .GrowsWhileRead = OneIn(10), .ShrinksWhileRead = OneIn(10)};
    // Where a file changes size depends on how much the first read took.
    flags.ShortReads = flags.ShortReads && shortReads_ && !flags.GrowsWhileRead && !flags.ShrinksWhileRead;
    return flags;
  }

  std::string Line() {
    std::string line;
    const int words = Below(8);
    for (int i = 0; i < words; ++i) {
      line += Word();
      line += OneIn(4) ? "" : " ";
    }
    switch (Below(40)) {
      case 0: line += '\r'; break;
      case 1: line.insert(line.size() / 2, 1, '\0'); break;
      case 2:
        if (OneIn(8)) line += std::string(60000 + Below(90000), 'q') + Word();
        break;
      case 3: line += "\x1A" + Word(); break;
      default: break;
    }
    return line;
  }

  std::string Content() {
    std::string content;
    // Now and then a file of more than 1 MiB, read in several blocks, many
    // of its lines matching.
    const std::size_t least = OneIn(40) ? (1u << 20) + 100000 : 0;
    const int lines = Below(30);
    for (int i = 0; i < lines || content.size() < least; ++i) content += Line() + (OneIn(10) ? "\r\n" : "\n");
    if (OneIn(4)) content += Line();  // no LF at the end
    return content;
  }

  std::mt19937 random_;
  bool shortReads_;
};

// Records every fact beside the calls of the listing.
class FactSink : public RecordingSink {
 public:
  using RecordingSink::RecordingSink;
  void AddListed(const Fact& fact, Text& text) override {
    Record("fact", fact);
    RecordingSink::AddListed(fact, text);
  }

 private:
  void Record(const char* what, const Fact& fact) {
    calls.push_back(std::string(what) + " " + std::to_string(static_cast<int>(fact.Kind)) + " " +
                    std::string(fact.Path) + " [" + std::string(fact.Bytes) + "] " +
                    std::to_string(fact.LineNumber) + " " + std::to_string(fact.Error));
  }
};

struct Behaviour {
  std::deque<DialogAnswer> Answers;
  std::size_t StopAtPump = static_cast<std::size_t>(-1);
  std::size_t FailFromLine = static_cast<std::size_t>(-1);
};

struct Outcome {
  std::vector<std::string> Calls;
  std::string Status;
  std::int64_t MatchingLines = 0, MatchingFiles = 0, LongestLine = 0;
  bool StopRequested = false, OutputFailed = false, LineCut = false;
  int OpenFilesAfter = 0;
  std::vector<Text> Opened;
};

Outcome SearchOnce(MemoryFileSystem& fs, const SearchRequest& request, const Behaviour& behaviour,
            bool showLongest) {
  SearchState state;
  state.ShowLongest = showLongest;
  FactSink sink(state);
  sink.answers = behaviour.Answers;
  sink.failFrom = behaviour.FailFromLine;
  std::size_t pumps = 0;
  sink.onPump = [&] {
    if (++pumps == behaviour.StopAtPump) state.StopRequested = true;
  };
  Outcome out;
  const std::size_t openedBefore = fs.Opened().size();
  // The events are recorded on their way to the listing: both must be the same.
  ListingPrinter printer(sink, state, request.Options);
  EventRecorder events(&printer);
  Search(request, events, fs);
  out.Status = ToUtf8(printer.StatusText());
  out.Calls = sink.calls;
  out.Calls.insert(out.Calls.end(), events.events.begin(), events.events.end());
  out.MatchingLines = state.MatchingLines;
  out.MatchingFiles = state.MatchingFiles;
  out.LongestLine = state.LongestLine;
  out.StopRequested = state.StopRequested;
  out.OutputFailed = state.OutputFailed;
  out.LineCut = state.LineCut;
  out.OpenFilesAfter = fs.OpenFiles();
  out.Opened.assign(fs.Opened().begin() + static_cast<std::ptrdiff_t>(openedBefore), fs.Opened().end());
  return out;
}

void ExpectSameListing(const Outcome& one, const Outcome& many, std::uint32_t seed) {
  ASSERT_EQ(one.Calls.size(), many.Calls.size()) << "seed " << seed;
  for (std::size_t i = 0; i < one.Calls.size(); ++i)
    ASSERT_EQ(one.Calls[i], many.Calls[i]) << "seed " << seed << ", call " << i;
  EXPECT_EQ(one.Status, many.Status) << "seed " << seed;
  EXPECT_EQ(one.MatchingLines, many.MatchingLines) << "seed " << seed;
  EXPECT_EQ(one.MatchingFiles, many.MatchingFiles) << "seed " << seed;
  EXPECT_EQ(one.LongestLine, many.LongestLine) << "seed " << seed;
  EXPECT_EQ(one.StopRequested, many.StopRequested) << "seed " << seed;
  EXPECT_EQ(one.OutputFailed, many.OutputFailed) << "seed " << seed;
  EXPECT_EQ(one.LineCut, many.LineCut) << "seed " << seed;
}

void ExpectSame(const Outcome& one, const Outcome& many, std::uint32_t seed) {
  ExpectSameListing(one, many, seed);
  EXPECT_EQ(many.OpenFilesAfter, 0) << "seed " << seed << ": a thread left a file open";
  // A run that went to its end opened every file the walk reached, once;
  // one that ended early may have opened files beyond its end.
  if (one.StopRequested || one.OutputFailed) return;
  std::vector<Text> alone = one.Opened, together = many.Opened;
  std::sort(alone.begin(), alone.end());
  std::sort(together.begin(), together.end());
  EXPECT_EQ(alone, together) << "seed " << seed;
}

TEST(Threads, SeveralThreadsListAskCountAndWarnAsOneDoes) {
  int interrupted = 0, failed = 0, cancelled = 0;
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    TreeMaker maker(seed);
    MemoryFileSystem fs;
    maker.Fill(fs, u"/T", 3);
    SearchRequest request{u"/T", maker.OneIn(3) ? u"*.*" : u"*.txt", maker.Strings(), maker.Options()};
    Behaviour behaviour;
    for (int i = 0; i < 8; ++i) behaviour.Answers.push_back(maker.OneIn(5) ? DialogAnswer::Cancel : DialogAnswer::Ok);
    if (maker.OneIn(3)) behaviour.StopAtPump = static_cast<std::size_t>(1 + maker.Below(40));
    if (maker.OneIn(4)) behaviour.FailFromLine = static_cast<std::size_t>(maker.Below(30));
    const bool showLongest = maker.OneIn(2);
    if (maker.OneIn(2)) {
      request.ContextBefore = maker.Below(4);
      request.ContextAfter = maker.Below(4);
    }
    request.InvertMatch = maker.OneIn(8);
    if (maker.OneIn(5)) request.MaxCount = 1 + maker.Below(3);

    request.Threads = 1;
    const Outcome one = SearchOnce(fs, request, behaviour, showLongest);
    // Reads that give less than asked change nothing but how often the run
    // pumps, which is where a Stop is seen.
    if (behaviour.StopAtPump == Behaviour{}.StopAtPump) {
      MemoryFileSystem whole;
      TreeMaker(seed, false).Fill(whole, u"/T", 3);
      ExpectSameListing(SearchOnce(whole, request, behaviour, showLongest), one, seed);
    }
    for (unsigned threads : {2u, 4u, 9u}) {
      request.Threads = threads;
      ExpectSame(one, SearchOnce(fs, request, behaviour, showLongest), seed);
      if (HasFailure()) return;
    }
    interrupted += one.StopRequested;
    failed += one.OutputFailed;
    cancelled += std::count_if(one.Calls.begin(), one.Calls.end(),
                               [](const std::string& c) { return c.ends_with("-> Cancel"); }) > 0;
  }
  // The random trees reach the ways a run can end early.
  EXPECT_GT(interrupted, 20);
  EXPECT_GT(failed, 20);
  EXPECT_GT(cancelled, 10);
}

// The file system of a tree whose first file's last read waits until it is
// let go; every other file is opened as usual, and counted.
class FirstFileWaits : public ForwardingFileSystem {
 public:
  FirstFileWaits(MemoryFileSystem& files, Text held) : ForwardingFileSystem(files), held_(std::move(held)) {}

  std::unique_ptr<FileReader> OpenFile(const std::string& path, int& error) override {
    ++opened;
    auto file = ForwardingFileSystem::OpenFile(path, error);
    if (!file || FromUtf8(path) != held_) return file;
    return std::make_unique<WaitingReader>(std::move(file), *this);
  }

  void LetGo() {
    const std::lock_guard lock(mutex_);
    letGo_ = true;
    gate_.notify_all();
  }

  std::atomic<int> opened{0};

 private:
  class WaitingReader : public FileReader {
   public:
    WaitingReader(std::unique_ptr<FileReader> file, FirstFileWaits& owner) : file_(std::move(file)), owner_(owner) {}
    std::size_t Read(unsigned char* buffer, std::size_t size) override {
      if (reads_++ == 1) {
        std::unique_lock lock(owner_.mutex_);
        owner_.gate_.wait(lock, [this] { return owner_.letGo_; });
      }
      return file_->Read(buffer, size);
    }
    bool ReadFailed() const override { return file_->ReadFailed(); }
    bool Close() override { return file_->Close(); }

   private:
    std::unique_ptr<FileReader> file_;
    FirstFileWaits& owner_;
    int reads_ = 0;
  };

  const Text held_;
  std::mutex mutex_;
  std::condition_variable gate_;
  bool letGo_ = false;
};

// While the walk's first file waits, the other threads search ahead of it,
// and only so far: the files handed out in walk order and those searched
// ahead of it, 64 a thread each or 256, whichever is more.
TEST(Threads, WorkAheadOfAFileThatWaitsIsBounded) {
  MemoryFileSystem tree;
  tree.AddFile(u"/t/a/first.txt", "a needle first\n");
  for (int i = 0; i < 4000; ++i) {
    const std::string name = "/t/b" + std::to_string(i / 40) + "/f" + std::to_string(i) + ".txt";
    tree.AddFile(FromAscii(name.c_str()), "needle\n");
  }
  const auto search = [&](FileSystem& files, unsigned threads) {
    SearchRequest request{u"/t", u"*.txt", u"needle", {}};
    request.Options.SearchSubs = true;
    request.Threads = threads;
    return ListedLines(request, files);
  };
  const std::vector<std::string> alone = search(tree, 1);

  constexpr unsigned Threads = 4;
  FirstFileWaits waiting(tree, u"/t/a/first.txt");
  std::vector<std::string> together;
  std::thread run([&] { together = search(waiting, Threads); });
  // Until no file has been opened for a while.
  int seen = -1;
  for (int look = 0; look < 200 && waiting.opened != seen; ++look) {
    seen = waiting.opened;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const int openedWhileWaiting = waiting.opened;
  waiting.LetGo();
  run.join();
  EXPECT_GT(openedWhileWaiting, static_cast<int>(Threads)) << "the other threads searched ahead";
  EXPECT_LE(openedWhileWaiting, 2 * 256 + static_cast<int>(Threads) + 1);
  EXPECT_EQ(together, alone);
}

// Lines of plain text, every tenth matching "needle", cut to the size.
std::string NeedleText(std::size_t size) {
  std::string text;
  for (int line = 0; text.size() < size; ++line) text += line % 10 == 0 ? "a needle in hay\n" : "only hay here, no pins\n";
  text.resize(size);
  return text;
}

constexpr std::size_t MiB = 1024 * 1024;
constexpr std::size_t Block = ReadBlockSize;
// Sizes around one read, and files of several reads whose findings outgrow
// what a file may hold before its turn, behind a large first file that
// keeps one thread busy while the others search ahead.
const std::size_t ReadOnceSizes[] = {3 * MiB + 9 * MiB / 20, 0, 1, 300, Block - 1, Block, Block + 1,
                                     MiB, MiB + MiB / 5, MiB + 2 * MiB / 5, 3 * MiB + 9 * MiB / 20};

// Each size as a file, with two small files before it; returns each path
// with its size.
std::vector<std::pair<Text, std::size_t>> FillReadOnceTree(MemoryFileSystem& fs) {
  std::vector<std::pair<Text, std::size_t>> files;
  for (std::size_t i = 0; i < std::size(ReadOnceSizes); ++i) {
    const Text stem = u"/t/f" + FromAscii(std::to_string(10 + i).c_str());
    files.emplace_back(stem + u"a.txt", 200);
    files.emplace_back(stem + u"b.txt", 200);
    files.emplace_back(stem + u"c.txt", ReadOnceSizes[i]);
  }
  for (const auto& [path, size] : files) fs.AddFile(path, NeedleText(size));
  return files;
}

std::vector<std::string> ListedLines(MemoryFileSystem& fs, unsigned threads) {
  SearchRequest request{u"/t", u"*.txt", u"needle", {}};
  request.Threads = threads;
  SearchState state;
  RecordingSink sink(state);
  RunSearch(request, state, sink, fs);
  return sink.lines;
}

TEST(Threads, EveryFileIsOpenedOnceAndReadOnce) {
  MemoryFileSystem alone(PosixPathStyle);
  FillReadOnceTree(alone);
  const std::vector<std::string> listed = ListedLines(alone, 1);
  for (unsigned threads : {2u, 3u, 5u}) {
    for (int round = 0; round < 4; ++round) {
      MemoryFileSystem fs(PosixPathStyle);
      const auto files = FillReadOnceTree(fs);
      EXPECT_EQ(ListedLines(fs, threads), listed) << threads << " threads";
      for (const auto& [path, size] : files) {
        EXPECT_EQ(std::count(fs.Opened().begin(), fs.Opened().end(), path), 1)
            << ToUtf8(path) << " with " << threads << " threads";
        EXPECT_EQ(fs.BytesRead(path), size) << ToUtf8(path) << " with " << threads << " threads";
      }
      EXPECT_EQ(fs.OpenFiles(), 0);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace trovask::testing
