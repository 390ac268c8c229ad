/*
 * Works out how the option boxes affect one another and answers small questions about the window's
 * texts and the command line. OptionRule only returns a list of effects; SetChecked stores the new
 * state first and then applies them in order. An Uncheck effect goes back through SetChecked, so a
 * rule of the unchecked box would run too.
 */
#include "ui/main/OptionRules.h"

namespace trovask {

std::vector<BoxEffect> OptionRule(OptionBox changed, bool nowChecked) {
  using B = OptionBox;
  // Checking a box disables its counterpart and unchecking enables it again, so from the start
  // states clicks cannot check both boxes of an excluding pair.
  const auto enable = nowChecked ? BoxEffect::Disable : BoxEffect::Enable;
  switch (changed) {
    case B::LineNumbers:
      return {{enable, B::FileNameOnly}};
    case B::FileNameOnly:
      return {{enable, B::LineNumbers}};
    case B::ORedStrings:
      return {{enable, B::StringsInOrder}};
    case B::StringsInOrder:
      if (nowChecked) return {{BoxEffect::Disable, B::ORedStrings}, {BoxEffect::Enable, B::DirectOrder}};
      return {{BoxEffect::Enable, B::ORedStrings},
              {BoxEffect::Disable, B::DirectOrder},
              {BoxEffect::Uncheck, B::DirectOrder}};
    default:
      return {};
  }
}

OptionBoxStates OptionBoxStates::AtStart() {
  OptionBoxStates start;
  for (OptionBox checked : {OptionBox::IgnoreCase, OptionBox::LineNumbers, OptionBox::SearchSubs,
                            OptionBox::IgnoreAt})
    start.boxes_[Index(checked)].Checked = true;
  // The start states are written directly, without running the rules, so they have to agree with
  // them: LineNumbers is checked, so FileNameOnly starts disabled, and StringsInOrder is
  // unchecked, so DirectOrder does too.
  for (OptionBox disabled : {OptionBox::DirectOrder, OptionBox::FileNameOnly})
    start.boxes_[Index(disabled)].Enabled = false;
  return start;
}

void OptionBoxStates::SetChecked(OptionBox box, bool checked) {
  BoxState& state = boxes_[Index(box)];
  if (state.Checked == checked) return;
  state.Checked = checked;
  for (const BoxEffect& effect : OptionRule(box, checked)) Apply(effect);
}

void OptionBoxStates::Click(OptionBox box) {
  const BoxState& state = boxes_[Index(box)];
  if (state.Enabled) SetChecked(box, !state.Checked);
}

void OptionBoxStates::Apply(const BoxEffect& effect) {
  switch (effect.What) {
    case BoxEffect::Enable: boxes_[Index(effect.Box)].Enabled = true; break;
    case BoxEffect::Disable: boxes_[Index(effect.Box)].Enabled = false; break;
    case BoxEffect::Uncheck: SetChecked(effect.Box, false); break;
  }
}

bool SearchEnabled(const QString& pathText, const QString& fileText, const QString& searchText) {
  return !pathText.isEmpty() && !fileText.isEmpty() && !searchText.isEmpty();
}

bool EnterStartsSearch(const QString& typed, bool searchEnabled) {
  return searchEnabled && typed == QLatin1String("\r");
}

namespace {
// Only the ASCII capitals change; "İ" or "Ａ" never turn into "-data".
QString LowerAZ(QString text) {
  for (QChar& c : text) {
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
  }
  return text;
}
}  // namespace

bool HasDataOption(const QStringList& parameters) {
  bool showLongest = false;
  for (const QString& parameter : parameters) {
    if (LowerAZ(parameter) == QLatin1String("-data")) showLongest = true;
  }
  return showLongest;
}

QString PickerStartFolder(const QString& boxText, const QString& homeFolder) {
  // An empty text or a relative one such as "docs/a" gives the home folder; "/srv" is returned as
  // it stands, without a check that it exists.
  return boxText.startsWith(u'/') ? boxText : homeFolder;
}

}  // namespace trovask
