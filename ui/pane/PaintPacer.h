// When the results pane repaints while lines stream in. A person sees at most
// one frame per display refresh, so a change is painted at once when the last
// paint is a frame old, and otherwise at the next chance after that: the next
// append, event pump, file read, or the end of the run.
#pragma once

#include <QtGlobal>
#include <functional>

class TPaintPacer {
 public:
  using Clock = std::function<qint64()>;  // milliseconds, never going back
  static constexpr qint64 FrameMs = 16;

  explicit TPaintPacer(Clock clock = SteadyClock());

  void ChangeMade() { pending_ = true; }
  bool Pending() const { return pending_; }
  // A change waits and the last paint is at least a frame old.
  bool Due() const { return pending_ && clock_() - lastPaint_ >= FrameMs; }
  // Milliseconds until a waiting change is due (0 when it is).
  qint64 MsUntilDue() const;
  void Painted();

  static Clock SteadyClock();

 private:
  Clock clock_;
  qint64 lastPaint_;
  bool pending_ = false;
};
