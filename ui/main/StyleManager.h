// The program's visual styles: light, flat style sheets shipped as resources
// under ":/styles/<name>.qss".
#pragma once

#include <QPalette>
#include <QString>

class TStyleManager {
 public:
  // Applies the named style to the whole program. When it cannot be found, the
  // look stays as it is and, with showErrorDialog, the error box
  // "Style '<name>' not found" is shown once.
  static bool TrySetStyle(const QString& name, bool showErrorDialog = true);
  static QString ActiveStyleName();
  // The complete palette of the light style: every role of every group.
  static QPalette ClearDayPalette();

 private:
  static QString activeName_;
};
