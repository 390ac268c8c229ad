/*
 * Keeps the number of context lines in the same settings file as the editor command. Both
 * directions check against Choices, so a hand-edited or unknown number reads as 0 and is not
 * written.
 */
#include "ui/ContextLinesSetting.h"

#include <QSettings>
#include <algorithm>

#include "ui/EditorCommand.h"

namespace {

const QString ContextLinesKey = QStringLiteral("Listing/ContextLines");

bool IsChoice(int lines) {
  return std::find(TContextLinesSetting::Choices.begin(), TContextLinesSetting::Choices.end(), lines) !=
         TContextLinesSetting::Choices.end();
}

}  // namespace

int TContextLinesSetting::Value() {
  bool number = false;
  const int lines = QSettings(TEditorSettings::FilePath(), QSettings::IniFormat).value(ContextLinesKey).toInt(&number);
  return number && IsChoice(lines) ? lines : 0;
}

void TContextLinesSetting::SetValue(int lines) {
  QSettings settings(TEditorSettings::FilePath(), QSettings::IniFormat);
  // Zero is stored as a missing key, which Value reads back as 0.
  if (lines == 0 || !IsChoice(lines)) settings.remove(ContextLinesKey);
  else settings.setValue(ContextLinesKey, lines);
}
