#include "ui/main/PathComboBox.h"

#include <QAccessibleWidget>
#include <QLineEdit>

namespace {

// What a screen reader sees of the box: a combo box named by its caption,
// whatever it holds (Qt's own interface names an editable combo box by its
// text on Linux), with the text as its value and the drop-down as an action.
class TPathComboBoxAccessible : public QAccessibleWidget {
 public:
  explicit TPathComboBoxAccessible(TPathComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Box()->currentText();
    return QAccessibleWidget::text(t);
  }
  QStringList actionNames() const override { return QAccessibleWidget::actionNames() << showMenuAction(); }
  void doAction(const QString& name) override {
    if (name == showMenuAction()) Box()->showPopup();
    else QAccessibleWidget::doAction(name);
  }

 private:
  TPathComboBox* Box() const { return static_cast<TPathComboBox*>(widget()); }
};

QAccessibleInterface* PathComboBoxFactory(const QString& className, QObject* object) {
  if (className != QLatin1String("TPathComboBox") || !object || !object->isWidgetType()) return nullptr;
  return new TPathComboBoxAccessible(static_cast<TPathComboBox*>(object));
}

}  // namespace

TPathComboBox::TPathComboBox(QWidget* parent) : QComboBox(parent) {
  static const bool installed = (QAccessible::installFactory(PathComboBoxFactory), true);
  Q_UNUSED(installed);
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);  // Enter never adds list items
  lineEdit()->setClearButtonEnabled(false);
}

void TPathComboBox::showPopup() { emit DropDown(); }
