#include "cli/GrepSink.h"

#include <algorithm>
#include <string>

#include "engine/Submatches.h"

namespace trovask {

namespace {

// grep's default colours (its GREP_COLORS "ms=01;31:fn=35:ln=32:se=36").
constexpr std::string_view PathColor = "\33[35m\33[K";
constexpr std::string_view NumberColor = "\33[32m\33[K";
constexpr std::string_view SeparatorColor = "\33[36m\33[K";
constexpr std::string_view HitColor = "\33[01;31m\33[K";
constexpr std::string_view ColorEnd = "\33[m\33[K";

}  // namespace

GrepSink::GrepSink(SearchState& state, Output& out, Output& err, ConsoleChoices choices,
                   const SearchRequest& request, GrepChoices grep)
    : ConsoleSink(state, out, err, choices),
      options_(request.Options),
      finder_(SplitSearchText(request.SearchText), request.Options),
      grep_(grep) {}

void GrepSink::AddListed(const Fact& fact, Text& text) {
  switch (fact.Kind) {
    case FactKind::Heading:
      if (!options_.FileNameOnly) return;
      PrintPath(fact.Path);
      Emit(grep_.NullAfterPath ? std::string_view("\0", 1) : "\n");
      EndLine();
      return;
    case FactKind::Match:
      if (!options_.FileNameOnly) PrintMatch(fact);
      return;
    case FactKind::FileError:
    case FactKind::NoFileFound:
      ReportFileError(fact, text);
      return;
    default:
      return;  // empty lines, summary, warnings and rule belong to the listing
  }
}

void GrepSink::PrintPath(std::string_view path) {
  if (grep_.Color) Emit(PathColor);
  Emit(path);
  if (grep_.Color) Emit(ColorEnd);
}

void GrepSink::PrintMatch(const Fact& fact) {
  const auto separator = [&] {
    if (grep_.Color) Emit(SeparatorColor);
    Emit(":");
    if (grep_.Color) Emit(ColorEnd);
  };
  PrintPath(fact.Path);
  if (grep_.NullAfterPath) Emit(std::string_view("\0", 1));
  else separator();
  if (options_.LineNumbers) {
    if (grep_.Color) Emit(NumberColor);
    Emit(std::to_string(fact.LineNumber));
    if (grep_.Color) Emit(ColorEnd);
    separator();
  }
  PrintText(fact.Bytes);
  Emit("\n");
  EndLine();
}

// The text, with each run of overlapping occurrences of the strings coloured.
void GrepSink::PrintText(std::string_view text) {
  if (!grep_.Color) {
    Emit(text);
    return;
  }
  std::size_t done = 0;
  const auto hits = finder_.Find(text);
  for (std::size_t i = 0; i < hits.size();) {
    const std::size_t start = std::max(hits[i].Start, done);
    std::size_t end = hits[i].End;
    for (++i; i < hits.size() && hits[i].Start <= end; ++i) end = std::max(end, hits[i].End);
    if (end <= start) continue;
    Emit(text.substr(done, start - done));
    Emit(HitColor);
    Emit(text.substr(start, end - start));
    Emit(ColorEnd);
    done = end;
  }
  Emit(text.substr(done));
}

}  // namespace trovask
