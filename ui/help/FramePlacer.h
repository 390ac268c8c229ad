// Puts a top-level window's frame, title bar included, at a place on the
// screen. Before a window is first shown the window manager has not yet said
// how large its frame is, so a place computed then is off by the frame; the
// placer moves the window again once the frame is known.
#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>
#include <functional>

class QWidget;

class TFramePlacer : public QObject {
 public:
  // The frame's top-left corner for a frame of the given outer size.
  using Target = std::function<QPoint(QSize frameSize)>;

  // Moves window now and, while its frame is unknown, again when it is.
  static void Place(QWidget* window, Target target);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TFramePlacer(QWidget* window, Target target);
  static bool FrameKnown(const QWidget* window);

  QWidget* window_;
  Target target_;
};
