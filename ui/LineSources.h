// Beside the results pane's text: which file each listed line came from, so
// that a heading, a listed line or a file's error line leads to the file by
// its true path (the heading shows it upper-cased). Kept as runs of lines
// with one file and kind each, and each file's path once: a few bytes per
// file, not per line.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

enum class ListedKind : std::uint8_t {
  Other,    // summary, warnings, rules, notices, empty lines between files
  Heading,  // a file's heading (its name alone with File Names Only)
  Line,     // a matching line of the file
  Error,    // an error line that names the file
};

// What one appended text is, as the window learns it from the files that the
// search opens. File is a number that changes with every file opened.
struct LineSource {
  ListedKind Kind = ListedKind::Other;
  std::uint32_t File = 0;
  QStringView Path;       // the file's true path
  bool Numbered = false;  // listed lines begin with their line number
};

// What a line of the pane leads to.
struct ListedFile {
  ListedKind Kind = ListedKind::Other;
  QString Path;
  qint64 Number = -1;  // the line's number in the file, with Line Numbers

  bool IsFile() const { return Kind != ListedKind::Other; }
};

class TLineSources {
 public:
  // Records that lines first .. first+count-1 came from source.
  void Add(qsizetype first, const LineSource& source);
  void Clear();
  // The source of a line; lineText is the line's own text, which holds the
  // number of a numbered listed line.
  ListedFile At(qsizetype line, QStringView lineText) const;
  qsizetype BytesHeld() const;

 private:
  struct Run {
    std::uint32_t First;  // the run's first line
    std::uint32_t File;   // index into paths_
    ListedKind Kind;
    bool Numbered;
  };
  std::vector<Run> runs_;
  std::vector<QString> paths_;
  std::uint32_t lastFile_ = 0;  // the source's number of paths_.back()
};

// The number that a listed line begins with ("00017: ..."), or -1.
qint64 LeadingLineNumber(QStringView lineText);
