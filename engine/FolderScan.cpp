/*
 * Searches the files of one folder, one after another. Run goes through the entries that match the
 * mask, ScanEntry opens and searches each file, and FileSearch hands matches back to OnMatch,
 * which lists them and adds to the counts in the shared SearchState. A false from OnMatch or
 * ScanEntry ends the scan. Failures go through Report, which also asks the user whether to go on.
 */
#include <cerrno>

#include "engine/FileSearch.h"
#include "engine/RunContext.h"

namespace trovask {

namespace {

// One folder's scan: the folder's paths, and the file being read.
class FolderScan : public MatchListener {
 public:
  FolderScan(RunContext& run, const FolderPaths& folder)
      : run_(run), state_(run.State), folder_(folder) {}
  void Run();

 private:
  bool ScanEntry(const DirEntry& entry, Prefilter& prefilter);  // false: the scan ends
  bool OnMatch(const unsigned char* line, std::size_t length, std::int64_t lineNumber) override;
  bool ListHeading();
  void EndFile();
  void Report(FactKind kind, const char* format, const Text& shownPath, const char* caption,
              int error);
  // The view points into realEntryBytes_, so it holds until a later entry's path is converted.
  std::string_view RealPathBytes();

  RunContext& run_;
  SearchState& state_;
  const FolderPaths& folder_;
  Text entryPath_;      // as shown: upper-cased folder, the name as it is
  Text realEntryPath_;  // as reached
  std::string realEntryBytes_;  // realEntryPath_ as bytes, made when first needed
  // Must be cleared whenever realEntryPath_ changes, or facts would carry the previous entry's
  // path.
  bool haveRealBytes_ = false;
  // Matches in the current file so far; 0 also means that its heading is not listed yet.
  std::int64_t fileMatches_ = 0;
};

void FolderScan::Run() {
  run_.Sink.PumpEvents();
  state_.FolderPath = folder_.Shown;
  UpperCaseAZ(state_.FileMask);
  // Without subfolders the error texts keep the folder as typed; only the
  // status text shows it upper-cased.
  const Text shownPattern = folder_.Shown + state_.FileMask;
  if (!run_.Options.SearchSubs) {
    UpperCaseAZ(state_.FolderPath);
    run_.Sink.SetStatusText(ShownPath(state_.FolderPath));
  }
  // Report takes the fact's path from realEntryPath_, so the pattern stands there until an entry
  // replaces it.
  realEntryPath_ = folder_.Real + state_.FileMask;
  haveRealBytes_ = false;
  auto search = run_.Files.FindEntries(realEntryPath_);
  auto entry = search->Next();
  // Subfolders count as entries here: a mask that matches only a subfolder gives no message.
  if (!entry) {
    // The fact's path is the folder's true path with the upper-cased mask.
    Report(FactKind::NoFileFound, "Cannot find file(s) named %s\n", shownPattern, "CANNOT FIND FILE",
           ENOENT);
    return;
  }
  // The prefilter is built from the terms, so they are upper-cased first.
  if (run_.Options.IgnoreCase) run_.Terms.UpperCaseAll();
  Prefilter prefilter(run_.Terms, run_.Options);
  for (; entry; entry = search->Next()) {
    if (!ScanEntry(*entry, prefilter)) return;
  }
}

bool FolderScan::ScanEntry(const DirEntry& entry, Prefilter& prefilter) {
  // The recycle bin is passed over: neither searched nor entered.
  if (entry.Name == u"RECYCLED") return true;
  // The folder's path is the same for all its entries, so one '@' in it ends the whole scan.
  if (run_.Options.IgnoreAt && state_.FolderPath.find(u'@') != Text::npos) return false;
  if (entry.IsDirectory) return true;
  entryPath_ = folder_.Shown + entry.Name;
  realEntryPath_ = folder_.Real + entry.Name;
  haveRealBytes_ = false;
  int error = 0;
  auto file = run_.Files.OpenFile(realEntryPath_, error);
  if (!file) {
    Report(FactKind::FileError, "Cannot open file %s\n", entryPath_, "CANNOT OPEN FILE", error);
    return false;
  }
  fileMatches_ = 0;
  // A search that ends early sends no FileEnd fact and lists no separator.
  if (!FileSearch(run_, prefilter, *this).Run(*file)) return false;
  // Comes before the check for a read error, so that matches found ahead of the error still get
  // their FileEnd fact.
  if (fileMatches_ > 0) EndFile();
  if (file->ReadFailed()) {
    run_.Sink.SetProgressState(ProgressState::None);
    Report(FactKind::FileError, "Error reading from file %s\n", entryPath_, "ERROR", file->Error());
    return false;
  }
  if (!file->Close()) {
    run_.Sink.SetProgressState(ProgressState::None);
    Report(FactKind::FileError, "Unable to close file %s\n", entryPath_, "ERROR", file->Error());
    return false;
  }
  // With FileNameOnly the headings follow each other without separators.
  if (fileMatches_ > 0 && !run_.Options.FileNameOnly) {
    Text empty;
    run_.Sink.AddListed(Fact(FactKind::Separator), empty);
    if (state_.OutputFailed) return false;
  }
  return true;
}

std::string_view FolderScan::RealPathBytes() {
  if (!haveRealBytes_) {
    realEntryBytes_ = ToUtf8(realEntryPath_);
    haveRealBytes_ = true;
  }
  return realEntryBytes_;
}

bool FolderScan::ListHeading() {
  Text heading = UpperCasedAZ(ShownPath(entryPath_));
  // With FileNameOnly the heading is all that is listed for the file, so it gets no colon or line
  // break.
  if (!run_.Options.FileNameOnly) heading += u":\n";
  ++state_.MatchingFiles;
  Fact fact(FactKind::Heading);
  fact.Path = RealPathBytes();
  run_.Sink.AddListed(fact, heading);
  return !state_.OutputFailed;
}

void FolderScan::EndFile() {
  Fact fact(FactKind::FileEnd);
  fact.Path = RealPathBytes();
  fact.FileMatches = fileMatches_;
  run_.Sink.OnFact(fact);
}

bool FolderScan::OnMatch(const unsigned char* line, std::size_t length, std::int64_t lineNumber) {
  // The heading waits for the first match, so a file without one leaves nothing in the listing.
  if (fileMatches_ == 0 && !ListHeading()) return false;
  ++state_.MatchingLines;
  ++fileMatches_;
  if (run_.Options.FileNameOnly) return true;
  Text listed;
  if (run_.Options.LineNumbers) {
    listed = ZeroPadded(lineNumber, 5);
    listed += u": ";
  }
  // The LF is dropped from both the listed text and the fact's bytes; an empty line is left alone.
  if (length > 0 && line[length - 1] == '\n') --length;
  listed += FromFileText(line, length);
  Fact fact(FactKind::Match);
  fact.Path = RealPathBytes();
  fact.Bytes = std::string_view(reinterpret_cast<const char*>(line), length);
  // 0 tells the sink that lines were not counted.
  fact.LineNumber = run_.CountLines ? lineNumber : 0;
  run_.Sink.AddListed(fact, listed);
  return !state_.OutputFailed;
}

// Lists the failure, shows it (as the listing may have cut it) and lets the
// user stop the search.
void FolderScan::Report(FactKind kind, const char* format, const Text& shownPath,
                        const char* caption, int error) {
  Text message = Format(FromAscii(format), ShownPath(shownPath));
  Fact fact(kind);
  fact.Path = RealPathBytes();
  fact.Error = error;
  run_.Sink.AddListed(fact, message);
  // Each caller ends this folder's scan whatever the answer; Cancel also asks for the whole search
  // to stop.
  if (run_.Sink.AskOkCancel(message, FromAscii(caption)) == DialogAnswer::Cancel)
    state_.StopRequested = true;
}

}  // namespace

void ScanFolder(RunContext& run, const FolderPaths& folder) { FolderScan(run, folder).Run(); }

}  // namespace trovask
