// The results pane's lines as everything that shows or reads them sees
// them (the pane's drawing, selection and actions, its accessibility): how
// many lines there are, and each line's text, the file it leads to and where
// its hits are. Lines come one text at a time (notices, lines of the pane's
// own) or a batch at a time, as a search hands them over (Take).
#pragma once

#include <QString>
#include <QStringView>
#include <span>
#include <string_view>
#include <vector>

#include "ui/pane/LineBatch.h"
#include "ui/pane/LineHits.h"
#include "ui/pane/LineSources.h"
#include "ui/pane/LineStore.h"

class TListingModel {
 public:
  qsizetype Count() const { return lines_.Count(); }
  bool Empty() const { return lines_.Count() == 0; }
  // The lines' characters, line ends not counted.
  qsizetype Characters() const { return lines_.Characters(); }
  QString Line(qsizetype line) const { return lines_.Line(line); }
  qsizetype LineLength(qsizetype line) const { return lines_.LineLength(line); }
  // The lines from first to last joined by line feeds, appended to `text`.
  void AppendJoined(qsizetype first, qsizetype last, QString& text) const { lines_.AppendJoined(first, last, text); }
  QString Joined(qsizetype first, qsizetype last) const { return lines_.Joined(first, last); }
  // The file a line leads to, if any; an empty line leads nowhere.
  ListedFile Source(qsizetype line) const;
  ListedKind Kind(qsizetype line) const { return sources_.KindAt(line); }
  // Where a line's hits are; none for most lines.
  std::vector<HitRange> Hits(qsizetype line) const { return hits_.At(line, lines_.NarrowLine(line)); }

  // Appends the text as the last line; each line break in it starts a
  // further line. hits: where the search strings occur in a text of one line.
  void Append(QStringView text, const LineSource& source = {}, std::span<const HitRange> hits = {});
  // Appends every line of the batch, in its order.
  void Take(const TLineBatch& batch);
  // Forgets every line, and gives their memory back.
  void Clear();

  qsizetype BytesHeld() const { return lines_.BytesHeld(); }
  qsizetype SourceBytesHeld() const { return sources_.BytesHeld(); }
  qsizetype HitBytesHeld() const { return hits_.BytesHeld(); }

 private:
  TLineStore lines_;
  TLineSources sources_;
  TLineHits hits_;
};
