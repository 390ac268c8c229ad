#include "ui/help/FindDialog.h"
#include "ui/help/FramePlacer.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFindDialog::TFindDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FindDialog"));
  setWindowTitle(QStringLiteral("Find"));
  setModal(false);

  auto* label = new QLabel(QStringLiteral("Fi&nd what:"), this);
  FindEdit = new QLineEdit(this);
  FindEdit->setObjectName(QStringLiteral("FindEdit"));
  FindEdit->setMinimumWidth(220);
  label->setBuddy(FindEdit);

  FindNextButton = new QPushButton(QStringLiteral("&Find Next"), this);
  FindNextButton->setObjectName(QStringLiteral("FindNextButton"));
  FindNextButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  // With auto-default on, Cancel would become the default button while it holds the focus, and
  // Enter would press it instead of Find Next.
  CancelButton->setAutoDefault(false);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(FindNextButton);
  buttons->addWidget(CancelButton);
  buttons->addStretch();
  auto* layout = new QGridLayout(this);
  layout->addWidget(label, 0, 0);
  layout->addWidget(FindEdit, 0, 1);
  layout->addLayout(buttons, 0, 2, 2, 1);
  layout->setRowStretch(1, 1);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(FindEdit, &QLineEdit::textChanged, this, &TFindDialog::UpdateFindNextEnabled);
  connect(FindNextButton, &QPushButton::clicked, this, &TFindDialog::FindNextButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &TFindDialog::reject);
  UpdateFindNextEnabled();
  // The text box takes the keys it is sent; Escape is watched on every
  // control that can hold the focus.
  for (QWidget* control : {static_cast<QWidget*>(FindEdit), static_cast<QWidget*>(FindNextButton),
                           static_cast<QWidget*>(CancelButton)})
    control->installEventFilter(this);
}

QString TFindDialog::FindText() const { return FindEdit->text(); }

void TFindDialog::SetFindText(const QString& text) { FindEdit->setText(text); }

void TFindDialog::SetPosition(const QPoint& topLeft) { Position = topLeft; }

void TFindDialog::Execute() {
  const bool alreadyOpen = isVisible();
  if (!alreadyOpen || PlacedAt != Position) {
    const QPoint place = Position;
    // The frame's corner, moved as far as it takes to keep the whole frame
    // on the screen: above a maximized main window the place is off it.
    TFramePlacer::Place(this, [this, place](QSize frame) {
      const QScreen* screen = QGuiApplication::screenAt(place);
      if (!screen) screen = this->screen();
      const QRect room = screen->availableGeometry();
      return QPoint(std::clamp(place.x(), room.left(), std::max(room.left(), room.right() + 1 - frame.width())),
                    std::clamp(place.y(), room.top(), std::max(room.top(), room.bottom() + 1 - frame.height())));
    });
    PlacedAt = Position;
  }
  if (!alreadyOpen) show();
  raise();
  activateWindow();
  FindEdit->setFocus();
  FindEdit->selectAll();
}

void TFindDialog::FindNextButtonClick() {
  if (!FindText().isEmpty()) emit Find();
}

void TFindDialog::UpdateFindNextEnabled() { FindNextButton->setEnabled(!FindText().isEmpty()); }

// Escape closes the dialog when it is released, as in the program's other
// secondary windows.
void TFindDialog::keyPressEvent(QKeyEvent* event) {
  // QDialog's own handler would reject the dialog on the press, so the press is swallowed here.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TFindDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease || event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
      if (event->type() == QEvent::KeyRelease) keyReleaseEvent(key);
      else keyPressEvent(key);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFindDialog::keyReleaseEvent(QKeyEvent* event) {
  // A held key can send repeated releases; only one that is not a repeat closes the dialog.
  if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
    event->accept();
    reject();
    return;
  }
  QDialog::keyReleaseEvent(event);
}
