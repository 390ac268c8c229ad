// Lines for the results pane made away from it, on a search's thread: their
// texts in the line store's own form, their files and their hits, numbered
// from the batch's first line. The pane's model takes a batch whole
// (TListingModel::Take), with a copy of each part, not line by line.
#pragma once

#include <QStringView>
#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

#include "engine/match/Submatches.h"
#include "ui/pane/LineHits.h"
#include "ui/pane/LineSources.h"
#include "ui/pane/LineStore.h"

class TLineBatch {
 public:
  // The text as lines: each line break starts a further one, from the same
  // source; hits are kept for a text of one line.
  void Add(QStringView text, const LineSource& source = {}, std::span<const HitRange> hits = {});
  // A plain line (PlainLinePrefix): the prefix and the bytes, ASCII, kept a
  // byte a character; its hits are found with the run's strings when asked for.
  void AddPlain(std::string_view prefix, std::string_view bytes, const LineSource& source,
                const std::shared_ptr<const trovask::SubmatchFinder>& finder);
  // Every line of `more`, after these.
  void Append(const TLineBatch& more);
  // Forgets the lines and keeps the memory, to be filled again.
  void Clear();

  qsizetype Count() const { return lines_.Count(); }
  bool Empty() const { return lines_.Count() == 0; }
  // What the lines take: their texts and the records beside them, roughly.
  std::size_t BytesUsed() const;

  const TPackedLines& Lines() const { return lines_; }
  const TLineSources& Sources() const { return sources_; }
  const TLineHits& Hits() const { return hits_; }

 private:
  void AddOneLine(QStringView line, const LineSource& source, std::span<const HitRange> hits);

  TPackedLines lines_;
  TLineSources sources_;
  TLineHits hits_;
};
