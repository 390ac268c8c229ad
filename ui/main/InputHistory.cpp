/*
 * Holds the remembered texts of one line edit in a list that is mirrored into a completer model
 * and the settings. The constructor loads and filters the stored list; afterwards Add and Clear
 * change it and pass through Keep, which updates model and settings together. The event filter
 * replaces the edit's context menu, whose extra item leads to Clear.
 */
#include "ui/main/InputHistory.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStringListModel>

#include "ui/editor/EditorCommand.h"

TInputHistory::TInputHistory(const QString& key, QLineEdit& edit, QObject* parent)
    : QObject(parent), key_(key), edit_(edit), model_(new QStringListModel(this)),
      completer_(new QCompleter(model_, this)) {
  // Stored entries pass the same length and duplicate tests as typed ones, but their total size is
  // first checked by the next Add.
  for (const QString& entry : TEditorSettings::Value(key_).toStringList()) {
    if (entries_.size() == MostEntries) break;
    if (!entry.isEmpty() && entry.size() <= LongestEntry && !entries_.contains(entry)) entries_ << entry;
  }
  model_->setStringList(entries_);
  completer_->setCaseSensitivity(Qt::CaseInsensitive);
  completer_->setCompletionMode(QCompleter::PopupCompletion);
  completer_->setModelSorting(QCompleter::UnsortedModel);  // newest first
  edit_.setContextMenuPolicy(Qt::DefaultContextMenu);
  edit_.installEventFilter(this);
}

void TInputHistory::Add(const QString& text) {
  if (text.isEmpty() || text.size() > LongestEntry) return;
  // Removing first moves a repeated text to the front; the comparison is case-sensitive, so "Foo"
  // and "foo" both stay.
  entries_.removeAll(text);
  entries_.prepend(text);
  while (entries_.size() > MostEntries) entries_.removeLast();
  // Seven entries of 500 characters make 3500, so the oldest goes and 3000 remain. The newest
  // alone never exceeds the limit, so it survives.
  const auto characters = [this] {
    qsizetype sum = 0;
    for (const QString& entry : entries_) sum += entry.size();
    return sum;
  };
  while (characters() > MostCharacters) entries_.removeLast();
  Keep();
}

void TInputHistory::Clear() {
  entries_.clear();
  Keep();
}

void TInputHistory::Keep() {
  model_->setStringList(entries_);
  TEditorSettings::SetValue(key_, entries_.isEmpty() ? QVariant() : QVariant(entries_));
}

void TInputHistory::ShowList() {
  if (entries_.isEmpty()) return;
  completer_->setWidget(&edit_);
  // An empty prefix matches every entry, whatever the box holds.
  completer_->setCompletionPrefix(QString());
  completer_->complete();
}

bool TInputHistory::TakeListKey(int key, Qt::KeyboardModifiers modifiers) {
  // Modifiers must match exactly: Ctrl+Shift+Down is not taken. With no entries the key is still
  // taken, though no list opens.
  const bool listKey = (key == Qt::Key_Down && modifiers == Qt::ControlModifier) ||
                       (key == Qt::Key_Up && modifiers == Qt::AltModifier);
  if (listKey) ShowList();
  return listKey;
}

// The box's own menu, with Clear History below it.
void TInputHistory::ShowMenu(QPoint at) {
  QMenu* menu = edit_.createStandardContextMenu();
  menu->setObjectName(QStringLiteral("InputMenu"));
  menu->addSeparator();
  QAction* clear = menu->addAction(tr("Clear &History"));
  clear->setObjectName(QStringLiteral("ClearHistoryItem"));
  clear->setEnabled(!entries_.isEmpty());
  connect(clear, &QAction::triggered, this, &TInputHistory::Clear);
  // popup returns at once, so the menu deletes itself when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(at);
}

bool TInputHistory::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &edit_ && event->type() == QEvent::ContextMenu) {
    ShowMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  return false;
}
