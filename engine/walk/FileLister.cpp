#include "engine/walk/FileLister.h"

#include <algorithm>

namespace trovask {

FileLister::FileLister(RunContext& run)
    : run_(run), state_(run.State), lineText_(run.Sink.LinesListedFrom()) {}

void FileLister::Begin(const PlanStep& step) {
  // Assigned in place: their room is kept from file to file.
  const FileJob& job = *step.Job;
  entryPath_.assign(job.Folder->Shown).append(job.Name);
  realEntryPath_.assign(job.Folder->Real).append(job.Name);
  haveRealBytes_ = false;
  fileMatches_ = 0;
  headed_ = false;
}

bool FileLister::List(FoundKind kind, const unsigned char* bytes, std::size_t length, std::int64_t lineNumber,
                      std::int64_t longest) {
  state_.LongestLine = std::max(state_.LongestLine, longest);
  switch (kind) {
    case FoundKind::Match: return OnMatch(bytes, length, lineNumber);
    case FoundKind::Context: return OnContext(bytes, length, lineNumber);
    case FoundKind::ContextBreak: return OnContextBreak();
  }
  return true;
}

bool FileLister::ListAll(const FileFindings& found) {
  for (const FoundPiece& piece : found.Pieces) {
    if (!List(piece.Kind, found.BytesOf(piece), piece.Length, piece.LineNumber, piece.Longest)) return false;
  }
  return true;
}

// A file that cannot be opened, read or closed is reported, and the scan
// goes on with the folder's next file.
bool FileLister::Finish(const FileOutcome& outcome) {
  // Stopped: the lines listed so far stay, as a failed read leaves them (no
  // file end, no empty line), so the output is a beginning of the whole run's.
  if (state_.OutputFailed) return false;
  if (outcome.EndedEarly) {
    Stopped();
    return false;
  }
  state_.LongestLine = std::max(state_.LongestLine, outcome.Longest);
  if (outcome.OpenFailed) {
    Report(FactKind::FileError, "Cannot open file %s\n", entryPath_, "CANNOT OPEN FILE", outcome.Error);
    return ScanGoesOn();
  }
  if (outcome.Cut) run_.CutFiles.push_back(ShownPath(entryPath_));
  if (outcome.ReadFailed || outcome.CloseFailed) {
    if (fileMatches_ > 0) EndFile();
    run_.Sink.SetProgressState(ProgressState::None);
    Report(FactKind::FileError, outcome.ReadFailed ? "Error reading from file %s\n" : "Unable to close file %s\n",
           entryPath_, "ERROR", outcome.Error);
    return ScanGoesOn();
  }
  EndListedFile();
  return !state_.OutputFailed;
}

// The end of a file with matches: its fact, and the empty line after its lines.
void FileLister::EndListedFile() {
  if (fileMatches_ == 0) return;
  EndFile();
  if (run_.Options.FileNameOnly) return;
  Text empty;
  run_.Sink.AddListed(Fact(FactKind::Separator), empty);
}

bool FileLister::ScanGoesOn() const { return !state_.OutputFailed && !state_.StopRequested; }

bool FileLister::Stopped() {
  if (!state_.StopRequested && run_.Sink.StopAsked()) state_.StopRequested = true;
  return state_.StopRequested;
}

void FileLister::NoFileFound(const FolderPaths& folder) {
  // The fact's path is the folder's true path with the mask as typed.
  realEntryPath_ = folder.Real + run_.TypedMask;
  haveRealBytes_ = false;
  Report(FactKind::NoFileFound, "Cannot find file(s) named %s\n", folder.Shown + state_.FileMask,
         "CANNOT FIND FILE", ENOENT);
}

bool FileLister::BetweenReads() {
  run_.Sink.BetweenReads();
  return !Stopped();
}

std::string_view FileLister::RealPathBytes() {
  if (!haveRealBytes_) {
    realEntryBytes_ = ToUtf8(realEntryPath_);
    haveRealBytes_ = true;
  }
  return realEntryBytes_;
}

bool FileLister::ListHeading() {
  headed_ = true;
  Text heading = UpperCasedAZ(ShownPath(entryPath_));
  if (!run_.Options.FileNameOnly) heading += u":\n";
  ++state_.MatchingFiles;
  Fact fact(FactKind::Heading);
  fact.Path = RealPathBytes();
  run_.Sink.AddListed(fact, heading);
  return !state_.OutputFailed;
}

void FileLister::EndFile() {
  Fact fact(FactKind::FileEnd);
  fact.Path = RealPathBytes();
  fact.FileMatches = fileMatches_;
  run_.Sink.OnFact(fact);
}

bool FileLister::OnMatch(const unsigned char* line, std::size_t length, std::int64_t lineNumber) {
  if (Stopped()) return false;  // what was read after a Stop is not listed
  if (!headed_ && !ListHeading()) return false;
  ++state_.MatchingLines;
  ++fileMatches_;
  if (run_.Options.FileNameOnly) return true;
  return ListLine(FactKind::Match, line, length, lineNumber);
}

// Context comes only just before or after a match: the heading is the file's.
bool FileLister::OnContext(const unsigned char* line, std::size_t length, std::int64_t lineNumber) {
  if (Stopped()) return false;
  if (!headed_ && !ListHeading()) return false;
  return ListLine(FactKind::Context, line, length, lineNumber);
}

bool FileLister::OnContextBreak() {
  if (Stopped()) return false;
  Text listed(u"--");
  Fact fact(FactKind::ContextBreak);
  fact.Path = RealPathBytes();
  run_.Sink.AddListed(fact, listed);
  return !state_.OutputFailed;
}

// A matching line as "00016: TEXT", a context line as "00016- TEXT" (or the
// text alone without line numbers).
bool FileLister::ListLine(FactKind kind, const unsigned char* line, std::size_t length, std::int64_t lineNumber) {
  char prefix[ZeroPaddedRoom + 2];  // "00016: "
  std::size_t prefixSize = 0;
  if (run_.Options.LineNumbers && lineText_ != LineText::None) {
    prefixSize = WriteZeroPadded(lineNumber, 5, prefix);
    prefix[prefixSize++] = kind == FactKind::Match ? ':' : '-';
    prefix[prefixSize++] = ' ';
  }
  if (length > 0 && line[length - 1] == '\n') --length;
  Text& listed = listed_;  // its room is kept from line to line
  listed.clear();
  Fact fact(kind);
  fact.Plain = lineText_ == LineText::PlainBytes && IsAscii(line, length);
  if (fact.Plain) {
    fact.Prefix = std::string_view(prefix, prefixSize);
  } else if (lineText_ != LineText::None) {
    AppendFileText(reinterpret_cast<const unsigned char*>(prefix), prefixSize, listed);
    AppendFileText(line, length, listed);
  }
  fact.Path = RealPathBytes();
  fact.Bytes = std::string_view(reinterpret_cast<const char*>(line), length);
  fact.LineNumber = run_.CountLines ? lineNumber : 0;
  run_.Sink.AddListed(fact, listed);
  return !state_.OutputFailed;
}

// Lists the failure, shows it (as the listing may have cut it) and lets the
// user stop the search.
void FileLister::Report(FactKind kind, const char* format, const Text& shownPath, const char* caption,
                        int error) {
  Text message = Format(FromAscii(format), ShownPath(shownPath));
  Fact fact(kind);
  fact.Path = RealPathBytes();
  fact.Error = error;
  ListAndAsk(run_, fact, message, FromAscii(caption));
}

}  // namespace trovask
