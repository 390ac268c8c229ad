// What the engine's side of a search hands the window at once: the lines it
// decided to list (cut to the listing limit, known to fit the pane, with
// their files and hits), whether the pane could not take a line (it is
// then emptied for its notice before this batch's lines), and the run's
// latest status text and progress. The window takes it whole.
#pragma once

#include <cstddef>
#include <optional>

#include "engine/api/ResultSink.h"
#include "engine/text/Text.h"
#include "ui/pane/LineBatch.h"

class TListingBatch {
 public:
  TLineBatch& Lines() { return lines_; }
  const TLineBatch& Lines() const { return lines_; }

  // The pane could not take a line: the lines held go (the pane is emptied
  // before any that follow), and the pane shows its notice.
  void StartOver();
  bool StartsOver() const { return startsOver_; }
  void SetStatus(const trovask::Text& text);
  const trovask::Text* Status() const { return hasStatus_ ? &status_ : nullptr; }
  void SetProgress(trovask::ProgressState progress) { progress_ = progress; }
  std::optional<trovask::ProgressState> Progress() const { return progress_; }

  // Takes the lines and progress of a batch that follows this one into it,
  // when that batch has no status text of its own and does not start over
  // (every status text is shown); false, and nothing taken, otherwise.
  bool TakeLinesOf(const TListingBatch& next);

  bool Empty() const { return lines_.Empty() && !startsOver_ && !hasStatus_ && !progress_; }
  // Forgets everything and keeps the memory, to be filled again.
  void Clear();
  std::size_t BytesUsed() const { return lines_.BytesUsed() + status_.size() * sizeof(char16_t); }

 private:
  TLineBatch lines_;
  trovask::Text status_;
  bool hasStatus_ = false;
  bool startsOver_ = false;
  std::optional<trovask::ProgressState> progress_;
};
