// What the editor room asks of its system, free of Qt: the words of an
// editor command, starting the editor, and a file path from the program's
// bytes. posix/ and windows/ give them; the build takes its system's.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace trovask {

// The template's words as the system's shell quoting makes them, without any
// expansion: a POSIX shell's (GLib's g_shell_parse_argv), or on Windows
// CommandLineToArgvW's. Words are UTF-8; the bytes of a name that are not
// UTF-8 stay as they were. nullopt, with the reason in `error`, when the
// template cannot be split.
std::optional<std::vector<std::string>> SplitCommandWords(const std::string& commandTemplate, std::string& error);

// Starts the program (found on PATH) with the arguments, the program's name
// first, detached from this one: not ended with it, never waited for.
// Empty when it started, else the system's reason.
std::string StartDetachedProcess(const std::vector<std::string>& arguments);

// A path of the program's bytes as the file system takes it.
std::filesystem::path FileSystemPath(const std::string& utf8);

}  // namespace trovask
