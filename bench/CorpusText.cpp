/*
 * Makes random but repeatable benchmark text and counts, as it goes, what a search must find in
 * it. WriteFileText drives the work: for each line MakeLine builds the text in line_, Plant may
 * insert search strings, CountLine tests the result against the benchmark cases, and after the
 * last line EndFile closes the file's counts. The counts thus come from the final text, not from
 * the planting rates. The random choices are drawn from the Rng passed in, so adding, dropping or
 * moving one draw changes the text that follows.
 */
#include "bench/CorpusText.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace trovask::bench {

namespace {

// No word here holds, or joins with its neighbours into, one of the planted
// strings below: they occur only where Plant puts them.
constexpr std::array CodeWords{
    "value",   "index",   "count",   "result",  "buffer",  "offset",  "length",  "node",
    "list",    "item",    "config",  "handler", "request", "response", "error",  "state",
    "context", "data",    "table",   "entry",   "cache",   "stream",  "reader",  "writer",
    "parser",  "token",   "symbol",  "module",  "option",  "flag",    "path",    "file",
    "name",    "size",    "total",   "limit",   "start",   "end",     "begin",   "next",
    "prev",    "parent",  "child",   "key",     "map",     "set",     "queue",   "stack",
    "timer",   "event",   "message", "channel", "socket",  "client",  "server",  "session",
    "user",    "account", "order",   "price",   "amount",  "record",  "field",   "column",
    "row",     "layout",  "widget",  "window",  "frame",   "view",    "model",   "render",
    "update",  "create",  "delete",  "insert",  "remove",  "find",    "load",    "save",
    "open",    "close",   "read",    "write",   "parse",   "format",  "encode",  "decode",
    "compute", "check",   "validate", "apply",  "merge",   "split",   "join",    "sort",
    "filter",  "reduce",  "collect", "build",   "init",    "reset",   "flush",   "sync",
    "lock",    "unlock",  "wait",    "notify",  "signal",  "retry",   "timeout", "status",
    "level",   "mode",    "type",    "kind",    "id",      "hash",    "digest",  "version",
    "input",   "output",  "source",  "target",  "local",   "global",  "temp",    "line",
    "block",   "chunk",   "page",    "range",   "span",    "slice",   "vector",  "array",
    "string",  "text",    "byte",    "char",    "number",  "point",   "rect",    "color",
};

// The last row brings in multi-byte UTF-8 characters, so a prose line can have more bytes than
// characters.
constexpr std::array ProseWords{
    "the",     "of",      "and",     "to",      "in",      "a",       "is",      "that",
    "for",     "it",      "as",      "was",     "with",    "be",      "by",      "on",
    "not",     "he",      "this",    "are",     "or",      "his",     "from",    "at",
    "which",   "but",     "have",    "an",      "had",     "they",    "you",     "were",
    "their",   "one",     "all",     "we",      "can",     "her",     "has",     "there",
    "been",    "if",      "more",    "when",    "will",    "would",   "who",     "so",
    "no",      "time",    "people",  "year",    "way",     "day",     "man",     "thing",
    "woman",   "life",    "child",   "world",   "school",  "state",   "family",  "student",
    "group",   "country", "problem", "hand",    "part",    "place",   "case",    "week",
    "company", "system",  "program", "question", "work",   "government", "number", "night",
    "point",   "home",    "water",   "room",    "mother",  "area",    "money",   "story",
    "fact",    "month",   "lot",     "right",   "study",   "book",    "eye",     "job",
    "word",    "business", "issue",  "side",    "kind",    "head",    "house",   "service",
    "friend",  "father",  "power",   "hour",    "game",    "line",    "end",     "member",
    "law",     "car",     "city",    "community", "name",  "president", "team",  "minute",
    "idea",    "kid",     "body",    "information", "back", "parent", "face",    "others",
    "level",   "office",  "door",    "health",  "person",  "art",     "war",     "history",
    "party",   "result",  "change",  "morning", "reason",  "research", "girl",   "guy",
    "moment",  "air",     "teacher", "force",   "education", "quickly", "slowly", "never",
    "always",  "often",   "under",   "over",    "between", "through", "after",   "before",
    "small",   "large",   "old",     "new",     "good",    "great",   "little",  "own",
    "other",   "long",    "high",    "different", "early", "important", "public", "able",
    "café",    "naïve",   "Zürich",  "résumé",  "—",       "über",    "façade",  "señor",
};

// Pick is uniform, so the repeated INFO gets 3 of 7 picks.
constexpr std::array LogLevels{"DEBUG", "INFO", "INFO", "INFO", "WARN", "ERROR", "TRACE"};

template <typename Words>
std::string_view Pick(const Words& words, Rng& rng) {
  // The array must not be empty: Below(0) gives 0, which would index past its end.
  return words[rng.Below(static_cast<std::uint32_t>(words.size()))];
}

void AppendNumber(std::string& out, std::uint32_t value) { out += std::to_string(value); }

// Joins one to three code words, one time in three with underscores and otherwise in camel case:
// "value" and "index" give value_index or valueIndex. The style is drawn even for a single word,
// where it has no effect.
void AppendIdentifier(std::string& out, Rng& rng) {
  const std::uint32_t parts = 1 + rng.Below(3);
  const bool snake = rng.Below(3) == 0;
  for (std::uint32_t i = 0; i < parts; ++i) {
    std::string_view word = Pick(CodeWords, rng);
    if (i > 0 && snake) out += '_';
    const std::size_t at = out.size();
    out += word;
    // The letter arithmetic holds only for a to z, so each code word must start with a lower-case
    // ASCII letter.
    if (i > 0 && !snake) out[at] = static_cast<char>(out[at] - 'a' + 'A');
  }
}

void AppendWords(std::string& out, std::uint32_t words, Rng& rng) {
  for (std::uint32_t i = 0; i < words; ++i) {
    if (i > 0) out += rng.Below(14) == 0 ? ", " : " ";
    out += Pick(ProseWords, rng);
  }
}

// The planted strings. Rates are per million lines.
struct Planting {
  std::string_view Word;
  std::uint32_t RatePerMillion;
};

constexpr std::string_view FewExact = "frobnicateWidget";
// These differ from FewExact in case alone, so a search that wrongly ignores case finds more lines
// than the "few" case counts.
constexpr std::array FewExactDecoys{"FrobnicateWidget", "frobnicatewidget", "FROBNICATEWIDGET"};
constexpr std::string_view FewAnyCase = "quetzalcoatl";
// As a later part of a camel-case name it turns into "Buffer", which the case-sensitive all_three
// case does not count.
constexpr std::string_view AllCommon = "buffer";  // a code word, not planted
constexpr std::string_view AllMedium = "checksum";
constexpr std::string_view AllRare = "grimoire";
constexpr std::array AnyOf{"zanzibar", "obsidian", "vermilion"};
constexpr std::string_view Many = "xylophone";

constexpr std::uint32_t FewRate = 50;      // about 1 line in 20000
constexpr std::uint32_t MediumRate = 2500;  // 1 in 400
constexpr std::uint32_t AnyRate = 17;      // each of three: about 1 in 60000
constexpr std::uint32_t ManyRate = 50000;  // 1 in 20

// Picks one of four forms with equal chance: unchanged, first letter upper, all upper, or a coin
// toss for each letter. The word must be non-empty and hold only a to z.
std::string MixedCase(std::string_view word, Rng& rng) {
  std::string out(word);
  switch (rng.Below(4)) {
    case 0: break;
    case 1: out[0] = static_cast<char>(out[0] - 'a' + 'A'); break;
    case 2:
      for (char& c : out) c = static_cast<char>(c - 'a' + 'A');
      break;
    default:
      for (char& c : out)
        if (rng.Below(2)) c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool ContainsAt(std::string_view line, std::string_view word) {
  return line.find(word) != std::string_view::npos;
}

}  // namespace

// The state moves on by a fixed odd step and the result is a scrambled copy of it. The arithmetic
// relies on unsigned 64-bit wrap-around.
std::uint64_t Rng::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Scales the upper 32 bits of a draw to the range without a division: an upper half of 0x80000000
// with bound 100 gives 50. Two 32-bit factors cannot overflow the 64-bit product.
std::uint32_t Rng::Below(std::uint32_t bound) {
  return static_cast<std::uint32_t>(((Next() >> 32) * bound) >> 32);
}

// The two flags are AllStrings and IgnoreCase, in that order. Strings of a case that ignores case
// must be given in lower case, because CountLine folds only the line.
CaseCounter::CaseCounter() {
  cases_.push_back({"few", {std::string(FewExact)}, true, false});
  cases_.push_back({"few_ignore_case", {std::string(FewAnyCase)}, true, true});
  cases_.push_back({"all_three",
                    {std::string(AllCommon), std::string(AllMedium), std::string(AllRare)},
                    true,
                    false});
  // Each line counted for all_three is counted here too, since it must hold this string as well.
  cases_.push_back({"all_three_rarest", {std::string(AllRare)}, true, false});
  cases_.push_back({"any_of_three", {AnyOf[0], AnyOf[1], AnyOf[2]}, false, false});
  cases_.push_back({"many", {std::string(Many)}, true, false});
}

// Folds A to Z only and leaves the bytes of multi-byte characters alone. The copy lives in a
// member so that its memory is reused from line to line.
void CaseCounter::CountLine(std::string_view line) {
  folded_.assign(line);
  for (char& c : folded_)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (BenchCase& benchCase : cases_) {
    const std::string_view text = benchCase.IgnoreCase ? std::string_view(folded_) : line;
    auto holds = [&](const std::string& word) { return ContainsAt(text, word); };
    const bool matches = benchCase.AllStrings
                             ? std::all_of(benchCase.Strings.begin(), benchCase.Strings.end(), holds)
                             : std::any_of(benchCase.Strings.begin(), benchCase.Strings.end(), holds);
    if (!matches) continue;
    // Counts lines, not occurrences: a line holding the string twice adds one.
    ++benchCase.Lines;
    benchCase.InFile = true;
  }
}

// Must be called after the last line of each file, or its matches would run into the next file.
// Three matching lines in one file add 3 to Lines but 1 to Files.
void CaseCounter::EndFile() {
  for (BenchCase& benchCase : cases_) {
    if (benchCase.InFile) ++benchCase.Files;
    benchCase.InFile = false;
  }
}

// Names and strings are written without escaping, which holds as long as they contain no quote,
// backslash or control character. The closing indent fits an object nested one level deep.
std::string CaseCounter::Json() const {
  std::string json = "{";
  for (std::size_t i = 0; i < cases_.size(); ++i) {
    const BenchCase& c = cases_[i];
    json += i ? ",\n    " : "\n    ";
    json += "\"" + c.Name + "\": {\"strings\": [";
    for (std::size_t s = 0; s < c.Strings.size(); ++s) json += (s ? ", \"" : "\"") + c.Strings[s] + "\"";
    json += "], \"all\": ";
    json += c.AllStrings ? "true" : "false";
    json += ", \"ignore_case\": ";
    json += c.IgnoreCase ? "true" : "false";
    json += ", \"lines\": " + std::to_string(c.Lines) + ", \"files\": " + std::to_string(c.Files) + "}";
  }
  return json + "\n  }";
}

// The limits are cumulative: 55 % code, 20 % prose, 15 % log and 10 % data.
FileKind LineWriter::PickKind(Rng& rng) const {
  const std::uint32_t roll = rng.Below(100);
  if (roll < 55) return FileKind::Code;
  if (roll < 75) return FileKind::Prose;
  if (roll < 90) return FileKind::Log;
  return FileKind::Data;
}

std::string LineWriter::FileName(FileKind kind, int index, Rng& rng) const {
  static constexpr std::array CodeExtensions{".c", ".h", ".cpp", ".py", ".java", ".js", ".rs", ".go"};
  std::string name;
  AppendIdentifier(name, rng);
  char number[16];
  // The index keeps names apart when two files draw the same identifier. Five digits are a minimum
  // width, and the buffer has room for the longest 32-bit int.
  std::snprintf(number, sizeof number, "_%05d", index);
  name += number;
  switch (kind) {
    case FileKind::Code: return name + std::string(Pick(CodeExtensions, rng));
    case FileKind::Prose: return name + (rng.Below(2) ? ".md" : ".txt");
    case FileKind::Log: return name + ".log";
    case FileKind::Data: return name + (rng.Below(2) ? ".json" : ".csv");
  }
  // Reached only by a value outside the four enumerators, since each case returns.
  return name;
}

// Expects out to be empty: its whole length is measured against size and added to Bytes. The last
// line is always finished, so the file may end up longer than size by part of a line.
void LineWriter::WriteFileText(FileKind kind, std::uint64_t size, Rng& rng, std::string& out) {
  depth_ = 0;
  while (out.size() < size) {
    MakeLine(kind, rng);
    // Must come before CountLine, or the planted strings would be missing from the expected
    // counts.
    Plant(rng);
    counter_.CountLine(line_);
    totals_.LongestLine = std::max<std::uint64_t>(totals_.LongestLine, line_.size());
    ++totals_.Lines;
    out += line_;
    out += '\n';
  }
  counter_.EndFile();
  totals_.Bytes += out.size();
}

void LineWriter::MakeLine(FileKind kind, Rng& rng) {
  // The line makers append to line_ and rely on it being empty here.
  line_.clear();
  switch (kind) {
    case FileKind::Code: CodeLine(rng); break;
    case FileKind::Prose: ProseLine(rng); break;
    case FileKind::Log: LogLine(rng); break;
    case FileKind::Data: DataLine(rng); break;
  }
}

void LineWriter::CodeLine(Rng& rng) {
  const std::uint32_t roll = rng.Below(100);
  if (roll < 12) return;  // empty line
  // At depth 0 there is nothing to close, so rolls 12 to 19 fall through and become comment lines.
  if (roll < 20 && depth_ > 0) {
    // Lowered before indenting, so that the brace lines up with the line that opened the block.
    --depth_;
    line_.append(4 * depth_, ' ');
    line_ += '}';
    return;
  }
  line_.append(4 * depth_, ' ');
  if (roll < 30) {
    line_ += rng.Below(2) ? "// " : "# ";
    AppendWords(line_, 3 + rng.Below(12), rng);
    return;
  }
  switch (rng.Below(7)) {
    case 0:
      line_ += "auto ";
      AppendIdentifier(line_, rng);
      line_ += " = ";
      AppendIdentifier(line_, rng);
      line_ += '(';
      AppendIdentifier(line_, rng);
      line_ += ", ";
      AppendNumber(line_, rng.Below(4096));
      line_ += ");";
      break;
    case 1:
      line_ += "if (";
      AppendIdentifier(line_, rng);
      line_ += rng.Below(2) ? " != " : " < ";
      AppendIdentifier(line_, rng);
      line_ += ") {";
      // Indentation stops at 6 levels, or 24 spaces; beyond that a line still opens a brace but
      // goes no deeper, so braces need not balance.
      if (depth_ < 6) ++depth_;
      break;
    case 2:
      line_ += "return ";
      AppendIdentifier(line_, rng);
      line_ += ';';
      break;
    case 3:
      AppendIdentifier(line_, rng);
      line_ += '.';
      AppendIdentifier(line_, rng);
      line_ += '(';
      AppendIdentifier(line_, rng);
      line_ += ");";
      break;
    case 4:
      line_ += "for (int i = 0; i < ";
      AppendIdentifier(line_, rng);
      line_ += ".size(); ++i) {";
      if (depth_ < 6) ++depth_;
      break;
    case 5:
      line_ += "const std::string ";
      AppendIdentifier(line_, rng);
      line_ += " = \"";
      AppendWords(line_, 2 + rng.Below(8), rng);
      line_ += "\";";
      break;
    default:
      AppendIdentifier(line_, rng);
      line_ += " = ";
      AppendIdentifier(line_, rng);
      line_ += " + ";
      AppendIdentifier(line_, rng);
      line_ += " * ";
      AppendNumber(line_, rng.Below(100));
      line_ += ';';
  }
}

void LineWriter::ProseLine(Rng& rng) {
  const std::uint32_t roll = rng.Below(100);
  if (roll < 15) return;  // paragraph break
  std::uint32_t words = 8 + rng.Below(32);
  // The higher limit has to be tested first, or the 75 branch would take these rolls too. The
  // result is 3 % lines of 120 to 719 words, 22 % of 40 to 119 and 60 % of 8 to 39.
  if (roll >= 97) words = 120 + rng.Below(600);  // a long paragraph on one line
  else if (roll >= 75) words = 40 + rng.Below(80);
  const std::size_t start = line_.size();
  AppendWords(line_, words, rng);
  // Words starting with a multi-byte character, such as "über", and those already capitalized stay
  // as they are.
  if (line_[start] >= 'a' && line_[start] <= 'z') line_[start] = static_cast<char>(line_[start] - 'a' + 'A');
  line_ += '.';
}

void LineWriter::LogLine(Rng& rng) {
  char stamp[48];
  // Days stop at 28 so that the date exists in every month. The text takes 24 characters, well
  // within the buffer.
  std::snprintf(stamp, sizeof stamp, "2024-%02u-%02u %02u:%02u:%02u.%03u ", 1 + rng.Below(12),
                1 + rng.Below(28), rng.Below(24), rng.Below(60), rng.Below(60), rng.Below(1000));
  line_ += stamp;
  line_ += Pick(LogLevels, rng);
  line_ += " [";
  AppendIdentifier(line_, rng);
  line_ += "] ";
  AppendWords(line_, 3 + rng.Below(12), rng);
  for (std::uint32_t i = rng.Below(4); i > 0; --i) {
    line_ += ' ';
    AppendIdentifier(line_, rng);
    line_ += '=';
    AppendNumber(line_, rng.Below(100000));
  }
}

void LineWriter::DataLine(Rng& rng) {
  const std::uint32_t roll = rng.Below(1000);
  std::uint32_t fields = 3 + rng.Below(12);
  if (roll < 4) fields = 100 + rng.Below(1500);  // a minified record on one line
  constexpr std::size_t LongLineStop = 60000;       // far below the 100000-byte piece
  // The length is tested before each field, so a line can pass the stop by one field. At least
  // three fields are asked for, so the first pass always writes the opening brace.
  for (std::uint32_t i = 0; i < fields && line_.size() < LongLineStop; ++i) {
    line_ += i ? ",\"" : "{\"";
    AppendIdentifier(line_, rng);
    line_ += "\":";
    if (rng.Below(2)) {
      AppendNumber(line_, rng.Below(1000000));
    } else {
      line_ += '"';
      AppendWords(line_, 1 + rng.Below(4), rng);
      line_ += '"';
    }
  }
  line_ += '}';
}

// Each test is drawn on its own, so one line can receive several strings, and empty lines can
// receive them too.
void LineWriter::Plant(Rng& rng) {
  if (rng.PerMillion(FewRate)) InsertWord(FewExact, rng);
  if (rng.PerMillion(FewRate)) InsertWord(Pick(FewExactDecoys, rng), rng);
  if (rng.PerMillion(FewRate)) InsertWord(MixedCase(FewAnyCase, rng), rng);
  if (rng.PerMillion(MediumRate)) InsertWord(AllMedium, rng);
  if (rng.PerMillion(FewRate)) {
    InsertWord(AllRare, rng);
    // Half of the lines with the rare string also get the other two, so about 25 lines per million
    // are sure to match all_three; the rest match only if they hold both already.
    if (rng.Below(2)) {
      InsertWord(AllCommon, rng);
      InsertWord(AllMedium, rng);
    }
  }
  // Three words at 17 per million give about 51 lines per million for any_of_three, close to
  // FewRate.
  for (std::string_view word : AnyOf)
    if (rng.PerMillion(AnyRate)) InsertWord(word, rng);
  if (rng.PerMillion(ManyRate)) InsertWord(Many, rng);
}

// Puts the word after a random space of the line, or at its end, with a
// space between it and its neighbours.
void LineWriter::InsertWord(std::string_view word, Rng& rng) {
  if (line_.empty()) {
    line_ = word;
    return;
  }
  // Takes the first space at or after a random position: in "one two three", position 4 finds the
  // space at 7 and the word goes before "three". Planted words hold no space, so a later insertion
  // cannot split an earlier one.
  const std::size_t space = line_.find(' ', rng.Below(static_cast<std::uint32_t>(line_.size())));
  // No space from that position on, even if there are some before it: the word goes to the end.
  if (space == std::string::npos) {
    line_ += ' ';
    line_ += word;
    return;
  }
  std::string inserted(word);
  inserted += ' ';
  line_.insert(space + 1, inserted);
}

}  // namespace trovask::bench
