// What one run shares between the scan, the walk and the run itself.
#pragma once

#include <cstdint>

#include "engine/api/SearchEvents.h"
#include "engine/api/SearchRequest.h"
#include "engine/file/FileSystem.h"
#include "engine/file/WalkHints.h"
#include "engine/index/IndexFilter.h"
#include "engine/match/FileSearch.h"
#include "engine/match/SearchTerms.h"

namespace trovask {

struct RunContext {
  SearchSink& Sink;
  FileSystem& Files;
  const SearchOptions& Options;
  SearchTerms& Terms;
  PathStyle Style;
  // Line numbers are counted when listed, for context, or when the sink asks for them.
  bool CountLines = false;
  // The exact longest line is measured only when the sink asks for it (see FileSearchContext).
  bool ExactLongest = false;
  // Threads that read and search files: 0 one per core, 1 the engine's own only.
  unsigned Threads = 1;
  LineSelection Selection;
  // Every byte as text, or the program's text rules (see PieceReader).
  ByteRules Rules = ByteRules::Text;
  // The mask of the folder being searched, as typed, as bytes.
  std::string TypedMask{};
  // The mask is a list of patterns even without ";" (see SearchRequest).
  bool PatternList = false;
  // The walk shows its folders upper-cased (a to z) where names ignore case;
  // a scan or a file alone shows them as given.
  bool FolderUpper = false;
  // The search folder's file system finds names whatever their case (asked
  // once per search folder or file): only then are shown paths upper-cased.
  bool NamesIgnoreCase = false;
  // The folders' plans leave out what Git ignores.
  bool GitIgnore = false;
  // Kept by whichever thread reports, one at a time, in walk order.
  RunTotals Totals{};
  // A sink's Stop, or the user's, ended the run.
  bool Ended = false;
  // The index that lets files be left unread, if any (see IndexFilter).
  IndexFilter* Index = nullptr;
  // The hints the file system takes, if any.
  WalkHints* Hints = HintsOf(Files);
};

// How standard input is named in the listing and the printers.
inline constexpr char StandardInputName[] = "(standard input)";

// The event's answer, kept: false once the run is to end.
inline bool GoesOn(RunContext& run, Verdict verdict) {
  if (verdict == Verdict::Stop) run.Ended = true;
  return !run.Ended;
}

}  // namespace trovask
