// A search sink that records every event as one line of text, then passes
// it on to another sink (a printer) and returns that sink's answer; with no
// sink behind it, it answers go on.
#pragma once

#include <string>
#include <vector>

#include "engine/api/SearchEvents.h"

namespace trovask::testing {

class EventRecorder : public SearchSink {
 public:
  explicit EventRecorder(SearchSink* next = nullptr) : next_(next) {}

  Verdict FolderShown(const EventPath& folder) override {
    Record("folder " + Shown(folder));
    return next_ ? next_->FolderShown(folder) : Verdict::GoOn;
  }
  Verdict Pulse() override { return next_ ? next_->Pulse() : Verdict::GoOn; }  // not recorded: one per entry
  Verdict FileBegins(const EventPath& file) override {
    Record("begin " + Shown(file));
    return next_ ? next_->FileBegins(file) : Verdict::GoOn;
  }
  Verdict Piece(const EventPath& file, const LinePiece& piece) override {
    Record(std::string(piece.Kind == PieceKind::Match ? "match " : "context ") + std::to_string(piece.LineNumber) +
           " [" + std::string(piece.Bytes) + "] " + std::string(file.Bytes));
    return next_ ? next_->Piece(file, piece) : Verdict::GoOn;
  }
  Verdict ContextBreak(const EventPath& file) override {
    Record("break " + std::string(file.Bytes));
    return next_ ? next_->ContextBreak(file) : Verdict::GoOn;
  }
  Verdict FileEnds(const EventPath& file, std::int64_t matches) override {
    Record("end " + std::to_string(matches) + " " + std::string(file.Bytes));
    return next_ ? next_->FileEnds(file, matches) : Verdict::GoOn;
  }
  Verdict FileFailed(const EventPath& file, const FileError& error) override {
    Record("failed " + std::to_string(static_cast<int>(error.Failure)) + " errno " + std::to_string(error.Error) +
           " after " + std::to_string(error.Matches) + " " + Shown(file));
    return next_ ? next_->FileFailed(file, error) : Verdict::GoOn;
  }
  Verdict LineUndecided(const EventPath& file, std::int64_t lineNumber) override {
    Record("undecided " + std::to_string(lineNumber) + " " + Shown(file));
    return next_ ? next_->LineUndecided(file, lineNumber) : Verdict::GoOn;
  }
  void FileCut(const EventPath& file) override {
    Record("cut " + Shown(file));
    if (next_) next_->FileCut(file);
  }
  Verdict NoFileFound(const EventPath& path) override {
    Record("nofile " + Shown(path));
    return next_ ? next_->NoFileFound(path) : Verdict::GoOn;
  }
  Verdict FolderFailed(const EventPath& folder, int error) override {
    Record("nofolder errno " + std::to_string(error) + " " + Shown(folder));
    return next_ ? next_->FolderFailed(folder, error) : Verdict::GoOn;
  }
  // Kept apart from the events: one after every file.
  void FileSearched(const RunTotals& soFar) override {
    searched.push_back(soFar.FilesSearched);
    if (next_) next_->FileSearched(soFar);
  }
  void RunEnds(const RunTotals& totals) override {
    Record("run " + std::to_string(totals.MatchingLines) + " lines " + std::to_string(totals.MatchingFiles) +
           " files longest " + std::to_string(totals.LongestLine) + (totals.Interrupted ? " interrupted" : ""));
    if (next_) next_->RunEnds(totals);
  }
  void BetweenReads() override {
    if (next_) next_->BetweenReads();
  }
  bool StopAsked() const override { return next_ ? next_->StopAsked() : stopAsked; }
  bool NeedsLineNumbers() const override { return next_ && next_->NeedsLineNumbers(); }
  bool NeedsExactLongest() const override { return next_ && next_->NeedsExactLongest(); }

  // The events whose lines start with the given word.
  std::vector<std::string> Events(const std::string& kind) const {
    std::vector<std::string> out;
    for (const std::string& e : events)
      if (e.rfind(kind, 0) == 0) out.push_back(e);
    return out;
  }

  std::vector<std::string> events;
  std::vector<std::int64_t> searched;  // the files searched so far, after each file
  bool stopAsked = false;  // with no sink behind: the user's Stop

 private:
  // The path, with where its folder ends and whether the walk shows it upper-cased.
  static std::string Shown(const EventPath& path) {
    return std::string(path.Bytes) + " @" + std::to_string(path.FolderLength) + (path.FolderUpper ? " upper" : "");
  }
  void Record(std::string line) { events.push_back(std::move(line)); }

  SearchSink* next_;
};

}  // namespace trovask::testing
