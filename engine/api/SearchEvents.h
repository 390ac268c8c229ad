// What a search reports, as typed events in bytes, to one sink that answers
// each with go on or stop. Printers (the listing, grep-like lines, JSON, the
// quiet answer) format the events; the searcher knows nothing of how they
// are shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace trovask {

enum class Verdict : std::uint8_t { GoOn, Stop };

// A path as the walk reached it, with what a printer needs to show it as
// the walk does.
struct EventPath {
  std::string_view Bytes;        // the true path: the folder as given, then the names' own bytes
  std::size_t FolderLength = 0;  // Bytes' folder part, its final separator included
  bool FolderUpper = false;      // the walk shows the folder part upper-cased (a to z) where names ignore case
  bool NamesIgnoreCase = false;  // the path's file system finds names whatever their case
};

enum class PieceKind : std::uint8_t { Match, Context };

// A matching line or piece of a file, or one listed around a match.
struct LinePiece {
  PieceKind Kind = PieceKind::Match;
  // The piece's bytes up to its first zero byte, without its final LF (CR
  // bytes are already dropped).
  std::string_view Bytes;
  // As listed: pieces of a long line count as lines. Counted when the sink's
  // NeedsLineNumbers(), the request's Line Numbers, or context asks for it;
  // otherwise 0.
  std::int64_t LineNumber = 0;
};

enum class FileFailure : std::uint8_t { Open, Read, Close };

struct FileError {
  FileFailure Failure = FileFailure::Open;
  int Error = 0;             // the system's reason (errno), 0 when none is known
  std::int64_t Matches = 0;  // of the file's lines or pieces, those that matched before it failed
};

// What the program's rules passed over, as far as the run went in walk
// order: text it did not search, and folders it did not enter.
struct LeftOutCounts {
  std::int64_t ZeroByteLines = 0;      // lines whose text a zero byte ended
  std::int64_t EndedAt1aFiles = 0;     // files that a 0x1A byte ended before their last byte
  std::int64_t CutUnsizedFiles = 0;    // files of unknown size read only in part
  std::int64_t DotFolders = 0;         // folders whose names begin with a dot
  std::int64_t ExcludedFolders = 0;    // folders that a "!name/" pattern leaves out
  std::int64_t UnlistableFolders = 0;  // folders of the walk that could not be listed
  std::int64_t LinksNotFollowed = 0;   // links to folders
  std::int64_t Utf16Files = 0;         // files that look like UTF-16 text but have no byte-order mark
  std::int64_t GitIgnored = 0;         // files and folders that Git ignores, with --gitignore
  // Every count has its name and text in LeftOutKinds (engine/print/ListingTexts.h).
};

// What the run found, at its end.
struct RunTotals {
  std::int64_t MatchingLines = 0;
  std::int64_t MatchingFiles = 0;
  std::int64_t LongestLine = 0;  // exact only when the sink's NeedsExactLongest()
  bool Interrupted = false;      // the sink's StopAsked() ended the run
  LeftOutCounts LeftOut{};
  std::int64_t FilesSearched = 0;  // files opened and read (to their end, a failure or a Stop)
};

// Every event is reported by one thread at a time, in walk order, though not
// always by the same thread (engine/walk/OrderedWalk.h). Stop ends the run:
// no event follows but RunEnds. StopAsked may be asked on every searching
// thread at once.
class SearchSink {
 public:
  virtual ~SearchSink() = default;

  // The walk enters a folder, or a scan of one folder begins: its status text.
  virtual Verdict FolderShown(const EventPath& folder) {
    static_cast<void>(folder);
    return Verdict::GoOn;
  }
  // The walk has passed a point where the window's events are handled: a
  // scan's start (where Stop is only looked at by the next file), and each
  // entry of a walked folder's listing.
  virtual Verdict Pulse() { return Verdict::GoOn; }
  // A file's first matching or context piece follows.
  virtual Verdict FileBegins(const EventPath& file) = 0;
  // With File Names Only, no piece is reported.
  virtual Verdict Piece(const EventPath& file, const LinePiece& piece) = 0;
  // Between two groups of a file's pieces that do not touch.
  virtual Verdict ContextBreak(const EventPath& file) = 0;
  // A file that began was read to its end; matches: its matching lines or pieces.
  virtual Verdict FileEnds(const EventPath& file, std::int64_t matches) = 0;
  // A file that cannot be opened, read or closed; the walk goes on past it.
  virtual Verdict FileFailed(const EventPath& file, const FileError& error) = 0;
  // A line or piece of the file that the matcher could not judge within its
  // limits (a regular expression that backtracks too much); the file's
  // search goes on. lineNumber: as a piece's, always counted.
  virtual Verdict LineUndecided(const EventPath& file, std::int64_t lineNumber) = 0;
  // A file's search is over (read, failed or not opened), in walk order:
  // the run's totals so far, for a count of its progress.
  virtual void FileSearched(const RunTotals& soFar) { static_cast<void>(soFar); }
  // A file of unknown size was read only to UnsizedReadLimit.
  virtual void FileCut(const EventPath& file) { static_cast<void>(file); }
  // path: the folder's true path with the mask as typed after it
  // (FolderLength marks where the mask begins).
  virtual Verdict NoFileFound(const EventPath& path) = 0;
  // The folder to search does not exist, is no folder, or cannot be listed;
  // path: the folder as named, without a final separator.
  virtual Verdict FolderFailed(const EventPath& folder, int error) = 0;
  virtual void RunEnds(const RunTotals& totals) = 0;

  // Called after every read of the file that is next in walk order, so that
  // a sink may act while a long file is read.
  virtual void BetweenReads() {}
  // Whether the user asked the search to stop (the window's Stop, Ctrl-C).
  // Looked at before each file, between reads and before each piece; once
  // true, it stays true for the rest of the run.
  virtual bool StopAsked() const { return false; }
  // Asked once a run, before its first event.
  virtual bool NeedsLineNumbers() const { return false; }
  virtual bool NeedsExactLongest() const { return false; }
  // The sink prints no more than so many of a file's matching pieces (0:
  // every one), so that the search of a file may end there; the totals then
  // count only those.
  virtual std::int64_t MostMatchesPerFile() const { return 0; }
};

}  // namespace trovask
