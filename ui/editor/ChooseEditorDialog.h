// "Choose Editor...": the editors found on PATH with their known templates,
// the desktop's default, and a field for a template of the user's own.
#pragma once

#include <QDialog>
#include <optional>

class QLineEdit;
class QListWidget;

class TChooseEditorDialog : public QDialog {
  Q_OBJECT

 public:
  // current: the template in use, empty for the desktop's default.
  explicit TChooseEditorDialog(const QString& current, QWidget* parent = nullptr);

  // The template chosen; empty for the desktop's default.
  QString Command() const;

 private:
  void EditorListRowChanged(int row);

  QListWidget* EditorList = nullptr;
  QLineEdit* CommandEdit = nullptr;
};

// Shows the dialog; the chosen template, or nothing when the user cancels.
std::optional<QString> AskForEditor(QWidget* parent, const QString& current);
