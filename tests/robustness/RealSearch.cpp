/*
 * Runs a whole search and hands back what the sink recorded, as plain values that outlive it.
 * SearchFiles makes a new state and sink for each call; the other functions filter or join such a
 * record, or give tests the shown form of a path and the number of open handles.
 */
#include "RealSearch.h"

#include <filesystem>

#include "engine/posix/HintedFileSystem.h"
#include "engine/posix/PosixFileSystem.h"
#include "engine/run/SearchRun.h"

namespace trovask::testing {

std::vector<std::string> RealRun::Only(const std::string& kind) const {
  std::vector<std::string> out;
  for (const auto& c : Calls) {
    // A kind is a prefix: "ask" picks calls such as "ask ERROR: ...", kept whole and in order.
    if (c.rfind(kind, 0) == 0) out.push_back(c);
  }
  return out;
}

std::string RealRun::Transcript() const {
  std::string text;
  for (const auto& c : Calls) text += c + "\n";
  return text;
}

RealRun SearchFiles(const std::string& path, const std::string& file, const std::string& strings,
                    SearchOptions options, FileSystem* files, std::function<void()> onPump,
                    bool showLongest) {
  PosixFileSystem posix;
  HintedFileSystem hinted(posix);  // as the programs search
  SearchState state;
  state.ShowLongest = showLongest;
  RecordingSink sink(state);
  sink.onPump = std::move(onPump);
  const SearchRequest request{FromUtf8(path), FromUtf8(file), FromUtf8(strings), options};
  const Text status = RunSearch(request, state, sink, files ? *files : hinted);
  return {sink.calls,          sink.lines,          ToUtf8(status), state.MatchingLines,
          state.MatchingFiles, state.LongestLine};
}

std::string Shown(std::string path) {
  for (char& c : path) {
    // Where char is signed, the bytes of a UTF-8 character above 0x7F are negative; c >= 0 keeps
    // them from being taken for control characters.
    if ((c >= 0 && c < 0x20) || c == 0x7F) c = '?';  // control characters
  }
  return path;
}

int OpenHandleCount() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count - 1;  // the iterator's own handle
}

}  // namespace trovask::testing
