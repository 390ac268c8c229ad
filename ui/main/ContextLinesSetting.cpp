#include "ui/main/ContextLinesSetting.h"

#include <algorithm>

#include "ui/editor/EditorCommand.h"

namespace {

bool IsChoice(int lines) {
  return std::find(TContextLinesSetting::Choices.begin(), TContextLinesSetting::Choices.end(), lines) !=
         TContextLinesSetting::Choices.end();
}

}  // namespace

// Read with the editor's template, under the same guards, never on each use.
int TContextLinesSetting::Value() {
  const int lines = TEditorSettings::ContextLines();
  return IsChoice(lines) ? lines : 0;
}

void TContextLinesSetting::SetValue(int lines) { TEditorSettings::SetContextLines(IsChoice(lines) ? lines : 0); }
