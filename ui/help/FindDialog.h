// The help window's Find dialog: a small modeless dialog with one text box,
// Find Next and Cancel. It offers no choice of case, whole words or direction:
// the help window always searches forward and ignores case.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>
#include <optional>

class QKeyEvent;
class QLineEdit;
class QPushButton;

class TFindDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TFindDialog(QWidget* parent = nullptr);

  QString FindText() const;
  void SetFindText(const QString& text);

  // The screen position of the dialog's top-left corner for the next Execute.
  void SetPosition(const QPoint& topLeft);

  // Opens the dialog at the position last set. A dialog that is already open
  // is brought to the front instead, and moves only when the position set
  // since its last placement differs from that placement.
  void Execute();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 signals:
  // Find Next was pressed with a find text that is not empty.
  void Find();

 private:
  void FindNextButtonClick();
  void UpdateFindNextEnabled();

  QLineEdit* FindEdit = nullptr;
  QPushButton* FindNextButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QPoint Position;
  std::optional<QPoint> PlacedAt;  // where the dialog was last moved to
};
