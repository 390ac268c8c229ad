// The Path Only box: an editable combo box without list items whose drop-down
// (its arrow, Alt+Down or F4) asks for the folder picker instead of a list.
#pragma once

#include <QComboBox>

class TPathComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TPathComboBox(QWidget* parent = nullptr);
  void showPopup() override;

 signals:
  void DropDown();
};
