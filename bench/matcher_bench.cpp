// Micro-benchmark of the line matcher alone: every line of 16 MiB of
// generated corpus text (code, prose, logs, data, with the comparison's
// planted strings) goes through LineMatches once per iteration. The bytes/s
// figure is line bytes judged per second; "matches" is the matching lines per
// pass, a guard that the variants search what they claim to.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/CorpusText.h"
#include "engine/match/LineMatcher.h"
#include "engine/match/SearchTerms.h"
#include "engine/text/Text.h"

namespace {

using namespace trovask;

constexpr std::uint64_t TextBytes = 16u << 20;
constexpr std::uint64_t FileBytes = 64u << 10;

// The same text as the corpus generator makes, with its mix of file kinds.
std::string MakeText() {
  bench::CaseCounter counter;
  bench::LineWriter writer(counter);
  bench::Rng rng(7);
  std::string text;
  std::string file;
  while (text.size() < TextBytes) {
    file.clear();
    writer.WriteFileText(writer.PickKind(rng), FileBytes, rng, file);
    text += file;
  }
  return text;
}

// Lines as the scan hands them over: each with its LF.
std::vector<LineView> SplitLines(const std::string& text) {
  std::vector<LineView> lines;
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back({data + start, end - start});
    start = end;
  }
  return lines;
}

// The text twice: as read, and upper-cased as the scan does for Ignore Case.
struct Corpus {
  std::string Text = MakeText();
  std::string Upper = [this] {
    std::string upper = Text;
    UpperCaseAZ(reinterpret_cast<unsigned char*>(upper.data()), upper.size());
    return upper;
  }();
  std::vector<LineView> Lines = SplitLines(Text);
  std::vector<LineView> UpperLines = SplitLines(Upper);
};

const Corpus& TheCorpus() {
  static const Corpus corpus;
  return corpus;
}

void RunMatcher(benchmark::State& state, const char* strings, SearchOptions options) {
  const Corpus& corpus = TheCorpus();
  SearchTerms terms = SplitSearchText(FromAscii(strings));
  if (options.IgnoreCase) terms.UpperCaseAll();
  const auto& lines = options.IgnoreCase ? corpus.UpperLines : corpus.Lines;
  std::int64_t matches = 0;
  for (auto _ : state) {
    matches = 0;
    for (const LineView& line : lines) matches += LineMatches(line, terms, options);
    benchmark::DoNotOptimize(matches);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus.Text.size()));
  state.counters["matches"] = static_cast<double>(matches);
}

// The strings as regular expressions: every line goes to PCRE2 (no prefilter
// here), with the terms compiled once.
void RunPatterns(benchmark::State& state, const char* strings, SearchOptions options) {
  const Corpus& corpus = TheCorpus();
  SearchRequest request;
  request.SearchText = FromAscii(strings);
  request.Options = options;
  request.Regex = true;
  const SearchTerms terms = SearchTermsOf(request);
  std::int64_t matches = 0;
  for (auto _ : state) {
    matches = 0;
    for (const LineView& line : corpus.Lines) matches += JudgeLine(line, terms, options) == LineVerdict::Match;
    benchmark::DoNotOptimize(matches);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus.Text.size()));
  state.counters["matches"] = static_cast<double>(matches);
}

SearchOptions With(void (*set)(SearchOptions&)) {
  SearchOptions options;
  set(options);
  return options;
}

const SearchOptions AllMode{};
const SearchOptions IgnoreCase = With([](SearchOptions& o) { o.IgnoreCase = true; });
const SearchOptions AnyMode = With([](SearchOptions& o) { o.ORedStrings = true; });
const SearchOptions Ordered = With([](SearchOptions& o) { o.StringsInOrder = true; });
const SearchOptions Direct = With([](SearchOptions& o) {
  o.StringsInOrder = true;
  o.DirectOrder = true;
});
const SearchOptions WholeWords = With([](SearchOptions& o) { o.WholeWord = true; });

}  // namespace

BENCHMARK_CAPTURE(RunMatcher, one_few, "frobnicateWidget", AllMode);
BENCHMARK_CAPTURE(RunMatcher, one_many, "xylophone", AllMode);
BENCHMARK_CAPTURE(RunMatcher, one_ignore_case, "quetzalcoatl", IgnoreCase);
BENCHMARK_CAPTURE(RunMatcher, all_three, "buffer checksum grimoire", AllMode);
BENCHMARK_CAPTURE(RunMatcher, all_three_whole_words, "buffer checksum grimoire", WholeWords);
BENCHMARK_CAPTURE(RunMatcher, any_of_three, "zanzibar obsidian vermilion", AnyMode);
BENCHMARK_CAPTURE(RunMatcher, ordered_three, "buffer checksum grimoire", Ordered);
// Common strings: many first occurrences, many Direct Order restarts.
BENCHMARK_CAPTURE(RunMatcher, ordered_direct_common, "the of", Direct);
BENCHMARK_CAPTURE(RunPatterns, pattern_few, "frobnicate\\w+", AllMode);
BENCHMARK_CAPTURE(RunPatterns, pattern_any_of_two, "zanzibar|obsidian vermil+ion", AnyMode);
BENCHMARK_CAPTURE(RunPatterns, pattern_whole_words, "\\bchecks?um", WholeWords);
