// Prints what the search finds as grep does: PATH:TEXT or PATH:NUMBER:TEXT
// per matching line or piece (PATH-TEXT, PATH-NUMBER-TEXT for context, "--"
// between groups), or only the paths of matching files, or PATH:COUNT per
// matching file, with the files' true paths and the pieces' bytes as read.
// Nothing else goes to stdout; errors go to stderr as "trovask-cli: PATH: REASON".
#pragma once

#include "cli/ConsoleSink.h"
#include "engine/api/SearchRequest.h"
#include "engine/match/SearchTerms.h"
#include "engine/match/Submatches.h"

namespace trovask {

struct GrepChoices {
  bool NullAfterPath = false;  // NUL instead of ':' after a path (instead of LF with -l)
  bool Color = false;          // grep's colours for paths, numbers, separators and hits
  bool Count = false;          // PATH:COUNT per file with a match instead of its lines
};

class GrepSink : public ConsoleSink {
 public:
  GrepSink(SearchState& state, Output& out, Output& err, ConsoleChoices choices,
           const SearchRequest& request, GrepChoices grep);

  void AddResultLine(Text&) override {}  // the listing's own texts are not printed
  void AddListed(const Fact& fact, Text& text) override;
  LineText LinesListedFrom() const override { return LineText::None; }  // printed from the facts
  void OnFact(const Fact& fact) override;

 protected:
  void ShowError(const Text&, const Text&) override {}  // already reported with its fact

 private:
  void PrintPath(std::string_view path);
  void PrintSeparator(std::string_view separator);
  void PrintLine(const Fact& fact);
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
