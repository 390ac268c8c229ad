/*
 * Records which file and line number each pane line comes from, packed as runs of neighbouring
 * lines with one kind and one file. A run stores its first line and the place of its first number;
 * a binary search finds a line's run, and the distance from the run's start gives the number. This
 * holds only if lines are added in order with none left out.
 */
#include "ui/pane/LineSources.h"

#include <algorithm>

namespace {

// Matching and context lines keep their number in the file.
bool HasNumber(ListedKind kind) { return kind == ListedKind::Line || kind == ListedKind::Context; }

}  // namespace

void TLineSources::Add(qsizetype line, const LineSource& source) {
  std::uint32_t file = 0;
  if (source.Kind != ListedKind::Other) {
    // Only the last file is compared, so a file that returns after another gets a second path
    // entry.
    if (paths_.empty() || source.File != lastFile_) {
      paths_.emplace_back(source.Path.toString());
      if (paths_.size() == 1) firstFile_ = source.File;
      lastFile_ = source.File;
    }
    file = std::uint32_t(paths_.size() - 1);
  }
  const bool listedLine = HasNumber(source.Kind);
  // Stored before the run check, since a line that merely continues a run needs its number too.
  if (listedLine) numbers_.push_back(source.Number);
  if (!runs_.empty()) {
    const Run& last = runs_.back();
    if (last.Kind == source.Kind && last.File == file) return;
  }
  const std::uint32_t firstNumber = listedLine ? std::uint32_t(numbers_.size() - 1) : 0;
  runs_.push_back(Run{std::uint32_t(line), file, source.Kind, firstNumber});
}

// A file whose lines go on from the last batch keeps its one path; a run
// that goes on too stays one run.
void TLineSources::Append(const TLineSources& more, qsizetype first) {
  if (more.runs_.empty()) return;
  const bool goesOn = !paths_.empty() && !more.paths_.empty() && more.firstFile_ == lastFile_;
  const std::size_t skipped = goesOn ? 1 : 0;
  // With 3 paths held and the file going on, the base is 2: the batch's file 0 maps to the
  // existing last path and its file 1 to index 3.
  const auto pathBase = std::uint32_t(paths_.size() - skipped);
  const auto numberBase = std::uint32_t(numbers_.size());
  if (paths_.empty() && !more.paths_.empty()) firstFile_ = more.firstFile_;
  paths_.insert(paths_.end(), more.paths_.begin() + std::ptrdiff_t(skipped), more.paths_.end());
  if (!more.paths_.empty()) lastFile_ = more.lastFile_;
  numbers_.insert(numbers_.end(), more.numbers_.begin(), more.numbers_.end());
  for (const Run& run : more.runs_) {
    const std::uint32_t file = run.Kind == ListedKind::Other ? 0 : pathBase + run.File;
    // Skipping the run loses nothing: its numbers were appended above and follow directly on the
    // last run's.
    if (!runs_.empty() && runs_.back().Kind == run.Kind && runs_.back().File == file) continue;
    runs_.push_back(Run{std::uint32_t(first) + run.First, file, run.Kind, numberBase + run.FirstNumber});
  }
}

void TLineSources::Clear() {
  runs_.clear();
  paths_.clear();
  numbers_.clear();
  firstFile_ = lastFile_ = 0;
}

const TLineSources::Run* TLineSources::RunOf(qsizetype line) const {
  const auto after = std::upper_bound(runs_.begin(), runs_.end(), line,
                                      [](qsizetype l, const Run& run) { return l < qsizetype(run.First); });
  return after == runs_.begin() ? nullptr : &*(after - 1);
}

ListedFile TLineSources::At(qsizetype line, bool lineIsEmpty) const {
  const Run* run = RunOf(line);
  // An empty line (the one below a heading) leads nowhere.
  if (!run || run->Kind == ListedKind::Other || lineIsEmpty) return {};
  ListedFile found{run->Kind, paths_[run->File], -1};
  if (HasNumber(run->Kind)) found.Number = numbers_[run->FirstNumber + (line - run->First)];
  return found;
}

ListedKind TLineSources::KindAt(qsizetype line) const {
  const Run* run = RunOf(line);
  return run ? run->Kind : ListedKind::Other;
}

qsizetype TLineSources::BytesHeld() const {
  qsizetype bytes = qsizetype(runs_.capacity() * sizeof(Run) + paths_.capacity() * sizeof(QString) +
                              numbers_.capacity() * sizeof(qint64));
  for (const QString& path : paths_) bytes += path.capacity() * 2 + 24;  // characters and QString's header
  return bytes;
}
