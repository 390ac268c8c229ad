#include "ui/main/StyleManager.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPalette>
#include <QStyleFactory>

QString TStyleManager::activeName_;

bool TStyleManager::TrySetStyle(const QString& name, bool showErrorDialog) {
  QFile sheet(QStringLiteral(":/styles/%1.qss").arg(name));
  if (!sheet.open(QIODevice::ReadOnly | QIODevice::Text)) {
    if (showErrorDialog)
      QMessageBox::critical(nullptr, QApplication::applicationName(),
                            QStringLiteral("Style '%1' not found").arg(name));
    return false;
  }
  // The sheets are written over Fusion, which looks the same on every desktop.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
  // Every colour the sheet leaves to the palette comes from here, not from
  // the desktop's theme, so the window reads the same under a dark one.
  QApplication::setPalette(ClearDayPalette());
  qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
  activeName_ = name;
  return true;
}

QString TStyleManager::ActiveStyleName() { return activeName_; }

// The light style's colours for every role of every colour group.
QPalette TStyleManager::ClearDayPalette() {
  struct RoleColour {
    QPalette::ColorRole Role;
    QRgb Normal;
    QRgb Disabled;
  };
  static constexpr RoleColour colours[] = {
      {QPalette::Window, 0xf4f7fb, 0xf4f7fb},        {QPalette::WindowText, 0x1d2733, 0x8a95a3},
      {QPalette::Base, 0xffffff, 0xf0f2f5},          {QPalette::AlternateBase, 0xf4f7fb, 0xf0f2f5},
      {QPalette::Text, 0x1d2733, 0x8a95a3},          {QPalette::PlaceholderText, 0x8a95a3, 0xaab3bf},
      {QPalette::Button, 0xe6ecf3, 0xeef1f5},        {QPalette::ButtonText, 0x1d2733, 0x9aa5b2},
      {QPalette::BrightText, 0xffffff, 0xffffff},    {QPalette::Highlight, 0x2f7bd6, 0xc9d3df},
      {QPalette::HighlightedText, 0xffffff, 0x6b7683}, {QPalette::Link, 0x1f5fb0, 0x8a95a3},
      {QPalette::LinkVisited, 0x6a4fb3, 0x8a95a3},   {QPalette::ToolTipBase, 0xfffdf2, 0xfffdf2},
      {QPalette::ToolTipText, 0x1d2733, 0x1d2733},   {QPalette::Light, 0xffffff, 0xffffff},
      {QPalette::Midlight, 0xeef2f7, 0xeef2f7},      {QPalette::Mid, 0xc9d3df, 0xd2d9e2},
      {QPalette::Dark, 0x9aa5b2, 0xb7c3d1},          {QPalette::Shadow, 0x5d6773, 0x9aa5b2},
  };
  QPalette palette;
  for (const RoleColour& c : colours) {
    for (auto group : {QPalette::Active, QPalette::Inactive})
      palette.setColor(group, c.Role, QColor::fromRgb(c.Normal));
    palette.setColor(QPalette::Disabled, c.Role, QColor::fromRgb(c.Disabled));
  }
  return palette;
}
