// The results pane's lines as last laid out at its width and in its font,
// kept from one use to the next: syncing the scroll range before a paint and
// the paint itself lay out the same lines on screen, each of them once.
#pragma once

#include <QTextLayout>
#include <QtGlobal>
#include <memory>
#include <unordered_map>

#include "ui/pane/ShownLine.h"

class TLaidOutLines {
 public:
  struct Line {
    TShownLine Shown;
    std::unique_ptr<QTextLayout> Layout;
  };

  // The line kept for a pane line, or null.
  const Line* Find(qsizetype index) const;
  // Keeps a laid-out line; the oldest are forgotten once more than a few
  // screens' worth are kept.
  const Line& Keep(qsizetype index, Line line);
  // After a change of the width, the font or the lines.
  void Forget() { lines_.clear(); }

 private:
  std::unordered_map<qsizetype, Line> lines_;
};
