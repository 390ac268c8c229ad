/*
 * Turns typing, key presses and button clicks into calls on the results pane, which does the
 * searching. A change of the text or the case box goes through TextChanged, which hands the pane a
 * new search; Enter and the arrow buttons go through FindNext, which moves within it. Open
 * reserves a band in the pane and Close gives it back, while one event filter, installed on both
 * the pane and the text box, keeps the bar in place and catches its keys.
 */
#include "ui/pane/FindBar.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>

#include "ui/pane/ResultsPane.h"

namespace {

QToolButton* MakeButton(QWidget* parent, const char* name, const QString& text, const QString& tip) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QLatin1String(name));
  button->setText(text);
  button->setToolTip(tip);
  button->setAccessibleName(tip);
  button->setAutoRaise(true);
  return button;
}

}  // namespace

TFindBar::TFindBar(TResultsPane& pane)
    : QFrame(&pane), pane_(pane), edit_(new QLineEdit(this)), matchCase_(new QCheckBox(tr("Match &Case"), this)),
      notFound_(new QLabel(this)) {
  setObjectName(QStringLiteral("FindBar"));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  edit_->setObjectName(QStringLiteral("FindInResultsEdit"));
  edit_->setAccessibleName(QStringLiteral("Find in Results"));
  edit_->setPlaceholderText(tr("Find in Results"));
  edit_->setClearButtonEnabled(true);
  edit_->installEventFilter(this);
  matchCase_->setObjectName(QStringLiteral("MatchCaseBox"));
  notFound_->setObjectName(QStringLiteral("FindNotFoundLabel"));
  QToolButton* previous = MakeButton(this, "FindPreviousButton", QStringLiteral("\u25B2"), tr("Previous (Shift+F3)"));
  QToolButton* next = MakeButton(this, "FindNextButton", QStringLiteral("\u25BC"), tr("Next (F3)"));
  QToolButton* close = MakeButton(this, "FindCloseButton", QStringLiteral("\u2715"), tr("Close (Escape)"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(4);
  row->addWidget(edit_, 1);
  row->addWidget(previous);
  row->addWidget(next);
  row->addWidget(matchCase_);
  row->addWidget(notFound_);
  row->addWidget(close);
  connect(edit_, &QLineEdit::textChanged, this, &TFindBar::TextChanged);
  connect(matchCase_, &QCheckBox::toggled, this, &TFindBar::TextChanged);
  connect(previous, &QToolButton::clicked, this, [this] { FindNext(true); });
  connect(next, &QToolButton::clicked, this, [this] { FindNext(false); });
  connect(close, &QToolButton::clicked, this, &TFindBar::Close);
  pane.installEventFilter(this);
  // A child not hidden explicitly would appear as soon as the pane is shown.
  hide();
}

void TFindBar::Open() {
  // Reserved before placing, because PlaceOverPane measures from the viewport's top, which the
  // band moves.
  pane_.ReserveTop(sizeHint().height());
  PlaceOverPane();
  show();
  raise();
  // Close emptied the pane's search but left the text in the box, so it is handed over again.
  TextChanged();
  edit_->setFocus(Qt::ShortcutFocusReason);
  edit_->selectAll();
}

void TFindBar::Close() {
  hide();
  pane_.ReserveTop(0);
  pane_.SetFindText(QString(), Qt::CaseInsensitive);
  pane_.setFocus(Qt::OtherFocusReason);
}

void TFindBar::FindNext(bool backwards) {
  // With the bar closed or the box empty, neither the pane nor the label is touched.
  if (!isVisible() || edit_->text().isEmpty()) return;
  notFound_->setText(pane_.FindNext(backwards) ? QString() : tr("Not found"));
}

void TFindBar::TextChanged() {
  pane_.SetFindText(edit_->text(), matchCase_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive);
  notFound_->clear();
}

// In the band above the pane's lines, as wide as they are: no line is hidden.
void TFindBar::PlaceOverPane() {
  const QRect area = pane_.viewport()->geometry();
  // With a viewport top of 30 and a hint of 28, the bar sits at y = 2 and ends where the lines
  // begin.
  setGeometry(area.left(), area.top() - sizeHint().height(), area.width(), sizeHint().height());
}

bool TFindBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &pane_) {
    if (event->type() == QEvent::Resize && isVisible()) PlaceOverPane();
    return false;
  }
  const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
  if (watched != edit_ || !isKey) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  if (key->key() != Qt::Key_Escape && !enter) return false;
  // The window's own Escape (Stop) and Enter do not take these from the bar.
  if (event->type() == QEvent::ShortcutOverride) {
    // Accepting the override makes Qt send the key on as an ordinary KeyPress, which comes back
    // through this filter and is acted on below.
    event->accept();
    return true;
  }
  if (enter) FindNext(key->modifiers() & Qt::ShiftModifier);
  else Close();
  return true;
}
