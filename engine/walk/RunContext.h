// What one run shares between the scan, the walk and the run itself.
#pragma once

#include <vector>

#include "engine/match/FileSearch.h"
#include "engine/file/FileSystem.h"
#include "engine/file/WalkHints.h"
#include "engine/api/ResultSink.h"
#include "engine/api/SearchRequest.h"
#include "engine/api/SearchState.h"
#include "engine/match/SearchTerms.h"

namespace trovask {

struct RunContext {
  SearchState& State;
  ResultSink& Sink;
  FileSystem& Files;
  const SearchOptions& Options;
  SearchTerms& Terms;
  PathStyle Style;
  // Line numbers are counted when listed, for context, or when the sink asks for them.
  bool CountLines = false;
  // The exact longest line is measured only when it is shown (see FileSearchContext).
  bool ExactLongest = false;
  // Threads that read and search files: 0 one per core, 1 the engine's own only.
  unsigned Threads = 1;
  LineSelection Selection;
  // The files read only up to UnsizedReadLimit, as shown, in the order listed.
  std::vector<Text> CutFiles;
  // The mask as typed, for the error paths of the facts (the listing shows it upper-cased).
  Text TypedMask{};
  // The hints the file system takes, if any.
  WalkHints* Hints = HintsOf(Files);
};

// How standard input is named in the listing and the printers.
inline constexpr char16_t StandardInputName[] = u"(standard input)";

// Lists a failure, shows it as the listing may have cut it, and lets the
// user stop the search (Cancel sets StopRequested).
void ListAndAsk(RunContext& run, const Fact& fact, Text& message, const Text& caption);

}  // namespace trovask
