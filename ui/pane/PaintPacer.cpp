/*
 * Measures the time since the last paint on a replaceable millisecond clock.
 */
#include "ui/pane/PaintPacer.h"

#include <QElapsedTimer>
#include <limits>
#include <memory>

// The first change is always due: the last paint lies "long ago".
TPaintPacer::TPaintPacer(Clock clock)
    : clock_(std::move(clock)), lastPaint_(std::numeric_limits<qint64>::min() / 2) {}

void TPaintPacer::Painted() {
  pending_ = false;
  changes_ = 0;
  lastPaint_ = clock_();
}

qint64 TPaintPacer::MsUntilDue() const {
  // Before any paint lastPaint_ is half the minimum, so this subtraction does not overflow.
  const qint64 since = clock_() - lastPaint_;
  return since >= FrameMs ? 0 : FrameMs - since;
}

TPaintPacer::Clock TPaintPacer::SteadyClock() {
  // Shared, because std::function needs a callable it can copy.
  auto timer = std::make_shared<QElapsedTimer>();
  timer->start();
  return [timer] { return timer->elapsed(); };
}
