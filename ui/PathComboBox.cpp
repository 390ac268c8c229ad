/*
 * An editable combo box that opens no list itself: showPopup only emits DropDown.
 */
#include "ui/PathComboBox.h"

#include <QLineEdit>

TPathComboBox::TPathComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);  // Enter never adds list items
  lineEdit()->setClearButtonEnabled(false);
}

void TPathComboBox::showPopup() { emit DropDown(); }
