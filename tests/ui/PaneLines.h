// Reaching the results pane's lines, and writing the searched tree, as the
// window tests do.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include "ui/pane/ResultsPane.h"

// The first line of the pane starting with the text, or -1.
inline qsizetype PaneLineStartingWith(const TResultsPane* pane, const QString& text) {
  for (qsizetype i = 0; i < pane->LineCount(); ++i)
    if (pane->Line(i).startsWith(text)) return i;
  return -1;
}

// A point of the viewport on the line, scrolled into view.
inline QPoint PanePointOf(const TResultsPane* pane, qsizetype line) {
  pane->verticalScrollBar()->setValue(int(line));
  for (int y = 0; y < pane->viewport()->height(); ++y)
    if (pane->LineAt(QPoint(5, y)) == line) return QPoint(5, y + 2);
  qFatal("line %lld is not on screen", static_cast<long long>(line));
}

// Writes the file below the tree, making its folders.
inline void WriteTreeFile(const QTemporaryDir& tree, const QString& relativePath, const QByteArray& content) {
  const QString path = tree.filePath(relativePath);
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(content);
}
