// Beside the results pane's text: which file each listed line came from, so
// that a heading, a listed line or a file's error line leads to the file by
// its true path (the heading shows it upper-cased), and a listed line to its
// number in the file. Kept as runs of lines with one file and kind each, each
// file's path once and a number per listed line.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

enum class ListedKind : std::uint8_t {
  Other,    // summary, warnings, rules, notices, empty lines between files
  Heading,  // a file's heading (its name alone with File Names Only)
  Line,     // a matching line of the file
  Context,  // a line of the file listed around a matching one
  Error,    // an error line that names the file
};

// What one appended text is, as the engine reports it. File is a number that
// changes with every file, and that no other file listed in the pane has.
struct LineSource {
  ListedKind Kind = ListedKind::Other;
  std::uint32_t File = 0;
  QStringView Path;   // the file's true path
  qint64 Number = 0;  // a listed or context line's number in the file
};

// What a line of the pane leads to.
struct ListedFile {
  ListedKind Kind = ListedKind::Other;
  QString Path;
  qint64 Number = -1;  // a listed or context line's number in the file; -1 for other lines

  bool IsFile() const { return Kind != ListedKind::Other; }
};

class TLineSources {
 public:
  // Records that line `line`, and those after it until the next Add, came
  // from source; a listed or context line is added once for each line.
  void Add(qsizetype line, const LineSource& source);
  // Records the sources of lines recorded elsewhere from line 0 on (a
  // batch's), for lines from `first` on.
  void Append(const TLineSources& more, qsizetype first);
  // Forgets every line and keeps the memory.
  void Clear();
  // The source of a line; an empty line leads nowhere.
  ListedFile At(qsizetype line, bool lineIsEmpty) const;
  // What a line is, without its path.
  ListedKind KindAt(qsizetype line) const;
  qsizetype BytesHeld() const;

 private:
  struct Run {
    std::uint32_t First;  // the run's first line
    std::uint32_t File;   // index into paths_
    ListedKind Kind;
    std::uint32_t FirstNumber;  // Line and Context runs: index into numbers_ of the first line's number
  };
  const Run* RunOf(qsizetype line) const;

  std::vector<Run> runs_;
  std::vector<QString> paths_;
  std::vector<qint64> numbers_;
  std::uint32_t firstFile_ = 0;  // the source's number of paths_.front()
  std::uint32_t lastFile_ = 0;   // and of paths_.back()
};
