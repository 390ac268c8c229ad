#include "engine/walk/FileLister.h"

#include <algorithm>

namespace trovask {

void FileLister::Begin(const PlanStep& step) {
  job_ = step.Job.get();
  havePath_ = false;
  fileMatches_ = 0;
  begun_ = false;
}

void FileLister::SetPath(const std::string& folder, const std::string& name) {
  pathBytes_.assign(folder).append(name);
  path_ = EventPath{pathBytes_, folder.size(), run_.FolderUpper, run_.NamesIgnoreCase};
  havePath_ = true;
}

const EventPath& FileLister::Path() {
  if (!havePath_) SetPath(job_->Folder->Real, job_->Name);
  return path_;
}

bool FileLister::List(FoundKind kind, const unsigned char* bytes, std::size_t length, std::int64_t lineNumber,
                      std::int64_t longest) {
  RunTotals& totals = run_.Totals;
  totals.LongestLine = std::max(totals.LongestLine, longest);
  if (Stopped()) return false;  // what was read after a Stop is not reported
  if (kind == FoundKind::ContextBreak) return GoesOn(run_, run_.Sink.ContextBreak(Path()));
  if (kind == FoundKind::Undecided) return GoesOn(run_, run_.Sink.LineUndecided(Path(), lineNumber));
  // Context comes only just before or after a match: the beginning is the file's.
  if (!Begun()) return false;
  if (kind == FoundKind::Match) {
    ++totals.MatchingLines;
    ++fileMatches_;
    if (run_.Options.FileNameOnly) return true;
  }
  if (length > 0 && bytes[length - 1] == '\n') --length;
  LinePiece piece;
  piece.Kind = kind == FoundKind::Match ? PieceKind::Match : PieceKind::Context;
  piece.Bytes = std::string_view(reinterpret_cast<const char*>(bytes), length);
  piece.LineNumber = run_.CountLines ? lineNumber : 0;
  return GoesOn(run_, run_.Sink.Piece(Path(), piece));
}

bool FileLister::Begun() {
  if (begun_) return true;
  begun_ = true;
  ++run_.Totals.MatchingFiles;
  return GoesOn(run_, run_.Sink.FileBegins(Path()));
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
  // Ended: the pieces reported so far stay, as a failed read leaves them (no
  // file end), so the output is a beginning of the whole run's.
  if (run_.Ended) return false;
  if (!outcome.OpenFailed) ++run_.Totals.FilesSearched;
  run_.Sink.FileSearched(run_.Totals);
  if (outcome.EndedEarly) {
    Stopped();
    return false;
  }
  run_.Totals.LongestLine = std::max(run_.Totals.LongestLine, outcome.Longest);
  CountLeftOut(outcome);
  if (outcome.OpenFailed) return GoesOn(run_, run_.Sink.FileFailed(Path(), {FileFailure::Open, outcome.Error, 0}));
  if (outcome.Cut) run_.Sink.FileCut(Path());
  if (outcome.ReadFailed || outcome.CloseFailed) {
    const FileFailure failure = outcome.ReadFailed ? FileFailure::Read : FileFailure::Close;
    return GoesOn(run_, run_.Sink.FileFailed(Path(), {failure, outcome.Error, fileMatches_}));
  }
  if (fileMatches_ == 0) return true;
  return GoesOn(run_, run_.Sink.FileEnds(Path(), fileMatches_));
}

void FileLister::CountLeftOut(const FileOutcome& outcome) {
  LeftOutCounts& left = run_.Totals.LeftOut;
  left.ZeroByteLines += outcome.LeftOut.ZeroByteLines;
  left.EndedAt1aFiles += outcome.LeftOut.EndedAt1a ? 1 : 0;
  left.CutUnsizedFiles += outcome.Cut ? 1 : 0;
  left.Utf16Files += outcome.UnmarkedUtf16 ? 1 : 0;
}

bool FileLister::Stopped() {
  if (!run_.Ended && run_.Sink.StopAsked()) run_.Ended = true;
  return run_.Ended;
}

// The event's path is the folder's true path with the mask as typed.
bool FileLister::NoFileFound(const FolderPath& folder) {
  SetPath(folder.Real, run_.TypedMask);
  return GoesOn(run_, run_.Sink.NoFileFound(path_));
}

bool FileLister::BetweenReads() {
  run_.Sink.BetweenReads();
  return !Stopped();
}

}  // namespace trovask
