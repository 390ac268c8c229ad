// The results pane: a read-only plain-text view to which a search appends
// whole lines, with a bounded capacity and paints paced to the display.
#pragma once

#include <QPlainTextEdit>

#include "ui/PaintPacer.h"

class TResultsPane : public QPlainTextEdit {
  Q_OBJECT

 public:
  // What the pane holds at most. An append that would go past either bound
  // fails, and the pane is left as it was.
  struct Capacity {
    qsizetype Lines = 0;
    qsizetype Characters = 0;  // line ends count one each
  };
  static constexpr Capacity DefaultCapacity{1'000'000, 64 * 1024 * 1024};

  explicit TResultsPane(QWidget* parent = nullptr, TPaintPacer::Clock clock = TPaintPacer::SteadyClock());

  // Appends the text as the pane's new last line; each line feed in it starts
  // a further line. False when the pane cannot take it.
  bool AppendLine(const QString& text);
  // Appends a line whatever the capacity, and paints it with the next paint:
  // for the pane's own notices, written just after the pane was emptied.
  void AppendNoticeLine(const QString& text);
  // Empties the pane.
  void ClearLines();
  bool IsEmpty() const { return empty_; }
  qsizetype LineCount() const;

  void SetCapacity(Capacity capacity) { capacity_ = capacity; }
  Capacity GetCapacity() const { return capacity_; }

  // Paints what changed when the last paint is a frame old, or at once.
  void PaintIfDue();
  void FlushPaint();
  bool PaintPending() const { return pacer_.Pending(); }

 private:
  bool Fits(const QString& text) const;
  void Insert(const QString& text);
  void PaintNow();

  Capacity capacity_ = DefaultCapacity;
  TPaintPacer pacer_;
  bool empty_ = true;  // a pane whose one line is empty still holds a line
};

// How many lines a text adds to a plain-text document: one, and one more for
// each line feed, carriage return, CR LF pair or paragraph separator in it.
qsizetype LinesInText(const QString& text);
