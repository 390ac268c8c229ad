#include "ui/editor/EditorProcess.h"

#include <glib.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

extern char** environ;

namespace trovask {

std::optional<std::vector<std::string>> SplitCommandWords(const std::string& commandTemplate, std::string& error) {
  gchar** words = nullptr;
  GError* failure = nullptr;
  if (!g_shell_parse_argv(commandTemplate.c_str(), nullptr, &words, &failure)) {
    error = failure->message;
    g_error_free(failure);
    return std::nullopt;
  }
  std::vector<std::string> split;
  for (gchar** word = words; *word; ++word) split.emplace_back(*word);
  g_strfreev(words);
  return split;
}

std::string StartDetachedProcess(const std::vector<std::string>& arguments) {
  std::vector<std::string> bytes(arguments);
  std::vector<char*> argv;
  for (std::string& argument : bytes) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);  // not ended with our session's group
  pid_t child = 0;
  const int failed = posix_spawnp(&child, argv[0], nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (failed != 0) return std::strerror(failed);
  // Reaped in the background whenever it ends, so that it leaves no zombie.
  std::thread([child] { waitpid(child, nullptr, 0); }).detach();
  return {};
}

// Names are bytes here.
std::filesystem::path FileSystemPath(const std::string& utf8) { return std::filesystem::path(utf8); }

}  // namespace trovask
