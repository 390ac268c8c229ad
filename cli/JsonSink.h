// Prints what the search finds as JSON Lines, one object per fact:
//   {"type":"begin","path":P}
//   {"type":"match","path":P,"line_number":N,"text":T,"submatches":[{"start":S,"end":E},...]}
//   {"type":"context","path":P,"line_number":N,"text":T}
//   {"type":"end","path":P,"matched_lines":K}
//   {"type":"error","path":P,"message":M}
//   {"type":"summary","matched_lines":K,"matched_files":F,"interrupted":B,"longest_line":L,"warnings":[...]}
// P and T are {"text":"..."} when their bytes are valid UTF-8, else
// {"bytes":"<base64>"}. With names only or a count, begin and end objects
// only. Inverted, a match has no submatches.
#pragma once

#include <string>
#include <vector>

#include "cli/ConsoleSink.h"
#include "cli/JsonLine.h"
#include "engine/api/SearchRequest.h"
#include "engine/match/SearchTerms.h"
#include "engine/match/Submatches.h"

namespace trovask {

class JsonSink : public ConsoleSink {
 public:
  JsonSink(SearchState& state, Output& out, Output& err, ConsoleChoices choices,
           const SearchRequest& request);

  void AddResultLine(Text&) override {}  // the listing's own texts are not printed
  void AddListed(const Fact& fact, Text& text) override;
  LineText LinesListedFrom() const override { return LineText::None; }  // printed from the facts
  void OnFact(const Fact& fact) override;
  bool NeedsLineNumbers() const override { return true; }

 protected:
  void ShowError(const Text&, const Text&) override {}  // already reported with its fact

 private:
  void Print();  // the line written into json_
  void PrintFileLine(const Fact& fact);
  void PrintPath(std::string_view path);
  void PrintSummary();

  SearchOptions options_;
  bool inverted_;
  SubmatchFinder finder_;  // where the strings are in a matching line
  std::vector<std::string> warnings_;  // as the warning facts give them
  JsonLine json_;  // the line being written
  bool havePath_ = false;
  std::string pathBytes_;  // the last path written, and its JSON value
  std::string pathData_;
};

}  // namespace trovask
