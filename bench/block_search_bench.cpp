// Micro-benchmark of the searches the engine runs over whole read blocks,
// beside glibc's memchr and memmem over the same bytes: memchr for a byte that
// never occurs is about the fastest pass over memory this machine makes, the
// ceiling for any block search. The 16 MiB text mostly stays in the caches,
// so these are compute limits, not memory-bandwidth ones. Equal "hits" for
// memmem and the engine's search of the same string show they agree.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "bench/CorpusText.h"
#include "engine/text/ByteSearch.h"
#include "engine/text/Text.h"

namespace {

using namespace trovask;

constexpr std::uint64_t TextBytes = 16u << 20;

std::string MakeBlockText() {
  bench::CaseCounter counter;
  bench::LineWriter writer(counter);
  bench::Rng rng(3);
  std::string text;
  std::string file;
  while (text.size() < TextBytes) {
    file.clear();
    writer.WriteFileText(writer.PickKind(rng), 64u << 10, rng, file);
    text += file;
  }
  return text;
}

const std::string& BlockText() {
  static const std::string text = MakeBlockText();
  return text;
}

const unsigned char* Bytes(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

void Processed(benchmark::State& state, std::int64_t hits) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BlockText().size()));
  state.counters["hits"] = static_cast<double>(hits);
}

// Every occurrence, the search restarting one byte after each.
template <typename FindFrom>
std::int64_t CountAll(FindFrom find) {
  std::int64_t hits = 0;
  for (std::size_t at = find(0); at != std::string::npos; at = find(at + 1)) ++hits;
  return hits;
}

void MemchrAbsentByte(benchmark::State& state) {
  const std::string& text = BlockText();
  for (auto _ : state) benchmark::DoNotOptimize(std::memchr(text.data(), 0x1A, text.size()));
  Processed(state, 0);
}

void MemchrLineFeeds(benchmark::State& state) {
  const std::string& text = BlockText();
  std::int64_t hits = 0;
  for (auto _ : state) {
    hits = CountAll([&](std::size_t from) -> std::size_t {
      const void* at = std::memchr(text.data() + from, '\n', text.size() - from);
      return at ? static_cast<const char*>(at) - text.data() : std::string::npos;
    });
  }
  Processed(state, hits);
}

void EngineCountLineFeeds(benchmark::State& state) {
  const std::string& text = BlockText();
  std::size_t hits = 0;
  for (auto _ : state) benchmark::DoNotOptimize(hits = CountLineFeeds(Bytes(text), text.size()));
  Processed(state, static_cast<std::int64_t>(hits));
}

// The reader's pass over every block for 0x1A, CR and zero bytes (the text
// has none), a read block at a time as the reader makes it.
void EngineFindSpecialBytes(benchmark::State& state) {
  const std::string& text = BlockText();
  constexpr std::size_t Block = 256u << 10;
  std::int64_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (std::size_t at = 0; at < text.size(); at += Block) {
      const SpecialBytes found = FindSpecialBytes(Bytes(text) + at, std::min(Block, text.size() - at));
      hits += found.MayHaveCr || found.MayHaveZero;
    }
    benchmark::DoNotOptimize(hits);
  }
  Processed(state, hits);
}

void Memmem(benchmark::State& state, const char* needle) {
  const std::string& text = BlockText();
  const std::size_t length = std::strlen(needle);
  std::int64_t hits = 0;
  for (auto _ : state) {
    hits = CountAll([&](std::size_t from) -> std::size_t {
      const void* at = memmem(text.data() + from, text.size() - from, needle, length);
      return at ? static_cast<const char*>(at) - text.data() : std::string::npos;
    });
  }
  Processed(state, hits);
}

void EngineByteSearch(benchmark::State& state, const char* needle, bool ignoreCase) {
  const std::string& text = BlockText();
  std::string wanted = needle;
  if (ignoreCase) UpperCaseAZ(reinterpret_cast<unsigned char*>(wanted.data()), wanted.size());
  const ByteSearcher searcher(wanted, ignoreCase);
  std::int64_t hits = 0;
  for (auto _ : state) {
    hits = CountAll([&](std::size_t from) -> std::size_t {
      const std::size_t at = searcher.Find(Bytes(text) + from, text.size() - from);
      return at == ByteSearcher::npos ? std::string::npos : from + at;
    });
  }
  Processed(state, hits);
}

}  // namespace

BENCHMARK(MemchrAbsentByte);
BENCHMARK(MemchrLineFeeds);
BENCHMARK(EngineCountLineFeeds);
BENCHMARK(EngineFindSpecialBytes);
BENCHMARK_CAPTURE(Memmem, few, "frobnicateWidget");
BENCHMARK_CAPTURE(Memmem, many, "xylophone");
BENCHMARK_CAPTURE(Memmem, common, "buffer");
BENCHMARK_CAPTURE(EngineByteSearch, few, "frobnicateWidget", false);
BENCHMARK_CAPTURE(EngineByteSearch, many, "xylophone", false);
BENCHMARK_CAPTURE(EngineByteSearch, common, "buffer", false);
BENCHMARK_CAPTURE(EngineByteSearch, few_ignore_case, "quetzalcoatl", true);
BENCHMARK_CAPTURE(EngineByteSearch, common_ignore_case, "buffer", true);
