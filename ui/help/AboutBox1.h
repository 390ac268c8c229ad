// The About box: the program's name, what it does, its version and a rights
// notice. Created hidden at start-up and shown modally from the help window.
#pragma once

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  // versionText is the main window's version, shown as "Version: <text>".
  explicit TAboutBox(const QString& versionText, QWidget* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CreateControls();
  QLabel* AddLabel(const QString& name, const QString& text, int left, int top);
  void FormCreate(const QString& versionText);
  void FitToLabels();
  bool BitBtn1KeyUp(QKeyEvent* event);  // true when it consumed the key

  QFrame* Bevel1 = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* VersionLabel = nullptr;
  QLabel* Label5 = nullptr;
  QPushButton* BitBtn1 = nullptr;
};
