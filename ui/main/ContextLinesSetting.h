// How many lines the results pane lists before and after each matching
// line: a choice of the results pane's context menu, kept beside the editor
// in trovask.conf (the settings file keeps its twelve lines), read with the
// editor's template.
#pragma once

#include <array>

class TContextLinesSetting {
 public:
  // The choices the menu offers, 0 first.
  static constexpr std::array<int, 5> Choices{0, 1, 2, 3, 5};

  // The chosen number; 0 when none is kept or what is kept is no choice.
  static int Value();
  static void SetValue(int lines);
};
