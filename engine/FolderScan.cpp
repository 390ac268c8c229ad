#include <cstring>

#include "engine/FileSearch.h"
#include "engine/RunContext.h"

namespace trovask {

void RunContext::CutFolderAfterLastSeparator() {
  const std::size_t at = State.FolderPath.rfind(Style.Separator);
  const std::size_t keep = at == Text::npos ? 0 : at + 1;
  State.FolderPath.resize(keep);
  RealFolderPath.resize(keep);
}

void RunContext::AppendToFolder(std::u16string_view text) {
  State.FolderPath += text;
  RealFolderPath += text;
}

namespace {

// One folder's scan: the folder's path as shown and as reached, and the file
// being read.
class FolderScan : public MatchListener {
 public:
  explicit FolderScan(RunContext& run) : run_(run), state_(run.State) {}
  void Run();

 private:
  bool ScanEntry(const DirEntry& entry, Prefilter& prefilter);  // false: the scan ends
  bool OnMatch(const unsigned char* line, std::size_t length, std::int64_t lineNumber) override;
  void Report(const char* format, const Text& path, const char* caption);

  RunContext& run_;
  SearchState& state_;
  Text scanPattern_;
  Text shownFolder_;  // the folder part of scanPattern_, as entries' paths show it
  Text entryPath_;
  Text realEntryPath_;
  bool matched_ = false;
};

void FolderScan::Run() {
  run_.Sink.PumpEvents();
  run_.CutFolderAfterLastSeparator();
  UpperCaseAZ(state_.FileMask);
  shownFolder_ = state_.FolderPath;
  scanPattern_ = shownFolder_ + state_.FileMask;
  const Text realPattern = run_.RealFolderPath + state_.FileMask;
  if (!run_.Options.SearchSubs) {
    UpperCaseAZ(state_.FolderPath);
    run_.Sink.SetStatusText(state_.FolderPath);
  }
  auto search = run_.Files.FindEntries(realPattern);
  auto entry = search->Next();
  if (!entry) {
    Report("Cannot find file(s) named %s\n", scanPattern_, "CANNOT FIND FILE");
    return;
  }
  if (run_.Options.IgnoreCase) run_.Terms.UpperCaseAll();
  Prefilter prefilter(run_.Terms, run_.Options);
  for (; entry; entry = search->Next()) {
    if (!ScanEntry(*entry, prefilter)) return;
  }
}

bool FolderScan::ScanEntry(const DirEntry& entry, Prefilter& prefilter) {
  entryPath_ = shownFolder_ + entry.Name;
  realEntryPath_ = run_.RealFolderPath + entry.Name;
  if (entry.Name == u"RECYCLED") return false;  // ends the folder's scan, silently
  if (run_.Options.IgnoreAt && state_.FolderPath.find(u'@') != Text::npos) return false;
  if (entry.IsDirectory) return true;
  auto file = run_.Files.OpenRead(realEntryPath_);
  if (!file) {
    Report("Cannot open file %s\n", entryPath_, "CANNOT OPEN FILE");
    return false;
  }
  matched_ = false;
  if (!FileSearch(run_, prefilter, *this).Run(*file)) return false;
  if (file->ReadFailed()) {
    run_.Sink.SetProgressState(ProgressState::None);
    Report("Error reading from file %s\n", entryPath_, "ERROR");
    return false;
  }
  if (!file->Close()) {
    run_.Sink.SetProgressState(ProgressState::None);
    Report("Unable to close file %s\n", entryPath_, "ERROR");
    return false;
  }
  if (matched_ && !run_.Options.FileNameOnly) {
    Text empty;
    run_.Sink.AddResultLine(empty);
    if (state_.OutputFailed) return false;
  }
  return true;
}

bool FolderScan::OnMatch(const unsigned char* line, std::size_t length, std::int64_t lineNumber) {
  if (!matched_) {
    Text heading = UpperCasedAZ(entryPath_) + u":\n";
    ++state_.MatchingFiles;
    if (run_.Options.FileNameOnly) heading.resize(heading.size() - 2);  // the colon just added
    run_.Sink.AddResultLine(heading);
    if (state_.OutputFailed) return false;
  }
  ++state_.MatchingLines;
  matched_ = true;
  if (run_.Options.FileNameOnly) return true;
  Text listed;
  if (run_.Options.LineNumbers) {
    listed = ZeroPadded(lineNumber, 5);
    listed += u": ";
  }
  if (length > 0 && line[length - 1] == '\n') --length;
  listed += FromLatin1(line, length);
  run_.Sink.AddResultLine(listed);
  return !state_.OutputFailed;
}

// Lists the failure, shows it (as the listing may have cut it) and lets the
// user stop the search.
void FolderScan::Report(const char* format, const Text& path, const char* caption) {
  Text message = Format(FromAscii(format), path);
  run_.Sink.AddResultLine(message);
  if (run_.Sink.AskOkCancel(message, FromAscii(caption)) == DialogAnswer::Cancel)
    state_.StopRequested = true;
}

}  // namespace

void ScanFolder(RunContext& run) { FolderScan(run).Run(); }

}  // namespace trovask
