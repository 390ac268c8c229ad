// Prints what the search finds as JSON Lines, one object per event:
//   {"type":"begin","path":P}
//   {"type":"match","path":P,"line_number":N,"text":T,"submatches":[{"start":S,"end":E},...]}
//   {"type":"context","path":P,"line_number":N,"text":T}
//   {"type":"end","path":P,"matched_lines":K}
//   {"type":"error","path":P,"message":M}
//   {"type":"summary","matched_lines":K,"matched_files":F,"interrupted":B,"longest_line":L,"warnings":[...]}
// P and T are {"text":"..."} when their bytes are valid UTF-8, else
// {"bytes":"<base64>"}. With names only or a count, begin and end objects
// only. Inverted, a match has no submatches. Errors go to stderr as well.
#pragma once

#include <string>

#include "cli/ConsolePrinter.h"
#include "cli/JsonLine.h"
#include "engine/api/SearchRequest.h"
#include "engine/match/Submatches.h"
#include "engine/print/ListingTexts.h"

namespace trovask {

class JsonPrinter : public ConsolePrinter {
 public:
  JsonPrinter(ConsoleStreams& streams, ConsoleChoices choices, const SearchRequest& request);

  Verdict FileBegins(const EventPath& file) override;
  Verdict Piece(const EventPath& file, const LinePiece& piece) override;
  Verdict ContextBreak(const EventPath&) override { return Verdict::GoOn; }
  Verdict FileEnds(const EventPath& file, std::int64_t matches) override;
  Verdict FileFailed(const EventPath& file, const FileError& error) override;
  void FileCut(const EventPath& file) override { warnings_.FileCut(file); }
  void RunEnds(const RunTotals& totals) override;
  bool NeedsLineNumbers() const override { return true; }
  // The summary reports the longest line.
  bool NeedsExactLongest() const override { return true; }

 protected:
  void PrintError(const EventPath& path, int error, const Text& message) override;

 private:
  void Print();  // the line written into json_
  void PrintEnd(std::string_view path, std::int64_t matches);
  void PrintPath(std::string_view path);

  SearchOptions options_;
  bool inverted_;
  SubmatchFinder finder_;  // where the strings are in a matching line
  WarningTally warnings_;
  JsonLine json_;  // the line being written
  bool havePath_ = false;
  std::string pathBytes_;  // the last path written, and its JSON value
  std::string pathData_;
};

}  // namespace trovask
