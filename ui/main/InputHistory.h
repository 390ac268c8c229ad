// The recent entries of one input box: the last 20 distinct texts searched
// for, newest first, kept in trovask.conf. They complete what is typed, come
// as a list with Ctrl+Down or Alt+Up (the Path Only box's drop-down still
// opens the folder picker), and the box's context menu can clear them.
#pragma once

#include <QObject>
#include <QStringList>

class QCompleter;
class QLineEdit;
class QStringListModel;

class TInputHistory : public QObject {
  Q_OBJECT

 public:
  static constexpr int MostEntries = 20;
  // An entry longer than this is not kept, and the oldest go while the
  // entries hold more characters together, so that trovask.conf stays well
  // within the 64 KiB it is read to.
  static constexpr int LongestEntry = 500;
  static constexpr int MostCharacters = 3000;

  // key: the setting's name in trovask.conf; edit: the box's text field.
  TInputHistory(const QString& key, QLineEdit& edit, QObject* parent = nullptr);

  const QStringList& Entries() const { return entries_; }
  // The text becomes the newest entry (an older equal one goes) and is kept.
  void Add(const QString& text);
  void Clear();
  // Offers every entry as a list below the box.
  void ShowList();
  QCompleter* Completer() const { return completer_; }
  // Takes Ctrl+Down and Alt+Up; true when it did.
  bool TakeListKey(int key, Qt::KeyboardModifiers modifiers);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Keep();
  void ShowMenu(QPoint at);

  QString key_;
  QLineEdit& edit_;
  QStringList entries_;
  QStringListModel* model_;
  QCompleter* completer_;
};
