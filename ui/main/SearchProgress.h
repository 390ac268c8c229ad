// The status bar's progress field: during a search, the files searched, the
// matching lines and files so far and the time taken, at most ten times a
// second; after it, the run's totals stay. A screen reader reads the counts
// as the field's accessible description, its name being "Search Progress".
#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <functional>

#include "engine/api/ResultSink.h"

class QTimer;

// "1,234 files searched, 56 matching lines in 7 files, 1.2 s".
QString SearchProgressText(const trovask::SearchCounts& counts, qint64 elapsedMs);

class TSearchProgress : public QLabel {
  Q_OBJECT

 public:
  static constexpr int UpdateMs = 100;  // ten times a second at most

  explicit TSearchProgress(QWidget* parent = nullptr);

  // Shows the counts that source gives, and the time since now, until Finish.
  void Start(std::function<trovask::SearchCounts()> source);
  // The run's final counts stay, with its whole time; without totals, the
  // last counts shown.
  void Finish(const trovask::SearchCounts& totals);
  void Finish() { Finish(shown_); }
  // Empty, as Clear leaves the status bar.
  void Clear();
  bool Running() const { return bool(source_); }

 private:
  void Show(const trovask::SearchCounts& counts);

  std::function<trovask::SearchCounts()> source_;
  trovask::SearchCounts shown_;
  QElapsedTimer clock_;
  QTimer* ticker_;
};
