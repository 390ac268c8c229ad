/*
 * Maps lines of the results pane back to files. Add notes where each run of lines with the same
 * file and kind begins, and At finds the run by binary search, so lines must be added in ascending
 * order.
 */
#include "ui/LineSources.h"

#include <algorithm>

qint64 LeadingLineNumber(QStringView text) {
  qsizetype digits = 0;
  // isDigit also accepts digits of other scripts, hence the ASCII check. "00017: x" gives 17; a
  // run of twenty digits gives -1, as no ": " follows the nineteenth.
  while (digits < text.size() && digits < 19 && text[digits].isDigit() && text[digits].unicode() < 128)
    ++digits;
  if (digits == 0 || !text.mid(digits).startsWith(u": ")) return -1;
  return text.left(digits).toLongLong();
}

void TLineSources::Add(qsizetype first, const LineSource& source) {
  std::uint32_t file = 0;
  if (source.Kind != ListedKind::Other) {
    if (paths_.empty() || source.File != lastFile_) {
      paths_.emplace_back(source.Path.toString());
      lastFile_ = source.File;
    }
    file = std::uint32_t(paths_.size() - 1);
  }
  const Run run{std::uint32_t(first), file, source.Kind, source.Numbered};
  if (!runs_.empty()) {
    const Run& last = runs_.back();
    // Same source as the run before, which simply goes on.
    if (last.Kind == run.Kind && last.File == run.File && last.Numbered == run.Numbered) return;
  }
  runs_.push_back(run);
}

void TLineSources::Clear() { *this = TLineSources(); }

ListedFile TLineSources::At(qsizetype line, QStringView lineText) const {
  const auto after = std::upper_bound(runs_.begin(), runs_.end(), line,
                                      [](qsizetype l, const Run& run) { return l < qsizetype(run.First); });
  if (after == runs_.begin()) return {};
  const Run& run = *(after - 1);
  // An empty line (the one below a heading) leads nowhere.
  if (run.Kind == ListedKind::Other || lineText.isEmpty()) return {};
  ListedFile found{run.Kind, paths_[run.File], -1};
  if (run.Kind == ListedKind::Line && run.Numbered) found.Number = LeadingLineNumber(lineText);
  return found;
}

qsizetype TLineSources::BytesHeld() const {
  qsizetype bytes = qsizetype(runs_.capacity() * sizeof(Run) + paths_.capacity() * sizeof(QString));
  for (const QString& path : paths_) bytes += path.capacity() * 2 + 24;  // characters and QString's header
  return bytes;
}
