/*
 * Offers a choice of editor in a modal dialog whose command field alone holds the answer. Choosing
 * a row in the list copies that row's template, kept as its Qt::UserRole data, into the field,
 * where the user can still edit it. AskForEditor runs the dialog and hands back the field's
 * trimmed text once it is accepted.
 */
#include "ui/editor/ChooseEditorDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "ui/editor/DesktopEditors.h"
#include "ui/editor/EditorCommand.h"

TChooseEditorDialog::TChooseEditorDialog(const QString& current, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ChooseEditorDialog"));
  setWindowTitle(QStringLiteral("Choose Editor"));

  auto* listLabel = new QLabel(QStringLiteral("&Editors found on this computer:"), this);
  EditorList = new QListWidget(this);
  EditorList->setObjectName(QStringLiteral("EditorList"));
  listLabel->setBuddy(EditorList);
  // Carries no Qt::UserRole data, so choosing this row empties the command field, which stands for
  // the desktop's default.
  auto* byDesktop = new QListWidgetItem(QStringLiteral("The desktop's application for the file (no line)"));
  EditorList->addItem(byDesktop);
  // The editors whose way to a line is known, then the desktop's other
  // applications for plain text, which open the file at its start.
  QStringList programs;
  for (const KnownEditor& editor : EditorsOnPath()) {
    auto* item = new QListWidgetItem(editor.Name, EditorList);
    item->setData(Qt::UserRole, editor.Template);
    programs << editor.Program;
  }
  for (const KnownEditor& editor : DesktopTextEditors()) {
    // The first entry for a program wins: with code found on PATH, its template with {line} stays
    // and the desktop's entry for code is skipped.
    if (programs.contains(editor.Program)) continue;
    programs << editor.Program;
    auto* item = new QListWidgetItem(editor.Name + QStringLiteral(" (no line)"), EditorList);
    item->setData(Qt::UserRole, editor.Template);
  }

  auto* commandLabel =
      new QLabel(QStringLiteral("&Command ({file} is the file, {line} the line number):"), this);
  CommandEdit = new QLineEdit(current, this);
  CommandEdit->setObjectName(QStringLiteral("CommandEdit"));
  CommandEdit->setPlaceholderText(QStringLiteral("e.g. myeditor --line {line} {file}"));
  commandLabel->setBuddy(CommandEdit);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName(QStringLiteral("Buttons"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(EditorList, &QListWidget::currentRowChanged, this, &TChooseEditorDialog::EditorListRowChanged);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(listLabel);
  layout->addWidget(EditorList);
  layout->addWidget(commandLabel);
  layout->addWidget(CommandEdit);
  layout->addWidget(buttons);
  resize(460, 320);
}

void TChooseEditorDialog::EditorListRowChanged(int row) {
  // With no current row, row is -1 and item() gives null: the field keeps its text.
  if (const QListWidgetItem* item = EditorList->item(row))
    CommandEdit->setText(item->data(Qt::UserRole).toString());
}

// A field of nothing but blanks counts as empty.
QString TChooseEditorDialog::Command() const { return CommandEdit->text().trimmed(); }

std::optional<QString> AskForEditor(QWidget* parent, const QString& current) {
  TChooseEditorDialog dialog(current, parent);
  // Cancel must stay distinct from an empty template, which is itself a choice.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Command();
}
