// The text of the benchmark corpus: a seeded generator of lines of four
// kinds of files, the planting of the benchmark's search strings, and the
// counts of what each benchmark case must find.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trovask::bench {

// splitmix64: small, fast and the same on every platform.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  std::uint32_t Below(std::uint32_t bound);  // 0 .. bound-1
  bool PerMillion(std::uint32_t rate) { return Below(1000000) < rate; }

 private:
  std::uint64_t state_;
};

// One benchmark case as the corpus defines it: the strings, how a line must
// hold them, and how many lines and files do.
struct BenchCase {
  std::string Name;
  std::vector<std::string> Strings;
  bool AllStrings = true;  // false: any one string
  bool IgnoreCase = false;
  std::uint64_t Lines = 0;
  std::uint64_t Files = 0;
  bool InFile = false;  // a line of the current file matched
};

class CaseCounter {
 public:
  CaseCounter();
  void CountLine(std::string_view line);
  void EndFile();
  std::string Json() const;

 private:
  std::vector<BenchCase> cases_;
  std::string folded_;
};

enum class FileKind { Code, Prose, Log, Data };

class LineWriter {
 public:
  struct Totals {
    std::uint64_t Bytes = 0;
    std::uint64_t Lines = 0;
    std::uint64_t LongestLine = 0;  // without its LF
  };

  explicit LineWriter(CaseCounter& counter) : counter_(counter) {}

  FileKind PickKind(Rng& rng) const;
  std::string FileName(FileKind kind, int index, Rng& rng) const;
  // Appends whole lines to out until it holds at least size bytes.
  void WriteFileText(FileKind kind, std::uint64_t size, Rng& rng, std::string& out);
  Totals Total() const { return totals_; }

 private:
  void MakeLine(FileKind kind, Rng& rng);
  void CodeLine(Rng& rng);
  void ProseLine(Rng& rng);
  void LogLine(Rng& rng);
  void DataLine(Rng& rng);
  void Plant(Rng& rng);
  void InsertWord(std::string_view word, Rng& rng);

  CaseCounter& counter_;
  Totals totals_;
  std::string line_;
  int depth_ = 0;  // indentation of code files
};

}  // namespace trovask::bench
