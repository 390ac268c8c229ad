// The help window: the user documentation as one read-only text, searchable
// with the Find dialog, with Search, OK and About buttons below it.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QPlainTextEdit;
class QPushButton;
class QKeyEvent;
class QMouseEvent;
class TAboutBox;
class TFindDialog;

class THelpWindow : public QDialog {
  Q_OBJECT

 public:
  // Shows a message box with an OK button only; tests replace it.
  using MessageBoxFunction =
      std::function<void(QWidget* parent, const QString& text, const QString& caption)>;

  // mainWindow places this window (centred on it) and the Find dialog; the
  // About box is shown modally from the About button.
  THelpWindow(QWidget* mainWindow, TAboutBox* aboutBox, QWidget* parent = nullptr);

  void SetMessageBox(MessageBoxFunction messageBox);

  // Closing hides the window; the Find dialog closes with it and the
  // selection is cleared, while the scroll position and caret stay.
  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void CreateControls();
  void LoadHelpText();
  void FitSeparators();
  void CentreOnMainWindow();

  void FormActivate();
  void FormClose();
  bool FormKeyUp(QKeyEvent* event);  // true when it consumed the key
  void NoteKeyDown(const QKeyEvent* event);
  void OK_BtnClick();
  void AboutButtonClick();
  void SearchButtonClick();
  void RichEditKeyDown(const QKeyEvent* event);
  void RichEditMouseUp(const QMouseEvent* event);
  void OpenFindDialog();
  void FindDialogFind();

  QWidget* MainWindow;
  TAboutBox* AboutBox;
  MessageBoxFunction MessageBox;

  QPlainTextEdit* RichEdit = nullptr;
  QPushButton* SearchButton = nullptr;
  QPushButton* OK_Btn = nullptr;
  QPushButton* AboutButton = nullptr;
  TFindDialog* FindDialog = nullptr;
  // Escape went down in this window: only then does its release close it, so
  // the release of an Escape that closed the Find dialog does not.
  bool escapeDown_ = false;
};
