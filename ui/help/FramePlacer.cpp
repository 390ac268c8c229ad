/*
 * Moves a window at once, then keeps a filter on it if the frame is still unknown. The first move,
 * resize or show event with a known frame asks the target again with the real size and corrects
 * the position; then, or on a hide, the placer removes itself.
 */
#include "ui/help/FramePlacer.h"

#include <QEvent>
#include <QWidget>

TFramePlacer::TFramePlacer(QWidget* window, Target target)
    : QObject(window), window_(window), target_(std::move(target)) {
  setObjectName(QStringLiteral("FramePlacer"));
  window->installEventFilter(this);
}

bool TFramePlacer::FrameKnown(const QWidget* window) {
  return window->isVisible() && window->frameGeometry() != window->geometry();
}

void TFramePlacer::Place(QWidget* window, Target target) {
  // A placer still waiting from an earlier call would move the window back to its old target.
  delete window->findChild<TFramePlacer*>(QStringLiteral("FramePlacer"), Qt::FindDirectChildrenOnly);
  window->move(target(window->frameGeometry().size()));
  if (!FrameKnown(window)) new TFramePlacer(window, std::move(target));
}

// The window manager reports the frame with a move or a resize of the window.
bool TFramePlacer::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == window_ && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) &&
      FrameKnown(window_)) {
    const QPoint place = target_(window_->frameGeometry().size());
    if (window_->frameGeometry().topLeft() != place) window_->move(place);
    deleteLater();
    window_->removeEventFilter(this);
  } else if (watched == window_ && type == QEvent::Hide) {
    window_->removeEventFilter(this);
    deleteLater();
  }
  return QObject::eventFilter(watched, event);
}
