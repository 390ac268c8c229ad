// The operations through which the listing reaches whoever shows it: the
// window's pane, or the console's listing format.
//
// The five operations of the listing (AddResultLine and the four beside it)
// are what the window's listing needs. Beside each listed text the listing
// printer also says what the text is (a Fact), so that the window's actions
// on a listed line build on facts instead of reading them back out of the
// text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/api/ListingLimit.h"
#include "engine/api/SearchState.h"
#include "engine/text/Text.h"

namespace trovask {

enum class ProgressState { None, Indeterminate };
enum class DialogAnswer { Ok, Cancel };

enum class FactKind : std::uint8_t {
  Heading,    // a file's heading (its name alone with File Names Only), before its first match
  Match,      // a matching line or piece of a file
  Context,    // a line or piece listed around a match (never counted as one)
  ContextBreak,  // "--" between two groups of a file's lines that do not touch
  FileError,  // a file that cannot be opened, read or closed
  NoFileFound,  // the error line of a folder where the mask matches nothing
  FolderError,  // the folder to search does not exist, is no folder, or cannot be listed
  Separator,  // the empty line after a file's lines, or before the summary
  Summary,    // "12 Matching Lines in 3 Files", with " -- SEARCH INTERRUPTED" when stopped
  Warning,    // a line of a warning block, its empty first line included
  Rule,       // the closing rule
};

struct Fact {
  explicit Fact(FactKind kind = FactKind::Separator) : Kind(kind) {}

  FactKind Kind;
  // Heading, Match, Context, ContextBreak, FileError: the file's true path
  // as bytes, as the walk reached it (the folder as given, then the names'
  // own bytes). NoFileFound: the folder's true path and the mask as typed.
  // FolderError: the folder's true path, as given.
  std::string_view Path;
  // Match, Context: the piece's bytes up to its first zero byte (all of
  // them when every byte is text), without its final LF (CR bytes are
  // already dropped; no listing limit applies).
  std::string_view Bytes;
  // Match, Context: the line's number as the listing shows it (pieces of a
  // long line count as lines). Always counted with context, or while the
  // sink's NeedsLineNumbers() or Line Numbers is on; otherwise 0.
  std::int64_t LineNumber = 0;
  // FileError, FolderError: the system's reason as an errno value (0 when
  // none is known); NoFileFound: ENOENT.
  int Error = 0;
};


// A file's listed line as text: the ASCII prefix, then the line's bytes as
// file text (see AppendFileText), appended to `text`. A zero byte and a
// 0x1A byte, which a line holds only when every byte is text, are listed as
// their visible marks (U+2400, U+241A).
void AppendListedLine(const Fact& fact, std::string_view prefix, Text& text);
// Whether a line's bytes hold a byte that is listed as a mark.
bool HoldsMarkedBytes(std::string_view bytes);

// How far a run has come.
struct SearchCounts {
  std::int64_t FilesSearched = 0;
  std::int64_t MatchingLines = 0;
  std::int64_t MatchingFiles = 0;
  friend bool operator==(const SearchCounts&, const SearchCounts&) = default;
};

// Every operation but StopAsked is called by one thread at a time, in the order of
// the listing, though not always by the same thread: the search's threads
// take turns (engine/walk/OrderedWalk.h), each turn beginning after the last
// one's calls.
class ResultSink {
 public:
  virtual ~ResultSink() = default;

  // Appends the text as one line. Cuts it in place to ListingLimit (setting
  // LineCut) first, so the caller sees the shortened text; see CutToListingLimit.
  virtual void AddResultLine(Text& text) = 0;
  virtual void SetStatusText(const Text& text) = 0;
  virtual void PumpEvents() = 0;
  virtual DialogAnswer AskOkCancel(const Text& message, const Text& caption) = 0;
  virtual void SetProgressState(ProgressState state) = 0;

  // Every listed text comes here with what it is; by default it is listed.
  virtual void AddListed(const Fact& fact, Text& text) {
    static_cast<void>(fact);
    AddResultLine(text);
  }
  // A file's matching or context line: the ASCII prefix ("00016: " with
  // Line Numbers, else empty) followed by fact.Bytes as file text (see
  // AppendFileText). By default made into one text and listed by AddListed;
  // a sink that can list the bytes as they are may do so.
  virtual void AddListedLine(const Fact& fact, std::string_view prefix);
  // Called after every read of a file, so that a sink may act while a long
  // file is read (the window paints what is listed so far).
  virtual void BetweenReads() {}
  // True when the sink needs each match's line number even without Line Numbers.
  virtual bool NeedsLineNumbers() const { return false; }
  // Whether the user asked the search to stop (the window's Stop, Ctrl-C).
  // Looked at before each file, between reads and before each listed line of
  // a file, on every searching thread at once, so a Stop ends the run within
  // one read. Once true, it stays true for the rest of the run.
  virtual bool StopAsked() const { return false; }
  // After each file, and once more with the run's totals at its end.
  virtual void CountsSoFar(const SearchCounts& counts) { static_cast<void>(counts); }
};

}  // namespace trovask
