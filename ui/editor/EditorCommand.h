// The user's editor: a command template with {file} and {line} placeholders,
// kept in $XDG_CONFIG_HOME/trovask/trovask.conf, and how a listed line is
// opened in it. The template is split into words by a POSIX shell's quoting
// rules (single quotes, double quotes, backslashes; GLib's
// g_shell_parse_argv), but no shell runs and nothing is expanded: each
// placeholder is replaced inside its own word, so no name or text from a file
// can become a command.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct KnownEditor {
  QString Name;      // as the user knows it
  QString Program;   // looked for on PATH
  QString Template;  // how it opens a file at a line
};

// The editors whose way of opening a file at a line is known.
const QList<KnownEditor>& KnownEditors();
// Those of them found on PATH, in the same order.
QList<KnownEditor> EditorsOnPath();

// The program and its arguments for a template, a file and a line number
// (from 1). A template without {file} gets the file as its last argument.
// Empty, with the reason in `error` when given, when the template cannot be
// split (an unmatched quote, nothing but blanks).
QStringList EditorArguments(const QString& commandTemplate, const QString& path, qint64 line,
                            QString* error = nullptr);

// Starts the program of arguments[0] (looked for on PATH) with the rest,
// detached from this program: in its own session, never waited for by the
// window. Texts are passed as the file system's bytes, so a name that is not
// UTF-8 reaches the editor exactly. False, with the reason, when it cannot
// be started.
bool StartDetached(const QStringList& arguments, QString* error);

// The editor setting.
class TEditorSettings {
 public:
  // $XDG_CONFIG_HOME/trovask/trovask.conf (~/.config when unset).
  static QString FilePath();

  // Reads the file (when the window starts, and again when the editor is
  // chosen) with the settings file's guards: only a regular file of at most
  // 64 KiB, never waiting. Empty when it was read or is missing; otherwise
  // the status text that says why no editor is set.
  static QString Load();
  // The template read last (read first when the file's path changed); empty
  // when no editor was chosen (the desktop opens files).
  static QString Command();
  // Writes the template (empty: none) and reads the file back; returns what Load returns.
  static QString SetCommand(const QString& commandTemplate);

  // The results pane's context lines, kept in the same file and read with
  // the template (see TContextLinesSetting); 0 when none is kept.
  static int ContextLines();
  static QString SetContextLines(int lines);
  // Whether the Search Strings are regular expressions (the box's .* button),
  // kept in the same file and read with the template; false when none is kept.
  static bool RegularExpressions();
  static QString SetRegularExpressions(bool on);
  // Whether the search reads every byte as text (a zero byte and 0x1A as
  // ordinary characters): a choice of the same menu, kept in the same file.
  static bool EveryByteText();
  static QString SetEveryByteText(bool on);
  // Whether the search leaves out what Git ignores: the toggle inside the
  // File Name Only box, kept in the same file.
  static bool GitIgnore();
  static QString SetGitIgnore(bool on);

  // Any other setting of the window's kept in the same file (the inputs'
  // history, the window's place), read with the template; invalid when none
  // is kept. An invalid value removes the key.
  static QVariant Value(const QString& key);
  static QString SetValue(const QString& key, const QVariant& value) { return WriteSetting(key, value); }

 private:
  static QString SetSwitch(const QString& key, bool on);
  static QString WriteSetting(const QString& key, const QVariant& value);
};
