// The find bar above the results pane's lines, in a band the pane keeps
// free while it is open: a text box ("Find in Results"), Match Case, and
// buttons for the next and previous occurrence. Every occurrence is
// highlighted in the pane while the bar is open; Enter or F3 finds the next,
// Shift+Enter or Shift+F3 the previous, Escape closes the bar and gives the
// pane the focus back.
#pragma once

#include <QFrame>

class QCheckBox;
class QLabel;
class QLineEdit;
class TResultsPane;

class TFindBar : public QFrame {
  Q_OBJECT

 public:
  explicit TFindBar(TResultsPane& pane);

  // Shows the bar with its text selected, ready to type.
  void Open();
  void Close();
  // The next or previous occurrence, from the pane's selection.
  void FindNext(bool backwards = false);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TextChanged();
  void PlaceOverPane();

  TResultsPane& pane_;
  QLineEdit* edit_;
  QCheckBox* matchCase_;
  QLabel* notFound_;
};
