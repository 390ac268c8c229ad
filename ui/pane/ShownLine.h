// A listed line as the pane lays it out: Unicode's direction controls
// (U+202A..U+202E, U+2066..U+2069) would reorder the text on screen, so that
// a line reads otherwise than the file holds it; each is shown as a visible
// mark naming it instead, such as "⟪U+202E⟫", and the line is laid out left
// to right. The pane's text itself, which is copied and saved, keeps them.
#pragma once

#include <QString>
#include <QStringView>
#include <vector>

bool IsDirectionControl(QChar c);

class TShownLine {
 public:
  explicit TShownLine(QString text);

  const QString& Text() const { return shown_; }
  // A column of the line's own text in the shown text, and back: a place
  // inside a mark is the place before its control.
  qsizetype ToShown(qsizetype column) const;
  qsizetype FromShown(qsizetype shownColumn) const;

 private:
  QString shown_;
  std::vector<qsizetype> controls_;  // the controls' columns in the line's own text
};
