// The window's controls by object name, as the tests reach them.
#pragma once

#include <QLatin1String>
#include <QWidget>
#include <QtGlobal>

template <typename T = QWidget>
T* FindControl(const QWidget* window, const char* name) {
  T* child = window->findChild<T*>(QLatin1String(name));
  if (!child) qFatal("no control %s", name);
  return child;
}
