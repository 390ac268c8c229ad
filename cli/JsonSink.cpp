#include "cli/JsonSink.h"

#include <nlohmann/json.hpp>

#include "engine/Submatches.h"

namespace trovask {

using Json = nlohmann::ordered_json;  // keys in the order written: "type" first

std::string Base64(std::string_view bytes) {
  static constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k)
      group = (group << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    for (std::size_t k = 0; k < 4; ++k)
      out += k <= n ? Digits[(group >> (18 - 6 * k)) & 0x3F] : '=';
  }
  return out;
}

namespace {

bool IsValidUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t i = 0; i < text.size();) {
    if (bytes[i] < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(bytes + i, text.size() - i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// Text that JSON can carry as a string, else its bytes in base64.
Json Data(std::string_view bytes) {
  Json data(Json::value_t::object);
  if (IsValidUtf8(bytes)) data["text"] = bytes;
  else data["bytes"] = Base64(bytes);
  return data;
}

// For texts that may hold a name's bytes that are not UTF-8 (an error
// message, a warning naming files): those bytes become U+FFFD instead of
// ending the tool.
constexpr auto Lenient = Json::error_handler_t::replace;

bool IsWarningRow(std::u16string_view text) { return text.substr(0, 2) == u"! "; }

}  // namespace

JsonSink::JsonSink(SearchState& state, Output& out, Output& err, ConsoleChoices choices,
                   const SearchRequest& request)
    : ConsoleSink(state, out, err, choices),
      options_(request.Options),
      inverted_(request.InvertMatch),
      finder_(SplitSearchText(request.SearchText), request.Options) {}

// A file's path as JSON, made once for all of its matches.
const Json& JsonSink::PathData(std::string_view path) {
  if (path != pathBytes_ || pathData_.is_null()) {
    pathBytes_ = path;
    pathData_ = Data(path);
  }
  return pathData_;
}

void JsonSink::PrintLine(const std::string& json) {
  Emit(json);
  Emit("\n");
  EndLine();
}

void JsonSink::AddListed(const Fact& fact, Text& text) {
  switch (fact.Kind) {
    case FactKind::Heading:
      PrintLine(Json{{"type", "begin"}, {"path", Data(fact.Path)}}.dump());
      return;
    case FactKind::Match:
    case FactKind::Context:
      if (!options_.FileNameOnly && !choices_.Count) PrintFileLine(fact);
      return;
    case FactKind::FileError:
    case FactKind::NoFileFound:
    case FactKind::FolderError: {
      const std::string message =
          fact.Error != 0 ? std::string(Reason(fact.Error)) : ToUtf8(text.substr(0, text.find(u'\n')));
      PrintLine(Json{{"type", "error"}, {"path", Data(fact.Path)}, {"message", message}}.dump(-1, ' ', false, Lenient));
      ReportFileError(fact, text);
      return;
    }
    case FactKind::Warning:
      AddWarningLine(text);
      return;
    case FactKind::Rule:
      PrintSummary();
      return;
    default:
      return;  // empty lines and the summary line belong to the listing
  }
}

void JsonSink::PrintFileLine(const Fact& fact) {
  const bool match = fact.Kind == FactKind::Match;
  // Built member by member: the library's initializer lists copy each value.
  Json line(Json::value_t::object);
  line["type"] = match ? "match" : "context";
  line["path"] = PathData(fact.Path);
  line["line_number"] = fact.LineNumber;
  line["text"] = Data(fact.Bytes);
  if (match) {
    Json& submatches = line["submatches"] = Json::array();
    if (!inverted_) {
      for (const Submatch& s : finder_.Find(fact.Bytes)) {
        Json& one = submatches.emplace_back(Json::value_t::object);
        one["start"] = s.Start;
        one["end"] = s.End;
      }
    }
  }
  PrintLine(line.dump());
}

void JsonSink::OnFact(const Fact& fact) {
  if (fact.Kind != FactKind::FileEnd) return;
  PrintLine(Json{{"type", "end"}, {"path", Data(fact.Path)}, {"matched_lines", fact.FileMatches}}.dump());
}

// A warning block is an empty line, a row, two lines of text and the row
// again: its two lines become one warning, joined as the status text joins them.
void JsonSink::AddWarningLine(const Text& text) {
  if (text.empty()) {
    warningOpen_ = false;
    return;
  }
  if (IsWarningRow(text)) return;
  if (warningOpen_) {
    warnings_.back() += " - " + ToUtf8(text);
  } else {
    warnings_.push_back(ToUtf8(text));
    warningOpen_ = true;
  }
}

void JsonSink::PrintSummary() {
  PrintLine(Json{{"type", "summary"},
                 {"matched_lines", state_.MatchingLines},
                 {"matched_files", state_.MatchingFiles},
                 {"interrupted", state_.StopRequested},
                 {"longest_line", state_.LongestLine},
                 {"warnings", warnings_}}
                .dump(-1, ' ', false, Lenient));
}

}  // namespace trovask
