/*
 * Turns the facts of a search into JSON Lines. AddListed handles the facts of the listing by kind,
 * while OnFact picks out the end of a file. Both fill the same writer and share the cached path,
 * and Print must close one object before the next begins. Warnings are held back until the rule
 * fact, which sets off the summary.
 */
#include "cli/JsonSink.h"

#include "engine/match/Submatches.h"

namespace trovask {

JsonSink::JsonSink(SearchState& state, Output& out, Output& err, ConsoleChoices choices,
                   const SearchRequest& request)
    : ConsoleSink(state, out, err, choices),
      options_(request.Options),
      inverted_(request.InvertMatch),
      finder_(SplitSearchText(request.SearchText), request.Options) {}

void JsonSink::Print() {
  Emit(json_.End());
  EndLine();
}

// A file's path, its JSON made once for all of its lines.
void JsonSink::PrintPath(std::string_view path) {
  json_.Key("path");
  // The flag tells "nothing cached yet" from a cached empty path; the comparison alone would take
  // the first empty path as known and write no value for it.
  if (havePath_ && path == pathBytes_) {
    json_.Raw(pathData_);
    return;
  }
  const std::size_t from = json_.Size();
  json_.Data(path);
  pathBytes_ = path;
  // Copied out of the writer, whose buffer is reused by the next object.
  pathData_ = json_.Written(from);
  havePath_ = true;
}

void JsonSink::AddListed(const Fact& fact, Text&) {
  switch (fact.Kind) {
    case FactKind::Heading:
      json_.Begin();
      json_.Key("type");
      json_.String("begin");
      PrintPath(fact.Path);
      Print();
      return;
    case FactKind::Match:
    case FactKind::Context:
      // With names only or a count, the lines are skipped, but begin and end objects still frame
      // each file.
      if (!options_.FileNameOnly && !choices_.Count) PrintFileLine(fact);
      return;
    case FactKind::FileError:
    case FactKind::NoFileFound:
    case FactKind::FolderError:
      json_.Begin();
      json_.Key("type");
      json_.String("error");
      PrintPath(fact.Path);
      json_.Key("message");
      json_.String(fact.Error != 0 ? Reason(fact.Error) : fact.Message);
      Print();
      // The JSON object goes out first; this then reports the same fact as an error, which is why
      // ShowError has nothing to do.
      ReportFileError(fact);
      return;
    case FactKind::Warning:
      // Kept as own strings, since they are written later than this fact; empty messages are
      // dropped.
      if (!fact.Message.empty()) warnings_.emplace_back(fact.Message);
      return;
    // Warnings must arrive before this fact to be in the summary. The list is not cleared, so a
    // second rule would print them again.
    case FactKind::Rule:
      PrintSummary();
      return;
    default:
      return;  // empty lines and the summary line belong to the listing
  }
}

void JsonSink::PrintFileLine(const Fact& fact) {
  const bool match = fact.Kind == FactKind::Match;
  json_.Begin();
  json_.Key("type");
  json_.String(match ? "match" : "context");
  PrintPath(fact.Path);
  json_.Key("line_number");
  json_.Number(fact.LineNumber);
  json_.Key("text");
  json_.Data(fact.Bytes);
  if (match) {
    json_.Key("submatches");
    json_.BeginArray();
    // Inverted lines hold no hit to locate, so the finder is not run and the array stays empty.
    if (!inverted_) {
      for (const Submatch& s : finder_.Find(fact.Bytes)) {
        json_.BeginObject();
        json_.Key("start");
        json_.Number(static_cast<std::int64_t>(s.Start));
        json_.Key("end");
        json_.Number(static_cast<std::int64_t>(s.End));
        json_.EndObject();
      }
    }
    json_.EndArray();
  }
  Print();
}

void JsonSink::OnFact(const Fact& fact) {
  // Other kinds are left to AddListed; handling them here too would print them twice.
  if (fact.Kind != FactKind::FileEnd) return;
  json_.Begin();
  json_.Key("type");
  json_.String("end");
  PrintPath(fact.Path);
  json_.Key("matched_lines");
  json_.Number(fact.FileMatches);
  Print();
}

void JsonSink::PrintSummary() {
  json_.Begin();
  json_.Key("type");
  json_.String("summary");
  json_.Key("matched_lines");
  // The totals are read from the shared state at this moment, so counting has to be over by the
  // time the rule fact comes.
  json_.Number(state_.MatchingLines);
  json_.Key("matched_files");
  json_.Number(state_.MatchingFiles);
  json_.Key("interrupted");
  json_.Bool(state_.StopRequested);
  json_.Key("longest_line");
  json_.Number(state_.LongestLine);
  json_.Key("warnings");
  json_.BeginArray();
  for (const std::string& warning : warnings_) json_.String(warning);
  json_.EndArray();
  Print();
}

}  // namespace trovask
