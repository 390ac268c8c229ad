// One search as its caller (the window or the console tool) asks for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/text/Text.h"

namespace trovask {

// The checked states of the nine option boxes, in the order the program reads
// them and the settings file stores them.
struct SearchOptions {
  bool IgnoreCase = false;
  bool LineNumbers = false;
  bool SearchSubs = false;
  bool StringsInOrder = false;
  bool ORedStrings = false;
  bool WholeWord = false;
  bool FileNameOnly = false;
  bool DirectOrder = false;
  bool IgnoreAt = false;

  friend bool operator==(const SearchOptions&, const SearchOptions&) = default;
};

constexpr int SearchTextLimit = 500;  // characters of the Search Strings text

// One place that a search goes through (the console's PATH operands).
enum class RootKind : std::uint8_t {
  Folder,         // searched as Path Only is, with FileText as its mask
  File,           // one file, searched alone, whatever its name
  StandardInput,  // the program's standard input, shown as "(standard input)"
  Stream,         // a named pipe (a FIFO, /dev/fd/N), read to its end as standard input is, shown by its name
};

struct SearchRoot {
  Text Path;
  RootKind Kind = RootKind::Folder;
};

// What the indexes did for one search.
struct IndexUse {
  std::int64_t FilesSkipped = 0;  // left unread
  std::int64_t FilesChanged = 0;  // met changed, or new since the index was built: an update would read them
  bool Used = false;              // an index narrowed the search
  std::vector<std::string> Roots;  // the trees whose indexes were used
  std::vector<std::string> Notes;  // an index that could not be read, and why
};

struct SearchRequest {
  Text PathText;
  Text FileText;
  Text SearchText;  // at most SearchTextLimit characters; the window cuts it
  SearchOptions Options;
  // The places to search, in order, with one summary at the end. Empty:
  // PathText alone, as a folder (the window's search).
  std::vector<SearchRoot> Roots{};
  // Threads that read and search files: 0 one per core, 1 the engine's own
  // thread only. The listing is the same whatever the count.
  unsigned Threads = 0;
  // Lines listed around each matching line or piece, from the same file:
  // up to so many before and after it. 0 and 0 list matching lines alone.
  int ContextBefore = 0;
  int ContextAfter = 0;
  // The lines that do not match are the ones listed and counted.
  bool InvertMatch = false;
  // At most so many matching lines per file (the trailing context of the
  // last is still listed); 0: no limit.
  std::int64_t MaxCount = 0;
  // Each string is a regular expression (PCRE2, UTF-8), not literal text.
  bool Regex = false;
  // Every byte is text: a zero byte does not end a line's text, nor a 0x1A
  // byte the file (both are listed as visible marks).
  bool EveryByteText = false;
  // FileText is a list of patterns even when it holds no ";" (the console's
  // -g): its "/" then makes a path pattern, never a folder to search.
  bool FileTextIsList = false;
  // Inside a Git work tree, the files and folders that Git ignores are left
  // out of the folders searched (a file named as a root is still searched).
  bool GitIgnore = false;
  // Files that the index of a tree holding the folder shows cannot match
  // are left unread (the results stay those of a full read). Off: every
  // file is read.
  bool UseIndex = false;
  // When given, told what the index did.
  IndexUse* IndexReport = nullptr;
};

}  // namespace trovask
