// The rules that keep the main window's controls consistent, as plain logic
// over the controls' states: the option boxes that exclude one another, when
// Search is enabled, Enter as a shortcut for Search, and "-data".
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace trovask {

// The nine option boxes, in the order of SearchOptions.
enum class OptionBox {
  IgnoreCase,
  LineNumbers,
  SearchSubs,
  StringsInOrder,
  ORedStrings,
  WholeWord,
  FileNameOnly,
  DirectOrder,
  IgnoreAt,
};
constexpr int OptionBoxCount = 9;

struct BoxEffect {
  enum Kind { Enable, Disable, Uncheck };
  Kind What;
  OptionBox Box;
  friend bool operator==(const BoxEffect&, const BoxEffect&) = default;
};

// What the rule of a box does when its checked state has just become
// nowChecked, in the order it does it. Boxes without a rule give nothing.
std::vector<BoxEffect> OptionRule(OptionBox changed, bool nowChecked);

struct BoxState {
  bool Checked = false;
  bool Enabled = true;
  friend bool operator==(const BoxState&, const BoxState&) = default;
};

// The nine boxes' states, with the rules run as the window runs them.
class OptionBoxStates {
 public:
  static OptionBoxStates AtStart();  // the design states of the window

  const BoxState& operator[](OptionBox box) const { return boxes_[Index(box)]; }

  // The program sets a checked state; the box's rule runs only when the state
  // changes, and it runs on the new state (a disabled box can be set too).
  void SetChecked(OptionBox box, bool checked);
  // The user's click or space bar: an enabled box toggles, a disabled one
  // does not react.
  void Click(OptionBox box);

  friend bool operator==(const OptionBoxStates&, const OptionBoxStates&) = default;

 private:
  static int Index(OptionBox box) { return static_cast<int>(box); }
  void Apply(const BoxEffect& effect);

  std::array<BoxState, OptionBoxCount> boxes_{};
};

// Search is enabled exactly when all three texts hold at least one character;
// blanks count, nothing else is checked.
bool SearchEnabled(const QString& pathText, const QString& fileText, const QString& searchText);

// Whether a typed character starts a search: only a carriage return, and only
// while Search is enabled. The box then never receives it.
bool EnterStartsSearch(const QString& typed, bool searchEnabled);

// "-data" in any case of A to Z, anywhere among the parameters (the program's
// own path included); every other parameter is ignored.
bool HasDataOption(const QStringList& parameters);

// Where the folder picker opens: the box's text when it is an absolute path,
// the user's home folder otherwise.
QString PickerStartFolder(const QString& boxText, const QString& homeFolder);

}  // namespace trovask
