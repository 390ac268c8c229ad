/*
 * Formats search counts and elapsed time into a label that refreshes itself from a timer. Start
 * stores a callback and polls it on each tick; Finish and Clear stop the timer and drop the
 * callback. Counts reach the label through Show, which also remembers them for a Finish without
 * totals.
 */
#include "ui/main/SearchProgress.h"

#include <QAccessible>
#include <QLocale>
#include <QTimer>

QString SearchProgressText(const trovask::SearchCounts& counts, qint64 elapsedMs) {
  // The C locale keeps comma grouping and a decimal point under any user locale: 1234 files and
  // 1200 ms give "1,234" and "1.2 s".
  const QLocale c = QLocale::c();
  const auto n = [&c](std::int64_t value) { return c.toString(qlonglong(value)); };
  return QStringLiteral("%1 files searched, %2 matching lines in %3 files, %4 s")
      .arg(n(counts.FilesSearched), n(counts.MatchingLines), n(counts.MatchingFiles),
           c.toString(double(elapsedMs) / 1000.0, 'f', 1));
}

TSearchProgress::TSearchProgress(QWidget* parent) : QLabel(parent), ticker_(new QTimer(this)) {
  setObjectName(QStringLiteral("SearchProgressField"));
  setAccessibleName(QStringLiteral("Search Progress"));
  setTextFormat(Qt::PlainText);
  ticker_->setInterval(UpdateMs);
  connect(ticker_, &QTimer::timeout, this, [this] {
    if (source_) Show(source_());
  });
}

void TSearchProgress::Start(std::function<trovask::SearchCounts()> source) {
  source_ = std::move(source);
  clock_.start();
  // Shown at once, without waiting for the first tick, so source must be callable already.
  Show(source_());
  ticker_->start();
}

void TSearchProgress::Finish(const trovask::SearchCounts& totals) {
  ticker_->stop();
  source_ = nullptr;
  Show(totals);
}

void TSearchProgress::Clear() {
  ticker_->stop();
  source_ = nullptr;
  // Forgotten too, so a later Finish without totals cannot bring old counts back.
  shown_ = {};
  clear();
  setAccessibleDescription(QString());
}

void TSearchProgress::Show(const trovask::SearchCounts& counts) {
  shown_ = counts;
  const QString text = SearchProgressText(counts, clock_.isValid() ? clock_.elapsed() : 0);
  // An unchanged text returns early, so a screen reader is not notified again.
  if (text == this->text()) return;
  setText(text);
  // A label's text is not what assistive technology reads of it: the
  // description is, and a change of it is told.
  setAccessibleDescription(text);
  QAccessibleEvent event(this, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&event);
}
