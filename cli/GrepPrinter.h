// Prints what the search finds as grep does: PATH:TEXT or PATH:NUMBER:TEXT
// per matching line or piece (PATH-TEXT, PATH-NUMBER-TEXT for context, "--"
// between groups), or only the paths of matching files, or PATH:COUNT per
// matching file, with the files' true paths and the pieces' bytes as read.
// Nothing else goes to stdout; errors go to stderr as "trovask-cli: PATH: REASON".
#pragma once

#include <string>

#include "cli/ConsolePrinter.h"
#include "engine/api/SearchRequest.h"
#include "engine/match/Submatches.h"

namespace trovask {

struct GrepChoices {
  bool NullAfterPath = false;  // NUL instead of ':' after a path (instead of LF with -l)
  bool Color = false;          // grep's colours for paths, numbers, separators and hits
  bool Count = false;          // PATH:COUNT per file with a match instead of its lines
};

class GrepPrinter : public ConsolePrinter {
 public:
  GrepPrinter(ConsoleStreams& streams, ConsoleChoices choices, const SearchRequest& request, GrepChoices grep);

  Verdict FileBegins(const EventPath& file) override;
  Verdict Piece(const EventPath& file, const LinePiece& piece) override;
  Verdict ContextBreak(const EventPath& file) override;
  Verdict FileEnds(const EventPath& file, std::int64_t matches) override;
  Verdict FileFailed(const EventPath& file, const FileError& error) override;
  void RunEnds(const RunTotals&) override {}
  // Paths alone: a file's first match names it.
  std::int64_t MostMatchesPerFile() const override { return options_.FileNameOnly && !grep_.Count ? 1 : 0; }

 private:
  void PrintCount(std::string_view path, std::int64_t matches);
  void PrintPath(std::string_view path);
  void PrintSeparator(std::string_view separator);
  void PrintBreak();
  void PrintText(std::string_view text);

  SearchOptions options_;
  bool context_;   // lines around the matches are listed
  bool inverted_;  // the listed lines are those that do not match: nothing to colour
  std::string lastPath_;  // of the last line printed, for "--" between files
  SubmatchFinder finder_;  // where the strings are in a matching line
  GrepChoices grep_;
};

}  // namespace trovask
