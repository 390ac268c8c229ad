// The five operations through which the engine reaches whoever shows results.
#pragma once

#include <cstddef>

#include "engine/SearchState.h"
#include "engine/Text.h"

namespace trovask {

enum class ProgressState { None, Indeterminate };
enum class DialogAnswer { Ok, Cancel };

// At most this many characters of one text are listed. It is 308 on purpose,
// although the warnings and the help text speak of 300: both numbers stand.
constexpr std::size_t ListingLimit = 308;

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
};

// The listing limit, for every sink's AddResultLine: a text of 309 characters
// or more is cut after its 308th and LineCut is set; returns whether it cut.
bool CutToListingLimit(Text& text, SearchState& state);

}  // namespace trovask
