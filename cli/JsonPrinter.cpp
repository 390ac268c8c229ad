/*
 * Turns the events of a search into JSON Lines. Each handler fills the one shared writer from
 * Begin on, and Print closes the object and emits it, so an object must be finished before the
 * next one starts. The path's JSON is kept between events, as successive lines mostly name the
 * same file. Cut files are tallied as they occur and come out as warnings in the closing summary.
 */
#include "cli/JsonPrinter.h"

namespace trovask {

JsonPrinter::JsonPrinter(ConsoleStreams& streams, ConsoleChoices choices, const SearchRequest& request)
    : ConsolePrinter(streams, choices),
      options_(request.Options),
      inverted_(request.InvertMatch),
      finder_(SearchTermsOf(request), request.Options) {}

void JsonPrinter::Print() {
  // End returns a view into the writer's own buffer, which the next Begin overwrites, so it is
  // emitted at once.
  streams_.Emit(json_.End());
  streams_.EndLine();
}

// A file's path, its JSON made once for all of its lines.
void JsonPrinter::PrintPath(std::string_view path) {
  json_.Key("path");
  // Without havePath_, an empty path arriving first would equal the empty pathBytes_ and be
  // written as a key with no value.
  if (havePath_ && path == pathBytes_) {
    json_.Raw(pathData_);
    return;
  }
  // Taken after the key, when no comma is due, so the slice kept is exactly the value, such as
  // {"text":"a.txt"}.
  const std::size_t from = json_.Size();
  json_.Data(path);
  pathBytes_ = path;
  pathData_ = json_.Written(from);
  havePath_ = true;
}

Verdict JsonPrinter::FileBegins(const EventPath& file) {
  json_.Begin();
  json_.Key("type");
  json_.String("begin");
  PrintPath(file.Bytes);
  Print();
  return Written();
}

Verdict JsonPrinter::Piece(const EventPath& file, const LinePiece& piece) {
  // When counting, matches and context are both dropped here; the end object carries the number.
  if (choices_.Count) return Verdict::GoOn;
  const bool match = piece.Kind == PieceKind::Match;
  json_.Begin();
  json_.Key("type");
  json_.String(match ? "match" : "context");
  PrintPath(file.Bytes);
  json_.Key("line_number");
  json_.Number(piece.LineNumber);
  json_.Key("text");
  json_.Data(piece.Bytes);
  if (match) {
    json_.Key("submatches");
    json_.BeginArray();
    // The array is written even when inverted, so every match object has the key, if need be as
    // [].
    if (!inverted_) {
      for (const Submatch& s : finder_.Find(piece.Bytes)) {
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
  return Written();
}

Verdict JsonPrinter::FileEnds(const EventPath& file, std::int64_t matches) {
  PrintEnd(file.Bytes, matches);
  return Written();
}

void JsonPrinter::PrintEnd(std::string_view path, std::int64_t matches) {
  json_.Begin();
  json_.Key("type");
  json_.String("end");
  PrintPath(path);
  json_.Key("matched_lines");
  json_.Number(matches);
  Print();
}

// The end of what matched before the failure, then the error.
Verdict JsonPrinter::FileFailed(const EventPath& file, const FileError& error) {
  // A file that failed after 3 matches gets an end object with 3 first; one that failed before any
  // match gets the error alone.
  if (error.Matches > 0) PrintEnd(file.Bytes, error.Matches);
  return ConsolePrinter::FileFailed(file, error);
}

void JsonPrinter::PrintError(const EventPath& path, int error, const Text& message) {
  json_.Begin();
  json_.Key("type");
  json_.String("error");
  PrintPath(path.Bytes);
  json_.Key("message");
  // A nonzero code is worded by Reason; 0 means that the message itself holds the text.
  json_.String(error != 0 ? std::string(Reason(error)) : WholeMessage(message));
  Print();
}

namespace {

// First "A", Second "B" and More "C", "D" become "A - B, C, D".
Text JoinedWarning(const RunWarning& warning) {
  Text joined = warning.First + u" - " + warning.Second;
  for (const Text& line : warning.More) joined += u", " + line;
  return joined;
}

}  // namespace

void JsonPrinter::RunEnds(const RunTotals& totals) {
  json_.Begin();
  json_.Key("type");
  json_.String("summary");
  json_.Key("matched_lines");
  json_.Number(totals.MatchingLines);
  json_.Key("matched_files");
  json_.Number(totals.MatchingFiles);
  json_.Key("interrupted");
  json_.Bool(totals.Interrupted || Cancelled());
  json_.Key("longest_line");
  json_.Number(totals.LongestLine);
  json_.Key("warnings");
  json_.BeginArray();
  for (const RunWarning& warning : warnings_.Warnings(totals)) json_.String(ToUtf8(JoinedWarning(warning)));
  json_.EndArray();
  json_.Key("left_out");
  json_.BeginObject();
  // Names and counters come from one table of member pointers, so a kind added there appears here
  // without a change.
  for (const LeftOutKind& kind : LeftOutKinds()) {
    json_.Key(kind.JsonName);
    json_.Number(totals.LeftOut.*kind.Count);
  }
  json_.EndObject();
  Print();
}

}  // namespace trovask
