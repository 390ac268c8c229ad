/*
 * Adapts a FileSearcher to the read-ahead's job interface. Search points found_ at the caller's
 * FoundPieces, and the listener calls made during that search pass each piece on to it, together
 * with longest_. What those calls return comes straight from FoundPieces, so the receiver decides
 * what the searcher is told.
 */
#include "engine/ReadAheadJob.h"

#include "engine/FileSearcher.h"

namespace trovask {

namespace {

// A worker's side: its own buffers, and every matching piece handed back
// with the file's longest line so far.
class ReadAheadJob : public FileJob, private MatchListener {
 public:
  explicit ReadAheadJob(const RunContext& run) : searcher_(run, readBlock_, longest_) {}

  std::unique_ptr<FileReader> Open(const Text& path, FileOutcome& outcome) override {
    return searcher_.Open(path, outcome);
  }

  FileOutcome Search(FileReader& file, FoundPieces& found) override {
    found_ = &found;
    // Search may be called again on the same job, so no file may inherit the longest line of
    // another.
    longest_ = 0;
    bool ended = false;
    FileOutcome outcome = searcher_.Search(file, *this, ended);
    outcome.Longest = longest_;
    outcome.EndedEarly = ended;
    return outcome;
  }

 private:
  bool OnMatch(const unsigned char* line, std::size_t length, std::int64_t lineNumber) override {
    return found_->Add(FoundKind::Match, line, length, lineNumber, longest_);
  }
  bool OnContext(const unsigned char* line, std::size_t length, std::int64_t lineNumber) override {
    return found_->Add(FoundKind::Context, line, length, lineNumber, longest_);
  }
  bool OnContextBreak() override { return found_->Add(FoundKind::ContextBreak, nullptr, 0, 0, longest_); }
  bool BetweenReads() override { return found_->BetweenReads(); }

  std::vector<unsigned char> readBlock_;
  std::int64_t longest_ = 0;
  // Declared after readBlock_ and longest_, because its constructor receives both.
  FileSearcher searcher_;
  FoundPieces* found_ = nullptr;
};

}  // namespace

std::unique_ptr<FileJob> MakeReadAheadJob(const RunContext& run) {
  return std::make_unique<ReadAheadJob>(run);
}

}  // namespace trovask
